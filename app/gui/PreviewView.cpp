#include "PreviewView.h"

#include "Colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

constexpr int kMargin = 4;
constexpr QStringView kArrow = u" \u2192 ";
constexpr qsizetype kSeparatorLength = 4; // " => "

// Control characters (a line feed inside a file name) drawn as their pictures, so that a line
// stays one line; the text itself keeps them.
QString displayed(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
    return text;
}

// The longest few texts by length are the widest, nearly always with a fixed-pitch font;
// measuring those exactly covers wide characters without measuring every one.
template <class TextOf>
int widestOf(qsizetype count, const QFontMetrics& metrics, const std::vector<qsizetype>& lengths,
    TextOf textOf)
{
    std::vector<std::pair<qsizetype, qsizetype>> byLength; // (length, index)
    byLength.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        byLength.emplace_back(lengths[size_t(i)], i);
    const size_t measured = std::min<size_t>(byLength.size(), 64);
    std::partial_sort(byLength.begin(), byLength.begin() + qsizetype(measured), byLength.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (size_t i = 0; i < measured; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(displayed(textOf(byLength[i].second))));
    return widest;
}

// The preview as screen readers see it: a read-only text object of many lines with a caret, whose
// text is the view's text itself.
class PreviewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PreviewAccessible(PreviewView* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    PreviewView* view() const { return static_cast<PreviewView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return view()->toPlainText();
        // The description follows the caret: why its pair will not be applied.
        if (kind == QAccessible::Description) {
            const QString reason = view()->caretReason();
            return reason.isEmpty() ? QAccessibleWidget::text(kind) : reason;
        }
        return QAccessibleWidget::text(kind);
    }

    // Selection: whole lines, at most one range.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && view()->hasSelection()) {
            const auto [from, to] = view()->selectionRange();
            *start = int(from);
            *end = int(to);
        }
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            view()->clearSelection();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        if (end <= start)
            return view()->clearSelection();
        view()->selectLines(view()->lineOfPosition(start), view()->lineOfPosition(end - 1));
    }

    // The caret is at the start of the caret line.
    int cursorPosition() const override
    {
        return view()->caretLine() < 0 ? 0 : int(view()->lineStart(view()->caretLine()));
    }
    void setCursorPosition(int position) override
    {
        view()->setCaretLine(view()->lineOfPosition(position));
    }

    QString text(int start, int end) const override
    {
        const QString& all = view()->toPlainText();
        start = std::clamp(start, 0, int(all.size()));
        end = std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(view()->toPlainText().size()); }

    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary != QAccessible::LineBoundary || view()->lineCount() == 0)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        return lineText(view()->lineOfPosition(offset), start, end);
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary != QAccessible::LineBoundary || view()->lineCount() == 0)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        const qsizetype line = view()->lineOfPosition(offset) - 1;
        if (line < 0) {
            *start = *end = -1;
            return QString();
        }
        return lineText(line, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary != QAccessible::LineBoundary || view()->lineCount() == 0)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        const qsizetype line = view()->lineOfPosition(offset) + 1;
        if (line >= view()->lineCount()) {
            *start = *end = -1;
            return QString();
        }
        return lineText(line, start, end);
    }

    // The rectangle of a character as drawn: a pair's old name, its arrow or its new name.
    QRect characterRect(int offset) const override
    {
        PreviewView* v = view();
        if (v->lineCount() == 0 || offset < 0 || offset >= characterCount())
            return QRect();
        const qsizetype line = v->lineOfPosition(offset);
        const QString text = v->line(line);
        const qsizetype column = offset - v->lineStart(line);
        const QFontMetrics metrics = v->fontMetrics();
        int x = v->newColumnX() + metrics.horizontalAdvance(text.left(column));
        if (v->showsPairs()) {
            const qsizetype oldLength = v->oldLengthOf(line);
            const qsizetype newStart = oldLength + kSeparatorLength;
            if (column < oldLength)
                x = v->oldColumnX() + metrics.horizontalAdvance(text.left(column));
            else if (column < newStart)
                x = v->newColumnX() - metrics.horizontalAdvance(kArrow.toString());
            else
                x = v->newColumnX()
                    + metrics.horizontalAdvance(text.mid(newStart, column - newStart));
        }
        const QChar c = column < text.size() ? text[column] : u' ';
        const QRect row = v->lineRect(line);
        const QRect local(x, row.top(), std::max(1, metrics.horizontalAdvance(c)), row.height());
        return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        PreviewView* v = view();
        const QPoint local = v->viewport()->mapFromGlobal(point);
        for (qsizetype i = 0; i < v->lineCount(); ++i) {
            const QRect row = v->lineRect(i);
            if (row.top() > local.y())
                break;
            if (row.contains(QPoint(row.left(), local.y())))
                return int(v->lineStart(i));
        }
        return -1;
    }
    void scrollToSubstring(int start, int) override
    {
        view()->scrollToLine(view()->lineOfPosition(start));
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        Q_UNUSED(offset);
        return QString();
    }

