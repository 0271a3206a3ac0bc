// One account on two computers, and what of a project's work reaches the
// other copy whole: expenses with their amounts and their "includes tax"
// mark (also one moved to another project), the user's own menu settings
// of a project changed while the server refused a cycle, and a project
// deleted on one computer while the other, not yet told, had changed it.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

#include "model/session/Expense.h"

namespace {

class ProjectWorkAcrossCopies : public TwoComputers {
protected:
    std::shared_ptr<Project> exactly(const QString& name) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name && !p->Deleted())
                return p;
        return nullptr;
    }
    // "notes|archived|favourite|order|divider", "gone" when there is none.
    QString describeProject(const QString& name) {
        const auto p = exactly(name);
        if (!p)
            return QStringLiteral("gone");
        return QStringList{p->Notes(), p->Archived() ? "archived" : "-", p->MenuFavorite() ? "favourite" : "-",
                           QString::number(p->MenuOrder()), p->dividerFollows() ? "divider" : "-"}
            .join('|');
    }
    // "project|expense or session|amount|includes tax or taxable", "gone".
    QString describeWork(const QString& notes) {
        const auto s = sessionWithNotes(notes);
        if (!s)
            return QStringLiteral("gone");
        return QStringList{s->myProject() ? s->myProject()->Name() : QString(),
                           s->IsExpense() ? "expense" : "session", s->ExpenseAmount().toString(),
                           s->ExpenseIncludesTax() ? "includes tax" : "taxable"}
            .join('|');
    }
    int countWork(const QString& notes) {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                ++n;
        return n;
    }
    // The answers of this test's own commands, else the common ones.
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "project-notes") {
            const auto p = exactly(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            p->SetNotes(f.value(2));
            flush();
            return {};
        }
        if (f[0] == "project-order") {
            const auto p = exactly(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            p->SetMenuOrder(f.value(2).toLongLong());
            flush();
            return {};
        }
        if (f[0] == "expense-amount") {
            const auto e = std::dynamic_pointer_cast<Expense>(sessionWithNotes(f.value(1)));
            if (!e)
                return {"no expense " + f.value(1)};
            e->SetMoney(Currency::fromCents(f.value(2).toLongLong()));
            flush();
            return {};
        }
        if (f[0] == "describe-project")
            return {describeProject(f.value(1))};
        if (f[0] == "describe-work")
            return {describeWork(f.value(1))};
        if (f[0] == "count-work")
            return {QString::number(countWork(f.value(1)))};
        return carryOut(line);
    }
    // A's expense as the expense dialog makes it.
    std::shared_ptr<Expense> expense(const std::shared_ptr<Project>& p, const QString& notes, Currency amount,
                                     bool includesTax) {
        auto e = p->AddExpense(Date::now(), 0, notes, nullptr, amount, Currency(), QString(), true, false, nullptr,
                               false, QString(), true);
        if (e && includesTax)
            e->SetExpenseIncludesTax(true);
        return e;
    }
};

TEST_F(ProjectWorkAcrossCopies, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ProjectWorkAcrossCopies";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// B2, B3: expenses reach the other copy with their amounts to the cent (a
// refund, one cent, one past what 32 bits of cents hold) and their "includes
// tax" mark, an expense moved to another project as well; and they come back
// unchanged to this copy after the other copy's cycle.
TEST_F(ProjectWorkAcrossCopies, ExpensesArriveWithTheirAmountsAndTaxMarks) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const auto home = newProject(QStringLiteral("Exp Home"));
    const auto office = newProject(QStringLiteral("Exp Office"));
    struct Case {
        const char* notes;
        Currency amount;
        bool includesTax;
        bool movedToOffice;
        const char* want;  // on both copies
    };
    const Case cases[] = {
        {"exp lunch", Currency::fromCents(1250), false, false, "Exp Home|expense|12.5|taxable"},
        {"exp one cent", Currency::fromCents(1), false, false, "Exp Home|expense|0.01|taxable"},
        {"exp refund", Currency::fromCents(-2500), false, false, "Exp Home|expense|-25|taxable"},
        {"exp machine", Currency::fromCents(9999999999), true, false, "Exp Home|expense|99999999.99|includes tax"},
        {"exp hotel", Currency::fromCents(4000), true, false, "Exp Home|expense|40|includes tax"},
        {"exp moved hotel", Currency::fromCents(4000), true, true, "Exp Office|expense|40|includes tax"},
        {"exp moved taxi", Currency::fromCents(1830), false, true, "Exp Office|expense|18.3|taxable"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(expense(home, QString::fromLatin1(c.notes), c.amount, c.includesTax)) << c.notes;
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    // Moved after their first cycle, as the main window moves the expense
    // being edited to another project.
    at(200);
    for (const auto& c : cases)
        if (c.movedToOffice) {
            const auto s = sessionWithNotes(QString::fromLatin1(c.notes));
            ASSERT_TRUE(s) << c.notes;
            ASSERT_TRUE(office->CopySession(s->GetUID(), true, false, true)) << c.notes;
        }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("ProjectWorkAcrossCopies.OtherComputer"));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        int(std::size(cases)), [&](int k) { return QStringLiteral("describe-work|") + cases[k].notes; },
        [&](int k) { return describeWork(QString::fromLatin1(cases[k].notes)); },
        [&](int k) { return std::string(cases[k].want); }, [&](int k) { return std::string(cases[k].notes); }));
    // The other copy's cycles bring nothing back that changes them here.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(describeWork(QString::fromLatin1(c.notes)).toStdString(), c.want) << c.notes << ", after";

    // The moved expenses kept their UIDs through the move: B's later edits
    // of them reach this copy, and this copy's reach B.
    const QStringList edited = onOther({"at|500", "expense-amount|exp moved hotel|4250", "sync"});
    ASSERT_EQ(edited, QStringList{"synced"});
    at(600);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(describeWork(QStringLiteral("exp moved hotel")).toStdString(), "Exp Office|expense|42.5|includes tax");
    const auto taxi = std::dynamic_pointer_cast<Expense>(sessionWithNotes(QStringLiteral("exp moved taxi")));
    ASSERT_TRUE(taxi);
    taxi->SetMoney(Currency::fromCents(2110));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList back = onOther({"sync", "describe-work|exp moved hotel", "describe-work|exp moved taxi"});
    EXPECT_EQ(back, (QStringList{"synced", "Exp Office|expense|42.5|includes tax", "Exp Office|expense|21.1|taxable"}));
    stopOther();
}

