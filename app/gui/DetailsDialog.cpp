/*
 * Builds a dialog that shows a ready-made text in a read-only, unwrapped, fixed-width view under
 * an introduction, with buttons to copy it and to close.
 */
#include "DetailsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vuvavir {

DetailsDialog::DetailsDialog(
    const QString& title, const QString& intro, const QString& list, QWidget* parent)
    : QDialog(parent)
    , list_(new QPlainTextEdit(this))
{
    setObjectName(u"detailsDialog"_s);
    setWindowTitle(title);
    setAccessibleDescription(intro);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(intro, this);
    list_->setAccessibleName(title);
    list_->setReadOnly(true);
    // Comes after setReadOnly(), which sets these flags itself and would drop selection by
    // keyboard.
    list_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    list_->setTabChangesFocus(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setPlainText(list);
    label->setBuddy(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton(tr("&Copy All"), QDialogButtonBox::ActionRole);
    // The lambda holds its own copy of the text, as the constructor's reference may be gone by the
    // click. It copies everything whatever is selected, and the dialog stays open.
    connect(
        copy, &QPushButton::clicked, this, [list] { QApplication::clipboard()->setText(list); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    // A parent of 780 by 560 gives 702 by 373; without a parent the layout decides the size.
    if (parent)
        resize(parent->width() * 9 / 10, parent->height() * 2 / 3);
    list_->setFocus();
}

} // namespace vuvavir
