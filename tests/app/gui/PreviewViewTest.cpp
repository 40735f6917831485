#include "gui/PreviewView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using vuvavir::PlanModel;
using vuvavir::PreviewView;

namespace {

// A pair of a plan made here: its old and new names, and why it will be skipped (none: renamed).
struct Row {
    QByteArray oldName;
    QByteArray newName;
    QString reason;
};

std::shared_ptr<const vuvavir::Plan> planOf(
    const std::vector<Row>& rows, const QByteArray& folder = "/photos")
{
    auto plan = std::make_shared<vuvavir::Plan>();
    plan->folderPath = folder;
    plan->pairNames.reserve(rows.size() * 2); // the pairs view these
    for (const Row& row : rows) {
        plan->pairNames.push_back(row.oldName);
        plan->pairNames.push_back(row.newName);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        vuvavir::PlannedPair& p = plan->pairs.emplace_back();
        p.oldName = plan->pairNames[2 * i];
        p.newName = plan->pairNames[2 * i + 1];
        if (!rows[i].reason.isEmpty()) {
            p.fate = vuvavir::PlannedPair::Fate::Skip;
            p.reason = rows[i].reason;
        }
    }
    return plan;
}

std::shared_ptr<const vuvavir::Plan> numbered(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({ "old" + QByteArray::number(i), "new" + QByteArray::number(i), {} });
    return planOf(rows);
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

    // The columns of a row's band of the image that hold ink (any pixel unlike the background),
    // between x `from` and `to`.
    std::vector<int> inkColumns(const QImage& image, qsizetype row, int from, int to) const
    {
        const QRect band = view->lineRect(row);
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

    // Sends a key press to the view; gives whether the view took it.
    bool press(Qt::Key key) const
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }

    std::unique_ptr<PreviewView> view;
};

TEST_F(PreviewViewTest, PairsLineUpWhateverTheLengthOfTheOldName)
{
    view->showPlan(
        planOf({ { "a", "x", {} }, { "longer-name.jpg", "y", {} }, { "mid.jpg", "z", {} } }));
    EXPECT_EQ(view->toPlainText(), u"a => x\nlonger-name.jpg => y\nmid.jpg => z\n"_s);
    EXPECT_EQ(view->line(1), u"longer-name.jpg => y"_s);
    view->clearFocus(); // no caret outline across the rows
    const QImage image = view->viewport()->grab().toImage();
    const int arrowFrom
        = view->oldColumnX() + view->fontMetrics().horizontalAdvance(u"longer-name.jpg"_s);
    // The arrows are drawn at one place on every row.
    const auto arrow = inkColumns(image, 0, arrowFrom, view->newColumnX());
    ASSERT_FALSE(arrow.empty());
    EXPECT_EQ(inkColumns(image, 1, arrowFrom, view->newColumnX()), arrow);
    EXPECT_EQ(inkColumns(image, 2, arrowFrom, view->newColumnX()), arrow);
    // The new names begin where the arrows end.
    for (qsizetype row = 0; row < 3; ++row) {
        const auto ink = inkColumns(image, row, view->newColumnX(), image.width());
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.front() - view->newColumnX(), view->fontMetrics().averageCharWidth());
    }
}

TEST_F(PreviewViewTest, ALongOldNameIsElidedInTheMiddleAndItsRowTellsItInFull)
{
    const QByteArray longName = QByteArray(120, 'n') + "-end.jpg";
    view->showPlan(planOf({ { "short", "a", u"the new name is empty"_s }, { longName, "b", {} } }));
    const QString shown = view->oldNameShown(1);
    EXPECT_LT(view->fontMetrics().horizontalAdvance(shown), view->oldColumnWidth() + 1);
    EXPECT_TRUE(shown.startsWith(u"nnn"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"-end.jpg"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u'\u2026')) << shown.toStdString();
    EXPECT_EQ(view->oldNameShown(0), u"short"_s);
    EXPECT_EQ(view->toolTipOf(1).remove(u'\n'), QString::fromUtf8(longName) + u" => b"_s);
    EXPECT_EQ(view->toolTipOf(0), u"short => a\nNot renamed: the new name is empty"_s);
    // The arrow stays in sight.
    EXPECT_LT(view->newColumnX(), view->viewport()->width());
}

