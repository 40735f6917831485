// A read-only, monospaced view of a long text, such as the preview of a 100,000-entry folder.
//
//     view->setPairs(text, { starts, oldLengths, { { 4, u"the new name is empty"_s } } });
//     view->line(4);      // "a.jpg => " exactly as in the text
//     view->markOf(4);    // "the new name is empty"
//
// Setting the text only finds where its lines start; painting draws the lines in sight. So the
// cost of showing a text does not grow with its length the way a full text layout's does.
//
// A text of pairs ("old => new" lines) is drawn in two aligned columns with an arrow between,
// an old name too wide for its column elided in the middle; a pair that will not be applied has
// a mark, a tint and its reason in the line's tooltip. What is drawn is only a way of showing
// the text: copying and the accessible text (a text object with lines and a caret, for screen
// readers) give the text itself.
//
// The keyboard moves a caret line (arrows, Page Up and Down, Home and End; with Shift they
// select); lines are selected whole (click, drag, Shift+click, Ctrl+A) and copied with Ctrl+C or
// the context menu.
#pragma once

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

class QLineEdit;

namespace vuvavir {

class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A pair that will not be applied: its line and why.
    struct Mark {
        qsizetype line;
        QString reason;
    };
    // The lines of a text of pairs: where each begins in the text and how long its old name is
    // (the line goes on with " => ", the new name and a line feed), and the marked ones in line
    // order.
    struct Pairs {
        std::vector<qsizetype> starts;
        std::vector<qsizetype> oldLengths;
        std::vector<Mark> marks;
        // The lines whose new name was edited and is not saved, in line order.
        std::vector<qsizetype> edited;
    };

    explicit PreviewView(QWidget* parent = nullptr);

    // Replaces the whole text, drawn as it is; a final line feed ends the last line rather than
    // starting one.
    void setPlainText(const QString& text);
    // Replaces the whole text with a text of pairs, one line per pair.
    void setPairs(const QString& text, Pairs pairs);
    QString toPlainText() const { return text_; }
    bool showsPairs() const { return !oldLengths_.empty(); }
    // The number of lines shown.
    qsizetype lineCount() const { return qsizetype(starts_.size()); }
    // The text of one line, without its line feed.
    QString line(qsizetype index) const;
    // Where a line begins in the text, and the line that holds a position of the text.
    qsizetype lineStart(qsizetype index) const;
    qsizetype lineOfPosition(qsizetype position) const;
    // Why the pair on `line` will not be applied; absent when it will, or for a plain text.
    std::optional<QString> markOf(qsizetype line) const;
    // The length of the old name at the start of a pair's line; 0 for a plain text.
    qsizetype oldLengthOf(qsizetype line) const;
    qsizetype markCount() const { return qsizetype(marks_.size()); }
    // Whether the line's new name was edited and is not saved (drawn with a bar at its edge).
    bool isEdited(qsizetype line) const
    {
        return std::binary_search(edited_.begin(), edited_.end(), line);
    }
    // What the line's tooltip says: the full line when it is elided, and the reason of a mark.
    QString toolTipOf(qsizetype line) const;

    // The text shown, in a quiet colour, while there is none.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return placeholder_; }

    // The selected lines, first and last (inclusive); empty when nothing is selected.
    bool hasSelection() const { return anchor_ >= 0; }
    QString selectedText() const;
    // The selection as positions of the text, [start, end); both 0 without a selection.
    std::pair<qsizetype, qsizetype> selectionRange() const;
    void selectLines(qsizetype first, qsizetype last);
    void clearSelection();

    // The caret's line, or -1 before the view first has the focus or a click.
    qsizetype caretLine() const { return caret_; }
    // Moves the caret to `line` (clamped) and brings it into sight; `extend` selects from the
    // anchor to it, otherwise the selection goes.
    void setCaretLine(qsizetype line, bool extend = false);
    // The rectangle of a line in the viewport's coordinates, and where the old and the new name
    // of a pair are drawn on it (the new name's x is that of a plain line's text).
    QRect lineRect(qsizetype line) const;
    int oldColumnX() const;
    int newColumnX() const;
    void scrollToLine(qsizetype line);

public slots:
    void selectAll();
    void copy() const;

    // Editing the new names (a text of pairs only): F2, a double click or typing on a line opens
    // an editor over its new name; Return commits it (newNameEdited), Escape or a new text leaves
    // it. Pasting several lines sends them for the lines from the caret's down (namesPasted).
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }
    // Opens the editor on `line`, with `text` in it (the line's new name when absent).
    void editLine(qsizetype line, const std::optional<QString>& text = std::nullopt);
    // The editor while one is open.
    QLineEdit* editor() const { return editor_; }
    // The new name of a pair's line, as shown.
    QString newNameOf(qsizetype line) const;

    // Why the pair under the caret will not be applied, as a sentence ("“a” will not be renamed:
    // …"); empty when it will be, or without a caret.
    QString caretReason() const;

signals:
    void textChanged();
    // The caret moved to another line, or the text under it changed; -1 without a caret.
    void caretLineChanged(qsizetype line);
    void newNameEdited(qsizetype line, const QString& name);
    void namesPasted(qsizetype line, const QStringList& names);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setText(const QString& text);
    qsizetype lineAt(int y) const;
    qsizetype lineEnd(qsizetype index) const; // without its line feed
    int lineHeight() const;
    int gutterWidth() const;
    int oldColumnWidth() const;
    int arrowWidth() const;
    void updateScrollBars();
    void measureWidth();
    void drawLine(QPainter& painter, qsizetype index, int top, bool selected) const;
    void notifyCaret();
    void notifySelection() const;
    void closeEditor(bool commit);
    void paste();

    QString text_;
    QString placeholder_;
    std::vector<qsizetype> starts_; // where each line begins in text_
    std::vector<qsizetype> oldLengths_; // for pairs: the length of each line's old name
    std::vector<Mark> marks_;
    std::vector<qsizetype> edited_;
    int contentWidth_ = 0;
    int oldWidth_ = 0; // the widest old name
    int newWidth_ = 0; // the widest new name, or the widest plain line
    qsizetype anchor_ = -1; // selection: from anchor_ to caret_, both inclusive
    qsizetype caret_ = -1;
    bool editable_ = false;
    QLineEdit* editor_ = nullptr;
    qsizetype editorLine_ = -1;
};

// `text` with each of its lines broken where it is wider than `width` pixels, after a space or a
// slash where there is one in the second half of the piece, for a tooltip that fits the screen.
[[nodiscard]] QString wrappedToWidth(const QString& text, const QFontMetrics& metrics, int width);

} // namespace vuvavir
