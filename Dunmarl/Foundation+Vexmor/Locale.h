// The user's preferred languages with three-letter ISO 639-2 codes.
//
//     preferredLanguages3Letter();                                // {"ger", "de-DE", "eng", ...}
//     preferredLanguages3Letter({ u"de"_s, u"en-GB"_s, u"pt"_s });   // {"ger", "en-GB", "por"}
//
// Every entry that is exactly a two-letter ISO 639-1 code (lower case) becomes its ISO 639-2 code,
// the bibliographic one where the standard has two ("de" gives "ger", "fr" "fre", "zh" "chi").
// Everything else passes through unchanged: entries with a script or region ("zh-Hans"), codes in
// capitals ("EN"), three-letter codes and unknown ones. Nothing is dropped or merged, so the
// result has the length and order of the list it came from.
#pragma once

#include "Dunmarl/CoreExport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// The system's preferred languages, most preferred first, as Qt reads them now
// (QLocale::system().uiLanguages(), from LANGUAGE, LC_ALL, LC_MESSAGES and LANG), mapped as above.
[[nodiscard]] QStringList preferredLanguages3Letter();
// The given list of language identifiers, mapped as above.
[[nodiscard]] QStringList preferredLanguages3Letter(const QStringList& preferredLanguages);

// The ISO 639-2 code (bibliographic where there are two) for a lower-case ISO 639-1 code; absent
// for anything else.
[[nodiscard]] std::optional<QString> languageCode3Letter(QStringView twoLetterCode);

} // namespace vexmor
