/*
 * Checks alert and input panels by really showing them and pressing their buttons. A modal panel
 * blocks the call that opened it, so a test first creates an Answerer, whose timer keeps firing
 * inside the panel's own event loop, and reads what it recorded once the call has returned. The
 * fixture gives each case its own home folder and version text, on which the remembered "asked"
 * settings depend. Alerts that end the process run in a child process, and the parent reads the
 * files which the child left in an agreed folder.
 */
#include "Dunmarl/Alerts.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Foundation+Vexmor/Preferences.h"
#include "Dunmarl/Foundation+Vexmor/internal/PropertyList.h"
#include "Dunmarl/SupportLinks.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What a panel showed.
struct Seen {
    QString text;
    QString informative;
    // Stays AutoText if the panel has no informative label, so a test that expects PlainText also
    // fails when the label isn't found.
    Qt::TextFormat informativeFormat = Qt::AutoText;
    QStringList buttons;
    // Stays an invalid size when the panel has no line edit.
    QSize fieldSize;
};

// Answers the panels as they appear, one after another: for each it notes what it showed, lets
// `prepare` act on it (type into its field, say) and presses the button with the next title of
// the list. A panel beyond the list, or one still open when the time is up, is closed without a
// button and counted as unexpected, so that no test can hang on a panel.
class Answerer : public QObject {
public:
    // Must be constructed before the call that opens the panel, on the same thread: that call
    // doesn't come back until a button is pressed, and the presses come from this object's timer.
    explicit Answerer(QStringList presses, std::function<void(QMessageBox&)> prepare = {})
        : presses_(std::move(presses))
        , prepare_(std::move(prepare))
    {
        connect(&timer_, &QTimer::timeout, this, &Answerer::poll);
        timer_.start(10);
        clock_.start();
    }

    QList<Seen> seen;
    int unexpected = 0;

private:
    // Looks at the active modal widget first, then at the other top-level windows, so that a
    // visible message box which isn't the active modal one is answered too. Null means that there
    // is nothing to answer yet.
    static QMessageBox* visiblePanel()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (box->isVisible())
                return box;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }

    // Handles at most one panel per tick. The order is fixed: record, prepare, press; pressing
    // ends the panel, so nothing could be read from it afterwards.
    void poll()
    {
        QMessageBox* box = visiblePanel();
        if (!box)
            return;
        // Recorded before `prepare_` runs, so the notes describe the panel as it appeared, not as
        // the test changed it.
        Seen s;
        s.text = box->text();
        s.informative = box->informativeText();
        // Qt gives the informative text's label this object name; the message box has no public
        // accessor for that label's own format.
        if (auto* label = box->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s))
            s.informativeFormat = label->textFormat();
        for (QAbstractButton* button : box->buttons())
            s.buttons.append(button->text());
        // The order of the buttons in a message box depends on the platform's layout. Sorted
        // titles compare alike everywhere, which is why the tests list them alphabetically, as in
        // Cancel, Don't Save, Save.
        s.buttons.sort();
        if (auto* field = box->findChild<QLineEdit*>())
            s.fieldSize = field->size();
        seen.append(s);
        if (prepare_)
            prepare_(*box);
        // The title is used up even if no button bears it, so a mismatch doesn't shift the later
        // answers: the second panel still gets the second title.
        const QString title = presses_.isEmpty() ? QString() : presses_.takeFirst();
        for (QAbstractButton* button : box->buttons()) {
            // Compares the button's raw text, in which a literal "&" is doubled. An empty title
            // stands for an exhausted list and must not match a button.
            if (!title.isEmpty() && button->text() == title) {
                button->click();
                return;
            }
        }
        ++unexpected;
        // Ends the panel with result 0 and no clicked button, which lets the blocked call return
        // and the test go on to its expectations.
        box->done(0);
    }

    QStringList presses_;
    std::function<void(QMessageBox&)> prepare_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Runs the event loop until the condition holds or 20 seconds have passed.
