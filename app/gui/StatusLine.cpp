/*
 * Puts a message label and three buttons in one row. The label itself stores the message, while
 * the last offers are kept in a member and mirrored in the buttons' visibility; clicks are left to
 * whoever fetches the buttons.
 */
#include "StatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vuvavir {

StatusLine::StatusLine(QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(this))
    , details_(new QPushButton(tr("&Details…"), this))
    , resume_(new QPushButton(tr("&Resume"), this))
    , undo_(new QPushButton(tr("&Undo"), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Text with markup characters, such as a file named "<b>", shows literally.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    // A long message wraps rather than widening the window.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Keeps one line of height while the message is empty and no button shows.
    label_->setMinimumHeight(label_->fontMetrics().lineSpacing());
    layout->addWidget(label_, 1);
    details_->setToolTip(tr("List the pairs that were skipped, and why"));
    resume_->setToolTip(tr("Finish the folder's interrupted batch"));
    undo_->setToolTip(
        tr("Give the entries of the folder's last batch their old names back (Ctrl+Z)"));
    for (QPushButton* button : { details_, resume_, undo_ }) {
        button->hide();
        layout->addWidget(button);
    }
}

QString StatusLine::message() const
{
    return label_->text();
}

void StatusLine::setMessage(const QString& text, const QString& details)
{
    label_->setText(text);
    // Empty details clear the previous message's tooltip.
    label_->setToolTip(details);
    label_->setAccessibleDescription(details);
}

// Replaces the whole set: offering only undo hides the other two buttons.
void StatusLine::offer(Offers offers)
{
    offers_ = offers;
    details_->setVisible(offers.details);
    resume_->setVisible(offers.resume);
    undo_->setVisible(offers.undo);
}

} // namespace vuvavir
