/*
 * Checks how the main bundle's property list is read and where its resources folder is looked for.
 * Both depend on state of the whole process, a stored file path and environment variables, so each
 * test sets what it needs first.
 */
#include "Dunmarl/Bundle.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

TEST(BundleTest, InformationDictionaryFromTheFileGiven)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("Info.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>CFBundleName</key><string>Sample</string>"
        "<key>Count</key><integer>3</integer></dict></plist>"));
    detail::setMainBundleInfoFile(dir.qpath() + u"/Info.plist"_s);
    const QVariantMap info = mainBundleInfo();
    EXPECT_EQ(info.value(u"CFBundleName"_s), QVariant(u"Sample"_s));
    EXPECT_EQ(info.value(u"Count"_s).toLongLong(), 3);

    // Same path, new content: the dictionary read before must not be returned again, and an
    // unreadable file gives an empty one.
    ASSERT_TRUE(dir.touch("Info.plist", "not a property list"));
    EXPECT_TRUE(mainBundleInfo().isEmpty());
    detail::setMainBundleInfoFile(dir.qpath() + u"/missing.plist"_s);
    EXPECT_TRUE(mainBundleInfo().isEmpty());
    detail::setMainBundleInfoFile(QString());
}

TEST(BundleTest, ResourcesFolderLookup)
{
    testsupport::TempFolder data;
    detail::setMainBundleInfoFile(QString()); // no dictionary: the application name is used
    const QString name = QCoreApplication::applicationName();
    ASSERT_TRUE(QDir().mkpath(data.qpath() + u'/' + name));

    ::setenv("DUNMARL_RESOURCES_DIR", "/opt/elsewhere/", 1);
    // The variable wins over the search, and its trailing slash is dropped.
    EXPECT_EQ(mainBundleResourcesPath(), u"/opt/elsewhere"_s);
    ::unsetenv("DUNMARL_RESOURCES_DIR");

    // Not beside the program: the XDG data folders are searched.
    ::setenv("XDG_DATA_DIRS", data.path().constData(), 1);
    ::setenv("XDG_DATA_HOME", (data.path() + "/home-data").constData(), 1);
    // Only the folder under XDG_DATA_DIRS was created, so the search must pass over the home data
    // folder.
    EXPECT_EQ(mainBundleResourcesPath(), data.qpath() + u'/' + name);
}

} // namespace
