// The line under the preview: one sentence on what the preview or the last batch comes to, and
// the actions that follow from it ("Details…" for the pairs a batch skipped, "Resume" and "Undo"
// for the folder's last batch). The buttons are hidden until offered.
#pragma once

#include "Offers.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vuvavir {

class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    QString message() const;
    // Shows `text`, with `details` (a longer form, such as the full paths) as its tooltip.
    void setMessage(const QString& text, const QString& details = QString());

    using Offers = vuvavir::Offers;
    void offer(Offers offers);
    Offers offers() const { return offers_; }

    QLabel* label() const { return label_; }
    QPushButton* detailsButton() const { return details_; }
    QPushButton* resumeButton() const { return resume_; }
    QPushButton* undoButton() const { return undo_; }

private:
    QLabel* label_;
    QPushButton* details_;
    QPushButton* resume_;
    QPushButton* undo_;
    Offers offers_;
};

} // namespace vuvavir
