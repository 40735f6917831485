// The fixture of the batch tests: a folder of real files, applies killed in a child process.
#pragma once

#include "core/Batch.h"
#include "core/CommandLine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using testsupport::listNames;
using vuvavir::BatchReport;
using Status = BatchReport::Status;

// What the command line says of a refusal (of a plan or a report), from its facts.
template <typename Refused>
std::string said(const Refused& r)
{
    return vuvavir::refusalText(r.why, r.entryCount, r.nameCount).toStdString();
}

// A folder of files whose contents are their first names, so that what ends up under each name
// shows which entry it is.
class BatchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(root.mkdir("folder"));
    }
    QByteArray folder() const { return root.path("folder"); }
    QByteArray namesPath() const { return root.path("names.txt"); }
    void entries(std::initializer_list<QByteArray> list) const
    {
        for (const QByteArray& name : list)
            ASSERT_TRUE(testsupport::writeFile(root.path("folder/" + name), name));
    }
    void names(const QByteArray& bytes) const
    {
        ASSERT_TRUE(testsupport::writeFile(namesPath(), bytes));
    }
    // name:content for every entry, hidden ones included, in byte order.
    std::vector<std::string> state() const
    {
        std::vector<std::string> out;
        for (const std::string& n : listNames(folder()))
            out.push_back(n + ':'
                + testsupport::readFile(folder() + '/' + QByteArray::fromStdString(n))
                      .toStdString());
        return out;
    }
    // Removes every entry of the folder.
    void clear() const
    {
        for (const std::string& n : listNames(folder()))
            ::unlink((folder() + '/' + QByteArray::fromStdString(n)).constData());
    }
    // An apply in a child process that is killed (SIGKILL) after move `step`.
    void killedApply(vuvavir::BatchOptions options, size_t step) const
    {
        vuvavir::BatchObserver observer;
        observer.afterMove = [step](size_t k) {
            if (k == step)
                ::raise(SIGKILL);
        };
        killedApply(options, observer);
    }
    // An apply in a child process that `observer` kills (SIGKILL).
    void killedApply(vuvavir::BatchOptions options, const vuvavir::BatchObserver& observer) const
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (void)vuvavir::applyBatch(folder(), namesPath(), options, nullptr, observer);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the apply ended before it was killed";
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
    }

    testsupport::TempFolder root;
};

// Takes away a mount when it goes out of scope, before the test's folder is removed.
struct Unmount {
    QByteArray path;
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
};

// A batch that found every entry where it wanted it, or the reason of the first it did not.
void expectAllDone(const BatchReport& r)
{
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_TRUE(r.skipped.empty()) << r.skipped[0].reason.toStdString();
}

} // namespace
