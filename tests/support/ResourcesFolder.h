// A resources folder of a test's own, named by the variable the bundle reads while the object
// lives: notes.txt, sub/deep.txt, icon.png (3 x 2), logo.svg (5 x 7) and broken.png (no image).
#pragma once

#include "support/TestSupport.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace testsupport {

class ResourcesFolder {
public:
    ResourcesFolder()
    {
        qputenv("DUNMARL_RESOURCES_DIR", dir.qpath().toUtf8());
        QImage png(3, 2, QImage::Format_ARGB32);
        png.fill(Qt::red);
        valid = dir.isValid() && dir.touch("notes.txt", "text") && dir.mkdir("sub")
            && dir.touch("sub/deep.txt") && png.save(dir.qpath() + QStringLiteral("/icon.png"))
            && dir.touch("logo.svg",
                "<svg xmlns='http://www.w3.org/2000/svg' width='5' height='7'>"
                "<rect width='5' height='7'/></svg>")
            && dir.touch("broken.png", "not an image");
    }
    ~ResourcesFolder() { qunsetenv("DUNMARL_RESOURCES_DIR"); }
    ResourcesFolder(const ResourcesFolder&) = delete;
    ResourcesFolder& operator=(const ResourcesFolder&) = delete;

    TempFolder dir;
    bool valid = false;
};

} // namespace testsupport
