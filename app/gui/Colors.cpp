/*
 * Derives readable colours from palette colours by measuring contrast. Channels are linearised and
 * weighted into a luminance, two luminances give a ratio, and a search blends one colour toward
 * another in steps until the ratio is reached. The text and outline functions differ in the
 * endpoints and ratio they give that search; the tint is a single fixed blend.
 */
#include "Colors.h"

#include <cmath>

namespace vuvavir {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Rounds to the nearest integer, so 255 toward 220 at 0.09 is 251.85 and becomes 252. Alpha is
    // not blended: the result is opaque.
    const auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(
        channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

bool isDark(const QColor& background)
{
    // Luminance is not proportional to the channel value: a grey of 128 has about 0.22 and so
    // still counts as dark.
    return relativeLuminance(background) < 0.25;
}

// The first colour on the way from `from` to `to`, in small steps, with `ratio` against
// `background`; `to` when none before it has.
QColor firstReadable(const QColor& from, const QColor& to, const QColor& background, double ratio)
{
    for (int step = 0; step <= 50; ++step) {
        const QColor c = mix(from, to, step / 50.0);
        if (contrastRatio(c, background) >= ratio)
            return c;
    }
    return to;
}

} // namespace

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor quietTextColor(const QColor& text, const QColor& background, double ratio)
{
    // Luminance ignores alpha, so translucent text is first blended over the background into the
    // colour that is seen.
    const QColor opaque = text.alpha() == 255 ? text : mix(background, text, text.alphaF());
    if (contrastRatio(opaque, background) <= ratio)
        return opaque;
    // Walk from the background toward the text; the first colour that reads is the quietest.
    return firstReadable(background, opaque, background, ratio);
}

QPalette withQuietText(QPalette palette, QPalette::ColorRole background)
{
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // Base is paired with Text; every other background role is paired with WindowText.
        const QPalette::ColorRole text
            = background == QPalette::Base ? QPalette::Text : QPalette::WindowText;
        palette.setColor(group, QPalette::PlaceholderText,
            quietTextColor(palette.color(group, text), palette.color(group, background)));
    }
    return palette;
}

QColor skipTintColor(const QColor& background)
{
    const QColor red = isDark(background) ? QColor(255, 110, 110) : QColor(220, 40, 40);
    return mix(background, red, isDark(background) ? 0.16 : 0.09);
}

QColor skipTextColor(const QColor& background)
{
    // The text is drawn on the tint, so its contrast is measured against the tint, not the plain
    // background.
    const QColor tint = skipTintColor(background);
    if (isDark(background))
        return firstReadable(QColor(255, 120, 120), QColor(255, 235, 235), tint, 4.6);
    return firstReadable(QColor(200, 30, 30), QColor(90, 0, 0), tint, 4.6);
}

QColor quietOutlineColor(const QColor& text, const QColor& background)
{
    return firstReadable(background, text, background, 3.1);
}

} // namespace vuvavir