TEST_F(PreviewViewTest, AnEmptyNewNameShowsAsEmptyInAQuietColour)
{
    view->showPlan(planOf({ { "a", "", {} }, { "b", "y", {} } })); // unmarked: no tint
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

    // The model's tooltip of a long row is wrapped to the width it is given.
    PlanModel model;
    model.setPlan(planOf({ { QByteArray(248, 'x'), "y", sentence.mid(13) } }));
    const QFontMetrics tipMetrics(QToolTip::font());
    model.setToolTipWidth(tipMetrics.averageCharWidth() * 40);
    const QString tip = model.index(0, PlanModel::OldName).data(Qt::ToolTipRole).toString();
    EXPECT_GT(tip.count(u'\n'), 4);
    for (const QString& l : tip.split(u'\n'))
        EXPECT_LE(tipMetrics.horizontalAdvance(l), tipMetrics.averageCharWidth() * 40);
}

TEST_F(PreviewViewTest, ANameWithALineFeedStaysOnItsRow)
{
    view->showPlan(planOf({ { "two\nlines", "x", {} }, { "b", "y", {} } }));
    ASSERT_EQ(view->lineCount(), 2);
    // The line is the name itself; the row shows its control character as a picture.
    EXPECT_EQ(view->line(0), u"two\nlines => x"_s);
    EXPECT_EQ(view->line(1), u"b => y"_s);
    EXPECT_EQ(
        view->planModel()->index(0, PlanModel::OldName).data().toString(), u"two\u240Alines"_s);
}

TEST_F(PreviewViewTest, TheModelGivesEachRowItsNamesMarkReasonAndEdit)
{
    PlanModel model;
    std::vector<size_t> edited { 1 };
    model.setIsEdited([&](size_t row) { return std::count(edited.begin(), edited.end(), row); });
    model.setPlan(planOf({ { "a.jpg", "x.jpg", {} }, { "b.jpg", "x.jpg", u"taken"_s } }));
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    const QModelIndex a = model.index(0, PlanModel::OldName);
    const QModelIndex b = model.index(1, PlanModel::NewName);
    EXPECT_EQ(a.data().toString(), u"a.jpg"_s);
    EXPECT_EQ(b.data(Qt::EditRole).toString(), u"x.jpg"_s);
    EXPECT_FALSE(a.data(PlanModel::MarkRole).toBool());
    EXPECT_TRUE(b.data(PlanModel::MarkRole).toBool());
    EXPECT_EQ(b.data(PlanModel::ReasonRole).toString(), u"taken"_s);
    // A row's reason is its accessible description.
    EXPECT_EQ(b.data(Qt::AccessibleDescriptionRole).toString(), u"taken"_s);
    EXPECT_EQ(b.siblingAtColumn(0).data(Qt::AccessibleDescriptionRole).toString(), u"taken"_s);
    EXPECT_TRUE(a.data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    EXPECT_TRUE(b.data(PlanModel::EditedRole).toBool());
    EXPECT_FALSE(a.data(PlanModel::EditedRole).toBool());
    EXPECT_EQ(b.data(Qt::ToolTipRole).toString(),
        u"b.jpg => x.jpg\nNot renamed: taken\nEdited, not saved"_s);
    EXPECT_TRUE(a.data(Qt::ToolTipRole).toString().isEmpty());

    // Only the new name is edited; an edit goes out as a signal, and only when it changes it.
    EXPECT_FALSE(model.flags(a) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(b) & Qt::ItemIsEditable);
    QSignalSpy edits(&model, &PlanModel::newNameEdited);
    EXPECT_TRUE(model.setData(b, u"x.jpg"_s));
    EXPECT_EQ(edits.count(), 0);
    EXPECT_TRUE(model.setData(b, u"y.jpg"_s));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].value<qsizetype>(), 1);
    EXPECT_EQ(edits[0][1].toString(), u"y.jpg"_s);
    EXPECT_EQ(b.data().toString(), u"x.jpg"_s); // until the plan made with it comes
    EXPECT_FALSE(model.setData(a, u"z"_s));

    // A plan of the same folder with as many pairs changes the rows' data; another number of
    // pairs, or another folder, resets them.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setPlan(planOf({ { "a.jpg", "x.jpg", {} }, { "b.jpg", "y.jpg", {} } }));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(b.data().toString(), u"y.jpg"_s);
    model.setPlan(planOf({ { "a.jpg", "x.jpg", {} }, { "b.jpg", "y.jpg", {} } }, "/other"));
    EXPECT_EQ(resets.count(), 1);
    model.setPlan(planOf({ { "a.jpg", "x.jpg", {} } }, "/other"));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 1);
    model.setPlan(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(PreviewViewTest, ScreenReadersReadTheRowsAndTheReasonUnderTheCaret)
{
    view->showPlan(planOf({ { "IMG_9.jpg", "first.jpg", {} },
        { "IMG_10.jpg", "second.jpg", u"the new name is taken"_s } }));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Preview"_s);
    QAccessibleTableInterface* table = accessible->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 2);
    QAccessibleInterface* oldName = table->cellAt(1, PlanModel::OldName);
    QAccessibleInterface* newName = table->cellAt(1, PlanModel::NewName);
    ASSERT_NE(oldName, nullptr);
    ASSERT_NE(newName, nullptr);
    EXPECT_EQ(oldName->text(QAccessible::Name), u"IMG_10.jpg"_s);
    EXPECT_EQ(newName->text(QAccessible::Name), u"second.jpg"_s);
    EXPECT_EQ(newName->text(QAccessible::Description), u"the new name is taken"_s);
    EXPECT_TRUE(table->cellAt(0, 1)->text(QAccessible::Description).isEmpty());

    // The caret follows the keyboard; the view's description is the reason under it.
    view->setFocus();
    ASSERT_EQ(view->caretLine(), 0);
    EXPECT_TRUE(accessible->text(QAccessible::Description).isEmpty());
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->caretLine(), 1);
    EXPECT_EQ(accessible->text(QAccessible::Description),
        u"\u201CIMG_10.jpg\u201D will not be renamed: the new name is taken."_s);
    EXPECT_EQ(accessible->text(QAccessible::Description), view->caretReason());
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_TRUE(view->caretReason().isEmpty());

    // A reader selects whole rows; copying gives their lines.
    EXPECT_TRUE(table->selectRow(1));
    EXPECT_EQ(table->selectedRowCount(), 1);
    EXPECT_EQ(view->selectedText(), u"IMG_10.jpg => second.jpg\n"_s);

    // A name without an entry (a count mismatch) is "not used".
    view->showPlan(planOf({ { "", "c", u"no entry is left for this name"_s } }));
    view->setCaretLine(0);
    EXPECT_EQ(view->caretReason(), u"Not used: no entry is left for this name."_s);
}

