// The string operations that need Qt GUI: images by name and the size of text laid out in a font.
//
//     std::optional<QImage> icon = namedImage(u"vuvavir"_s);   // vuvavir.svg in the resources
//     QSizeF box = sizeUsingFont(u"Rename"_s, QFont(), 200);
//
// Each also takes a std::optional<QString>: absent in, absent (or an empty size) out.
#pragma once

#include "Dunmarl/Foundation+Vexmor/Absent.h"
#include "Dunmarl/GuiExport.h"

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QStringView>

#include <optional>

namespace DUNMARL_GUI_EXPORT vexmor {

// The image named `name`: in the resources folder, then in the Qt resources (":/name"), each time
// as the name itself and then with the extensions png, svg, jpg, jpeg, gif, bmp and ico; absent
// when none can be read.
[[nodiscard]] std::optional<QImage> namedImage(QStringView name);
// The size of the text laid out in `font` with lines wrapped at `maxWidth` (at word boundaries, a
// word longer than a line anywhere) and unbounded height: the widest line's width and the lines'
// total height. Line breaks (LF, CR, CR LF, U+0085, U+2028, U+2029) start a new line; an empty
// text, like a last empty line, has the height of one line. A width that is not positive wraps
// after every character. Width 0 and height 0 without a QGuiApplication.
[[nodiscard]] QSizeF sizeUsingFont(QStringView text, const QFont& font, float maxWidth);

VEXMOR_PROPAGATE_ABSENT(namedImage, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(sizeUsingFont, StringReceiver)

} // namespace vexmor
