#include "gui/PreviewView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using vuvavir::PreviewView;

namespace {

// The pairs of a text of "old => new\n" lines whose old names hold no " => ".
PreviewView::Pairs pairsOf(const QString& text, std::vector<PreviewView::Mark> marks = {})
{
    PreviewView::Pairs pairs;
    for (qsizetype at = 0; at < text.size();) {
        pairs.starts.push_back(at);
        pairs.oldLengths.push_back(text.indexOf(u" => "_s, at) - at);
        at = text.indexOf(u'\n', at) + 1;
    }
    pairs.marks = std::move(marks);
    return pairs;
}

class PreviewViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<PreviewView>();
        view->resize(500, 200);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // The columns of a line's band of the image that hold ink (any pixel unlike the background),
    // between x `from` and `to`.
    std::vector<int> inkColumns(const QImage& image, qsizetype line, int from, int to) const
    {
        const QRect band = view->lineRect(line);
        const QColor base = view->palette().color(QPalette::Base);
        std::vector<int> columns;
        for (int x = std::max(0, from); x < std::min(to, image.width()); ++x)
            for (int y = band.top(); y <= band.bottom(); ++y)
                if (image.pixelColor(x, y) != base) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }

    std::unique_ptr<PreviewView> view;
};

TEST_F(PreviewViewTest, PairsLineUpWhateverTheLengthOfTheOldName)
{
    const QString text = u"a => x\nlonger-name.jpg => y\nmid.jpg => z\n"_s;
    view->setPairs(text, pairsOf(text));
    EXPECT_EQ(view->toPlainText(), text);
    EXPECT_EQ(view->line(1), u"longer-name.jpg => y"_s);
    view->clearFocus(); // no caret outline across the lines
    const QImage image = view->viewport()->grab().toImage();
    const int arrowFrom
        = view->oldColumnX() + view->fontMetrics().horizontalAdvance(u"longer-name.jpg"_s);
    // The arrows are drawn at one place on every line.
    const auto arrow = inkColumns(image, 0, arrowFrom, view->newColumnX());
    ASSERT_FALSE(arrow.empty());
    EXPECT_EQ(inkColumns(image, 1, arrowFrom, view->newColumnX()), arrow);
    EXPECT_EQ(inkColumns(image, 2, arrowFrom, view->newColumnX()), arrow);
    // The new names begin where the arrows end.
    for (qsizetype line = 0; line < 3; ++line) {
        const auto ink = inkColumns(image, line, view->newColumnX(), image.width());
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.front() - view->newColumnX(), view->fontMetrics().averageCharWidth());
    }
}

TEST_F(PreviewViewTest, ALongOldNameIsElidedAndItsLineTellsItInFull)
{
    const QString longName = QString(120, u'n') + u".jpg"_s;
    const QString text = u"short => a\n"_s + longName + u" => b\n"_s;
    view->setPairs(text, pairsOf(text, { { 0, u"the new name is empty"_s } }));
    EXPECT_EQ(view->toolTipOf(1), longName + u" => b"_s);
    EXPECT_EQ(view->toolTipOf(0), u"short => a\nNot renamed: the new name is empty"_s);
    EXPECT_EQ(view->markCount(), 1);
    // The arrow stays in sight.
    EXPECT_LT(view->newColumnX(), view->viewport()->width());
}

