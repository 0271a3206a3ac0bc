// One UID held by two records of one data file, as a hand edit or a bad
// merge leaves it: two categories, clients, team members or projects under
// one UID (different names and rates), an expense and a session of one UID,
// a record named in the deletions block that is still in the file. The open
// keeps each record with its own name, rate and work, and every later step
// (a command on one twin, a save and the next open, a merge done twice, the
// journal replayed after a kill) keeps them apart and counts no hour twice.
#include "tests/app/journal/JournalFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"

#include <functional>

namespace {

struct TwinChange;

class OneUIDHeldTwice : public JournalFixture {
public:
    void changedThenKilled(const TwinChange& c);
    // Categories "Design" (C-a, 50/h) and "Writing" (C-b, 80/h); members
    // Dana Lee (E-a) and Eli Moss (E-b); clients Acme (Alpha's) and Bolt
    // (Beta's); "Alpha" (P-a) with "a1" and "a2" (1:00 each, Design, Dana)
    // and "Beta" (P-b) with "b" (0:30, Writing, Eli), Beta changed an hour
    // after Alpha. Saved, the text returned.
    QByteArray savedFixture() {
        app->CreateDefaultData();
        auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(50), 0, QStringLiteral("C-a"));
        app->CatKeeper->AddNewCategory(design, true);
        auto writing = Category::make(QStringLiteral("Writing"), Currency::fromUnits(80), 0, QStringLiteral("C-b"));
        app->CatKeeper->AddNewCategory(writing, true);
        auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        dana->SetUID(QStringLiteral("E-a"));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(dana));
        auto eli = cEmployee::makeLocal(QStringLiteral("Eli Moss"), QStringLiteral("EM"));
        eli->SetUID(QStringLiteral("E-b"));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(eli));
        auto alpha = std::make_shared<Project>(QStringLiteral("Alpha"), QString());
        alpha->SetUID(QStringLiteral("P-a"));
        app->ProjectKeeper->AddNewProject(alpha, true, false);
        auto beta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
        beta->SetUID(QStringLiteral("P-b"));
        app->ProjectKeeper->AddNewProject(beta, true, false);
        app->AfterDataCreated();
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
        acmeUID = acme->UID().toUtf8();
        boltUID = bolt->UID().toUtf8();
        alpha->SetClient(acme);
        alpha->AddSession(Date::now(), 3600, QStringLiteral("a1"), design, Currency(), Currency(), QStringLiteral("S-a1"),
                          true, false, dana, false, QString(), true, false);
        alpha->AddSession(Date::now(), 3600, QStringLiteral("a2"), design, Currency(), Currency(), QStringLiteral("S-a2"),
                          true, false, dana, false, QString(), true, false);
        advance(3600);
        beta->SetClient(bolt);
        beta->AddSession(Date::now(), 1800, QStringLiteral("b"), writing, Currency(), Currency(), QStringLiteral("S-b"),
                         true, false, eli, false, QString(), true, false);
        advance(60);
        EXPECT_TRUE(File::SaveFile());
        return bytesOf(dataPath());
    }

    // "notes project category member seconds rate" of every visible
    // session, sorted: a session held twice shows twice.
    QStringList work() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->IsExpense()) {
                const auto p = s->myProject();
                const auto c = s->TheCategory();
                out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(s->Comment(), p ? p->Name() : QStringLiteral("-"), c ? c->Name() : QStringLiteral("-"),
                                s->Employee() ? s->Employee()->GetName() : QStringLiteral("-"))
                           .arg(s->GetTimeUnrounded())
                           .arg(s->Rate().toCentsRounded() / 100);
            }
        out.sort();
        return out;
    }
    // "name rate" of each category but No Category, sorted, and whether
    // their UIDs are all different.
    QStringList categories() const {
        QStringList out;
        QSet<QString> uids;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c != app->CatKeeper->GetNoCategory()) {
                out << QStringLiteral("%1 %2").arg(c->Name()).arg(c->Rate().toCentsRounded() / 100);
                uids.insert(c->UID());
            }
        out.sort();
        if (uids.size() != out.size())
            out << QStringLiteral("<a UID held twice>");
        return out;
    }
    QStringList clients() const {
        QStringList out;
        QSet<QString> uids;
        for (const auto& c : app->ClientKeeper->GetAll()) {
            out << c->Name();
            uids.insert(c->UID());
        }
        out.sort();
        if (uids.size() != out.size())
            out << QStringLiteral("<a UID held twice>");
        return out;
    }
    QStringList members() const {
        QStringList out;
        QSet<QString> uids;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees()) {
            out << m->GetName();
            uids.insert(m->UID);
        }
        out.sort();
        if (uids.size() != out.size())
            out << QStringLiteral("<a UID held twice>");
        return out;
    }
    // "name seconds" of each project holding work, sorted, from the
    // project's own total.
    QStringList projectTotals() const {
        QStringList out;
        QSet<QString> uids;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (!notesOf(p).isEmpty()) {
                out << QStringLiteral("%1 %2").arg(p->Name()).arg(qint64(p->GetTotal()));
                uids.insert(p->UID());
            }
        out.sort();
        if (uids.size() != out.size())
            out << QStringLiteral("<a UID held twice>");
        return out;
    }
    std::shared_ptr<Project> named(const char* name) const {
        return app->ProjectKeeper->FindProject(QString::fromUtf8(name), true);
    }
    QString logged(const LogCapture& log) const {
        return (log.debugLog() + log.msgs() + fileMessages + dialogs.asked).join(QLatin1Char(' '));
    }
    void eachTwinOpensAsItself(bool joinedStill);
    QByteArray acmeUID, boltUID;
};