// B3: A moves an expense to another project while B, not yet
// told, changes the same expense (its amount, its notes). Once both have
// synced, both copies hold the one expense, in the project A moved it to,
// with B's change.
TEST_F(ProjectWorkAcrossCopies, AnExpenseMovedHereWhileTheOtherCopyChangesItKeepsBoth) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const auto home = newProject(QStringLiteral("Exp Home"));
    const auto office = newProject(QStringLiteral("Exp Office"));
    ASSERT_TRUE(expense(home, QStringLiteral("exp amount"), Currency::fromCents(4000), true));
    ASSERT_TRUE(expense(home, QStringLiteral("exp notes"), Currency::fromCents(1500), false));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ProjectWorkAcrossCopies.OtherComputer"));
    const QStringList b1 = onOther({"sync", "at|200", "expense-amount|exp amount|5500",
                                    "notes|exp notes|exp notes paid"});
    ASSERT_EQ(b1, QStringList{"synced"});

    at(300);
    for (const char* n : {"exp amount", "exp notes"}) {
        const auto s = sessionWithNotes(QString::fromLatin1(n));
        ASSERT_TRUE(s) << n;
        ASSERT_TRUE(office->CopySession(s->GetUID(), true, false, true)) << n;
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList b2 = onOther({"sync"});
    ASSERT_EQ(b2.value(0), "synced") << b2.join('\n').toStdString();
    at(400);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList b = onOther({"sync", "describe-work|exp amount", "count-work|exp amount",
                                   "describe-work|exp notes paid", "count-work|exp notes paid",
                                   "count-work|exp notes"});
    ASSERT_EQ(b.value(0), "synced") << b.join('\n').toStdString();
    const QStringList here{describeWork(QStringLiteral("exp amount")),
                           QString::number(countWork(QStringLiteral("exp amount"))),
                           describeWork(QStringLiteral("exp notes paid")),
                           QString::number(countWork(QStringLiteral("exp notes paid"))),
                           QString::number(countWork(QStringLiteral("exp notes")))};
    const QStringList want{"Exp Office|expense|55|includes tax", "1", "Exp Office|expense|15|taxable", "1", "0"};
    EXPECT_EQ(here, want) << "on A";
    EXPECT_EQ(b.mid(1), want) << "on B";
    stopOther();
}

