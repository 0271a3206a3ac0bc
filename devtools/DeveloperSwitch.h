#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Whether this is a developer build (the BELLWICK_DEVELOPER option): only
// then do the developer test windows exist for --open-window. Tests may
// override it.
namespace DeveloperSwitch {

bool Enabled();
// none: back to the build's own setting.
void SetForTests(std::optional<bool> enabled);

// The class named by "--open-window=<class>" among the arguments; "" when
// none is given or this is no developer build (the option is then ignored).
QString WindowToOpen(const QStringList& arguments);
// Makes and shows that developer window; null (logged) for a class that has
// no window in this build. Main thread.
QWidget* OpenWindowFromArguments(const QStringList& arguments);

// A developer build's trace: Debug::Msg lines go to the system's debug log.
// Nothing in a release build, whose trace shows nothing.
void InstallMsgSink();

}  // namespace DeveloperSwitch