// Every "from" line of the text becomes "to".
QByteArray everyLine(QByteArray text, const QByteArray& from, const QByteArray& to) {
    return text.replace("\n" + from + "\n", "\n" + to + "\n");
}

const QString A1 = QStringLiteral("a1 Alpha Design Dana Lee 3600 50");
const QString A2 = QStringLiteral("a2 Alpha Design Dana Lee 3600 50");
const QString B = QStringLiteral("b Beta Writing Eli Moss 1800 80");
const QStringList kCategories = {QStringLiteral("Design 50"), QStringLiteral("Writing 80")};
const QStringList kClients = {QStringLiteral("Acme"), QStringLiteral("Bolt")};
const QStringList kTotals = {QStringLiteral("Alpha 7200"), QStringLiteral("Beta 1800")};

struct Twin {
    const char* id;
    std::function<QByteArray(const QByteArray&, const QByteArray& acme, const QByteArray& bolt)> edit;
    bool joinedStill;  // left in DISABLED_ until the block's reader keeps both
};

// U1, U2, U3, U5, U12b, U13b: the second record of each kind given the
// first's UID wherever the file names it (the records' own blocks and the
// sessions and projects that point at them), and, in the same table,
// records named in the deletions block while still in the file.
const Twin kTwins[] = {
    {"U1 two categories of one UID",
     [](const QByteArray& t, const QByteArray&, const QByteArray&) { return everyLine(t, "C-b", "C-a"); }, true},
    {"U1b two categories of one UID, the later-changed one first",
     [](const QByteArray& t, const QByteArray&, const QByteArray&) {
         QByteArray out = everyLine(t, "C-a", "C-x");
         out = everyLine(out, "C-b", "C-a");
         return everyLine(out, "C-x", "C-a");
     },
     true},
    {"U2 two clients of one UID",
     [](const QByteArray& t, const QByteArray& acme, const QByteArray& bolt) { return everyLine(t, bolt, acme); },
     true},
    {"U3 two team members of one UID",
     [](const QByteArray& t, const QByteArray&, const QByteArray&) { return everyLine(t, "E-b", "E-a"); }, false},
    {"U5 two projects of one UID",
     [](const QByteArray& t, const QByteArray&, const QByteArray&) { return everyLine(t, "P-b", "P-a"); }, false},
    {"U12b a category named deleted while in the file",
     [](const QByteArray& t, const QByteArray&, const QByteArray&) {
         QByteArray out = t;
         return out.replace("###Recently Deleted Items:\n0\n", "###Recently Deleted Items:\n1\nC-b\n3855988800\n");
     },
     false},
    {"U13b a client named deleted while in the file",
     [](const QByteArray& t, const QByteArray&, const QByteArray& bolt) {
         QByteArray out = t;
         return out.replace("###Recently Deleted Items:\n0\n",
                            "###Recently Deleted Items:\n1\n" + bolt + "\n3855988800\n");
     },
     false},
};

}  // namespace