bool waitFor(const std::function<bool()>& condition)
{
    // The condition is tested before the first wait, so one that already holds returns true
    // without running the loop. Each wait of 10 ms processes events, which is what lets calls
    // queued from other threads and the Answerer's timer run.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 20000)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// A home folder and an information dictionary of its own for each case.
class AlertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh HOME per case keeps a silenced alert in one case from silencing the same key in
        // another.
        ASSERT_TRUE(home.isValid());
        ::setenv("HOME", home.path().constData(), 1);
        useVersion("1.2");
    }
    void TearDown() override { detail::setMainBundleInfoFile(QString()); }

    // May be called again within a case to act as another release: it rewrites the same file and
    // names it to the bundle once more, and the next alert is expected to use the new version
    // text.
    void useVersion(const char* version)
    {
        ASSERT_TRUE(home.touch("Info.plist",
            QByteArray("<plist version=\"1.0\"><dict>"
                       "<key>CFBundleName</key><string>Vuvavir</string>"
                       "<key>CFBundleIdentifier</key><string>org.example.alerts"
                       "</string><key>CFBundleShortVersionString</key><string>")
                + version + "</string></dict></plist>\n"));
        detail::setMainBundleInfoFile(home.qpath() + u"/Info.plist"_s);
    }

    testsupport::TempFolder home;
};

// The format-like "%@" and "%lu" and the tags must come out unchanged, as neither text is a format
// string or rich text. The codes are 1 for the first title, 0 for the second and -1 for the third.
TEST_F(AlertsTest, ButtonCodesAndLiteralText)
{
    struct Case {
        const char* press;
        int code;
    };
    for (const Case& c : { Case { "Save", 1 }, Case { "Cancel", 0 }, Case { "Don't Save", -1 } }) {
        SCOPED_TRACE(c.press);
        // A new Answerer for each title, so `seen` holds just this round's panel and index 0 is
        // the right one.
        Answerer answer({ QString::fromUtf8(c.press) });
        EXPECT_EQ(alert(u"Title <b>%@</b>"_s, u"100% %@ <i>x</i> %lu"_s, u"Save"_s, u"Cancel"_s,
                      u"Don't Save"_s),
            c.code);
        ASSERT_EQ(answer.seen.size(), 1);
        EXPECT_EQ(answer.seen[0].text, u"Title <b>%@</b>"_s);
        EXPECT_EQ(answer.seen[0].informative, u"100% %@ <i>x</i> %lu"_s);
        EXPECT_EQ(answer.seen[0].informativeFormat, Qt::PlainText);
        EXPECT_THAT(answer.seen[0].buttons, ElementsAre(u"Cancel"_s, u"Don't Save"_s, u"Save"_s));
    }

    // Without titles there is one standard button; an "&" in a title is shown as it is.
    const QString ok = QMessageBox().addButton(QMessageBox::Ok)->text();
    // The standard title is read from a real message box because it can vary with the language and
    // platform. The second title has "&&" since a single "&" in a Qt button's text marks a
    // shortcut key.
    Answerer answer({ ok, u"Fish && Chips"_s });
    EXPECT_EQ(alert(u"Title"_s, u"Message"_s), kAlertDefaultButton);
    EXPECT_EQ(
        alert(u"Title"_s, u"Message"_s, std::nullopt, u"Fish & Chips"_s), kAlertAlternateButton);
    ASSERT_EQ(answer.seen.size(), 2);
    EXPECT_THAT(answer.seen[0].buttons, ElementsAre(ok));
    EXPECT_THAT(answer.seen[1].buttons, ElementsAre(u"Fish && Chips"_s, ok));
    EXPECT_EQ(answer.unexpected, 0);
}

TEST_F(AlertsTest, AppTitledAlertsCarryTheApplicationName)
{
    Answerer answer({ u"Yes"_s });
    // `std::nullopt` for the last title leaves that button out, so two remain. The heading comes
    // from CFBundleName in the case's Info.plist.
    EXPECT_EQ(alert_apptitled(u"Message"_s, u"Yes"_s, u"No"_s, std::nullopt), kAlertDefaultButton);
    ASSERT_EQ(answer.seen.size(), 1);
    EXPECT_EQ(answer.seen[0].text, u"Vuvavir"_s);
    EXPECT_THAT(answer.seen[0].buttons, ElementsAre(u"No"_s, u"Yes"_s));
}

TEST_F(AlertsTest, PanelsOutsideTheMainThreadAreRefused)
{
    std::atomic<int> refused = 0;
    // Each call has its own try block, so the first exception doesn't skip the second call. `join`
    // blocks the main thread without running its event loop, so the refusal has to come from the
    // calling thread itself; waiting for the main thread would hang here.
    std::thread([&refused] {
        try {
            (void)alert(u"Title"_s, u"Message"_s);
        } catch (const std::logic_error&) {
            ++refused;
        }
        try {
            QString text;
            (void)input(u"Prompt"_s, {}, text);
        } catch (const std::logic_error&) {
            ++refused;
        }
    }).join();
    EXPECT_EQ(refused, 2);
}

