// The main window: the folder and names-file areas, the ordering choice, the preview with its
// status line, and the two buttons, wired to the controller.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;

namespace vuvavir {

class AppDelegate;
class PreviewView;
class StatusLine;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window's contents, sized to fit the screen, and hands the controller its
    // connections.
    explicit MainWindow(AppDelegate* delegate, QWidget* parent = nullptr);
    // Stops following the application's focus before the children go.
    ~MainWindow() override;

    QComboBox* orderingChoice() const { return ordering_; }
    QCheckBox* reverseChoice() const { return reverse_; }
    QLineEdit* onlyMatchingField() const { return only_; }
    QCheckBox* keepExtensionChoice() const { return keepExtension_; }
    QCheckBox* reorderChoice() const { return reorder_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* startFromEntriesButton() const { return startFromEntries_; }
    QPushButton* saveNamesButton() const { return saveNames_; }
    // Asks where, and saves the edited names there; false when not saved.
    bool saveNames();
    // Asks `question` about the names edited and not saved: true when there are none, or once
    // they are saved or given up; false when the user keeps them.
    bool mayDropEdits(const QString& question);
    StatusLine* statusLine() const { return status_; }
    // The line under the preview that says why the pair under the caret will be skipped.
    QLabel* caretReason() const { return reason_; }

protected:
    // Closing is refused while a batch runs, and asks first when edited names are not saved.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Return and Escape that no control took: Continue and Cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setRunning(bool running);
    // Gives the presenter the options the controls show.
    void applyOptions();
    // After a batch: the focus goes back to the control that had it before, or to the preview
    // when that control is disabled or no longer shown.
    void restoreFocus();

    AppDelegate* delegate_;
    QComboBox* ordering_;
    QCheckBox* reverse_;
    QLineEdit* only_;
    QCheckBox* keepExtension_;
    QCheckBox* reorder_;
    QPushButton* continue_;
    QPushButton* cancel_;
    QPushButton* startFromEntries_;
    QPushButton* saveNames_;
    StatusLine* status_;
    QLabel* reason_;
    PreviewView* preview_ = nullptr;
    QPointer<QWidget> focusBefore_; // the focus before a batch
    QPointer<QWidget> focusMoved_; // where disabling the controls moved it
    QList<QWidget*> idleOnly_;
    QMetaObject::Connection focusWatch_; // the controls that are disabled while a batch runs
};

// The size the window opens at on a screen whose free area (without its panels) is `available`:
// the preferred size, made smaller where it would not fit with the window's frame around it.
[[nodiscard]] QSize defaultWindowSize(const QSize& available);
// The smallest size the window may take there.
[[nodiscard]] QSize minimumWindowSize(const QSize& available);

} // namespace vuvavir
