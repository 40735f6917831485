// XML property lists to and from QVariant: dict as QVariantMap, array as QVariantList, string,
// integer (qint64), real (double), true/false (bool), date (QDateTime, UTC), data (QByteArray).
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace vexmor::detail {

// The value of an XML property list; absent when the text is not one.
[[nodiscard]] std::optional<QVariant> readPropertyList(const QByteArray& xml);
// An XML property list (version 1.0) holding `value`; property-list readers need no document
// type, so none is written.
[[nodiscard]] QByteArray writePropertyList(const QVariant& value);

} // namespace vexmor::detail

#include <QSettings>

namespace vexmor::detail {

// The QSettings format that keeps preferences as an XML property list (registered once, on first
// use): the top-level dictionary holds one entry per key.
[[nodiscard]] QSettings::Format propertyListSettingsFormat();

} // namespace vexmor::detail