TEST_F(PreviewViewTest, AnEmptyNewNameShowsAsEmptyInAQuietColour)
{
    const QString text = u"a => \nb => y\n"_s;
    view->setPairs(text, pairsOf(text)); // unmarked, so that no tint covers the line
    EXPECT_EQ(view->line(0), u"a => "_s); // the text itself stays as it is
    view->clearFocus();
    const QImage image = view->viewport()->grab().toImage();
    const auto ink = inkColumns(image, 0, view->newColumnX(), image.width());
    ASSERT_FALSE(ink.empty());
    // About as wide as "(empty)", in the placeholder colour.
    const int wide = view->fontMetrics().horizontalAdvance(u"(empty)"_s);
    EXPECT_NEAR(ink.back() - ink.front(), wide, view->fontMetrics().averageCharWidth() * 2);
    const QColor placeholder = view->palette().color(QPalette::PlaceholderText);
    bool placeholderInk = false;
    const QRect band = view->lineRect(0);
    for (int x = ink.front(); x <= ink.back() && !placeholderInk; ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            placeholderInk = placeholderInk || image.pixelColor(x, y) == placeholder;
    EXPECT_TRUE(placeholderInk);
}

TEST_F(PreviewViewTest, TooltipsAreWrappedToAWidth)
{
    const QFontMetrics metrics = view->fontMetrics();
    const int width = metrics.averageCharWidth() * 40;
    const QString line = QString(248, u'x') + u" => y"_s;
    const QString sentence
        = u"Not renamed: the new name is held by an entry that this batch renames later"_s;
    const QString wrapped = vuvavir::wrappedToWidth(line + u'\n' + sentence, metrics, width);
    const QStringList lines = wrapped.split(u'\n');
    EXPECT_GT(lines.size(), 6);
    for (const QString& l : lines)
        EXPECT_LE(metrics.horizontalAdvance(l), width) << l.toStdString();
    // Nothing is lost, and a sentence breaks between its words.
    EXPECT_EQ(QString(wrapped).remove(u'\n'), line + sentence);
    EXPECT_TRUE(lines.contains(u"Not renamed: the new name is held by "_s)
        || std::any_of(
            lines.begin(), lines.end(), [](const QString& l) { return l.endsWith(u' '); }));
    // A text that fits stays as it is.
    EXPECT_EQ(vuvavir::wrappedToWidth(u"a => b"_s, metrics, width), u"a => b"_s);
}

TEST_F(PreviewViewTest, ANameWithALineFeedStaysOnItsLine)
{
    const QString text = u"two\nlines => x\nb => y\n"_s;
    PreviewView::Pairs pairs;
    pairs.starts = { 0, 15 };
    pairs.oldLengths = { 9, 1 };
    view->setPairs(text, pairs);
    ASSERT_EQ(view->lineCount(), 2);
    EXPECT_EQ(view->line(0), u"two\nlines => x"_s);
    EXPECT_EQ(view->line(1), u"b => y"_s);
}

TEST_F(PreviewViewTest, ScreenReadersReadTheTextItsLinesAndTheCaret)
{
    const QString text = u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s;
    view->setPairs(text, pairsOf(text, { { 1, u"the new name is taken"_s } }));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Preview"_s);
    QAccessibleTextInterface* textInterface = accessible->textInterface();
    ASSERT_NE(textInterface, nullptr);
    EXPECT_EQ(textInterface->characterCount(), text.size());
    EXPECT_EQ(textInterface->text(0, textInterface->characterCount()), text);

    int start = -1, end = -1;
    const int second = int(text.indexOf(u"IMG_10"_s));
    EXPECT_EQ(textInterface->textAtOffset(second + 3, QAccessible::LineBoundary, &start, &end),
        u"IMG_10.jpg => second.jpg\n"_s);
    EXPECT_EQ(start, second);
    EXPECT_EQ(end, text.size());
    EXPECT_EQ(textInterface->textBeforeOffset(second, QAccessible::LineBoundary, &start, &end),
        u"IMG_9.jpg => first.jpg\n"_s);
    EXPECT_EQ(textInterface->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
        u"IMG_10.jpg => second.jpg\n"_s);

    // The caret follows the keyboard, and the reader can move it.
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(textInterface->cursorPosition(), second);
    textInterface->setCursorPosition(2);
    EXPECT_EQ(view->caretLine(), 0);
    EXPECT_GT(textInterface->characterRect(second).height(), 0);

    // Selecting through the interface selects whole lines; copying gives the text.
    textInterface->setSelection(0, 1, second + 1);
    EXPECT_EQ(textInterface->selectionCount(), 1);
    textInterface->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, text.size());
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST_F(PreviewViewTest, TheKeyboardMovesTheCaretAndShiftSelects)
{
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QString(u"old%1 => new%1\n"_s).arg(i);
    view->setPairs(text, pairsOf(text));
    view->setFocus();
    EXPECT_EQ(view->caretLine(), 0);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), u"old0 => new0\nold1 => new1\nold2 => new2\n"_s);
    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_EQ(view->caretLine(), 99);
    EXPECT_FALSE(view->hasSelection());
    // The caret line is in sight.
    EXPECT_TRUE(view->viewport()->rect().contains(view->lineRect(99)));
    QTest::keyClick(view.get(), Qt::Key_PageUp);
    EXPECT_LT(view->caretLine(), 99);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->lineRect(view->caretLine())));
}

} // namespace
