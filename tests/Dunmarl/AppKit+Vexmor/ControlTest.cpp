/*
 * Checks two things: lowering the font size of a line edit or label until its text fits, and
 * giving a control a closure as its action. The sizing tests measure the sample text through the
 * same font helpers, so expected widths follow the metrics at hand and not fixed pixel counts. The
 * action tests drive real widgets with simulated clicks and keys, and reach the stored wrapper
 * through its association key to see when it is destroyed.
 */
#include "Dunmarl/AppKit+Vexmor/Control.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

const QString kSample = u"A file name that is rather long for its field.txt"_s;

QFont sansAt(qreal size)
{
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(size);
    return font;
}

qreal widthAt(qreal size, const QString& text = kSample)
{
    return QFontMetricsF(sansAt(size)).horizontalAdvance(text);
}

TEST(ControlTest, AFittingTextKeepsItsSizeCutToAWholeNumber)
{
    QLineEdit field(kSample);
    field.setFont(sansAt(13.5));
    // Cutting the width to an integer loses less than a pixel and the 20 added make up for it, so
    // the text already fits; 13 comes from dropping the fraction of 13.5, not from shrinking.
    field.resize(int(widthAt(13.5)) + 20, 22);
    adjustFontSize(&field);
    EXPECT_EQ(field.font().pointSizeF(), 13);
    EXPECT_EQ(field.font().family(), u"DejaVu Sans"_s);
}

TEST(ControlTest, AWideTextShrinksToTheFirstSizeThatFits)
{
    const qreal needed = widthAt(10);
    ASSERT_GT(widthAt(11), std::ceil(needed)); // so that 10 is the first size that fits
    QLineEdit field(kSample);
    field.setFont(sansAt(13));
    // Rounded up, the width still holds size 10, and the assertion above makes sure that 11
    // overflows even the rounded width.
    field.resize(int(std::ceil(needed)), 22);
    adjustFontSize(&field);
    EXPECT_EQ(field.font().pointSizeF(), 10);

    QLabel label(kSample);
    label.setFont(sansAt(13));
    label.resize(int(std::ceil(needed)), 22);
    adjustFontSize(&label);
    EXPECT_EQ(label.font().pointSizeF(), 10);

    // A width equal to the frame's fits; a hair less does not.
    ASSERT_LT(widthAt(9), needed - 0.01);
    // Called directly because a widget is a whole number of pixels wide and could not express a
    // difference of 0.01.
    EXPECT_EQ(detail::fittedFontSize(sansAt(13), kSample, needed), 10);
    EXPECT_EQ(detail::fittedFontSize(sansAt(13), kSample, needed - 0.01), 9);
}

TEST(ControlTest, TheSizeStopsAtTheSmallestAndKeepsOnlyTheFace)
{
    QFont boldItalic = sansAt(12);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    // Set only to be lost: bold and italic survive the adjustment, underline does not.
    boldItalic.setUnderline(true);
    QLineEdit field(kSample);
    field.setFont(boldItalic);
    field.resize(2, 22); // too narrow at any size
    adjustFontSize(&field);
    EXPECT_EQ(field.font().pointSizeF(), kSmallestAdjustedFontSize);
    EXPECT_TRUE(field.font().bold());
    EXPECT_TRUE(field.font().italic());
    EXPECT_FALSE(field.font().underline());

    // The size never grows, except to the smallest one.
    QLineEdit tiny(u"x"_s);
    // Cut to a whole number, 0.5 would be 0, so the result is raised to the smallest size although
    // the text has plenty of room.
    tiny.setFont(sansAt(0.5));
    tiny.resize(200, 22);
    adjustFontSize(&tiny);
    EXPECT_EQ(tiny.font().pointSizeF(), kSmallestAdjustedFontSize);

    QLineEdit empty;
    empty.setFont(sansAt(8.9));
    empty.resize(0, 22);
    adjustFontSize(&empty);
    // An empty text fits even a width of 0, so 8.9 is only cut to 8.
    EXPECT_EQ(empty.font().pointSizeF(), 8);
    adjustFontSize(static_cast<QLineEdit*>(nullptr));
}

