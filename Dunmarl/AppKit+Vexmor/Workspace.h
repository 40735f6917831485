// Opening a location with the desktop's default handler.
//
//     open(QUrl(u"https://www.example.com/"_s));   // the web page in the browser
#pragma once

#include "Dunmarl/Foundation+Vexmor/URL.h"
#include "Dunmarl/GuiExport.h"

#include <QUrl>

namespace DUNMARL_GUI_EXPORT vexmor {

// Asks the desktop to open the location with its default handler, through the shared workspace
// (a workspace of its own before the services object exists): a file in its application, a web
// page in the browser, a mail link in the mail program. The outcome is not reported.
void open(const QUrl& url);

VEXMOR_PROPAGATE_ABSENT(open, URLReceiver)

} // namespace vexmor
