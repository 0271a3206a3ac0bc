// The Edit menu's Remove Identical Sessions and Expenses: exact copies of a
// session go, whatever lies between them in start order, and what only
// looks alike (another team member's hour, another project, other notes,
// hours or amount) stays, after a save and an open of the file too. And the
// store's questions about all sessions: notes measured in characters, the
// remembered stop across a start at another offset, initials of a name
// that begins outside the Basic Multilingual Plane.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

namespace {

struct Entry {
    const char* project;
    int minuteOfStart;  // after 10:00 on 2026-03-09
    int64_t seconds;
    const char* notes;
    const char* member;  // "" for the user
    double amount;       // an expense when not 0
    bool billed = false; // ticked in the list as billed
};

struct Row {
    const char* id;
    std::vector<Entry> entries;
    int64_t removed;
    QStringList left;  // project|minute|seconds|notes|member|amount of what stays, sorted
};

class IdenticalSessions : public LifeCycleFixture, public ::testing::WithParamInterface<Row> {
protected:
    static QString describe(const std::shared_ptr<Session>& s) {
        const auto e = std::dynamic_pointer_cast<Expense>(s);
        return QStringList{s->myProject() ? s->myProject()->Name() : QStringLiteral("?"),
                           QString::number((s->TheDate().TotalSeconds() - dayStart().TotalSeconds()) / 60),
                           QString::number(s->GetTimeUnrounded()), s->Comment(),
                           s->Employee() ? s->Employee()->GetName() : QString(),
                           e ? s->GetMoney(true, true).toString() : QStringLiteral("0")}
                   .join(QLatin1Char('|')) +
               (s->Ticked() ? QStringLiteral("|billed") : QString());
    }
    static Date dayStart() { return Date::fromFields(2026, 3, 9, 10, 0, 0, 0); }
    QStringList left() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out << describe(s);
        out.sort();
        return out;
    }
};

