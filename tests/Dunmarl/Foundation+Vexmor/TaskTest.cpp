/*
 * Runs small shell scripts to fix how a program is started, how its output is gathered and how its
 * end is reported. The fixture writes a script and returns its path, which goes in as the first
 * list element, with the arguments after it. Output comes back as text, possibly empty; an absent
 * result means that the program could not start or its output was not UTF-8, and a malformed list
 * throws.
 */
#include "Dunmarl/Foundation+Vexmor/Task.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

class RunAsTaskTest : public ::testing::Test {
protected:
    // A shell script in the temporary folder, executable unless asked otherwise.
    QString script(const QByteArray& name, const QByteArray& body, mode_t mode = 0755)
    {
        // EXPECT is used because the ASSERT macros return without a value and do not compile here.
        EXPECT_TRUE(folder.touch(name, "#!/bin/sh\n" + body + "\n"));
        EXPECT_EQ(::chmod(folder.path(name).constData(), mode), 0);
        return QFile::decodeName(folder.path(name));
    }
    testsupport::TempFolder folder;
};

TEST_F(RunAsTaskTest, BothStreamsInOneStringAndTheExitStatus)
{
    // Starts at a value the script cannot yield, so the 0 below must have been stored by the call.
    qint64 status = -1;
    // This order is only dependable when both streams lead into one pipe.
    const QString both = script("both", "printf 'out1\\n'; printf 'err1\\n' >&2; printf 'out2'");
    EXPECT_EQ(runAsTaskWithTerminationStatus(QStringList { both }, &status), u"out1\nerr1\nout2"_s);
    EXPECT_EQ(status, 0);

    const QString failing = script("failing", "printf 'no'; exit 3");
    EXPECT_EQ(runAsTaskWithTerminationStatus(QStringList { failing }, &status), u"no"_s);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(runAsTask(QVariantList { failing }), u"no"_s);

    const QString silent = script("silent", "exit 0");
    EXPECT_EQ(runAsTask(QStringList { silent }), u""_s);

    // Not UTF-8: absent, and the status is still stored.
    const QString binary = script("binary", "printf '\\377'; exit 4");
    EXPECT_EQ(runAsTaskWithTerminationStatus(QStringList { binary }, &status), std::nullopt);
    EXPECT_EQ(status, 4);

    const QString killed = script("killed", "kill -9 $$");
    // A signal is reported as its negated number, which keeps it apart from an exit status of 9.
    EXPECT_EQ(runAsTaskWithTerminationStatus(QStringList { killed }, &status), u""_s);
    EXPECT_EQ(status, -9);
}

TEST_F(RunAsTaskTest, ArgumentsPassUnchangedWithoutAShell)
{
    // The shell's printf repeats its format for each argument, so brackets show where one ends.
    // With no arguments it still prints "[]" once.
    const QString echo = script("echo", "printf '[%s]' \"$@\"");
    EXPECT_EQ(
        runAsTask(QStringList { echo, u"a b"_s, u"$HOME"_s, u""_s, u"*;|"_s, u"caf\u00E9"_s }),
        u"[a b][$HOME][][*;|][caf\u00E9]"_s);
    EXPECT_EQ(runAsTask(QStringList { echo }), u"[]"_s);
}

TEST_F(RunAsTaskTest, ReadsUntilEveryWriterHasClosed)
{
    // The background child keeps the pipe open after the script has ended.
    const QString late = script("late", "(sleep 0.3; printf 'late') & printf 'early'");
    EXPECT_EQ(runAsTask(QStringList { late }), u"earlylate"_s);
}

TEST_F(RunAsTaskTest, AProgramThatCannotStart)
{
    qint64 status = 0;
    EXPECT_EQ(runAsTaskWithTerminationStatus(
                  QStringList { QFile::decodeName(folder.path("missing")) }, &status),
        std::nullopt);
    EXPECT_EQ(status, 127);
    // No search of PATH: a bare name is looked for in the working folder only.
    EXPECT_EQ(
        runAsTaskWithTerminationStatus(QStringList { u"sh"_s, u"-c"_s, u"echo hi"_s }, &status),
        std::nullopt);
    EXPECT_EQ(status, 127);

    // Without execute permission the file is found but cannot run: 126, as opposed to 127 for a
    // missing one. A folder counts likewise.
    const QString plain = script("plain", "echo hi", 0644);
    EXPECT_EQ(runAsTaskWithTerminationStatus(QStringList { plain }, &status), std::nullopt);
    EXPECT_EQ(status, 126);
    EXPECT_EQ(
        runAsTaskWithTerminationStatus(QStringList { folder.qpath() }, &status), std::nullopt);
    EXPECT_EQ(status, 126);

    EXPECT_THROW((void)runAsTask(QStringList {}), std::invalid_argument);
    // The script is not executable, so a call that got as far as starting it would return absent
    // and not throw.
    EXPECT_THROW((void)runAsTask(QStringList { plain, u"a\0b"_s }), std::invalid_argument);
    EXPECT_THROW((void)runAsTask(QVariantList { plain, 1 }), std::invalid_argument);
}

TEST(RunAsTaskAbsentTest, AnAbsentListRunsNothing)
{
    std::optional<QStringList> absent;
    // An arbitrary value that must survive, since nothing runs.
    qint64 status = 42;
    EXPECT_FALSE(runAsTaskWithTerminationStatus(absent, &status).has_value());
    EXPECT_EQ(status, 42);
    EXPECT_FALSE(runAsTask(std::optional<QVariantList>()).has_value());
}

} // namespace
