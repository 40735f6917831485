/*
 * Finds images by name and measures wrapped text. The image search runs one extension loop over
 * two places, passing it a different locating function each time. Measuring splits the text into
 * paragraphs, lays out each with its own QTextLayout, and gathers the widest line and a running
 * height across them.
 */
#include "StringDrawing.h"

#include "Dunmarl/Foundation+Vexmor/String.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vexmor {

std::optional<QImage> namedImage(QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    static constexpr QStringView extensions[]
        = { u"", u".png", u".svg", u".jpg", u".jpeg", u".gif", u".bmp", u".ico" };
    const auto firstImage = [&](auto locate) -> std::optional<QImage> {
        for (QStringView extension : extensions) {
            const std::optional<QString> path = locate(name.toString().append(extension));
            // A folder called "icon" does not hide "icon.png": the loop moves on to the next
            // extension, as it does for a file that cannot be decoded.
            if (!path || QFileInfo(*path).isDir())
                continue;
            QImage image(*path);
            if (!image.isNull())
                return image;
        }
        return std::nullopt;
    };
    if (auto image = firstImage([](const QString& file) { return resourcePath(file); }))
        return image;
    // A name with a leading slash is tried through resourcePath only, never under ":/".
    if (name.startsWith(u'/'))
        return std::nullopt;
    return firstImage([](const QString& file) -> std::optional<QString> {
        const QString path = u":/"_s + file;
        return QFileInfo::exists(path) ? std::optional(path) : std::nullopt;
    });
}

QSizeF sizeUsingFont(QStringView text, const QFont& font, float maxWidth)
{
    // Fonts and their metrics need the GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QSizeF(0, 0);
    // Qt's layout works in fixed point: keep the width in a range that it can hold.
    double width = std::isnan(maxWidth) ? 0.0 : double(maxWidth);
    width = std::clamp(width, 0.0, 1.0e7);

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double usedWidth = 0;
    double height = 0;
    const auto layOut = [&](const QString& paragraph) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            // Setting the width is what fills the line with text, so height and natural width are
            // read only afterwards.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
            // The natural width covers just the text, so a short line reports less than the
            // wrapping width.
            usedWidth = std::max(usedWidth, line.naturalTextWidth());
        }
        layout.endLayout();
    };
    // Each line break starts a paragraph of its own; CR LF is one break.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            layOut(text.mid(start, i - start).toString());
            // For "a\r\nb" the break at 1 lays out "a", i skips to 2 and start becomes 3, so no
            // empty paragraph appears between.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Runs even when nothing is left, which gives an empty text or a trailing break its line.
    layOut(text.mid(start).toString());
    return QSizeF(usedWidth, height);
}

} // namespace vexmor
