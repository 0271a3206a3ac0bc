#pragma once

#include <QString>

#include <memory>
#include <vector>

class App;
class Broadcaster;
class Session;

// The application's record stores taken together. Main thread.
namespace Stores {

// The buses of the stores and of the change keeper (those made so far). A
// store posts itself on its own, so a post waiting there holds it.
std::vector<std::shared_ptr<Broadcaster>> Buses(const App& app);
// True when a project, category, session or client of the stores holds the
// UID.
bool HoldsLiveRecord(const App& app, const QString& uid);
// What is timing now (RecentProjects::GetTimingStatus): 1 timing, 2 paused,
// 0 neither, also without the list of recent projects.
int TimingStatus(const App& app, std::shared_ptr<Session>& session);

}  // namespace Stores
