// Colours taken from the palette so that they read in light and dark palettes alike.
//
//     hint->setPalette(withQuietText(hint->palette(), QPalette::Window));
//     painter.setPen(skipTextColor(palette().color(QPalette::Base)));
//
// Contrast is the ratio of relative luminances (sRGB, as the web's accessibility guidelines
// define them): 1 for equal colours, 21 for black on white; text needs 4.5 to be read easily.
#pragma once

#include <QColor>
#include <QPalette>

namespace vuvavir {

// The relative luminance of an opaque colour, from 0 (black) to 1 (white).
[[nodiscard]] double relativeLuminance(const QColor& color);
// The contrast ratio of two opaque colours, from 1 to 21, whichever is lighter.
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// `text` moved toward `background` as far as keeps a contrast of `ratio` with it: a quieter colour
// that still reads. `text` itself when it has less contrast than that already.
[[nodiscard]] QColor quietTextColor(
    const QColor& text, const QColor& background, double ratio = 4.6);

// The palette with the placeholder-text role (used for hints) set to the quiet form of `role`'s
// text colour on `background`, in every colour group.
[[nodiscard]] QPalette withQuietText(QPalette palette, QPalette::ColorRole background);

// A quiet red tint for the background of a line that will not be applied, on `background`.
[[nodiscard]] QColor skipTintColor(const QColor& background);
// A red for the text and mark of such a line that reads on its tint (contrast at least 4.5).
[[nodiscard]] QColor skipTextColor(const QColor& background);

// The colour of a quiet outline (a drop area at rest) on `background`: contrast at least 3, as
// the outline of a control needs.
[[nodiscard]] QColor quietOutlineColor(const QColor& text, const QColor& background);

} // namespace vuvavir
