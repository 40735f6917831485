// A read-only, monospaced view of a long text, such as the preview of a 100,000-entry folder.
//
// Setting the text only finds where its lines start; painting draws the lines in sight. So the
// cost of showing a text does not grow with its length the way a full text layout's does. Lines
// are selected whole (click, drag, Shift+click, Ctrl+A) and copied with Ctrl+C or the context menu.
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

namespace vuvavir {

class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    // Replaces the whole text; a final line feed ends the last line rather than starting one.
    void setPlainText(const QString& text);
    QString toPlainText() const { return text_; }
    // The number of lines shown.
    qsizetype lineCount() const { return qsizetype(starts_.size()); }
    // The text of one line, without its line feed.
    QString line(qsizetype index) const;

    // The text shown, greyed, while there is none.
    void setPlaceholderText(const QString& text);

    // The selected lines, first and last (inclusive); empty when nothing is selected.
    bool hasSelection() const { return anchor_ >= 0; }
    QString selectedText() const;

public slots:
    void selectAll();
    void copy() const;

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qsizetype lineAt(int y) const;
    int lineHeight() const;
    void updateScrollBars();
    void measureWidth();

    QString text_;
    QString placeholder_;
    std::vector<qsizetype> starts_; // where each line begins in text_
    int contentWidth_ = 0;
    qsizetype anchor_ = -1; // selection: from anchor_ to cursor_, both inclusive
    qsizetype cursor_ = -1;
};

} // namespace vuvavir
