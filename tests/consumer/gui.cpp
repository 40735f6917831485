// Creates the services object from outside the library and stores a preference through its
// handle, so that linking shows whether everything the GUI component calls in the core is
// exported, and running shows that the program without an information dictionary keeps its
// preferences under the name it gave Qt.
#include "Dunmarl/Dunmarl.h"
#include "Dunmarl/Foundation+Vexmor/Preferences.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(u"example.org"_s);
    QCoreApplication::setApplicationName(u"Consumer"_s);
    vexmor::Dunmarl* services = vexmor::Dunmarl::create();
    vexmor::userDefaults->setValue(u"count"_s, 2);
    vexmor::userDefaults->sync();
    const bool ok = services->appVersion() == 0
        && services->prefsPath().endsWith(u"/Library/Preferences/org.example.Consumer.plist"_s)
        && vexmor::defaultInt(u"count"_s) == 2;
    std::puts(services->prefsPath().toUtf8().constData());
    return ok ? 0 : 1;
}
