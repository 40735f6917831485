// Instantiates the core's header templates from outside the library, so that linking shows
// whether everything they call is exported.
#include "Dunmarl/Foundation+Vexmor/Array.h"
#include "Dunmarl/Foundation+Vexmor/CharacterSet.h"
#include "Dunmarl/Foundation+Vexmor/Dictionary.h"
#include "Dunmarl/Foundation+Vexmor/JSON.h"
#include "Dunmarl/Foundation+Vexmor/Predicate.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/Log.h"
#include "Dunmarl/makeString.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

// The results are gathered into flags and reported together as the exit status: 0 when every check
// holds, 1 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The list mixes int and double, so sorting has to compare across number types.
    const QVariantList values { 3, 1.5, 2 };
    const QVariantList ordered = vexmor::sorted(values);
    const QStringList names { u"b"_s, u"a"_s, u"ab"_s };
    // Of the three names, "a" and "ab" begin with "a" and "b" does not, hence the expected size of
    // 2 below.
    const auto kept = vexmor::filteredUsingPredicateString(names, u"SELF BEGINSWITH %@", u"a"_s);
    // A false left side skips the right call at run time, but both are still instantiated and
    // linked.
    const bool found = vexmor::contains(values, 2)
        && vexmor::containsDictionaryWithKey(
            QVariantList { QVariantMap { { u"k"_s, 1 } } }, u"k"_s, 1);
    const bool member = vexmor::CharacterSet::whitespaceCharacterSet().characterIsMember(u' ')
        && vexmor::CharacterSet::decimalDigitCharacterSet().longCharacterIsMember(U'7');
    // Six placeholders take six arguments of different types, in order.
    const QString text
        = vexmor::makeString(u"%@ %@ %d %.1f %c %s", ordered, kept, 42, 2.5, 'x', "utf-8");
    const auto json = vexmor::JSONData(values);
    // Only the size of the sorted list counts here, not its order.
    const bool ok = found && member && ordered.size() == 3 && kept.size() == 2 && json
        && vexmor::contains(text, u"42"_s);
    std::puts(text.toUtf8().constData());
    return ok ? 0 : 1;
}
