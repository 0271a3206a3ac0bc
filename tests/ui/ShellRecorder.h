#pragma once

// Stand-ins for the desktop program's shell in the tests of the windows:
// they write down what the code under test asks of the shell, one line a
// request, and do nothing else. A test checks that the windows ask; what the
// shell then opens or starts is the shell's own, tested with it.
//
// A line is the member's name, then what it was given: "mEditCategoriesMenu",
// "AvoidCPUforX 10", "EditProject Acme", "QuickStartProject Acme" (a project),
// "QuickStartProject session Acme" (a session of Acme).

#include "core/App.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "ui/ShellCommands.h"

#include <QStringList>

#include <memory>

namespace ShellRecorder {

inline QString nameOf(const std::shared_ptr<Project>& project) {
    return project ? project->Name() : QStringLiteral("(none)");
}

// The shell's commands (ShellCommands::Of() answers with these while they
// live; the ones filled before are put back when they go).
class Commands : public ShellCommands {
public:
    explicit Commands(QStringList& asked) : m_asked(asked), m_previous(ShellCommands::Fill(this)) {}
    ~Commands() override { ShellCommands::Fill(m_previous); }
    Commands(const Commands&) = delete;
    Commands& operator=(const Commands&) = delete;

    void AvoidCPUforX(int seconds) override { m_asked << QStringLiteral("AvoidCPUforX %1").arg(seconds); }
    void mMergeFiles() override { m_asked << QStringLiteral("mMergeFiles"); }
    void EditProject(ProjectMenuResponder* responder, const std::shared_ptr<Project>& project) override {
        (void)responder;
        m_asked << QStringLiteral("EditProject ") + nameOf(project);
    }
    void mEditCategoriesMenu() override { m_asked << QStringLiteral("mEditCategoriesMenu"); }
    void mEditEmployeeMenu() override { m_asked << QStringLiteral("mEditEmployeeMenu"); }
    void mNewCategory() override { m_asked << QStringLiteral("mNewCategory"); }
    void mNewClient() override { m_asked << QStringLiteral("mNewClient"); }

private:
    QStringList& m_asked;
    ShellCommands* m_previous;
};

// An application object that writes down the commands the layers below ask
// of the shell through the App's own members; everything else (the window
// refreshes included) is the bare App's.
class Application : public App {
public:
    explicit Application(QStringList& asked) : m_asked(asked) {}

    void QuickStartProject(const std::shared_ptr<Project>& project) override {
        m_asked << QStringLiteral("QuickStartProject ") + nameOf(project);
    }
    void QuickStartProject(const std::shared_ptr<Session>& session) override {
        m_asked << QStringLiteral("QuickStartProject session ") + nameOf(session ? session->myProject() : nullptr);
    }
    void mRemind() override { m_asked << QStringLiteral("mRemind"); }
    void mEditProjectMenu() override { m_asked << QStringLiteral("mEditProjectMenu"); }

private:
    QStringList& m_asked;
};

}  // namespace ShellRecorder

// A records fixture whose application object and shell commands are the
// recording stand-ins, for the fixture's whole life; `asked` holds what was
// asked of either, in order.
template <class Fixture>
class WithShellRecorder : public Fixture {
public:
    std::unique_ptr<App> makeApp() override { return std::make_unique<ShellRecorder::Application>(asked); }

    QStringList asked;

private:
    ShellRecorder::Commands m_commands{asked};
};
