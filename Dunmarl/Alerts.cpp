#include "Alerts.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Dispatch.h"
#include "Dunmarl/Dunmarl.h"
#include "Dunmarl/Foundation+Vexmor/Preferences.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/SupportLinks.h"
#include "Dunmarl/makeString.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool panelsPossible()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && onMainThread();
}

void requirePanels(const char* function)
{
    if (!panelsPossible())
        throw std::logic_error(
            std::string(function) + ": panels need the main thread of a QApplication");
}

std::optional<QString> appName()
{
    return vx ? vx->appName() : mainBundleInfoString(u"CFBundleName"_s);
}

std::optional<QString> appVersionString()
{
    return vx ? vx->appVersionString() : mainBundleInfoString(u"CFBundleShortVersionString"_s);
}

// A button title as it is given: "&" marks no shortcut.
QString literalTitle(const QString& title)
{
    return QString(title).replace(u'&', u"&&"_s);
}

struct ButtonTitles {
    std::optional<QString> defaultButton;
    std::optional<QString> alternateButton;
    std::optional<QString> otherButton;
};

// Builds the panel: the title as main text, the message as informative text, both as plain text.
class Panel {
public:
    Panel(const QString& title, const QString& message, const ButtonTitles& titles)
    {
        box_.setWindowModality(Qt::ApplicationModal);
        box_.setTextFormat(Qt::PlainText);
        box_.setText(title);
        box_.setInformativeText(message);
        if (const QIcon icon = QApplication::windowIcon(); !icon.isNull())
            box_.setIconPixmap(icon.pixmap(64, 64));
        // The informative text does not follow the main text's format on its own.
        for (QLabel* label : box_.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);

        default_ = titles.defaultButton
            ? box_.addButton(literalTitle(*titles.defaultButton), QMessageBox::AcceptRole)
            : box_.addButton(QMessageBox::Ok);
        if (titles.alternateButton)
            alternate_
                = box_.addButton(literalTitle(*titles.alternateButton), QMessageBox::RejectRole);
        if (titles.otherButton)
            other_
                = box_.addButton(literalTitle(*titles.otherButton), QMessageBox::DestructiveRole);
        box_.setDefaultButton(default_);
        if (alternate_)
            box_.setEscapeButton(alternate_);
    }

    QMessageBox& box() { return box_; }

    // Runs the panel modally; the code of the button pressed, absent when none was.
    std::optional<int> run(bool bringToFront)
    {
        if (bringToFront) {
            box_.show();
            box_.raise();
            box_.activateWindow();
        }
        box_.exec();
        const QAbstractButton* clicked = box_.clickedButton();
        if (clicked && clicked == default_)
            return kAlertDefaultButton;
        if (clicked && clicked == alternate_)
            return kAlertAlternateButton;
        if (clicked && clicked == other_)
            return kAlertOtherButton;
        return std::nullopt;
    }

private:
    QMessageBox box_;
    QPushButton* default_ = nullptr;
    QPushButton* alternate_ = nullptr;
    QPushButton* other_ = nullptr;
};

void silenceableAlert(const QString& key, const QString& title, const QString& message,
    const std::optional<QString>& defaultButton, const std::optional<QString>& alternateButton)
{
    if (defaultInt(key) != 0 || !panelsPossible())
        return;
    Panel panel(title, message, { defaultButton, alternateButton, std::nullopt });
    const auto code = panel.run(true);
    if (!code || *code == kAlertDefaultButton)
        return;
    try {
        setDefaultInt(key, 1);
    } catch (const std::invalid_argument&) {
        // An identifier no preferences file can hold: the alert cannot be silenced.
    }
}

// The silenceable alerts that other threads queued wait on the main thread until no silenceable
// alert has its panel open: a panel's modal loop delivers queued tasks too, and one of them must
// not put its panel over the open one, nor read its key before the open one has stored its answer.
// Only the main thread touches these.
int openSilenceableAlerts = 0;
std::deque<Task>& waitingAlerts()
{
    static std::deque<Task> waiting;
    return waiting;
}

void runSilenceable(const Task& task)
{
    ++openSilenceableAlerts;
    struct Closed {
        ~Closed() { --openSilenceableAlerts; }
    } closed;
    task();
}

void runWaitingAlerts()
{
    while (openSilenceableAlerts == 0 && !waitingAlerts().empty()) {
        const Task task = std::move(waitingAlerts().front());
        waitingAlerts().pop_front();
        runSilenceable(task);
    }
}

