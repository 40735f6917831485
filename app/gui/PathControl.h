// A control that holds one location, a folder or a file: it shows the item's icon and name (the
// full path as a tooltip), lets the user choose with a file dialog, and accepts a dropped location
// after asking its delegate. Choosing or an accepted drop sends the control's action.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QMimeData;
class QPushButton;

namespace vuvavir {

class PathControl;

// Decides whether a drop made directly on a path control is taken.
class PathControlDelegate {
public:
    virtual ~PathControlDelegate() = default;
    virtual bool pathControlAcceptDrop(PathControl* control, const QMimeData* data) = 0;
};

class PathControl : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Folder, File };

    explicit PathControl(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // The location shown; absent until one is chosen or dropped.
    std::optional<QUrl> url() const { return url_; }
    void setURL(const std::optional<QUrl>& url);

    PathControlDelegate* delegate() const { return delegate_; }
    void setDelegate(PathControlDelegate* delegate) { delegate_ = delegate; }

    // The text shown while no location is set.
    void setPlaceholderText(const QString& text);

    // Sends the action to its receivers with this control as the sender.
    void sendAction();

public slots:
    // Opens the file dialog (folders only for a folder control); a choice sets the location and
    // sends the action.
    void choose();

signals:
    void action(vuvavir::PathControl* sender);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();

    Kind kind_;
    std::optional<QUrl> url_;
    PathControlDelegate* delegate_ = nullptr;
    QString placeholder_;
    QLabel* icon_;
    QLabel* name_;
    QPushButton* chooseButton_;
};

} // namespace vuvavir