TEST_F(AlertsTest, InputGivesTheTypedTextWhicheverButtonIsPressed)
{
    // Also checks that the field starts empty, although `text` holds "old" at the first call and
    // "Ann 100%" at the second: the variable is output only. The ASSERT leaves just this lambda,
    // not the test.
    const auto typeName = [](QMessageBox& box) {
        QLineEdit* field = box.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->text().isEmpty());
        QTest::keyClicks(field, u"Ann 100%"_s);
    };
    QString text = u"old"_s;
    {
        // The inner scope destroys this Answerer before `more` is made; two live ones would
        // compete for the same panels.
        Answerer answer({ u"Cancel"_s, u"OK"_s }, typeName);
        EXPECT_EQ(input(u"Your name?"_s, { u"OK"_s, u"Cancel"_s }, text), kAlertAlternateButton);
        EXPECT_EQ(text, u"Ann 100%"_s);
        // Four titles are given but three buttons appear: the fourth, "Ignored", is dropped.
        EXPECT_EQ(input(u"Your name?"_s, { u"OK"_s, u"Cancel"_s, u"Later"_s, u"Ignored"_s }, text),
            kAlertDefaultButton);
        ASSERT_EQ(answer.seen.size(), 2);
        EXPECT_EQ(answer.seen[0].text, u"Your name?"_s);
        EXPECT_EQ(answer.seen[0].informative, QString());
        EXPECT_EQ(answer.seen[0].fieldSize, QSize(310, 24));
        EXPECT_THAT(answer.seen[1].buttons, ElementsAre(u"Cancel"_s, u"Later"_s, u"OK"_s));
    }

    // One title gives one button, and so does an empty list, with the standard title.
    const QString ok = QMessageBox().addButton(QMessageBox::Ok)->text();
    Answerer more({ u"Go"_s, ok });
    EXPECT_EQ(input(u"Prompt"_s, { u"Go"_s }, text), kAlertDefaultButton);
    // Nothing was typed this time, so the earlier "Ann 100%" is replaced by an empty text rather
    // than kept.
    EXPECT_EQ(text, QString());
    EXPECT_EQ(input(u"Prompt"_s, {}, text), kAlertDefaultButton);
    ASSERT_EQ(more.seen.size(), 2);
    EXPECT_THAT(more.seen[0].buttons, ElementsAre(u"Go"_s));
    EXPECT_THAT(more.seen[1].buttons, ElementsAre(ok));
}

TEST_F(AlertsTest, SilencedForGoodByTheAlternateButton)
{
    // Two titles for three calls: "OK" leaves the setting unset, "Don't warn" stores 1, and the
    // third call must return without a panel. If it did show one, `unexpected` would become 1.
    Answerer answer({ u"OK"_s, u"Don't warn"_s });
    for (int i = 0; i < 3; ++i)
        alert_dontwarnagain_ever(u"welcome"_s, u"Welcome"_s, u"Hello"_s, u"OK"_s, u"Don't warn"_s);
    // The default button asked again; the alternate one silenced it.
    EXPECT_EQ(answer.seen.size(), 2);
    EXPECT_EQ(answer.unexpected, 0);
    EXPECT_EQ(defaultInt(u"_welcome_asked"_s), 1);
    // A later run reads the file.
    const auto stored = detail::readPropertyList(
        testsupport::readFile(QFile::encodeName(standardPreferencesPath())));
    // Reads the preferences file itself rather than the value held in the process, so this fails
    // if the choice was not yet written to disk.
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->toMap().value(u"_welcome_asked"_s), QVariant(qint64(1)));
    // Another version text changes nothing for good.
    useVersion("1.3");
    alert_dontwarnagain_ever(u"welcome"_s, u"Welcome"_s, u"Hello"_s, u"OK"_s, u"Don't warn"_s);
    EXPECT_EQ(answer.seen.size(), 2);
}

TEST_F(AlertsTest, SilencedForOneVersionText)
{
    Answerer answer({ u"Later"_s, u"Later"_s });
    // The version is part of the key: "Later" under 1.2 sets `_news_1.2_asked` and silences the
    // second call. Under 1.3 the key is `_news_1.3_asked`, still unset, so the third call asks
    // again.
    alert_dontwarnagain_version(u"news"_s, u"News"_s, u"What's new"_s, u"OK"_s, u"Later"_s);
    alert_dontwarnagain_version(u"news"_s, u"News"_s, u"What's new"_s, u"OK"_s, u"Later"_s);
    EXPECT_EQ(answer.seen.size(), 1);
    EXPECT_EQ(defaultInt(u"_news_1.2_asked"_s), 1);
    useVersion("1.3");
    alert_dontwarnagain_version(u"news"_s, u"News"_s, u"What's new"_s, u"OK"_s, u"Later"_s);
    EXPECT_EQ(answer.seen.size(), 2);
    EXPECT_EQ(defaultInt(u"_news_1.3_asked"_s), 1);
    EXPECT_EQ(answer.unexpected, 0);
}