private:
    QString lineText(qsizetype line, int* start, int* end) const
    {
        *start = int(view()->lineStart(line));
        *end = line + 1 < view()->lineCount() ? int(view()->lineStart(line + 1)) : characterCount();
        return text(*start, *end);
    }
};

QAccessibleInterface* previewAccessibleFactory(const QString& className, QObject* object)
{
    if (className == u"vuvavir::PreviewView"_s && object && object->isWidgetType())
        return new PreviewAccessible(static_cast<PreviewView*>(object));
    return nullptr;
}

} // namespace

QString wrappedToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (QString rest : text.split(u'\n')) {
        while (metrics.horizontalAdvance(displayed(rest)) > width && rest.size() > 1) {
            // The longest start that fits, cut after its last space or slash when it has one.
            qsizetype fits = 1;
            for (qsizetype high = rest.size() - 1; fits < high;) {
                const qsizetype mid = (fits + high + 1) / 2;
                if (metrics.horizontalAdvance(displayed(rest.left(mid))) <= width)
                    fits = mid;
                else
                    high = mid - 1;
            }
            qsizetype cut = fits;
            for (qsizetype i = fits; i > fits / 2; --i)
                if (rest[i - 1] == u' ' || rest[i - 1] == u'/') {
                    cut = i;
                    break;
                }
            lines.append(rest.left(cut));
            rest = rest.mid(cut);
        }
        lines.append(rest);
    }
    return lines.join(u'\n');
}

PreviewView::PreviewView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(previewAccessibleFactory); });
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setAccessibleName(tr("Preview"));
    // An open editor stays over its line: scrolling commits it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { closeEditor(true); });
    setPalette(withQuietText(palette(), QPalette::Base));
}

void PreviewView::setText(const QString& text)
{
    const bool refocus = editor_ && editor_->hasFocus();
    closeEditor(false);
    if (refocus)
        setFocus(Qt::OtherFocusReason);
    const QString before = text_;
    text_ = text;
    anchor_ = -1;
    // A view with the focus always has a caret.
    caret_ = hasFocus() && lineCount() > 0 ? 0 : -1;
    measureWidth();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, 0, before, text_);
        QAccessible::updateAccessibility(&changed);
    }
    emit textChanged();
    notifyCaret();
}

void PreviewView::setPlainText(const QString& text)
{
    starts_.clear();
    oldLengths_.clear();
    marks_.clear();
    edited_.clear();
    if (!text.isEmpty()) {
        starts_.push_back(0);
        const QChar* data = text.constData();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i)
            if (data[i] == u'\n' && i + 1 < size)
                starts_.push_back(i + 1);
    }
    setText(text);
}

void PreviewView::setPairs(const QString& text, Pairs pairs)
{
    starts_ = std::move(pairs.starts);
    oldLengths_ = std::move(pairs.oldLengths);
    marks_ = std::move(pairs.marks);
    edited_ = std::move(pairs.edited);
    oldLengths_.resize(starts_.size(), 0);
    setText(text);
}

qsizetype PreviewView::lineStart(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return index < 0 ? 0 : text_.size();
    return starts_[size_t(index)];
}

qsizetype PreviewView::lineEnd(qsizetype index) const
{
    const qsizetype start = starts_[size_t(index)];
    qsizetype end = index + 1 < lineCount() ? starts_[size_t(index + 1)] : text_.size();
    if (end > start && text_[end - 1] == u'\n')
        --end;
    return end;
}

