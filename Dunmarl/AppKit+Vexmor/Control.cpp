#include "Control.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace vexmor {

namespace detail {

const AssociatedValueKey actionBlockAssociatedObjectName { u"Vexmor_NSControl_BlockAction" };

namespace {

// The font made anew from the face of `font` at `size`: what adjustFontSize gives the field.
QFont faceAtSize(const QFont& font, qreal size)
{
    QFont resized;
    resized.setFamilies(font.families());
    resized.setStyleName(font.styleName());
    resized.setWeight(font.weight());
    resized.setStyle(font.style());
    resized.setPointSizeF(size);
    return resized;
}

qreal pointSizeOf(const QFont& font)
{
    // A font sized in pixels has no point size of its own; take the one it is shown at.
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}

} // namespace

qreal fittedFontSize(const QFont& font, const QString& text, qreal width)
{
    int size = std::max(int(std::trunc(pointSizeOf(font))), kSmallestAdjustedFontSize);
    for (; size > kSmallestAdjustedFontSize; --size) {
        if (QFontMetricsF(faceAtSize(font, size)).horizontalAdvance(text) <= width)
            break;
    }
    return size;
}

} // namespace detail

namespace {

template <class Field>
void fitFont(Field* field, const QString& text)
{
    if (!field)
        return;
    const QFont font = field->font();
    field->setFont(detail::faceAtSize(font, detail::fittedFontSize(font, text, field->width())));
}

// Replaces the control's wrapper by a new one that runs `block` on `fired`, or removes it when
// `block` is empty. Deleting the old wrapper also ends its connection.
template <class Control, class Signal>
void setWrapper(Control* control, ActionBlock block, Signal fired)
{
    if (!control)
        return;
    if (!block) {
        setAssociatedValue(control, QVariant(), detail::actionBlockAssociatedObjectName);
        return;
    }
    auto* wrapper = new BlockWrapper();
    wrapper->setBlock(std::move(block));
    QObject::connect(control, fired, wrapper, [wrapper, control] { wrapper->invoke(control); });
    setAssociatedValue(control, ownedObject(wrapper), detail::actionBlockAssociatedObjectName);
}

} // namespace

void BlockWrapper::invoke(QObject* sender) const
{
    // A copy, so that a closure that gives the control a new action (and so deletes this
    // wrapper) runs to its end.
    if (const ActionBlock block = block_)
        block(sender);
}

void adjustFontSize(QLineEdit* field)
{
    fitFont(field, field ? field->displayText() : QString());
}

void adjustFontSize(QLabel* field)
{
    fitFont(field, field ? field->text() : QString());
}

void setActionBlock(QAbstractButton* control, ActionBlock block)
{
    setWrapper(control, std::move(block), &QAbstractButton::clicked);
}

void setActionBlock(QLineEdit* control, ActionBlock block)
{
    setWrapper(control, std::move(block), &QLineEdit::returnPressed);
}

void setActionBlock(QComboBox* control, ActionBlock block)
{
    setWrapper(control, std::move(block), &QComboBox::activated);
}

std::optional<ActionBlock> actionBlock(const QWidget* control)
{
    const auto wrapper
        = associatedObject<BlockWrapper>(control, detail::actionBlockAssociatedObjectName);
    if (!wrapper)
        return std::nullopt;
    return wrapper->block();
}

} // namespace vexmor
