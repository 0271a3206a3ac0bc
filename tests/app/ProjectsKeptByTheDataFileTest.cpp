// Projects saved in the data file and read by the next run of the program:
// the texts of the block written without escaping, the icon colour the user
// picked, the default category among case twins, the amount of an expense
// the member may not see, and a project deleted while one of its timers ran.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Contact.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"

#include <QCoreApplication>

#include <functional>

namespace {
class ProjectsKeptByTheDataFile : public LifeCycleFixture {
protected:
    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
};
}  // namespace

TEST_F(ProjectsKeptByTheDataFile, TextsOfTheBlockComeBackAsTyped) {
    // P4: the file's own marks typed into the texts the block writes as they
    // are (the name, notes and company are held by the records' texts test).
    struct Field {
        const char* field;
        std::function<void(Project&, const QString&)> set;
        std::function<QString(Project&)> get;
    };
    const Field fields[] = {
        {"job number", [](Project& p, const QString& t) { p.SetJobNumber(t); },
         [](Project& p) { return p.JobNumber(); }},
        {"person", [](Project& p, const QString& t) { p.Contact->NameOfPerson = t; },
         [](Project& p) { return p.Contact->NameOfPerson; }},
        {"city", [](Project& p, const QString& t) { p.Contact->City = t; }, [](Project& p) { return p.Contact->City; }},
        {"state", [](Project& p, const QString& t) { p.Contact->State = t; },
         [](Project& p) { return p.Contact->State; }},
        {"zip", [](Project& p, const QString& t) { p.Contact->Zip = t; }, [](Project& p) { return p.Contact->Zip; }},
    };
    const QString texts[] = {
        QStringLiteral("a^rb"), QStringLiteral("C:\\new"), QStringLiteral("### x"), QStringLiteral("[EMPTY_LINE]"),
        QStringLiteral("Reserved"), QStringLiteral("NIL"), QStringLiteral("one\ntwo"), QStringLiteral("cr\r\nlf"),
    };
    loadNewFile();
    QStringList uids;
    int n = 0;
    for (const QString& text : texts) {
        auto p = project(QStringLiteral("P%1").arg(++n));
        for (const Field& f : fields)
            f.set(*p, text);
        uids << p->UID();
    }
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (int i = 0; i < int(std::size(texts)); ++i) {
        const auto p = app->ProjectKeeper->FindProjectByUID(uids[i]);
        ASSERT_TRUE(p) << texts[i].toStdString();
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.field) + ": " + texts[i].toStdString());
            EXPECT_EQ(f.get(*p), texts[i]);
        }
    }
}

TEST_F(ProjectsKeptByTheDataFile, PickedColoursAndDefaultsComeBackAsPicked) {
    // P5: black picked as the icon colour (the picker stores it as 010101,
    // pure black meaning "no colour" to the reader); P7: the default category
    // "design" beside "Design".
    loadNewFile();
    auto upper = Category::make(QStringLiteral("Design"), Currency::fromUnits(100), 0x112233, QString());
    auto lower = Category::make(QStringLiteral("design"), Currency::fromUnits(50), 0x445566, QString());
    app->CatKeeper->AddNewCategory(upper, true);
    app->CatKeeper->AddNewCategory(lower, true);
    auto black = project(QStringLiteral("Black"));
    black->SetIconColor(0x010101);
    auto twin = project(QStringLiteral("Twin default"));
    twin->SetDefaultCategory(lower);
    const QString blackUID = black->UID(), twinUID = twin->UID(), lowerUID = lower->UID();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto black2 = app->ProjectKeeper->FindProjectByUID(blackUID);
    ASSERT_TRUE(black2);
    EXPECT_EQ(black2->IconColor(), 0x010101u) << "black as picked";
    const auto twin2 = app->ProjectKeeper->FindProjectByUID(twinUID);
    ASSERT_TRUE(twin2);
    ASSERT_TRUE(twin2->DefaultCategory());
    EXPECT_EQ(twin2->DefaultCategory()->UID(), lowerUID);
    const auto s = twin2->AddSession(Date::now(), 3600, QStringLiteral("new"), nullptr, Currency(), Currency(),
                                     QString(), true, false, nullptr, false, QString(), true, false);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(50));
}

TEST_F(ProjectsKeptByTheDataFile, AnExpenseTheMemberMayNotSeeKeepsItsAmount) {
    // E2: the project hides money; a colleague's expense shows 0 here and
    // still holds its 25.00 after the next run.
    auto web = loadNewFile();
    auto bo = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
    ASSERT_TRUE(bo);
    auto e = web->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromUnits(25), Currency(),
                             QString(), true, false, bo, false, QString(), true);
    ASSERT_TRUE(e);
    const QString uid = e->UID;
    web->AllowedToSeeMoney = false;
    EXPECT_EQ(e->GetMoney(true, true), Currency());
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsExpense());
    EXPECT_EQ(again->ExpenseAmount(), Currency::fromUnits(25));
}

TEST_F(ProjectsKeptByTheDataFile, AProjectDeletedWhileItsTimerRunsLeavesNoTimer) {
    // H1: "Design" with a session timing for ten minutes is deleted; the
    // program then ends without its quit and starts again.
    loadNewFile();
    app->Prefs->StopOthers = 0;
    auto design = project(QStringLiteral("Design"));
    auto s = design->AddSession(Date::now(), 0, QStringLiteral("running"), nullptr, Currency(), Currency(), QString(),
                                true, false, nullptr, false, QString(), true, false);
    const QString uid = s->UID;
    s->StartTiming(false);
    advance(600);
    ASSERT_TRUE(app->ProjectKeeper->Delete(design));
    EXPECT_FALSE(s->IsTiming());
    EXPECT_FALSE(s->IsPaused());
    for (const auto& other : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(other->IsTiming() || other->IsPaused()) << other->Comment().toStdString();
    advance(60);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_FALSE(askedAbout(QStringLiteral("You were timing"))) << dialogs.asked.join(u'|').toStdString();
    for (const auto& q : dialogs.dialogs)
        EXPECT_FALSE(q.explanation.contains(QStringLiteral("You were timing"))) << q.explanation.toStdString();
    EXPECT_FALSE(app->SessionKeeper->GetSession(uid));
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Design")));
}
