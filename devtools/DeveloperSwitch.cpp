#include "devtools/DeveloperSwitch.h"

#include "core/diagnostics/Debug.h"
#include "devtools/BellwickMainWindow.h"
#include "devtools/DravikDebugWindow.h"
#include "devtools/Tester.h"
#include "devtools/wCloudStressTest.h"
#include "platform/SystemLog.h"

#include <atomic>

#ifndef BELLWICK_DEVELOPER_BUILD
#define BELLWICK_DEVELOPER_BUILD 0
#endif

namespace {
// -1: the build's setting; 0 or 1: a test's.
std::atomic<int> overridden{-1};
}  // namespace

namespace DeveloperSwitch {

bool Enabled() {
    const int o = overridden.load();
    if (o >= 0)
        return o == 1;
    return BELLWICK_DEVELOPER_BUILD != 0;
}

void SetForTests(std::optional<bool> enabled) {
    overridden = enabled ? (*enabled ? 1 : 0) : -1;
}

QString WindowToOpen(const QStringList& arguments) {
    if (!Enabled())
        return QString();
    const QString prefix = QStringLiteral("--open-window=");
    for (const QString& a : arguments)
        if (a.startsWith(prefix))
            return a.mid(prefix.size());
    return QString();
}

QWidget* OpenWindowFromArguments(const QStringList& arguments) {
    const QString name = WindowToOpen(arguments);
    if (name.isEmpty())
        return nullptr;
    QWidget* window = nullptr;
    if (name == QLatin1String("DravikDebugWindow"))
        window = new DravikDebugWindow;
    else if (name == QLatin1String("BellwickMainWindow"))
        window = new BellwickMainWindow;
    else if (name == QLatin1String("Tester"))
        window = new Tester;
    else if (name == QLatin1String("wCloudStressTest"))
        window = wCloudStressTest::Get();
    if (!window) {
        Debug::Warning(QStringLiteral("--open-window: no developer window named ") + name, 2);
        return nullptr;
    }
    window->show();
    return window;
}

void InstallMsgSink() {
    if (!Enabled())
        return;
    Debug::setMsgSink([](const QString& text) { SystemLog::debug(QStringLiteral("Msg: ") + text); });
}

}  // namespace DeveloperSwitch