// S06-12, S06-13, S06-14, S06-15
TEST_P(IdenticalSessions, OnlyExactCopiesAreRemoved) {
    app->CreateDefaultData();
    auto design = Category::make(QStringLiteral("Design"), Currency::fromDouble(80), 0x336699, QString());
    app->CatKeeper->AddNewCategory(design, true);
    for (const char* name : {"Web", "Roof"}) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
    }
    app->AfterDataCreated();
    auto lee = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Lee Park"), QStringLiteral("LP"));
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(lee && ann);
    for (const Entry& e : GetParam().entries) {
        auto p = app->ProjectKeeper->FindProject(QString::fromUtf8(e.project));
        Date start = dayStart();
        start.SetTotalSeconds(start.TotalSeconds() + e.minuteOfStart * 60);
        const auto member = QString::fromUtf8(e.member).isEmpty() ? ann : lee;
        std::shared_ptr<Session> added;
        if (e.amount != 0)
            ASSERT_TRUE(added = p->AddExpense(start, e.seconds, QString::fromUtf8(e.notes), design,
                                      Currency::fromDouble(e.amount), Currency(), QString(), true, false, member,
                                      false, QString(), true));
        else
            ASSERT_TRUE(added = p->AddSession(start, e.seconds, QString::fromUtf8(e.notes), design, Currency(), Currency(),
                                      QString(), true, false, member, false, QString(), true, false));
        if (e.billed)
            added->SetTicked(true);
    }
    ASSERT_TRUE(File::SaveFile());
    dialogs.answers = {UserDialogs::Answer::Action};

    ASSERT_TRUE(app->EditRemoveDuplicates_Action());

    const QString told = GetParam().removed > 0
                             ? QStringLiteral("Removed %1 duplicates.").arg(GetParam().removed)
                             : QStringLiteral("No duplicates were found.");
    EXPECT_TRUE(askedAbout(told)) << dialogs.asked.join(" / ").toStdString();
    EXPECT_EQ(left(), GetParam().left);
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(left(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdenticalSessions,
    ::testing::Values(
        Row{"S06_12_three_copies",
            {{"Web", 0, 3600, "standup", "", 0}, {"Web", 0, 3600, "standup", "", 0}, {"Web", 0, 3600, "standup", "", 0}},
            2,
            {"Web|0|3600|standup|Ann Smith|0"}},
        Row{"S06_13_two_members_same_hour",
            {{"Web", 0, 3600, "", "", 0}, {"Web", 0, 3600, "", "Lee", 0}},
            0,
            {"Web|0|3600||Ann Smith|0", "Web|0|3600||Lee Park|0"}},
        Row{"S06_14_another_session_between",
            {{"Web", 0, 3600, "x", "", 0}, {"Web", 0, 7200, "y", "", 0}, {"Web", 0, 3600, "x", "", 0}},
            1,
            {"Web|0|3600|x|Ann Smith|0", "Web|0|7200|y|Ann Smith|0"}},
        Row{"S06_15_near_twins",
            {{"Web", 0, 3600, "x", "", 0},
             {"Roof", 0, 3600, "x", "", 0},
             {"Web", 0, 3600, "y", "", 0},
             {"Web", 0, 3660, "x", "", 0},
             {"Web", 30, 0, "taxi", "", 12.5},
             {"Web", 30, 0, "taxi", "", 12.75}},
            0,
            {"Roof|0|3600|x|Ann Smith|0", "Web|0|3600|x|Ann Smith|0", "Web|0|3600|y|Ann Smith|0",
             "Web|0|3660|x|Ann Smith|0", "Web|30|0|taxi|Ann Smith|12.5", "Web|30|0|taxi|Ann Smith|12.75"}},
        // Added (S4): one of two copies already billed. Removing either would
        // lose what the list shows of it: the billed one, and the hour is
        // billed again; the unbilled one, and an hour billed is unbilled.
        Row{"billed_and_unbilled",
            {{"Web", 0, 3600, "x", "", 0, true}, {"Web", 0, 3600, "x", "", 0, false}},
            0,
            {"Web|0|3600|x|Ann Smith|0", "Web|0|3600|x|Ann Smith|0|billed"}},
        Row{"both_billed",
            {{"Web", 0, 3600, "x", "", 0, true}, {"Web", 0, 3600, "x", "", 0, true}},
            1,
            {"Web|0|3600|x|Ann Smith|0|billed"}},
        // E3: notes that differ in letter case are two texts the user wrote.
        Row{"notes_in_other_case",
            {{"Web", 0, 3600, "Call Ann", "", 0}, {"Web", 0, 3600, "call ann", "", 0}},
            0,
            {"Web|0|3600|Call Ann|Ann Smith|0", "Web|0|3600|call ann|Ann Smith|0"}}),
    [](const auto& info) { return std::string(info.param.id); });

// Twins by name only: "Site" of client Acme and "Site" of client Beta, and
// two categories "Design" at the same $80.00 an hour. A session in each, with
// the same start, hour and notes, is one hour of work for each client or of
// each kind: none of them is a copy of another. All four stay, after a save
// and an open of the file too.
class IdenticalLookingTwins : public IdenticalSessions {};

TEST_F(IdenticalLookingTwins, SessionsOfSameNamedRecordsStay) {
    app->CreateDefaultData();
    std::shared_ptr<Category> designs[2];
    for (auto& c : designs) {
        c = Category::make(QStringLiteral("Design"), Currency::fromDouble(80), 0x336699, QString());
        app->CatKeeper->AddNewCategory(c, true);
    }
    std::shared_ptr<Project> sites[2];
    const char* clients[2] = {"Acme", "Beta"};
    for (int i = 0; i < 2; ++i) {
        sites[i] = std::make_shared<Project>(QStringLiteral("Site"), QString());
        sites[i]->SetClient(app->ClientKeeper->CreateClient(QString::fromLatin1(clients[i])));
        app->ProjectKeeper->AddNewProject(sites[i], true, false);
    }
    app->AfterDataCreated();
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    const auto describeTwin = [&](const std::shared_ptr<Session>& s) {
        const int site = s->myProject() == sites[0] ? 0 : s->myProject() == sites[1] ? 1 : -1;
        const int design = s->TheCategory() == designs[0] ? 0 : s->TheCategory() == designs[1] ? 1 : -1;
        return describe(s) + QStringLiteral("|%1 %2").arg(site).arg(design);
    };
    for (const auto& [site, design] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
        ASSERT_TRUE(sites[site]->AddSession(dayStart(), 3600, QStringLiteral("x"), designs[design], Currency(),
                                            Currency(), QString(), true, false, ann, false, QString(), true, false));
    ASSERT_TRUE(File::SaveFile());
    dialogs.answers = {UserDialogs::Answer::Action};

    ASSERT_TRUE(app->EditRemoveDuplicates_Action());

    EXPECT_TRUE(askedAbout(QStringLiteral("No duplicates were found."))) << dialogs.asked.join(" / ").toStdString();
    QStringList kept;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible())
            kept << describeTwin(s);
    kept.sort();
    const QStringList expected{"Site|0|3600|x|Ann Smith|0|0 0", "Site|0|3600|x|Ann Smith|0|0 1",
                               "Site|0|3600|x|Ann Smith|0|1 0", "Site|0|3600|x|Ann Smith|0|1 1"};
    EXPECT_EQ(kept, expected);

    // After the open the records are new objects: the twins are told apart
    // by their clients and by how many sessions each category holds.
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    QStringList reopened;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible())
            reopened << describe(s) + QLatin1Char('|') +
                        (s->myProject() && s->myProject()->Client() ? s->myProject()->Client()->Name() : QString()) +
                        QLatin1Char('|') + (s->TheCategory() ? s->TheCategory()->UID() : QString());
    reopened.sort();
    ASSERT_EQ(reopened.size(), 4);
    EXPECT_TRUE(reopened[0].startsWith(QStringLiteral("Site|0|3600|x|Ann Smith|0|Acme|"))) << reopened.join(" / ").toStdString();
    EXPECT_TRUE(reopened[1].startsWith(QStringLiteral("Site|0|3600|x|Ann Smith|0|Acme|")));
    EXPECT_TRUE(reopened[2].startsWith(QStringLiteral("Site|0|3600|x|Ann Smith|0|Beta|")));
    EXPECT_TRUE(reopened[3].startsWith(QStringLiteral("Site|0|3600|x|Ann Smith|0|Beta|")));
    EXPECT_NE(reopened[0].section(QLatin1Char('|'), 7), reopened[1].section(QLatin1Char('|'), 7))
        << "each of Acme's two sessions keeps its own Design";
    EXPECT_NE(reopened[2].section(QLatin1Char('|'), 7), reopened[3].section(QLatin1Char('|'), 7));
}