qsizetype PreviewView::lineOfPosition(qsizetype position) const
{
    if (starts_.empty())
        return 0;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    return std::max<qsizetype>(0, qsizetype(it - starts_.begin()) - 1);
}

QString PreviewView::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    const qsizetype start = starts_[size_t(index)];
    return text_.mid(start, lineEnd(index) - start);
}

qsizetype PreviewView::oldLengthOf(qsizetype line) const
{
    return showsPairs() && line >= 0 && line < lineCount() ? oldLengths_[size_t(line)] : 0;
}

std::optional<QString> PreviewView::markOf(qsizetype line) const
{
    const auto it = std::lower_bound(
        marks_.begin(), marks_.end(), line, [](const Mark& m, qsizetype l) { return m.line < l; });
    if (it == marks_.end() || it->line != line)
        return std::nullopt;
    return it->reason;
}

QString PreviewView::toolTipOf(qsizetype line) const
{
    if (line < 0 || line >= lineCount())
        return QString();
    const auto mark = markOf(line);
    const bool elided = showsPairs()
        && fontMetrics().horizontalAdvance(
               displayed(text_.mid(lineStart(line), oldLengths_[size_t(line)])))
            > oldColumnWidth();
    if (!mark && !elided && !isEdited(line))
        return QString();
    QString tip = displayed(this->line(line));
    if (mark)
        tip += u'\n' + tr("Not renamed: %1").arg(*mark);
    if (isEdited(line))
        tip += u'\n' + tr("Edited, not saved");
    return tip;
}

void PreviewView::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    viewport()->update();
}

QString PreviewView::selectedText() const
{
    const auto [start, end] = selectionRange();
    return text_.mid(start, end - start);
}

std::pair<qsizetype, qsizetype> PreviewView::selectionRange() const
{
    if (!hasSelection())
        return { 0, 0 };
    const qsizetype first = std::min(anchor_, caret_);
    const qsizetype last = std::max(anchor_, caret_);
    const qsizetype end = last + 1 < lineCount() ? starts_[size_t(last + 1)] : text_.size();
    return { starts_[size_t(first)], end };
}

void PreviewView::selectLines(qsizetype first, qsizetype last)
{
    if (lineCount() == 0)
        return;
    anchor_ = std::clamp<qsizetype>(first, 0, lineCount() - 1);
    caret_ = std::clamp<qsizetype>(last, 0, lineCount() - 1);
    viewport()->update();
    notifySelection();
}

void PreviewView::clearSelection()
{
    if (!hasSelection())
        return;
    anchor_ = -1;
    viewport()->update();
    notifySelection();
}

void PreviewView::selectAll()
{
    selectLines(0, lineCount() - 1);
}

void PreviewView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void PreviewView::setCaretLine(qsizetype line, bool extend)
{
    if (lineCount() == 0)
        return;
    line = std::clamp<qsizetype>(line, 0, lineCount() - 1);
    const bool hadSelection = hasSelection();
    if (extend && !hasSelection())
        anchor_ = std::max<qsizetype>(caret_, 0);
    else if (!extend)
        anchor_ = -1;
    caret_ = line;
    scrollToLine(line);
    viewport()->update();
    notifyCaret();
    if (extend || hadSelection)
        notifySelection();
}

void PreviewView::scrollToLine(qsizetype line)
{
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(int(line));
    else if (line >= bar->value() + bar->pageStep())
        bar->setValue(int(line - bar->pageStep() + 1));
}

