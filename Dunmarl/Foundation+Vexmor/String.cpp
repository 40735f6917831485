#include "String.h"

#include "Dunmarl/Foundation+Vexmor/internal/FileSystem.h"
#include "Dunmarl/Foundation+Vexmor/internal/Unicode.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vexmor {

namespace {

// All three separator sets lie in the Basic Multilingual Plane, so a string can be walked by
// UTF-16 code unit: a surrogate is never a separator.
template <class IsSeparator>
QStringList split(QStringView text, IsSeparator isSeparator)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i].unicode())) {
            pieces.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    pieces.append(text.mid(start).toString());
    return pieces;
}

template <class InSet>
QString trimmed(QStringView text, InSet inSet)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && inSet(text[begin].unicode()))
        ++begin;
    while (end > begin && inSet(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool startsWithCombiningMark(QStringView text)
{
    if (text.isEmpty())
        return false;
    char32_t c = text[0].unicode();
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[0], text[1]);
    return detail::isCombiningMark(c);
}

} // namespace

bool contains(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return false;
    const QString haystack = detail::decomposed(text);
    const QString wanted = detail::decomposed(needle);
    for (qsizetype at = haystack.indexOf(wanted); at >= 0; at = haystack.indexOf(wanted, at + 1)) {
        // A match that stops before a combining mark covers only part of a character.
        if (!startsWithCombiningMark(QStringView(haystack).mid(at + wanted.size())))
            return true;
    }
    return false;
}

QStringList words(QStringView text)
{
    return split(text, [](char16_t c) { return detail::isWhitespace(c); });
}

QStringList lines(QStringView text)
{
    return split(text, [](char16_t c) { return detail::isNewline(c); });
}

QString trimmedOfWhitespace(QStringView text)
{
    return trimmed(text, [](char16_t c) { return detail::isWhitespace(c); });
}

QString trimmedOfWhitespaceAndNewlines(QStringView text)
{
    return trimmed(text, [](char16_t c) { return detail::isWhitespaceOrNewline(c); });
}

QString expanded(QStringView path)
{
    if (!path.startsWith(u'~'))
        return path.toString();
    const qsizetype slash = path.indexOf(u'/');
    const QStringView user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QStringView rest = slash < 0 ? QStringView() : path.mid(slash);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else {
        const QByteArray name = user.toUtf8();
        std::vector<char> buffer(16384);
        passwd entry {};
        passwd* found = nullptr;
        if (::getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0
            || !found)
            return path.toString();
        home = QFile::decodeName(found->pw_dir);
    }
    if (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    return home.append(rest);
}

QUrl fileURL(QStringView path)
{
    QString absolute = path.toString();
    if (!absolute.startsWith(u'/'))
        absolute = QDir::currentPath() + u'/' + absolute;
    return QUrl::fromLocalFile(absolute);
}

bool fileExists(QStringView path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path.toString()).constData(), &st) == 0;
}

std::optional<QStringList> dirContents(QStringView path)
{
    const auto names = detail::listNames(QFile::encodeName(path.toString()));
    if (!names)
        return std::nullopt;
    QStringList out;
    out.reserve(names->size());
    for (const QByteArray& name : *names)
        out.append(QFile::decodeName(name));
    return out;
}

} // namespace vexmor
