// The main window: the folder and names-file areas, the ordering choice, the preview and the
// two buttons, wired to the controller.
#pragma once

#include <QMainWindow>

class QComboBox;
class QPushButton;

namespace vuvavir {

class AppDelegate;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window's contents and hands the controller its connections.
    explicit MainWindow(AppDelegate* delegate, QWidget* parent = nullptr);

    QComboBox* orderingChoice() const { return ordering_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QComboBox* ordering_;
    QPushButton* continue_;
    QPushButton* cancel_;
};

} // namespace vuvavir
