// One-call makers of a predicate, a key-value description and a boxed rectangle; colours are in
// AppKit+Vexmor/Color.h.
//
//     makePredicate(u"self BEGINSWITH[cd] %@", name).evaluate(u"Vuvavir.crash"_s);
//     makeDescription(QVariantMap { { u"name"_s, u"A"_s }, { u"size"_s, 3 } },
//                     { u"name"_s, u"size"_s });            // "\nname: A\nsize: 3"
//
// None of them keeps any state; all may be called from any thread.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Predicate.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace DUNMARL_CORE_EXPORT vexmor {

// The predicate of the format (see Predicate.h for the language) with the values filling its
// placeholders. Throws std::invalid_argument when the format does not parse or lacks values.
template <class... Args>
[[nodiscard]] Predicate makePredicate(QStringView format, const Args&... args)
{
    return Predicate::fromFormat(format, args...);
}

// Each key with the object's value for it (valueForKey, Object.h), each pair as "\n%@: %@" in
// key order: {name: "A", size: 3} with the keys name and size gives "\nname: A\nsize: 3". An empty
// key list gives the empty text; a value that is null, a map entry that is missing and every value
// of a null object read "(null)". A key that names no readable property of an object (other than
// a map) is the caller's error: std::invalid_argument.
[[nodiscard]] QString makeDescription(const QVariant& object, const QStringList& keys);
[[nodiscard]] QString makeDescription(const QObject* object, const QStringList& keys);

// A QRectF with origin (x, y) and that size, boxed in a QVariant.
[[nodiscard]] QVariant makeRectValue(double x, double y, double width, double height);

} // namespace vexmor
