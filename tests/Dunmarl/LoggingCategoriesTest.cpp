// The library's failure lines go through named logging categories, which a program filters with
// QLoggingCategory::setFilterRules or QT_LOGGING_RULES.
#include "Dunmarl/Foundation+Vexmor/JSON.h"

#include <QDate>
#include <QLoggingCategory>
#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

struct Line {
    QtMsgType type;
    QString category;
    QString text;
};

// Collects what reaches the message handler while it lives, and puts the filter rules back
// afterwards.
class LogCapture {
public:
    // The rules and the handler are global to the process, and the captures share one list that is
    // cleared here, so only one capture may live at a time.
    explicit LogCapture(const QString& rules)
    {
        lines().clear();
        QLoggingCategory::setFilterRules(rules);
        // Qt takes a plain function pointer as handler, so the lambda can capture nothing and
        // reaches the list through the static lines(). The call returns the former handler, kept
        // for the destructor.
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                lines().push_back({ type, QString::fromUtf8(context.category), text });
            });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy would put the former handler back a second time, when its own destructor runs.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static std::vector<Line>& lines()
    {
        static std::vector<Line> captured;
        return captured;
    }

private:
    QtMessageHandler previous_;
};

TEST(LoggingCategoriesTest, AFailedJSONReadOrWriteLogsUnderDunmarlJsonUnlessItIsTurnedOff)
{
    struct Row {
        const char* rules;
        bool logged;
    };
    // Where several rules match, the later one wins: "*=false" followed by the rule for
    // dunmarl.json.warning leaves those warnings on. The last row turns off other categories,
    // which must not affect this one.
    const Row rows[] = {
        { "", true },
        { "dunmarl.json=false", false },
        { "dunmarl.json.warning=false", false },
        { "dunmarl.*=false", false },
        { "*=false\ndunmarl.json.warning=true", true },
        { "dunmarl.preferences=false\ndunmarl.dispatch=false", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rules);
        // Lives for one row, so the handler and rules are restored before the next row starts,
        // also when the row ends in continue.
        const LogCapture log(QString::fromUtf8(row.rules));
        QString error;
        EXPECT_FALSE(JSONObject(QByteArray("{\"a\": 1,}"), &error));
        // The caller is told why all the same.
        EXPECT_FALSE(error.isEmpty());
        // The trailing comma makes the read above fail and the date makes this write fail, so a
        // row that logs yields two lines, the read's first.
        EXPECT_FALSE(JSONData(QVariantMap { { u"when"_s, QDate(2024, 1, 2) } }));
        const auto& lines = LogCapture::lines();
        if (!row.logged) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        for (const Line& line : lines) {
            EXPECT_EQ(line.type, QtWarningMsg);
            EXPECT_EQ(line.category, u"dunmarl.json"_s);
        }
        EXPECT_TRUE(lines[0].text.startsWith(u"Error: JSON read fails! input <9 bytes: "_s));
        EXPECT_TRUE(lines[1].text.startsWith(u"Error: JSON write fails! input {"_s));
    }
}

// QT_LOGGING_RULES is read when a program starts; the child runs this test program anew.
TEST(LoggingCategoriesDeathTest, QtLoggingRulesSilenceAFailedReadOnStandardError)
{
    // The default style merely forks, and the child would keep the logging rules this process has
    // already loaded; "threadsafe" starts the program again, with the environment set below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("QT_FORCE_STDERR_LOGGING", "1", 1);
    ::unsetenv("QT_MESSAGE_PATTERN");
    // EXPECT_EXIT needs a statement that ends the process. Exiting with 0 after the failed read
    // also shows that the failure was returned to the caller and did not abort.
    const auto failedRead = [] {
        static_cast<void>(JSONObject(QByteArray("not json")));
        std::exit(0);
    };
    using ::testing::HasSubstr;
    ::setenv("QT_LOGGING_RULES", "dunmarl.json=false", 1);
    EXPECT_EXIT(failedRead(), ::testing::ExitedWithCode(0), ::testing::Not(HasSubstr("JSON")));
    ::setenv("QT_LOGGING_RULES", "dunmarl.preferences=false", 1);
    // The bytes are the input in hexadecimal: 6e6f74 is "not", 20 the space, 6a736f6e "json". The
    // category in front comes from Qt's default message pattern, so QT_MESSAGE_PATTERN is removed
    // above.
    EXPECT_EXIT(failedRead(), ::testing::ExitedWithCode(0),
        HasSubstr("dunmarl.json: Error: JSON read fails! input <8 bytes: 6e6f74206a736f6e> dict "
                  "(null) err "));
    ::unsetenv("QT_LOGGING_RULES");
}

} // namespace