// A3: the user's own settings of a project (archived, favourite, menu order,
// divider) changed on A just before a cycle that the server refuses. The
// next cycle that succeeds carries them, and the other copy's change of
// the project's notes meanwhile takes none of them back.
TEST_F(ProjectWorkAcrossCopies, MenuSettingsWaitingBehindAFailedCycleArriveAndStay) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* setting;
        const char* want;  // notes|archived|favourite|order|divider on both
    };
    const Case cases[] = {
        {"archive", "B's notes|archived|favourite|99999|-"},
        {"unfavourite", "B's notes|-|-|99999|-"},
        {"order 3", "B's notes|-|favourite|3|-"},
        {"divider", "B's notes|-|favourite|99999|divider"},
    };
    const auto nameOf = [](int k) { return QStringLiteral("Waiting project %1").arg(k); };
    at(100);
    for (int k = 0; k < int(std::size(cases)); ++k)
        newProject(nameOf(k));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ProjectWorkAcrossCopies.OtherComputer"));
    const QStringList first = onOther({"sync"});
    ASSERT_EQ(first.value(0), "synced") << first.join('\n').toStdString();

    at(300);
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const auto p = exactly(nameOf(k));
        ASSERT_TRUE(p);
        const QString s = QString::fromLatin1(cases[k].setting);
        if (s == "archive")
            p->SetArchived(true);
        else if (s == "unfavourite")
            p->SetMenuFavorite(false);
        else if (s.startsWith("order "))
            p->SetMenuOrder(s.mid(6).toLongLong());
        else
            p->SetdividerFollows(true);
    }
    flush();
    server.request("/admin/fault", "{\"status\": 500, \"when\": \"before\"}");
    cycle(false);
    ASSERT_TRUE(dravik->LastSyncFailed) << "the server refused the cycle";

    QStringList onB{"at|350"};
    for (int k = 0; k < int(std::size(cases)); ++k)
        onB << QStringLiteral("project-notes|%1|B's notes").arg(nameOf(k));
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed, QStringList{"synced"}) << "every change made on B";

    at(400);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        int(std::size(cases)), [&](int k) { return "describe-project|" + nameOf(k); },
        [&](int k) { return describeProject(nameOf(k)); }, [&](int k) { return std::string(cases[k].want); },
        [&](int k) { return std::string(cases[k].setting); }));
    stopOther();
}

// A1: a project deleted on A while B, not yet told, had changed it (its
// notes, its place in the menus, or one of its sessions) earlier. B's rows
// are older than the deletion: the project stays deleted on A (it does not
// stand there again, emptied of its sessions) and goes on B too, with its
// sessions; the project beside it keeps its own.
TEST_F(ProjectWorkAcrossCopies, AProjectDeletedHereStaysDeletedAgainstTheOtherCopysOlderChange) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    const char* changes[] = {"notes", "order", "archive", "session notes"};
    const int n = int(std::size(changes));
    const auto gardenOf = [](int k) { return QStringLiteral("Garden %1").arg(k); };
    const auto workOf = [](int k, const char* what) { return QStringLiteral("garden %1 %2").arg(k).arg(what); };
    at(100);
    const auto cat = newCategory(QStringLiteral("Garden work"), Currency::fromCents(3000));
    const auto shed = newProject(QStringLiteral("Shed"));
    newSession(shed, 600, QStringLiteral("shed roof"), cat);
    for (int k = 0; k < n; ++k) {
        const auto garden = newProject(gardenOf(k));
        newSession(garden, 600, workOf(k, "digging"), cat);
        newSession(garden, 600, workOf(k, "weeding"), cat);
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ProjectWorkAcrossCopies.OtherComputer"));
    // B takes the projects, then changes each Garden without a cycle.
    QStringList onB{"sync", "at|200"};
    onB << "project-notes|" + gardenOf(0) + "|B's notes";
    onB << "project-order|" + gardenOf(1) + "|4";
    onB << "archive|" + gardenOf(2);
    onB << "notes|" + workOf(3, "digging") + "|" + workOf(3, "digging") + " deep";
    const QStringList first = onOther(onB);
    ASSERT_EQ(first, QStringList{"synced"}) << "every change made on B";

    at(300);
    for (int k = 0; k < n; ++k)
        app->ProjectKeeper->Delete(exactly(gardenOf(k)), std::nullopt, true, nullptr);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList there = onOther({"sync", "sync"});
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    at(400);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList describing{"sync", "describe-project|Shed", "describe-work|shed roof"};
    for (int k = 0; k < n; ++k)
        describing << "describe-project|" + gardenOf(k) << "describe-work|" + workOf(k, "digging")
                   << "describe-work|" + workOf(k, "digging") + " deep" << "describe-work|" + workOf(k, "weeding");
    const QStringList b = onOther(describing);
    ASSERT_EQ(b.value(0), "synced") << b.join('\n').toStdString();
    EXPECT_EQ(describeProject(QStringLiteral("Shed")).toStdString(), "|-|favourite|99999|-") << "on A";
    EXPECT_EQ(b.value(1).toStdString(), "|-|favourite|99999|-") << "on B";
    EXPECT_EQ(describeWork(QStringLiteral("shed roof")).toStdString(), "Shed|session|0|taxable") << "on A";
    EXPECT_EQ(b.value(2).toStdString(), "Shed|session|0|taxable") << "on B";
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(changes[k]);
        EXPECT_EQ(describeProject(gardenOf(k)).toStdString(), "gone") << "on A";
        EXPECT_EQ(describeWork(workOf(k, "digging")).toStdString(), "gone") << "on A";
        EXPECT_EQ(describeWork(workOf(k, "digging") + " deep").toStdString(), "gone") << "on A";
        EXPECT_EQ(describeWork(workOf(k, "weeding")).toStdString(), "gone") << "on A";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b.value(3 + 4 * k + i).toStdString(), "gone") << "on B, line " << i;
    }
    stopOther();
}

}  // namespace
