// The window's list of pairs that were (or will be) left as they were, one "old => new: why" line
// each, with an introduction above it and a button that copies the whole list.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vuvavir {

class DetailsDialog : public QDialog {
    Q_OBJECT
public:
    DetailsDialog(
        const QString& title, const QString& intro, const QString& list, QWidget* parent = nullptr);

    QPlainTextEdit* list() const { return list_; }

private:
    QPlainTextEdit* list_;
};

} // namespace vuvavir