TEST_F(PreviewViewTest, ATextWithoutRowsIsShownAndRead)
{
    view->setPlaceholderText(u"Choose a folder"_s);
    const QImage empty = view->viewport()->grab().toImage();
    const QString message = u"Directory has 14 files but file lists 12 names."_s;
    view->showText(message);
    EXPECT_EQ(view->lineCount(), 0);
    EXPECT_EQ(view->toPlainText(), message);
    EXPECT_NE(view->viewport()->grab().toImage(), empty);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    EXPECT_EQ(accessible->text(QAccessible::Description), message);
    // Rows take its place.
    view->showPlan(numbered(2));
    EXPECT_EQ(view->lineCount(), 2);
    EXPECT_EQ(view->toPlainText(), u"old0 => new0\nold1 => new1\n"_s);
}

TEST_F(PreviewViewTest, TheKeyboardMovesTheCaretAndShiftSelects)
{
    view->showPlan(numbered(100));
    view->setFocus();
    EXPECT_EQ(view->caretLine(), 0);
    // Moving alone selects nothing.
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_FALSE(view->hasSelection());
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), u"old0 => new0\nold1 => new1\nold2 => new2\n"_s);
    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_EQ(view->caretLine(), 99);
    EXPECT_FALSE(view->hasSelection());
    // The caret's row is in sight.
    EXPECT_TRUE(view->viewport()->rect().contains(view->lineRect(99)));
    QTest::keyClick(view.get(), Qt::Key_PageUp);
    EXPECT_LT(view->caretLine(), 99);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->lineRect(view->caretLine())));
    QTest::keyClick(view.get(), Qt::Key_Home);
    EXPECT_EQ(view->caretLine(), 0);
    // Return and Escape are left to the window.
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_FALSE(press(Qt::Key_Escape));
}