void PreviewView::notifyCaret()
{
    emit caretLineChanged(caret_);
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(this, int(lineStart(caret_)));
    QAccessible::updateAccessibility(&moved);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

QString PreviewView::caretReason() const
{
    const auto mark = markOf(caret_);
    if (caret_ < 0 || !mark)
        return QString();
    const QString oldName = displayed(text_.mid(lineStart(caret_), oldLengthOf(caret_)));
    if (showsPairs() && oldName.isEmpty())
        return tr("Not used: %1.").arg(*mark);
    return tr("\u201C%1\u201D will not be renamed: %2.").arg(oldName, *mark);
}

void PreviewView::notifySelection() const
{
    if (!QAccessible::isActive())
        return;
    const auto [start, end] = selectionRange();
    QAccessibleTextSelectionEvent selected(const_cast<PreviewView*>(this), int(start), int(end));
    QAccessible::updateAccessibility(&selected);
}

int PreviewView::lineHeight() const
{
    return fontMetrics().lineSpacing();
}

int PreviewView::gutterWidth() const
{
    return showsPairs() ? lineHeight() : 0;
}

int PreviewView::arrowWidth() const
{
    return fontMetrics().horizontalAdvance(kArrow.toString());
}

// An old name wider than about half the view is elided, so that one long name does not push
// every new name out of sight.
int PreviewView::oldColumnWidth() const
{
    const int cap = std::max(fontMetrics().averageCharWidth() * 24,
        (viewport()->width() - gutterWidth() - 2 * kMargin) * 45 / 100);
    return std::min(oldWidth_, cap);
}

int PreviewView::oldColumnX() const
{
    return kMargin + gutterWidth() - horizontalScrollBar()->value();
}

int PreviewView::newColumnX() const
{
    if (!showsPairs())
        return kMargin - horizontalScrollBar()->value();
    return oldColumnX() + oldColumnWidth() + arrowWidth();
}

QRect PreviewView::lineRect(qsizetype line) const
{
    const int top = kMargin + int(line - verticalScrollBar()->value()) * lineHeight();
    return QRect(0, top, viewport()->width(), lineHeight());
}

void PreviewView::measureWidth()
{
    const QFontMetrics metrics = fontMetrics();
    const qsizetype count = lineCount();
    std::vector<qsizetype> lengths(static_cast<size_t>(count));
    if (showsPairs()) {
        for (qsizetype i = 0; i < count; ++i)
            lengths[size_t(i)] = oldLengths_[size_t(i)];
        oldWidth_ = widestOf(count, metrics, lengths,
            [this](qsizetype i) { return text_.mid(lineStart(i), oldLengths_[size_t(i)]); });
        for (qsizetype i = 0; i < count; ++i)
            lengths[size_t(i)]
                = lineEnd(i) - lineStart(i) - oldLengths_[size_t(i)] - kSeparatorLength;
        newWidth_ = widestOf(count, metrics, lengths, [this](qsizetype i) {
            const qsizetype from = lineStart(i) + oldLengths_[size_t(i)] + kSeparatorLength;
            return text_.mid(from, lineEnd(i) - from);
        });
    } else {
        for (qsizetype i = 0; i < count; ++i)
            lengths[size_t(i)] = lineEnd(i) - lineStart(i);
        oldWidth_ = 0;
        newWidth_ = widestOf(count, metrics, lengths, [this](qsizetype i) { return line(i); });
    }
}

void PreviewView::updateScrollBars()
{
    const int height = lineHeight();
    const int visibleLines = std::max(1, (viewport()->height() - 2 * kMargin) / height);
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lineCount() - visibleLines)));
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setSingleStep(1);
    contentWidth_ = 2 * kMargin + newWidth_
        + (showsPairs() ? gutterWidth() + oldColumnWidth() + arrowWidth() : 0);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

qsizetype PreviewView::lineAt(int y) const
{
    const qsizetype line = verticalScrollBar()->value() + (y - kMargin) / lineHeight();
    return std::clamp<qsizetype>(line, 0, std::max<qsizetype>(0, lineCount() - 1));
}