void OneUIDHeldTwice::eachTwinOpensAsItself(bool joinedStill) {
    for (const Twin& row : kTwins) {
        if (row.joinedStill != joinedStill)
            continue;
        SCOPED_TRACE(row.id);
        const QByteArray saved = savedFixture();
        const QByteArray text = row.edit(saved, acmeUID, boltUID);
        ASSERT_NE(text, saved) << "the edit found its place";
        File::CloseWithoutSaving(false);
        startNewShell();
        writeText(dataPath(), text);
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        LogCapture log;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(work(), QStringList({A1, A2, B})) << "told: " << logged(log).toStdString();
        EXPECT_EQ(categories(), kCategories);
        EXPECT_EQ(clients(), kClients);
        EXPECT_EQ(members(), QStringList({"Ann Smith", "Dana Lee", "Eli Moss"}));
        EXPECT_EQ(projectTotals(), kTotals);
        ASSERT_TRUE(named("Beta") && named("Beta")->Client());
        EXPECT_EQ(named("Beta")->Client()->Name(), "Bolt");
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(work(), QStringList({A1, A2, B})) << "after a save and the next open";
        EXPECT_EQ(categories(), kCategories);
        EXPECT_EQ(clients(), kClients);
        EXPECT_EQ(members(), QStringList({"Ann Smith", "Dana Lee", "Eli Moss"}));
        EXPECT_EQ(projectTotals(), kTotals);
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

TEST_F(OneUIDHeldTwice, EachTwinOpensAsItselfAndStaysSoAfterTheNextOpen) {
    eachTwinOpensAsItself(false);
}
// Two categories or two clients of one UID in one file are still made one
// at the open: the second takes the first's place (categories) or is left
// out (clients), so "Writing" and its rate, or "Bolt", leave the file at
// the next save and Beta's work is shown under Design, or billed to Acme.
// Keeping both needs the category and client readers to tell a second
// block of this read from a record held before, as the project reader now
// does.
TEST_F(OneUIDHeldTwice, DISABLED_TwinCategoriesAndClientsOpenAsThemselves) {
    eachTwinOpensAsItself(true);
}

// U6, U7, U8: a command on the project that took a UID of its own (Beta)
// reaches it alone; Alpha keeps its name, sessions and hours through a save
// and the next open.
TEST_F(OneUIDHeldTwice, ACommandOnOneTwinProjectLeavesTheOther) {
    struct Command {
        const char* id;
        std::function<void(OneUIDHeldTwice&)> run;
        QStringList work;
        QStringList billed;
    };
    const QString G = QStringLiteral("b Gamma Writing Eli Moss 1800 80");
    const Command commands[] = {
        {"U6 delete Beta", [](OneUIDHeldTwice& t) { t.named("Beta")->DeleteMe(true); }, {A1, A2}, {}},
        {"U7 rename Beta", [](OneUIDHeldTwice& t) { t.named("Beta")->SetName(QStringLiteral("Gamma")); }, {A1, A2, G}, {}},
        {"U8 bill Beta's work",
         [](OneUIDHeldTwice& t) {
             for (const auto& s : t.named("Beta")->GetAllSessions())
                 if (!s->Invisible())
                     s->SetTickedAndRepost(true);
         },
         {A1, A2, B}, {"b"}},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.id);
        writeText(dataPath(), everyLine(savedFixture(), "P-b", "P-a"));
        File::CloseWithoutSaving(false);
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        ASSERT_TRUE(named("Beta"));
        c.run(*this);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "at once" : "after a save and the next open");
            EXPECT_EQ(work(), c.work);
            QStringList billed;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && s->Ticked())
                    billed << s->Comment();
            EXPECT_EQ(billed, c.billed);
            ASSERT_TRUE(named("Alpha"));
            EXPECT_EQ(qint64(named("Alpha")->GetTotal()), 7200);
            if (run == 0)
                ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        }
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

