// One account on two computers: on A the user changes one of a project's
// fields or settings, while on B the same project's notes are edited. Once
// both have synced, both copies hold A's change and B's notes, whenever A's
// change was made (before A's cycle, or while one runs): neither the other
// copy's row nor the echo of the cycle takes A's change back. The shared
// fields (budget hours, budget money, job number, colour) travel in the
// project's row; the menu settings (archived, favourite, menu order,
// divider) and the calendar binding are the user's own and travel beside it.
#include "tests/model/RecordingCalendar.h"
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectChangedHereNotesEditedThere : public TwoComputers {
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

    std::shared_ptr<Project> exactly(const QString& name) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name && !p->Deleted())
                return p;
        return nullptr;
    }
    // The notes of the project of exactly that name and what a kind of
    // change reaches, "gone" when there is none:
    //   fields    notes|budget hours|budget cents|job number|colour
    //   menus     notes|archived|favourite|order|divider
    //   calendar  notes|calendar|read|all|write|bound
    QString describeProject(const QString& kind, const QString& name) {
        const auto p = exactly(name);
        if (!p)
            return QStringLiteral("gone");
        QStringList f{p->Notes()};
        if (kind == "fields")
            f << QString::number(p->BudgetedHours()) << QString::number(p->BudgetedMoney().toCentsRounded())
              << p->JobNumber() << QString::number(p->IconColor(), 16);
        else if (kind == "menus")
            f << (p->Archived() ? "archived" : "-") << (p->MenuFavorite() ? "favourite" : "-")
              << QString::number(p->MenuOrder()) << (p->dividerFollows() ? "divider" : "-");
        else if (kind == "calendar")
            f << p->iCalName() << (p->iCalRead() ? "read" : "-") << (p->iCalReadAll() ? "all" : "-")
              << (p->iCalWrite() ? "write" : "-") << (p->HasCalendar() ? "bound" : "unbound");
        else
            ADD_FAILURE() << "no kind " << kind.toStdString();
        return f.join('|');
    }
    // A new project as each kind's cases begin: the calendar cases' bound
    // to Work, reading it; the fields' of a colour of their own.
    void newProjectFor(const QString& kind, const QString& name) {
        const auto p = newProject(name);
        if (kind == "fields")
            p->SetIconColor(0x123456u);
        else if (kind == "calendar")
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
    }
    void change(const QString& name, const QString& change) {
        const auto p = exactly(name);
        ASSERT_TRUE(p) << name.toStdString();
        if (change == "hours")
            p->SetBudgetedHours(2.5);
        else if (change == "money")
            p->SetBudgetedMoney(Currency::fromCents(1234));
        else if (change == "job")
            p->SetJobNumber(QStringLiteral("J-17"));
        else if (change == "colour")
            p->SetIconColor(0xff0000u);
        else if (change == "archive")
            p->SetArchived(true);
        else if (change == "unfavourite")
            p->SetMenuFavorite(false);
        else if (change.startsWith("order "))
            p->SetMenuOrder(change.mid(6).toLongLong());
        else if (change == "divider")
            p->SetdividerFollows(true);
        else if (change == "write")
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

    struct Case {
        const char* change;
        bool whileItRuns;
        // what describeProject shows of the kind on both copies at the end
        const char* want;
    };
    // One project a case, made on A and synced; B holds each as A made it
    // (asMade, the first's description there), writes their notes and
    // syncs; then A makes each case's change, before its cycle or while
    // one runs. Call it under ASSERT_NO_FATAL_FAILURE.
    void bothKeepTheChangeAndTheNotes(const QString& kind, const char* asMade, const std::vector<Case>& cases) {
        startServersAndSignIn(600);
        const int n = int(cases.size());
        const auto nameOf = [&](int k) { return QStringLiteral("%1 project %2").arg(kind).arg(k); };
        at(100);
        for (int k = 0; k < n; ++k)
            newProjectFor(kind, nameOf(k));
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        startOther(QStringLiteral("ProjectChangedHereNotesEditedThere.OtherComputer"));
        QStringList onB{"sync", "describe-project|" + kind + "|" + nameOf(0), "at|200"};
        for (int k = 0; k < n; ++k)
            onB << QStringLiteral("notes|%1|B's notes").arg(nameOf(k));
        onB << "sync";
        const QStringList pushed = onOther(onB);
        ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
        ASSERT_EQ(pushed.value(1).toStdString(), asMade) << pushed.join('\n').toStdString();
        ASSERT_EQ(pushed.value(2), "synced") << pushed.join('\n').toStdString();

        ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
            n, [&](int k) { return cases[k].whileItRuns; },
            [&](int k) { change(nameOf(k), QString::fromLatin1(cases[k].change)); }));
        ASSERT_NO_FATAL_FAILURE(expectOnBoth(
            n, [&](int k) { return "describe-project|" + kind + "|" + nameOf(k); },
            [&](int k) { return describeProject(kind, nameOf(k)); }, [&](int k) { return std::string(cases[k].want); },
            [&](int k) {
                return std::string(cases[k].change) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it");
            }));
        stopOther();
    }
};