class StoreQuestions : public LifeCycleFixture {};

// S06-16: the limit of notes that cloud sync takes is counted in characters.
TEST_F(StoreQuestions, NotesAreMeasuredInCharacters) {
    auto web = loadNewFile();
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    for (const auto& [count, tooLong] : {std::pair{15000, false}, std::pair{15001, true}}) {
        SCOPED_TRACE(count);
        auto s = addSession(web, 60, smile.repeated(count));
        EXPECT_EQ(app->SessionKeeper->HaveLongSession(15000), tooLong ? s : nullptr);
        s->Delete(false, nullptr, false, false);
    }
}

// S06-17: the moment a timer last stopped is the same moment after a start
// of the program once the clocks have gone forward.
TEST_F(StoreQuestions, TheLastStopIsTheSameMomentAfterTheClocksGoForward) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(1774724400000LL);  // 2026-03-28 19:00 GMT, 20:00 in Berlin (+1)
    auto web = loadNewFile();
    auto s = addSession(web, 0, QStringLiteral("timed"));
    s->StartTiming(false);
    advance(600);
    s->StopTiming(true, true);
    const qint64 stopped = 1774725000;  // 19:10 GMT
    ASSERT_TRUE(app->Prefs->Write());

    clock->setNow(1774857600000LL);  // 2026-03-30 08:00 GMT, 10:00 in Berlin (+2)
    startAgain();

    const auto remembered = app->SessionKeeper->GetDateLastSessionStopped();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(qint64(remembered->UnixSeconds()), stopped);
    EXPECT_EQ(remembered->Hour(), 20);
    EXPECT_EQ(remembered->Minute(), 10);
}

// S06-18: initials of names whose first letters lie outside the Basic
// Multilingual Plane keep each letter whole, also in the saved file.
TEST_F(StoreQuestions, InitialsKeepWholeCharacters) {
    const QString script = QString::fromUtf8("\xF0\x9D\x92\x9C");  // U+1D49C
    const QString name = script + QStringLiteral("lice ") + script + QStringLiteral("rown");
    EXPECT_EQ(cEmployeeKeeper::CreateInitials(name), script + script);
    auto web = loadNewFile();
    auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(name, cEmployeeKeeper::CreateInitials(name));
    web->AddSession(Date::now(), 60, QStringLiteral("hers"), nullptr, Currency(), Currency(), QString(), true, false,
                    member, false, QString(), true, false);
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto back = app->EmployeeKeeper->GetEmployeeByName(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Initials(), script + script);
}

}  // namespace
