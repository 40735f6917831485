// Small helpers shared by the tests: temporary folders with real files, and byte-exact listings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// Writes bytes to a file, creating or truncating it; returns false when it cannot.
inline bool writeFile(const QByteArray& path, const QByteArray& bytes)
{
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

inline QByteArray readFile(const QByteArray& path)
{
    QByteArray out;
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(fd);
    return out;
}

// The names in a folder as raw bytes, sorted bytewise, without "." and "..".
inline std::vector<std::string> listNames(const QByteArray& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.constData())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary folder whose path is handed out as bytes, as the system calls take it.
class TempFolder {
public:
    TempFolder() { dir_.setAutoRemove(true); }
    bool isValid() const { return dir_.isValid(); }
    QByteArray path() const { return QFile::encodeName(dir_.path()); }
    QByteArray path(const QByteArray& child) const { return path() + '/' + child; }
    QString qpath() const { return dir_.path(); }
    QUrl url() const { return QUrl::fromLocalFile(dir_.path()); }
    bool touch(const QByteArray& name, const QByteArray& content = {}) const
    {
        return writeFile(path(name), content);
    }
    bool mkdir(const QByteArray& name) const { return ::mkdir(path(name).constData(), 0755) == 0; }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
