// The list operations and the predicates share one meaning of equal and ordered: each pair is put
// to contains and sorted, and to the predicates SELF == and SELF <, and all must agree.
#include "Dunmarl/Foundation+Vexmor/Array.h"
#include "Dunmarl/Foundation+Vexmor/Predicate.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

enum class Order { Less, Same, Greater, None };

TEST(ValueModelTest, ListsAndPredicatesAgree)
{
    const qint64 twoTo53 = qint64(1) << 53;
    const struct Case {
        const char* name;
        QVariant a, b;
        Order order;
    } cases[] = {
        { "2^53+1 against the double 2^53", twoTo53 + 1, double(twoTo53), Order::Greater },
        { "2^53 against the double 2^53", twoTo53, double(twoTo53), Order::Same },
        { "2^64-1 against -1", std::numeric_limits<quint64>::max(), -1, Order::Greater },
        { "true against 1.0", true, 1.0, Order::Same },
        { "NaN against NaN", std::nan(""), std::nan(""), Order::None },
        { "a number against its text", 1, u"1"_s, Order::None },
        // U+FF5E and U+1F600: by UTF-16 unit the surrogate D83D would come first.
        { "text beyond the BMP after U+FF5E", u"\U0001F600"_s, u"\uFF5E"_s, Order::Greater },
        { "equal text", u"abc"_s, u"abc"_s, Order::Same },
        { "dates", QDate(2024, 1, 2), QDate(2024, 1, 1), Order::Greater },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool equal = c.order == Order::Same;
        EXPECT_EQ(contains(QVariantList { c.a }, c.b), equal);
        EXPECT_EQ(Predicate::fromFormat(u"SELF == %@", c.b).evaluate(c.a), equal);
        EXPECT_EQ(Predicate::fromFormat(u"SELF < %@", c.b).evaluate(c.a), c.order == Order::Less);
        EXPECT_EQ(
            Predicate::fromFormat(u"SELF > %@", c.b).evaluate(c.a), c.order == Order::Greater);
        if (c.order == Order::None) {
            EXPECT_THROW((void)sorted(QVariantList { c.a, c.b }), std::invalid_argument);
        } else {
            const QVariantList ascending = sorted(QVariantList { c.a, c.b });
            const bool aFirst = c.order != Order::Greater;
            EXPECT_TRUE(contains(QVariantList { ascending.first() }, aFirst ? c.a : c.b));
        }
    }
}

} // namespace