TEST_F(PreviewViewTest, CopyWritesTheSelectedRowsAsPairLines)
{
    view->showPlan(planOf({ { "a", "x", {} }, { "b", "y", u"taken"_s }, { "c", "z", {} } }));
    view->setFocus();
    QApplication::clipboard()->clear();
    view->copy(); // nothing selected: the clipboard stays as it is
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    QTest::keySequence(view.get(), QKeySequence::SelectAll);
    QTest::keySequence(view.get(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), u"a => x\nb => y\nc => z\n"_s);
    view->selectLines(2, 1);
    EXPECT_EQ(view->caretLine(), 1);
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), u"b => y\nc => z\n"_s);
}

TEST_F(PreviewViewTest, NewNamesAreEditedWithF2TypingOrADoubleClick)
{
    view->showPlan(numbered(3));
    view->setFocus();
    // Not editable: the keys open nothing.
    QTest::keyClick(view.get(), Qt::Key_F2);
    EXPECT_EQ(view->editor(), nullptr);

    view->setEditable(true);
    QSignalSpy edits(view->planModel(), &PlanModel::newNameEdited);
    QTest::keyClick(view.get(), Qt::Key_Down);
    // F2 opens the editor on the caret's new name; Escape leaves it, and is not passed on.
    QTest::keyClick(view.get(), Qt::Key_F2);
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->editor()->text(), u"new1"_s);
    EXPECT_TRUE(view->editor()->hasFocus());
    QTest::keyClicks(view->editor(), u"other"_s);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view->editor(), &escape);
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_TRUE(view->hasFocus());

    // Typing starts the name afresh; Return commits it at once.
    QTest::keyClick(view.get(), Qt::Key_S);
    ASSERT_NE(view->editor(), nullptr);
    QTest::keyClicks(view->editor(), u"econd"_s);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(view->editor(), nullptr);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].value<qsizetype>(), 1);
    EXPECT_EQ(edits[0][1].toString(), u"second"_s);
    EXPECT_TRUE(view->hasFocus());

    // A double click edits the row under the mouse, wherever on it.
    const auto onOldName = [this](int row) {
        return QPoint(view->oldColumnX() + 2, view->lineRect(row).center().y());
    };
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onOldName(2));
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->caretLine(), 2);
    EXPECT_EQ(view->editor()->text(), u"new2"_s);
    view->editor()->setText(u"third"_s);
    QTest::keyClick(view->editor(), Qt::Key_Enter);
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits[1][0].value<qsizetype>(), 2);

    // Moving the caret commits an edit too, whichever name the row was clicked on.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onOldName(0));
    QTest::keyClick(view.get(), Qt::Key_F2);
    ASSERT_NE(view->editor(), nullptr);
    view->editor()->setText(u"zero"_s);
    QTest::keyClick(view->editor(), Qt::Key_Down);
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_EQ(view->caretLine(), 1);
    ASSERT_EQ(edits.count(), 3);
    EXPECT_EQ(edits[2][0].value<qsizetype>(), 0);
    EXPECT_EQ(edits[2][1].toString(), u"zero"_s);
}

TEST_F(PreviewViewTest, PastedLinesFillTheRowsFromTheCaretDown)
{
    view->showPlan(numbered(5));
    view->setEditable(true);
    view->setFocus();
    view->setCaretLine(1);
    QSignalSpy pasted(view->planModel(), &PlanModel::namesPasted);
    QApplication::clipboard()->setText(u"north.jpg\r\nsouth.jpg\r\n"_s);
    QTest::keySequence(view.get(), QKeySequence::Paste);
    ASSERT_EQ(pasted.count(), 1);
    EXPECT_EQ(pasted[0][0].value<qsizetype>(), 1);
    EXPECT_EQ(pasted[0][1].toStringList(), (QStringList { u"north.jpg"_s, u"south.jpg"_s }));
    // Nothing to paste, nothing sent.
    QApplication::clipboard()->setText(u"\n"_s);
    QTest::keySequence(view.get(), QKeySequence::Paste);
    EXPECT_EQ(pasted.count(), 1);
}

} // namespace
