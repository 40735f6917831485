#include "PreviewView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace vuvavir {

namespace {

constexpr int kMargin = 4;

} // namespace

PreviewView::PreviewView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setAccessibleName(tr("Preview"));
}

void PreviewView::setPlainText(const QString& text)
{
    text_ = text;
    starts_.clear();
    if (!text_.isEmpty()) {
        starts_.push_back(0);
        const QChar* data = text_.constData();
        const qsizetype size = text_.size();
        for (qsizetype i = 0; i < size; ++i)
            if (data[i] == u'\n' && i + 1 < size)
                starts_.push_back(i + 1);
    }
    anchor_ = cursor_ = -1;
    measureWidth();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    emit textChanged();
}

QString PreviewView::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    const qsizetype start = starts_[size_t(index)];
    qsizetype end = index + 1 < lineCount() ? starts_[size_t(index + 1)] : text_.size();
    if (end > start && text_[end - 1] == u'\n')
        --end;
    return text_.mid(start, end - start);
}

void PreviewView::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    viewport()->update();
}

QString PreviewView::selectedText() const
{
    if (!hasSelection())
        return QString();
    const qsizetype first = std::min(anchor_, cursor_);
    const qsizetype last = std::max(anchor_, cursor_);
    const qsizetype start = starts_[size_t(first)];
    const qsizetype end = last + 1 < lineCount() ? starts_[size_t(last + 1)] : text_.size();
    return text_.mid(start, end - start);
}

void PreviewView::selectAll()
{
    if (lineCount() == 0)
        return;
    anchor_ = 0;
    cursor_ = lineCount() - 1;
    viewport()->update();
}

void PreviewView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

int PreviewView::lineHeight() const
{
    return fontMetrics().lineSpacing();
}

// With a fixed-pitch font the longest lines by character count are the widest, nearly always;
// measuring the longest few exactly covers wide characters without measuring every line.
void PreviewView::measureWidth()
{
    std::vector<std::pair<qsizetype, qsizetype>> lengths; // (length, line)
    lengths.reserve(starts_.size());
    for (qsizetype i = 0; i < lineCount(); ++i) {
        const qsizetype end = i + 1 < lineCount() ? starts_[size_t(i + 1)] : text_.size();
        lengths.emplace_back(end - starts_[size_t(i)], i);
    }
    const size_t measured = std::min<size_t>(lengths.size(), 64);
    std::partial_sort(lengths.begin(), lengths.begin() + qsizetype(measured), lengths.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    const QFontMetrics metrics = fontMetrics();
    contentWidth_ = 0;
    for (size_t i = 0; i < measured; ++i)
        contentWidth_ = std::max(contentWidth_, metrics.horizontalAdvance(line(lengths[i].second)));
    contentWidth_ += 2 * kMargin;
}

void PreviewView::updateScrollBars()
{
    const int height = lineHeight();
    const int visibleLines = std::max(1, (viewport()->height() - 2 * kMargin) / height);
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lineCount() - visibleLines)));
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

qsizetype PreviewView::lineAt(int y) const
{
    const qsizetype line = verticalScrollBar()->value() + (y - kMargin) / lineHeight();
    return std::clamp<qsizetype>(line, 0, std::max<qsizetype>(0, lineCount() - 1));
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    if (lineCount() == 0) {
        if (!placeholder_.isEmpty()) {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
        }
        return;
    }
    const qsizetype first = verticalScrollBar()->value();
    const qsizetype count = viewport()->height() / height + 2;
    const int x = kMargin - horizontalScrollBar()->value();
    const qsizetype selectionFirst = hasSelection() ? std::min(anchor_, cursor_) : -1;
    const qsizetype selectionLast = hasSelection() ? std::max(anchor_, cursor_) : -2;
    const QColor text = palette().color(QPalette::Text);
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    for (qsizetype i = first; i < std::min(lineCount(), first + count); ++i) {
        const int top = kMargin + int(i - first) * height;
        const bool selected = i >= selectionFirst && i <= selectionLast;
        if (selected)
            painter.fillRect(QRect(0, top, viewport()->width(), height),
                             palette().color(QPalette::Highlight));
        painter.setPen(selected ? selectedText : text);
        painter.drawText(x, top + ascent, line(i));
    }
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PreviewView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event->key() == Qt::Key_Home && event->modifiers() & Qt::ControlModifier) {
        verticalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End && event->modifiers() & Qt::ControlModifier) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
               || event->key() == Qt::Key_Escape) {
        event->ignore(); // the window's buttons take these
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PreviewView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lineCount() == 0)
        return QAbstractScrollArea::mousePressEvent(event);
    const qsizetype line = lineAt(int(event->position().y()));
    if (!(event->modifiers() & Qt::ShiftModifier) || !hasSelection())
        anchor_ = line;
    cursor_ = line;
    viewport()->update();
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
    cursor_ = lineAt(y);
    viewport()->update();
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
    }
}

} // namespace vuvavir
