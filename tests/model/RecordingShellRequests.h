#pragma once

// A stand-in for the desktop program's shell in the tests of the layers
// below it: it writes down what the code under test asks of the shell
// (ShellRequests), one line a request, and does nothing else. While it lives
// ShellRequests::Of() answers with it; the one filled before is put back when
// it goes. A test checks that its layer asks; what the shell then opens or
// starts is the shell's own, tested with it.
//
// A line is the member's name, then what it was given: "mRemind",
// "QuickStartProject Acme" (a project), "QuickStartProject session Acme" (a
// session of Acme). The window refreshes (UpdateWindowswithCats) are not
// written down: making records asks for them all the time.

#include "core/Hook.h"
#include "core/ShellRequests.h"
#include "model/project/Project.h"
#include "model/session/Session.h"

#include <QStringList>

#include <memory>

namespace ShellRecorder {

inline QString nameOf(const std::shared_ptr<Project>& project) {
    return project ? project->Name() : QStringLiteral("(none)");
}

// Records the requests into `asked`, as the base of a recorder of more
// (Interface: the interface the requests belong to, ShellRequests or one that
// extends it).
template <class Interface>
class RequestsOf : public Interface {
public:
    explicit RequestsOf(QStringList& asked) : m_asked(asked), m_previous(Hook<ShellRequests>::Fill(this)) {}
    ~RequestsOf() override { Hook<ShellRequests>::Fill(m_previous); }
    RequestsOf(const RequestsOf&) = delete;
    RequestsOf& operator=(const RequestsOf&) = delete;

    void QuickStartProject(const std::shared_ptr<Project>& project) override {
        m_asked << QStringLiteral("QuickStartProject ") + nameOf(project);
    }
    void QuickStartProject(const std::shared_ptr<Session>& session) override {
        m_asked << QStringLiteral("QuickStartProject session ") + nameOf(session ? session->myProject() : nullptr);
    }
    void mRemind() override { m_asked << QStringLiteral("mRemind"); }
    void mEditProjectMenu() override { m_asked << QStringLiteral("mEditProjectMenu"); }

protected:
    QStringList& m_asked;

private:
    ShellRequests* m_previous;
};

using Requests = RequestsOf<ShellRequests>;

}  // namespace ShellRecorder
