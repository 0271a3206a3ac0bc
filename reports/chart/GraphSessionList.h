#pragma once

#include <memory>
#include <vector>

class Graph;
class QObject;
class Session;

// What the pie chart asks of the session list it counts: the session list
// (SessionBox_o) answers it, and so can any object a test or a preview
// gives the chart. Main thread.
class GraphSessionList {
public:
    virtual ~GraphSessionList();

    // The sessions the list holds, without invisible ones.
    virtual std::vector<std::shared_ptr<Session>> GetActiveSessions() = 0;
    // Whether the list holds the session (same object).
    virtual bool HaveSession(const std::shared_ptr<Session>& session) = 0;
    // Whether the session passes the list's filters.
    virtual bool isSessionValid(const std::shared_ptr<Session>& session) = 0;
    // Registers the chart the list reloads after each rebuild of its rows.
    virtual void SetGraph(Graph* graph) = 0;
    // The list as a Qt object, so that the chart notices its destruction.
    virtual QObject* ListObject() = 0;
};