void PreviewView::drawLine(QPainter& painter, qsizetype index, int top, bool selected) const
{
    const int height = lineHeight();
    const int baseline = top + fontMetrics().ascent();
    const QColor base = palette().color(QPalette::Base);
    const auto mark = markOf(index);
    if (selected)
        painter.fillRect(
            QRect(0, top, viewport()->width(), height), palette().color(QPalette::Highlight));
    else if (mark)
        painter.fillRect(QRect(0, top, viewport()->width(), height), skipTintColor(base));
    const QColor text
        = selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
    const QColor skipped = selected ? text : skipTextColor(base);
    if (!showsPairs()) {
        painter.setPen(text);
        painter.drawText(newColumnX(), baseline, displayed(line(index)));
        return;
    }
    if (isEdited(index)) {
        // An edited name that is not saved: a bar along the line's edge.
        const int gutterX = kMargin - horizontalScrollBar()->value();
        painter.fillRect(QRect(gutterX - kMargin + 1, top + 1, 3, height - 2),
            selected ? text : palette().color(QPalette::Highlight));
    }
    if (mark) {
        // A circle with a bar across: "will not be applied", readable without its colour.
        const int gutterX = kMargin - horizontalScrollBar()->value();
        const qreal size = height * 0.55;
        const QRectF circle(
            gutterX + (gutterWidth() - size) / 2, top + (height - size) / 2, size, size);
        QPen pen(skipped);
        pen.setWidthF(std::max<qreal>(1.2, height / 12.0));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawEllipse(circle);
        const qreal inset = size * 0.5 * (1 - 0.7071);
        painter.drawLine(QPointF(circle.left() + inset, circle.bottom() - inset),
            QPointF(circle.right() - inset, circle.top() + inset));
        painter.restore();
    }
    const qsizetype start = lineStart(index);
    const qsizetype oldLength = oldLengths_[size_t(index)];
    const qsizetype newStart = start + oldLength + kSeparatorLength;
    const QString oldName = displayed(text_.mid(start, oldLength));
    const QString newName = displayed(text_.mid(newStart, lineEnd(index) - newStart));
    const int column = oldColumnWidth();
    painter.setPen(text);
    painter.drawText(oldColumnX(), baseline,
        fontMetrics().horizontalAdvance(oldName) > column
            ? fontMetrics().elidedText(oldName, Qt::ElideMiddle, column)
            : oldName);
    painter.drawText(oldColumnX() + column, baseline, kArrow.toString());
    if (newName.isEmpty() && !selected) {
        // Nothing after the arrow would look like a line cut short.
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(newColumnX(), baseline, tr("(empty)"));
        return;
    }
    painter.setPen(mark ? skipped : text);
    painter.drawText(newColumnX(), baseline, newName.isEmpty() ? tr("(empty)") : newName);
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = lineHeight();
    if (lineCount() == 0) {
        if (!placeholder_.isEmpty()) {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
        }
    } else {
        const qsizetype first = verticalScrollBar()->value();
        const qsizetype count = viewport()->height() / height + 2;
        const qsizetype selectionFirst = hasSelection() ? std::min(anchor_, caret_) : -1;
        const qsizetype selectionLast = hasSelection() ? std::max(anchor_, caret_) : -2;
        for (qsizetype i = first; i < std::min(lineCount(), first + count); ++i)
            drawLine(painter, i, kMargin + int(i - first) * height,
                i >= selectionFirst && i <= selectionLast);
    }
    if (!hasFocus())
        return;
    // The focus: a frame along the view's edge, and a dotted outline around the caret line.
    QPen frame(palette().color(QPalette::Highlight));
    frame.setWidth(2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    if (caret_ >= 0) {
        QPen outline(palette().color(QPalette::Text));
        outline.setStyle(Qt::DotLine);
        painter.setPen(outline);
        painter.drawRect(lineRect(caret_).adjusted(2, 0, -3, -1));
    }
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

QString PreviewView::newNameOf(qsizetype line) const
{
    if (!showsPairs() || line < 0 || line >= lineCount())
        return QString();
    const qsizetype from = lineStart(line) + oldLengths_[size_t(line)] + kSeparatorLength;
    return text_.mid(from, lineEnd(line) - from);
}

void PreviewView::editLine(qsizetype line, const std::optional<QString>& text)
{
    if (!editable_ || !showsPairs() || line < 0 || line >= lineCount())
        return;
    closeEditor(false);
    setCaretLine(line);
    editorLine_ = line;
    editor_ = new QLineEdit(viewport());
    editor_->setObjectName(u"newNameEditor"_s);
    editor_->setAccessibleName(
        tr("New name of %1").arg(displayed(text_.mid(lineStart(line), oldLengths_[size_t(line)]))));
    editor_->setFrame(false);
    editor_->setFont(font());
    const QRect row = lineRect(line);
    const int x = newColumnX() - 2;
    editor_->setGeometry(x, row.top(), std::max(viewport()->width() - x, 80), row.height());
    editor_->setText(text.value_or(newNameOf(line)));
    if (!text)
        editor_->selectAll();
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
}

void PreviewView::closeEditor(bool commit)
{
    if (!editor_)
        return;
    QLineEdit* editor = editor_;
    const qsizetype line = editorLine_;
    editor_ = nullptr;
    editorLine_ = -1;
    editor->removeEventFilter(this);
    const QString name = editor->text();
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    if (commit && name != newNameOf(line))
        emit newNameEdited(line, name);
}

void PreviewView::paste()
{
    if (!editable_ || !showsPairs() || lineCount() == 0)
        return;
    QString text = QApplication::clipboard()->text();
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return;
    emit namesPasted(std::max<qsizetype>(caret_, 0), text.split(u'\n'));
}

bool PreviewView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                closeEditor(true);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                closeEditor(false);
                return true;
            }
        } else if (event->type() == QEvent::ShortcutOverride) {
            // The window's own keys (Return for Continue, Escape for Cancel) wait while editing.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the editor another way keeps what was typed, as item views do.
            QMetaObject::invokeMethod(
                this,
                [this, editor = QPointer<QLineEdit>(editor_)] {
                    if (editor && editor == editor_)
                        closeEditor(true);
                },
                Qt::QueuedConnection);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void PreviewView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && editable_ && showsPairs() && lineCount() > 0)
        editLine(lineAt(int(event->position().y())));
    else
        QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void PreviewView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const qsizetype page = std::max(1, verticalScrollBar()->pageStep());
    const qsizetype at = std::max<qsizetype>(caret_, 0);
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event->key() == Qt::Key_Up) {
        setCaretLine(caret_ < 0 ? 0 : at - 1, shift);
    } else if (event->key() == Qt::Key_Down) {
        setCaretLine(caret_ < 0 ? 0 : at + 1, shift);
    } else if (event->key() == Qt::Key_PageUp) {
        setCaretLine(at - page, shift);
    } else if (event->key() == Qt::Key_PageDown) {
        setCaretLine(at + page, shift);
    } else if (event->key() == Qt::Key_Home) {
        setCaretLine(0, shift);
    } else if (event->key() == Qt::Key_End) {
        setCaretLine(lineCount() - 1, shift);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Escape) {
        event->ignore(); // the window's buttons take these
    } else if (editable_ && showsPairs() && event->key() == Qt::Key_F2) {
        editLine(at);
    } else if (editable_ && showsPairs() && event == QKeySequence::Paste) {
        paste();
    } else if (editable_ && showsPairs() && !event->text().isEmpty() && event->text()[0].isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Typing on a line starts its new name afresh with what was typed.
        editLine(at, event->text());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PreviewView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lineCount() == 0)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const qsizetype line = lineAt(int(event->position().y()));
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && hasSelection();
    if (!extend)
        anchor_ = line;
    caret_ = line;
    viewport()->update();
    notifyCaret();
    notifySelection();
}

void PreviewView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !hasSelection())
        return;
    const int y = int(event->position().y());
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    caret_ = lineAt(y);
    viewport()->update();
    notifyCaret();
    notifySelection();
}

void PreviewView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &PreviewView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select &All"), this, &PreviewView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(lineCount() > 0);
    menu.exec(event->globalPos());
}

void PreviewView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureWidth();
        updateScrollBars();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void PreviewView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (caret_ < 0 && lineCount() > 0) {
        caret_ = verticalScrollBar()->value();
        notifyCaret();
    }
    viewport()->update();
}

void PreviewView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool PreviewView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int y = help->pos().y();
        const qsizetype line = lineCount() > 0 && y >= kMargin ? lineAt(y) : -1;
        const QString tip
            = line >= 0 && lineRect(line).contains(help->pos()) ? toolTipOf(line) : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // A tooltip no wider than most of the screen it is on.
            const QScreen* screen = this->screen();
            const int width = (screen ? screen->availableGeometry().width() : 1024) * 8 / 10;
            QToolTip::showText(help->globalPos(),
                wrappedToWidth(tip, QFontMetrics(QToolTip::font()), width), viewport(),
                lineRect(line));
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace vuvavir
