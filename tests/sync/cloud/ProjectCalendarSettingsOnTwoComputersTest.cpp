// One account on two computers: on A the user changes a project's calendar
// binding (writing turned on, every event read, another calendar, the
// binding removed), while on B the same project's notes are edited. The
// calendar settings are the user's own and travel beside the project's
// shared columns; once both have synced, both copies hold A's binding and
// B's notes, whenever A's change was made (before A's cycle, or while it
// runs).
#include "tests/model/RecordingCalendar.h"
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectCalendarSettingsOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        // Both computers know the calendars by name, as a calendar account
        // shared by both does.
        app->CalendarKeeper = std::make_shared<RecordingCalendars>();
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        TwoComputers::TearDown();
    }
    // "notes|calendar|read|all|write|bound" of the project of exactly that
    // name, "gone" when there is none.
    QString describeProject(const QString& name) {
        const auto p = exactly(name);
        if (!p)
            return QStringLiteral("gone");
        return QStringList{p->Notes(), p->iCalName(), p->iCalRead() ? "read" : "-", p->iCalReadAll() ? "all" : "-",
                           p->iCalWrite() ? "write" : "-", p->HasCalendar() ? "bound" : "unbound"}
            .join('|');
    }
    std::shared_ptr<Project> exactly(const QString& name) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name && !p->Deleted())
                return p;
        return nullptr;
    }
    // "write", "all", "home" (reading another calendar) or "unbind".
    void changeBinding(const QString& name, const QString& change) {
        const auto p = exactly(name);
        ASSERT_TRUE(p) << name.toStdString();
        if (change == "write")
            p->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, std::nullopt);
        else if (change == "all")
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, std::nullopt);
        else if (change == "home")
            p->SetCalendar(QStringLiteral("Home"), QString(), true, false, false, std::nullopt);
        else if (change == "unbind")
            p->RemoveCalendar();
        else
            ADD_FAILURE() << "no change " << change.toStdString();
    }
};

TEST_F(ProjectCalendarSettingsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectCalendarSettingsOnTwoComputers.BothCopiesKeepTheBindingAndTheNotes";
    // "notes|<project>|<text>" and "describe-project|<project>" besides the
    // common commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "notes" && f.size() == 3) {
            const auto p = exactly(f[1]);
            if (!p)
                return {"no project " + f[1]};
            p->SetNotes(f[2]);
            flush();
            return {};
        }
        if (f[0] == "describe-project")
            return {describeProject(f.value(1))};
        return carryOut(line);
    });
}

TEST_F(ProjectCalendarSettingsOnTwoComputers, BothCopiesKeepTheBindingAndTheNotes) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* change;
        bool whileItRuns;
        // notes|calendar|read|all|write|bound on both copies at the end
        const char* want;
    };
    const Case cases[] = {
        {"write", false, "B's notes|Work|read|-|write|bound"},
        {"write", true, "B's notes|Work|read|-|write|bound"},
        {"all", false, "B's notes|Work|read|all|-|bound"},
        {"all", true, "B's notes|Work|read|all|-|bound"},
        {"home", false, "B's notes|Home|read|-|-|bound"},
        {"home", true, "B's notes|Home|read|-|-|bound"},
        {"unbind", false, "B's notes|Work|-|-|-|unbound"},
        {"unbind", true, "B's notes|Work|-|-|-|unbound"},
    };
    const auto nameOf = [](int k) { return QStringLiteral("Calendar project %1").arg(k); };
    at(100);
    for (int k = 0; k < int(std::size(cases)); ++k)
        newProject(nameOf(k))->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("ProjectCalendarSettingsOnTwoComputers.OtherComputer"));
    // B holds every project bound as on A, then writes their notes and syncs.
    QStringList onB{"sync", "describe-project|" + nameOf(0), "at|200"};
    for (int k = 0; k < int(std::size(cases)); ++k)
        onB << QStringLiteral("notes|%1|B's notes").arg(nameOf(k));
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "|Work|read|-|-|bound") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(2), "synced") << pushed.join('\n').toStdString();

    // A's changes: first those made before its cycle, then those made while
    // a cycle (its pull answered late) runs.
    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        int(std::size(cases)), [&](int k) { return cases[k].whileItRuns; },
        [&](int k) { changeBinding(nameOf(k), QString::fromLatin1(cases[k].change)); }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        int(std::size(cases)), [&](int k) { return "describe-project|" + nameOf(k); },
        [&](int k) { return describeProject(nameOf(k)); }, [&](int k) { return std::string(cases[k].want); },
        [&](int k) {
            return std::string(cases[k].change) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it");
        }));
    stopOther();
}

}  // namespace