// On the main thread the alert runs at once; from another thread it is queued there.
void runOnMainThread(Task task)
{
    if (onMainThread()) {
        runSilenceable(task);
        runWaitingAlerts();
        return;
    }
    dispatch_async_main([task = std::move(task)]() mutable {
        waitingAlerts().push_back(std::move(task));
        runWaitingAlerts();
    });
}

// Ends the process now, with status 1. Exit handlers and the destructors of static objects do
// not run: other threads may still be working and must not see objects destroyed under them.
// What would be lost that way is saved first.
[[noreturn]] void endProcess()
{
    if (userDefaults && onMainThread())
        userDefaults->sync();
    // A new store object writes whatever changes other store objects in the process still hold.
    QSettings(standardPreferencesPath(), preferencesFormat()).sync();
    std::fflush(nullptr);
    std::_Exit(1);
}

QString shownDetails(const QString& details)
{
    if (details.size() <= 400)
        return details;
    return clamp(details, 400) + u" \u2026\n(Remaining message omitted)"_s;
}

[[noreturn]] void fatalAlert(const QString& message, const QString& details)
{
    if (panelsPossible()) {
        Panel panel(u"Fatal Error"_s,
            makeString(u"%@\n\n You can contact our support with detailed information so "
                       u"that we can fix this problem.\n\nInformation: %@",
                message, shownDetails(details)),
            { u"Send to support"_s, u"Quit"_s, std::nullopt });
        if (panel.run(false) == kAlertDefaultButton) {
            const auto name = appName();
            const QString subject = makeString(u"%@ v%@ Problem Report", name, appVersionString());
            const QString body = makeString(
                u"Hello\nA fatal error in %@ occured.\n\nBye\n\nP.S. Details: %@\n\n\nP.P.S: "
                u"Hardware: %@ Software: %@ %@",
                name, details, machineType(), detail::operatingSystemVersion(),
                detail::problemsText());
            if (const auto link = detail::mailLink(supportEmailAddress(), subject, body))
                detail::openThroughWorkspace(*link);
        }
    }
    endProcess();
}

} // namespace

int alert(const QString& title, const QString& message, const std::optional<QString>& defaultButton,
    const std::optional<QString>& alternateButton, const std::optional<QString>& otherButton)
{
    requirePanels("alert");
    Panel panel(title, message, { defaultButton, alternateButton, otherButton });
    return panel.run(true).value_or(kAlertAlternateButton);
}

int alert_apptitled(const QString& message, const std::optional<QString>& defaultButton,
    const std::optional<QString>& alternateButton, const std::optional<QString>& otherButton)
{
    requirePanels("alert_apptitled");
    return alert(
        appName().value_or(QString()), message, defaultButton, alternateButton, otherButton);
}

int input(const QString& prompt, const QStringList& buttons, QString& text)
{
    requirePanels("input");
    const auto title = [&buttons](qsizetype index) {
        return index < buttons.size() ? std::optional(buttons[index]) : std::nullopt;
    };
    Panel panel(prompt, QString(), { title(0), title(1), title(2) });
    QMessageBox& box = panel.box();
    // The field takes the free row under the prompt, where an informative text would stand.
    auto* field = new QLineEdit(&box);
    field->setFixedSize(310, 24);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addWidget(field, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    // A composition still open in an input method belongs to the text; it is committed before
    // the panel closes.
    QObject::connect(
        &box, &QMessageBox::buttonClicked, field, [] { QGuiApplication::inputMethod()->commit(); });
    QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    const auto code = panel.run(false);
    text = field->text();
    return code.value_or(kAlertAlternateButton);
}

void alert_dontwarnagain_version(const QString& identifier, const QString& title,
    const QString& message, const std::optional<QString>& defaultButton,
    const std::optional<QString>& alternateButton)
{
    runOnMainThread([=] {
        silenceableAlert(makeString(u"_%@_%@_asked", identifier, appVersionString()), title,
            message, defaultButton, alternateButton);
    });
}

void alert_dontwarnagain_ever(const QString& identifier, const QString& title,
    const QString& message, const std::optional<QString>& defaultButton,
    const std::optional<QString>& alternateButton)
{
    runOnMainThread([=] {
        silenceableAlert(
            makeString(u"_%@_asked", identifier), title, message, defaultButton, alternateButton);
    });
}

void alertfeedbackfatal(const QString& message, const QString& details)
{
    if (onMainThread())
        fatalAlert(message, details);
    dispatch_sync_main([=] { fatalAlert(message, details); });
    // The main thread could not take the task (no application object): end here all the same.
    endProcess();
}

} // namespace vexmor
