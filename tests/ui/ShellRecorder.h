#pragma once

// Stand-ins for the desktop program's shell in the tests of the windows:
// they write down what the code under test asks of the shell, one line a
// request, and do nothing else. A test checks that the windows ask; what the
// shell then opens or starts is the shell's own, tested with it.
//
// A line is the member's name, then what it was given: "mEditCategoriesMenu",
// "AvoidCPUforX 10", "EditProject Acme", and the requests of every layer
// (tests/model/RecordingShellRequests.h).

#include "core/Hook.h"
#include "tests/model/RecordingShellRequests.h"
#include "ui/ShellCommands.h"

#include <QStringList>

#include <memory>

namespace ShellRecorder {

// The shell's commands and requests (ShellCommands::Of() and
// ShellRequests::Of() answer with these while they live; the ones filled
// before are put back when they go).
class Commands : public RequestsOf<ShellCommands> {
public:
    explicit Commands(QStringList& asked) : RequestsOf(asked), m_previous(Hook<ShellCommands>::Fill(this)) {}
    ~Commands() override { Hook<ShellCommands>::Fill(m_previous); }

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
    ShellCommands* m_previous;
};

}  // namespace ShellRecorder

// A fixture whose shell is the recording stand-in, for the fixture's whole
// life; `asked` holds what was asked of it, in order.
template <class Fixture>
class WithShellRecorder : public Fixture {
public:
    QStringList asked;

private:
    ShellRecorder::Commands m_commands{asked};
};