TEST_F(AlertsTest, AnyNonZeroValueSilences)
{
    // Values other than the 1 which the alerts store themselves, one of them negative, show that
    // the test is for non-zero and not for 1 or for a positive number.
    setDefaultInt(u"_tip_asked"_s, 7);
    setDefaultInt(u"_tip_1.2_asked"_s, -1);
    Answerer answer({});
    alert_dontwarnagain_ever(u"tip"_s, u"Tip"_s, u"Message"_s, u"OK"_s, u"Hide"_s);
    alert_dontwarnagain_version(u"tip"_s, u"Tip"_s, u"Message"_s, u"OK"_s, u"Hide"_s);
    // Leaves time for several 10 ms polls, so a panel that appeared late would still be recorded.
    QTest::qWait(50);
    EXPECT_THAT(answer.seen, IsEmpty());
    EXPECT_EQ(defaultInt(u"_tip_asked"_s), 7);
}

TEST_F(AlertsTest, FromAnotherThreadTheAlertsQueueInOrder)
{
    // Two answers for three calls, since "Hide" on the first panel silences the second call, which
    // has the same key. "OK" then goes to "Second", which stays unsilenced with the value 0.
    Answerer answer({ u"Hide"_s, u"OK"_s });
    std::atomic<bool> returned = false;
    std::thread caller([&returned] {
        alert_dontwarnagain_ever(u"first"_s, u"First"_s, u"1"_s, u"OK"_s, u"Hide"_s);
        // Read when its turn comes: the answer to the panel above silences this one.
        alert_dontwarnagain_ever(u"first"_s, u"First again"_s, u"1"_s, u"OK"_s, u"Hide"_s);
        alert_dontwarnagain_ever(u"second"_s, u"Second"_s, u"2"_s, u"OK"_s, u"Hide"_s);
        returned = true;
    });
    // The main thread runs no events during `join`, so no panel can appear before it ends. A call
    // that waited for its answer would hang here.
    caller.join();
    // The caller came back before any panel was shown.
    EXPECT_TRUE(returned);
    EXPECT_THAT(answer.seen, IsEmpty());
    ASSERT_TRUE(waitFor([&] { return answer.seen.size() == 2; }))
        << answer.seen.size() << " panels, " << answer.unexpected << " unexpected";
    // The second panel is counted before its button is pressed; the further wait also gives a
    // wrongly shown third panel time to appear.
    QTest::qWait(50);
    ASSERT_EQ(answer.seen.size(), 2);
    EXPECT_EQ(answer.seen[0].text, u"First"_s);
    EXPECT_EQ(answer.seen[1].text, u"Second"_s);
    EXPECT_EQ(defaultInt(u"_first_asked"_s), 1);
    EXPECT_EQ(defaultInt(u"_second_asked"_s), 0);
}

// The fatal alert ends the process, so each case runs in a child process. The child tells the
// test what it showed and opened through files in a folder that the test names for it.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    QString folder;
public slots:
    // Must be a slot, because `QDesktopServices` calls the handler by its name. The encoded form
    // is stored so that an escaped "&" in the body stays distinct from one that separates query
    // items.
    void handle(const QUrl& url)
    {
        testsupport::writeFile(QFile::encodeName(folder + u"/opened"_s), url.toEncoded());
    }
};

// GoogleTest runs suites whose names end in "DeathTest" before the others. In the threadsafe style
// the child starts the test program again and repeats `SetUp`, so the environment variable is what
// ties it to the parent's folder.
class AlertsDeathTest : public AlertsTest {
protected:
    void SetUp() override
    {
        AlertsTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child runs the case from the start, with folders of its own: it keeps this one.
        ::setenv("VEXMOR_ALERT_TEST_OUT", out.path().constData(), 0);
    }
    // The variable must go, because `SetUp` doesn't overwrite one that is set: the next case would
    // otherwise have its child write into this case's folder.
    void TearDown() override
    {
        ::unsetenv("VEXMOR_ALERT_TEST_OUT");
        AlertsTest::TearDown();
    }