TEST_F(ProjectChangedHereNotesEditedThere, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the suite's other tests";
    // "notes|<project>|<text>" and "describe-project|<kind>|<project>"
    // besides the common commands.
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
            return {describeProject(f.value(1), f.value(2))};
        return carryOut(line);
    });
}

TEST_F(ProjectChangedHereNotesEditedThere, TheSharedFieldsStandWithTheNotes) {
    if (isOther())
        GTEST_SKIP();
    bothKeepTheChangeAndTheNotes("fields", "|0|0||123456",
                                 {
                                     {"hours", false, "B's notes|2.5|0||123456"},
                                     {"hours", true, "B's notes|2.5|0||123456"},
                                     {"money", false, "B's notes|0|1234||123456"},
                                     {"money", true, "B's notes|0|1234||123456"},
                                     {"job", false, "B's notes|0|0|J-17|123456"},
                                     {"job", true, "B's notes|0|0|J-17|123456"},
                                     {"colour", false, "B's notes|0|0||ff0000"},
                                     {"colour", true, "B's notes|0|0||ff0000"},
                                 });
}

TEST_F(ProjectChangedHereNotesEditedThere, TheMenuSettingsStandWithTheNotes) {
    if (isOther())
        GTEST_SKIP();
    bothKeepTheChangeAndTheNotes("menus", "|-|favourite|99999|-",
                                 {
                                     {"archive", false, "B's notes|archived|favourite|99999|-"},
                                     {"archive", true, "B's notes|archived|favourite|99999|-"},
                                     {"unfavourite", false, "B's notes|-|-|99999|-"},
                                     {"unfavourite", true, "B's notes|-|-|99999|-"},
                                     {"order 7", false, "B's notes|-|favourite|7|-"},
                                     {"order 7", true, "B's notes|-|favourite|7|-"},
                                     {"divider", false, "B's notes|-|favourite|99999|divider"},
                                     {"divider", true, "B's notes|-|favourite|99999|divider"},
                                 });
}

TEST_F(ProjectChangedHereNotesEditedThere, TheCalendarBindingStandsWithTheNotes) {
    if (isOther())
        GTEST_SKIP();
    bothKeepTheChangeAndTheNotes("calendar", "|Work|read|-|-|bound",
                                 {
                                     {"write", false, "B's notes|Work|read|-|write|bound"},
                                     {"write", true, "B's notes|Work|read|-|write|bound"},
                                     {"all", false, "B's notes|Work|read|all|-|bound"},
                                     {"all", true, "B's notes|Work|read|all|-|bound"},
                                     {"home", false, "B's notes|Home|read|-|-|bound"},
                                     {"home", true, "B's notes|Home|read|-|-|bound"},
                                     {"unbind", false, "B's notes|Work|-|-|-|unbound"},
                                     {"unbind", true, "B's notes|Work|-|-|-|unbound"},
                                 });
}

}  // namespace
