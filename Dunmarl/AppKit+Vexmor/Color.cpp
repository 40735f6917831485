/*
 * Builds colours in one path: NaN becomes 0, the 255 variant scales down, and a shared helper
 * clamps alpha alone before handing the components to Qt.
 */
#include "Color.h"

#include <algorithm>
#include <cmath>

namespace vexmor {

namespace {

double component(float value)
{
    return std::isnan(value) ? 0.0 : double(value);
}

QColor colorOf(double red, double green, double blue, double alpha)
{
    // fromRgbF returns an invalid colour for an alpha outside 0 to 1, hence the clamp.
    return QColor::fromRgbF(
        float(red), float(green), float(blue), float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

QColor makeColor(float red, float green, float blue, float alpha)
{
    return colorOf(component(red), component(green), component(blue), component(alpha));
}

QColor makeColor255(float red, float green, float blue, float alpha)
{
    return colorOf(component(red) / 255.0, component(green) / 255.0, component(blue) / 255.0,
        component(alpha) / 255.0);
}

} // namespace vexmor
