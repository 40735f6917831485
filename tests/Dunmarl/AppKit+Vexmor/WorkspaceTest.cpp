/*
 * Checks that opening a location passes it to the desktop services, where a test handler records
 * it, and that an absent location opens nothing.
 */
#include "Dunmarl/AppKit+Vexmor/Workspace.h"

#include "support/OpenedURLs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDesktopServices>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;

namespace {

TEST(WorkspaceTest, OpenHandsTheLocationToTheDesktop)
{
    const QUrl web(u"https://www.example.com/folder/report.txt"_s);
    testsupport::OpenedURLs opened;
    QDesktopServices::setUrlHandler(u"https"_s, &opened, "handle");
    open(web);
    open(std::optional<QUrl>());
    // The registration is global, so it must end before the receiver does.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    EXPECT_THAT(opened.urls, ElementsAre(web));
}

} // namespace
