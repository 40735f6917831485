// isFloatNumber builds its set once per process, from the locale of the first call, so this test
// has a program of its own in which nothing calls it before.
#include "Dunmarl/Foundation+Vexmor/String.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

TEST(StringFloatNumberTest, SetComesFromTheLocaleOfTheFirstCall)
{
    // Russian groups digits with a no-break space.
    const QLocale previous;
    QLocale::setDefault(QLocale(u"ru_RU"_s));
    ASSERT_EQ(QLocale().groupSeparator(), u"\u00A0"_s);

    // Concurrent first calls all see the finished set.
    std::atomic<int> found { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&found] { found += isFloatNumber(u"\u00A0"_s) ? 1 : 0; });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(found, 8);

    const struct {
        QString text;
        bool expected;
    } cases[] = {
        { u"."_s, true },
        { u","_s, true },
        { u"abc"_s, false },
        { u""_s, false },
        { u"x 1"_s, true },
        { u"\u0663"_s, true },
        { u" "_s, false },
        { u"-+e"_s, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isFloatNumber(c.text), c.expected);
    }

    // A later change of locale does not rebuild the set: French groups with U+202F.
    QLocale::setDefault(QLocale(u"fr_FR"_s));
    ASSERT_EQ(QLocale().groupSeparator(), u"\u202F"_s);
    EXPECT_FALSE(isFloatNumber(u"\u202F"_s));
    EXPECT_TRUE(isFloatNumber(u"\u00A0"_s));
    EXPECT_FALSE(isFloatNumber(std::optional<QString>()));
    QLocale::setDefault(previous);
}

} // namespace