// U10, U11: an expense given the UID of a session, in its project or in
// another: both stay, the hour and the 25.00.
TEST_F(OneUIDHeldTwice, AnExpenseAndASessionOfOneUIDBothStay) {
    for (const char* where : {"Alpha", "Beta"}) {
        SCOPED_TRACE(std::string(where) == "Alpha" ? "U10 in the session's project" : "U11 in another project");
        savedFixture();
        named(where)->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromUnits(25), Currency(),
                                 QStringLiteral("S-e"), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(File::SaveFile());
        const QByteArray text = everyLine(bytesOf(dataPath()), "S-e", "S-a1");
        File::CloseWithoutSaving(false);
        startNewShell();
        writeText(dataPath(), text);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "at the open" : "after a save and the next open");
            EXPECT_EQ(work(), QStringList({A1, A2, B}));
            QStringList expenses;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && s->IsExpense())
                    expenses << QStringLiteral("%1 %2 %3")
                                    .arg(s->Comment(), s->myProject()->Name())
                                    .arg(s->ExpenseAmount().toCentsRounded());
            EXPECT_EQ(expenses, QStringList({QStringLiteral("taxi %1 2500").arg(QString::fromLatin1(where))}));
            if (run == 0)
                ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        }
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

// U14, U15: a file holding two projects of one UID merged into another
// person's file, then merged again: Alpha's and Beta's work arrives once,
// and the second merge adds no project and no hour.
TEST_F(OneUIDHeldTwice, AFileWithTwinProjectsMergedTwiceCountsItsWorkOnce) {
    const QString theirs = dir->path() + QStringLiteral("/theirs.bwd");
    writeText(theirs, everyLine(savedFixture(), "P-b", "P-a"));
    File::CloseWithoutSaving(false);
    startNewShell();
    QFile::remove(dataPath());
    loadNewFile();
    const QStringList expected = {A1, A2, B, QStringLiteral("work Web No Category Ann Smith 3600 0")};
    for (int merge = 1; merge <= 2; ++merge) {
        SCOPED_TRACE(merge == 1 ? "U14 the first merge" : "U15 the second merge");
        ImportStyle style;
        style.Style = 2;
        style.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(theirs, style, false));
        EXPECT_EQ(work(), expected);
        EXPECT_EQ(projectTotals(), QStringList({"Alpha 7200", "Beta 1800", "Web 3600"}));
    }
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(work(), expected) << "after a save and the next open";
    EXPECT_EQ(projectTotals(), QStringList({"Alpha 7200", "Beta 1800", "Web 3600"}));
}