TEST(ControlTest, AButtonRunsItsLatestClosureWithItselfAsSender)
{
    QPushButton button(u"Go"_s);
    EXPECT_EQ(actionBlock(&button), std::nullopt);

    std::vector<std::pair<int, QObject*>> calls;
    setActionBlock(&button, [&](QObject* sender) { calls.push_back({ 1, sender }); });
    // The QPointer watches the wrapper without owning it; keeping the shared pointer itself could
    // hold the wrapper alive past its replacement.
    QPointer<QObject> first
        = associatedObject<BlockWrapper>(&button, detail::actionBlockAssociatedObjectName).get();
    ASSERT_TRUE(first);
    setActionBlock(&button, [&](QObject* sender) { calls.push_back({ 2, sender }); });
    EXPECT_TRUE(first.isNull()); // the replaced wrapper is gone, and its connection with it

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(2, static_cast<QObject*>(&button)));

    const std::optional<ActionBlock> block = actionBlock(&button);
    ASSERT_TRUE(block);
    (*block)(nullptr);
    EXPECT_EQ(calls.back().first, 2);

    // The wrapper is found only under the key object itself, not under another of equal text.
    const AssociatedValueKey sameText { u"Vexmor_NSControl_BlockAction" };
    EXPECT_EQ(detail::actionBlockAssociatedObjectName.text(), sameText.text());
    EXPECT_EQ(associatedValueForKey(&button, sameText), std::nullopt);
}

TEST(ControlTest, AnEmptyClosureTakesTheActionAway)
{
    QPushButton button;
    int runs = 0;
    setActionBlock(&button, [&](QObject*) { ++runs; });
    // An empty closure counts as removal, so the click below has nothing to run and no closure can
    // be read back.
    setActionBlock(&button, ActionBlock());
    button.click();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(actionBlock(&button), std::nullopt);
    setActionBlock(static_cast<QPushButton*>(nullptr), [&](QObject*) { ++runs; });
    EXPECT_EQ(actionBlock(nullptr), std::nullopt);
}

TEST(ControlTest, TheWrapperLivesAsLongAsTheControl)
{
    auto button = std::make_unique<QPushButton>();
    setActionBlock(button.get(), [](QObject*) {});
    QPointer<QObject> wrapper
        = associatedObject<BlockWrapper>(button.get(), detail::actionBlockAssociatedObjectName)
              .get();
    ASSERT_TRUE(wrapper);
    button.reset();
    EXPECT_TRUE(wrapper.isNull());
}

TEST(ControlTest, AClosureMayReplaceItsOwnAction)
{
    QPushButton button;
    std::vector<int> calls;
    setActionBlock(&button, [&](QObject* sender) {
        calls.push_back(1);
        setActionBlock(static_cast<QPushButton*>(sender), [&](QObject*) { calls.push_back(2); });
        calls.push_back(1); // still running, its wrapper deleted meanwhile
    });
    button.click();
    button.click();
    // The first click gives 1, 1, all from the outer closure, which must outlive its deleted
    // wrapper to record the second 1. The replacement does not run for the click that installed
    // it; the second click adds the 2.
    EXPECT_EQ(calls, (std::vector<int> { 1, 1, 2 }));
}

TEST(ControlTest, TextFieldsFireOnReturnAndComboBoxesOnAUserChoice)
{
    QLineEdit field;
    std::vector<QObject*> senders;
    setActionBlock(&field, [&](QObject* sender) { senders.push_back(sender); });
    QTest::keyClicks(&field, u"abc"_s);
    EXPECT_TRUE(senders.empty());
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(senders, (std::vector<QObject*> { &field }));

    QComboBox combo;
    combo.addItems({ u"one"_s, u"two"_s, u"three"_s });
    senders.clear();
    setActionBlock(&combo, [&](QObject* sender) { senders.push_back(sender); });
    combo.setCurrentIndex(2); // the program's choice
    EXPECT_TRUE(senders.empty());
    // Back to the first row, again without firing, so that Key_Down can move to row 1; from row 2,
    // the last, it would have nowhere to go.
    combo.setCurrentIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down); // the user's
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(senders, (std::vector<QObject*> { &combo }));
}

} // namespace