    // In the child: mail links are noted instead of opened, and each panel's text is noted
    // before the button is pressed.
    [[noreturn]] static void runFatal(
        const char* press, const QString& details, bool fromThread = false)
    {
        // Static, so that the URL handler's pointer and the capture-less lambda below can refer to
        // it for as long as the process lives.
        static OpenedURLs opened;
        opened.folder = QFile::decodeName(::getenv("VEXMOR_ALERT_TEST_OUT"));
        QDesktopServices::setUrlHandler(u"mailto"_s, &opened, "handle");
        static Answerer answer({ QString::fromUtf8(press) }, [](QMessageBox& box) {
            testsupport::writeFile(QFile::encodeName(opened.folder + u"/shown"_s),
                (box.text() + u'\n' + box.informativeText()).toUtf8());
        });
        if (fromThread) {
            // The main thread has to keep running events below, since the panel is shown there
            // while this thread waits. The file "returned" is written only if the fatal call comes
            // back.
            std::thread([details] {
                alertfeedbackfatal(u"It broke"_s, details);
                testsupport::writeFile(QFile::encodeName(opened.folder + u"/returned"_s), "");
            }).detach();
            // The condition never holds, so this just runs the event loop for up to 20 seconds. If
            // the alert hasn't ended the process by then, status 2 makes the expected status 1
            // fail instead of letting the test hang.
            waitFor([] { return false; });
            std::_Exit(2);
        }
        alertfeedbackfatal(u"It broke"_s, details);
    }

    // Read in the parent, after EXPECT_EXIT has waited for the child to end.
    QString shown() const { return QString::fromUtf8(testsupport::readFile(out.path("shown"))); }
    QByteArray opened() const { return testsupport::readFile(out.path("opened")); }

    testsupport::TempFolder out;
};

QString mailBody(const QByteArray& url)
{
    // Splits the query while it is still encoded and decodes just the value, so an "&" within the
    // details doesn't cut the body short.
    return QUrlQuery(QUrl::fromEncoded(url)).queryItemValue(u"body"_s, QUrl::FullyDecoded);
}

TEST_F(AlertsDeathTest, QuitEndsWithStatusOneAndOpensNothing)
{
    EXPECT_EXIT(runFatal("Quit", u"%@ details"_s), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(shown(),
        u"Fatal Error\nIt broke\n\n You can contact our support with detailed information so "
        "that we can fix this problem.\n\nInformation: %@ details"_s);
    EXPECT_FALSE(QFile::exists(out.qpath() + u"/opened"_s));
}

TEST_F(AlertsDeathTest, SendToSupportMailsTheWholeDetails)
{
    // 400 letters and 18 more characters make 418. The panel shows the first 400 and the note of
    // omission, while the mail must carry all 418. The "&cc=" would become a query item of its own
    // if it weren't escaped.
    const QString details = QString(400, u'a') + u"b&cc=x@example.org"_s;
    EXPECT_EXIT(runFatal("Send to support", details), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(shown().endsWith(
        u"Information: "_s + QString(400, u'a') + u" \u2026\n(Remaining message omitted)"_s));
    const QUrl mail = QUrl::fromEncoded(opened());
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_EQ(mail.path(), supportEmailAddress());
    // Exactly subject and body: an unescaped "&cc=" would make it three.
    EXPECT_EQ(QUrlQuery(mail).queryItems().size(), 2);
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(u"subject"_s, QUrl::FullyDecoded),
        u"Vuvavir v1.2 Problem Report"_s);
    const QString body = mailBody(opened());
    EXPECT_TRUE(body.startsWith(u"Hello\nA fatal error in Vuvavir occured.\n\nBye\n\nP.S. "
                                "Details: "_s
        + details + u"\n\n\nP.P.S: Hardware: "_s + machineType() + u" Software: "_s))
        << body.toStdString();
}

TEST_F(AlertsDeathTest, DetailsOfFourHundredCodeUnitsAreShownWhole)
{
    // The upper edge of the limit: exactly 400 is not cut and gets no note, whereas the 418 of the
    // case above are.
    const QString details = QString(400, u'd');
    EXPECT_EXIT(runFatal("Quit", details), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(shown().endsWith(u"Information: "_s + details));
}

TEST_F(AlertsDeathTest, FromAnotherThreadTheCallerNeverReturns)
{
    // Status 1 shows that the alert ended the whole process from the second thread, as the
    // fallback in `runFatal` would give 2.
    EXPECT_EXIT(runFatal("Quit", u"x"_s, true), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(shown().startsWith(u"Fatal Error\n"_s));
    EXPECT_FALSE(QFile::exists(out.qpath() + u"/returned"_s));
}

} // namespace

#include "AlertsTest.moc"
