// Two conveniences for controls: fitting a text field's font to its width, and a closure as a
// control's action.
//
//     adjustFontSize(nameField);               // shrinks the font until the text fits
//     setActionBlock(button, [](QObject* sender) { qDebug() << sender << "pressed"; });
//
// A control fires, and runs its closure with itself as the sender, on the signal that stands for
// the user's action on it:
//   - QAbstractButton (push, tool, check and radio buttons): clicked();
//   - QLineEdit: returnPressed();
//   - QComboBox: activated(), a choice made by the user (not one made by the program).
// The closure is held by a BlockWrapper, which the control keeps as its associated value (Object.h)
// under detail::actionBlockAssociatedObjectName and which is deleted with the control. Other
// connections of those signals stay as they are.
#pragma once

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/GuiExport.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace DUNMARL_GUI_EXPORT vexmor {

// What a control runs when it fires; it receives the control.
using ActionBlock = std::function<void(QObject* sender)>;

// Holds the closure that a control runs, and runs it.
class BlockWrapper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] ActionBlock block() const { return block_; }
    // Keeps its own copy of the closure.
    void setBlock(ActionBlock block) { block_ = std::move(block); }

public slots:
    // Calls the closure with the sender; without a closure it does nothing.
    void invoke(QObject* sender) const;

private:
    ActionBlock block_;
};

// The smallest size, in points, that adjustFontSize gives a field.
inline constexpr int kSmallestAdjustedFontSize = 1;
// The name of 0.1, kept for one release. NOLINTNEXTLINE(readability-identifier-naming)
[[deprecated("use kSmallestAdjustedFontSize")]] inline constexpr int smallestAdjustedFontSize
    = kSmallestAdjustedFontSize;

// Shrinks the field's font in whole points until its whole text, on one line, is no wider than
// the field: it starts at the current size cut to a whole number and steps down by 1 while the
// width is greater (equal fits). The size never grows. A text that is too wide even at
// kSmallestAdjustedFontSize gets that size (and a font already below it gets it too). The new font
// keeps the face of the old one (family, style, weight, italic) and its size, nothing else. A
// QLineEdit is measured with the text it displays (bullets in password mode). A null field is left.
void adjustFontSize(QLineEdit* field);
void adjustFontSize(QLabel* field);

// Makes the closure the control's action, replacing the one set before. An empty closure takes
// the action away: the control then runs nothing when it fires and actionBlock() is absent.
// A null control is left alone.
void setActionBlock(QAbstractButton* control, ActionBlock block);
void setActionBlock(QLineEdit* control, ActionBlock block);
void setActionBlock(QComboBox* control, ActionBlock block);

// The closure set last on the control; absent when none is set or the control is null.
[[nodiscard]] std::optional<ActionBlock> actionBlock(const QWidget* control);

namespace DUNMARL_GUI_NO_EXPORT detail {
// The key under which a control keeps its BlockWrapper; only its identity counts.
extern const AssociatedValueKey actionBlockAssociatedObjectName;

// The font size adjustFontSize chooses for `text` in a field `width` wide, starting from `font`.
[[nodiscard]] qreal fittedFontSize(const QFont& font, const QString& text, qreal width);
} // namespace detail

} // namespace vexmor
