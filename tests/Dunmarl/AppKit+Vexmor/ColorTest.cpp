#include "Dunmarl/AppKit+Vexmor/Color.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vexmor;

namespace {

TEST(ColorTest, FromComponentsOfOneOrOf255)
{
    const QColor orange = makeColor255(255, 128, 0, 255);
    EXPECT_EQ(orange, orange.toRgb()); // an RGB colour, equal to its own RGB form
    EXPECT_FLOAT_EQ(orange.redF(), 1.0f);
    EXPECT_NEAR(orange.greenF(), 128 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(orange.blueF(), 0.0f);
    EXPECT_FLOAT_EQ(orange.alphaF(), 1.0f);
    EXPECT_EQ(orange.rgba(), qRgba(255, 128, 0, 255));

    const QColor c = makeColor(0.25f, 0.5f, 0.75f, 0.5f);
    EXPECT_EQ(c, c.toRgb());
    EXPECT_NEAR(c.redF(), 0.25, 1e-4);
    EXPECT_NEAR(c.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(c.blueF(), 0.75, 1e-4);
    EXPECT_NEAR(c.alphaF(), 0.5, 1e-4);
    EXPECT_EQ(makeColor255(51, 102, 153, 204), makeColor(0.2f, 0.4f, 0.6f, 0.8f));

    // Alpha outside the range is held to it (Qt would give an invalid colour); NaN is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(makeColor(1, 0, 0, 2).rgba(), qRgba(255, 0, 0, 255));
    EXPECT_EQ(makeColor255(0, 0, 0, -5).alpha(), 0);
    EXPECT_EQ(makeColor(nan, 1, 1, nan).rgba(), qRgba(0, 255, 255, 0));
    // Colour components beyond the range make an extended-range colour.
    const QColor bright = makeColor(1.5f, 0, 0, 1);
    EXPECT_TRUE(bright.isValid());
    EXPECT_EQ(bright, bright.toExtendedRgb());
    EXPECT_FLOAT_EQ(bright.redF(), 1.5f);
}

} // namespace
