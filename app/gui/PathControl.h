// A control that holds one location, a folder or a file: it shows the item's icon and name (elided
// in the middle when it does not fit, the full path as a tooltip that wraps), lets the user choose
// with a file dialog, and accepts a dropped location after asking its delegate. Choosing or an
// accepted drop sends the control's action. Keyboard focus goes to its "Choose…" button.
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

    // The text shown, in a quiet colour, while no location is set.
    void setPlaceholderText(const QString& text);
    // The name shown: the item's name, or the placeholder.
    QString shownName() const;
    // Whether a drag of `url` is one the control is for: a folder for a folder control, anything
    // but a folder for a file control.
    bool isForLocation(const QUrl& url) const;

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
    class NameLabel;
    NameLabel* name_;
    QPushButton* chooseButton_;
};

// `path` broken into lines of at most `width` characters after its slashes (a component longer
// than that is broken inside), for a tooltip that stays narrow.
[[nodiscard]] QString wrappedPath(const QString& path, qsizetype width = 60);

} // namespace vuvavir
