// The names that 0.1 gave the library's constants still compile, for one release, and name the
// same values; an associated-value key is known by its address, so the old name is the same key.
#include "Dunmarl/Alerts.h"
#include "Dunmarl/AppKit+Vexmor/Control.h"
#include "Dunmarl/AppKit+Vexmor/Window.h"
#include "Dunmarl/Foundation+Vexmor/Object.h"

#include <gtest/gtest.h>

using namespace vexmor;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

TEST(DeprecatedNamesTest, TheConstantsOfTheLastReleaseAreTheSame)
{
    EXPECT_EQ(alertDefaultButton, kAlertDefaultButton);
    EXPECT_EQ(alertAlternateButton, kAlertAlternateButton);
    EXPECT_EQ(alertOtherButton, kAlertOtherButton);
    EXPECT_EQ(smallestAdjustedFontSize, kSmallestAdjustedFontSize);
    EXPECT_EQ(progressNotice, kProgressNotice);
    EXPECT_EQ(&associatedValueKey, &kAssociatedValueKey);
    EXPECT_EQ(&progressDetailInfoKey, &kProgressDetailInfoKey);
    EXPECT_EQ(&progressSheetKey, &kProgressSheetKey);
    EXPECT_EQ(&progressIndicatorKey, &kProgressIndicatorKey);
}

#pragma GCC diagnostic pop