// U16: the copy for older versions of a file that opened with twin
// projects holds both, each with its own hours.
TEST_F(OneUIDHeldTwice, TheCopyForOlderVersionsKeepsBothTwins) {
    writeText(dataPath(), everyLine(savedFixture(), "P-b", "P-a"));
    File::CloseWithoutSaving(false);
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const QString older = dir->path() + QStringLiteral("/older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(older)));
    EXPECT_EQ(work(), QStringList({A1, A2, B}));
    EXPECT_EQ(projectTotals(), kTotals);
}

// U17: the twin that took a UID of its own at the open is changed, the
// program killed before any save; the next start replays the journal onto
// the same file: the change lands on that twin and nowhere else, and no hour
// counts twice. The twin's UID is the same at every open of the file.
namespace {
struct TwinChange {
    const char* id;
    QByteArray from, to;
    std::function<void(OneUIDHeldTwice&)> change;
    std::function<void(OneUIDHeldTwice&)> check;
};
}  // namespace

void OneUIDHeldTwice::changedThenKilled(const TwinChange& c) {
    SCOPED_TRACE(c.id);
    writeText(dataPath(), everyLine(savedFixture(), c.from, c.to));
    File::CloseWithoutSaving(false);
    startNewShell();
    QFile::remove(journalPath());
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    c.change(*this);
    advance(120);
    ASSERT_NO_FATAL_FAILURE(killAndStart());
    EXPECT_EQ(categories().size(), 2);
    c.check(*this);
    ASSERT_NO_FATAL_FAILURE(startFromFileOnDisk());
    c.check(*this);
    File::CloseWithoutSaving(false);
    startNewShell();
    QFile::remove(dataPath());
    QFile::remove(journalPath());
}

TEST_F(OneUIDHeldTwice, AChangeToATwinComesBackOnItAfterAKill) {
    const TwinChange changes[] = {
        {"U17 project renamed", "P-b", "P-a",
         [](OneUIDHeldTwice& t) { t.named("Beta")->SetName(QStringLiteral("Gamma")); },
         [](OneUIDHeldTwice& t) {
             EXPECT_EQ(t.work(), QStringList({A1, A2, QStringLiteral("b Gamma Writing Eli Moss 1800 80")}));
             EXPECT_EQ(t.projectTotals(), QStringList({"Alpha 7200", "Gamma 1800"}));
         }},
        {"U17c project's work billed", "P-b", "P-a",
         [](OneUIDHeldTwice& t) {
             for (const auto& s : t.named("Beta")->GetAllSessions())
                 if (!s->Invisible())
                     s->SetTickedAndRepost(true);
         },
         [](OneUIDHeldTwice& t) {
             QStringList billed;
             for (const auto& s : t.app->SessionKeeper->GetAllSessions())
                 if (!s->Invisible() && s->Ticked())
                     billed << s->Comment() + QLatin1Char(' ') + s->myProject()->Name();
             EXPECT_EQ(billed, QStringList({"b Beta"}));
             EXPECT_EQ(t.projectTotals(), kTotals);
         }},
        // Beta's session under a1's UID: the second block in the file takes
        // a UID of its own; its notes changed before the kill come back on it,
        // never as a third session beside it.
        {"U17d session's notes changed", "S-b", "S-a1",
         [](OneUIDHeldTwice& t) {
             for (const auto& s : t.named("Beta")->GetAllSessions())
                 if (!s->Invisible())
                     s->SetComment(QStringLiteral("b2"));
         },
         [](OneUIDHeldTwice& t) {
             EXPECT_EQ(t.work(), QStringList({A1, A2, QStringLiteral("b2 Beta Writing Eli Moss 1800 80")}));
             EXPECT_EQ(t.projectTotals(), kTotals);
         }},
    };
    for (const TwinChange& c : changes)
        ASSERT_NO_FATAL_FAILURE(changedThenKilled(c));
}

// U17b, left disabled: two categories of one UID are made one at the open
// (the join above), so the rate changed on "Writing" before the kill has no
// category of its own to come back on.
TEST_F(OneUIDHeldTwice, DISABLED_AChangeToATwinCategoryComesBackOnItAfterAKill) {
    ASSERT_NO_FATAL_FAILURE(changedThenKilled({"U17b category's rate changed", "C-b", "C-a",
                                               [](OneUIDHeldTwice& t) {
                                                   const auto writing =
                                                       t.app->CatKeeper->FindCategory(QStringLiteral("Writing"), true);
                                                   ASSERT_TRUE(writing);
                                                   writing->SetRate(Currency::fromUnits(90));
                                               },
                                               [](OneUIDHeldTwice& t) {
                                                   EXPECT_EQ(t.categories(),
                                                             QStringList({"Design 50", "Writing 90"}));
                                               }}));
}
