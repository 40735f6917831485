/*
 * Opens a URL through the shared workspace, or through a temporary one.
 */
#include "Workspace.h"

#include "Dunmarl/Dunmarl.h"

namespace vexmor {

void open(const QUrl& url)
{
    if (workspace)
        workspace->openURL(url);
    else
        Workspace().openURL(url);
}

} // namespace vexmor
