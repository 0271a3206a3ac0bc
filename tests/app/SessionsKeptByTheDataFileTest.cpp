// Sessions saved in the data file and read by the next run of the program:
// the user's name their blocks carry, team members of one name, and sessions
// a holder edited after they were deleted.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/employee/cEmployee.h"

#include <QCoreApplication>

#include <functional>

namespace {
class SessionsKeptByTheDataFile : public LifeCycleFixture {
protected:
    // The user of this copy as the preferences name them.
    void beUser(const QString& user, const QString& initials) {
        app->Prefs->UserName = user;
        app->Prefs->UserInitials = initials;
        File::Init();
    }
    // The file saved, the program ended, and the next run of the same user
    // opening the file.
    void nextRunOf(const QString& user, const QString& initials) {
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        beUser(user, initials);
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes,
                                 Currency rate = Currency()) {
        return p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), rate, QString(), true, false, nullptr,
                             false, QString(), true, false);
    }
};
}  // namespace

TEST_F(SessionsKeptByTheDataFile, AUsersNameLikeTheFilesOwnLinesKeepsTheFileAndItsSessions) {
    // T3: the user's name and initials are lines of the file's header and of
    // every session's block as they are; one that begins like a comment line
    // or holds the line-end mark must not shift the lines after it
    // (categories so named are held by the categories' and clients' test).
    struct Row {
        const char* name;
        const char* initials;
    };
    const Row rows[] = {{"###Ann", "###"}, {"Ann ^r Smith", "A^r"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString user = QString::fromLatin1(r.name), initials = QString::fromLatin1(r.initials);
        beUser(user, initials);
        auto web = loadNewFile();
        const QString firstUID = add(web, 3600, QStringLiteral("first"), Currency::fromUnits(40))->UID;
        const QString secondUID = add(web, 1200, QStringLiteral("second"))->UID;
        ASSERT_NO_FATAL_FAILURE(nextRunOf(user, initials));
        EXPECT_FALSE(askedAbout(QStringLiteral("Opening a file that belongs"))) << "the file of its own user";
        const auto a = app->SessionKeeper->GetSession(firstUID);
        const auto b = app->SessionKeeper->GetSession(secondUID);
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(a->Comment(), QStringLiteral("first"));
        EXPECT_EQ(a->GetTimeUnrounded(), 3600);
        EXPECT_EQ(a->StoredRate(), Currency::fromUnits(40));
        EXPECT_EQ(b->Comment(), QStringLiteral("second"));
        EXPECT_EQ(b->GetTimeUnrounded(), 1200);
        ASSERT_TRUE(a->Employee());
        EXPECT_EQ(a->Employee()->GetName(), user);
        EXPECT_EQ(a->Employee()->Initials(), initials);
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

TEST_F(SessionsKeptByTheDataFile, TeamMembersOfOneNameKeepTheirOwnSessions) {
    // Two local team members both called Dana Lee, each with sessions of
    // their own (category twins are held by the records' round trip).
    auto web = loadNewFile();
    auto dana1 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto dana2 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana1));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana2));
    ASSERT_NE(dana1->UID, dana2->UID);
    const QString uid1 = dana1->UID, uid2 = dana2->UID;
    const struct {
        const char* notes;
        const QString& member;
    } rows[] = {{"first Dana", uid1}, {"second Dana", uid2}, {"first Dana again", uid1}};
    QStringList uids;
    for (const auto& r : rows) {
        const auto member = r.member == uid1 ? dana1 : dana2;
        uids << web->AddSession(Date::now(), 3600, QString::fromLatin1(r.notes), nullptr, Currency(), Currency(),
                                QString(), true, false, member, false, QString(), true, false)
                    ->UID;
    }
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].notes);
        const auto s = app->SessionKeeper->GetSession(uids[i]);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->Employee());
        EXPECT_EQ(s->Employee()->UID, rows[i].member);
    }
}

TEST_F(SessionsKeptByTheDataFile, EditsOfADeletedSessionDoNotBringItBack) {
    // A window or editor still holding a session that was deleted meanwhile
    // writes into it; the deletion stands in the file and the next run.
    struct Row {
        const char* row;
        std::function<void(Session&)> edit;
    };
    const Row rows[] = {
        {"notes", [](Session& s) { s.SetComment(QStringLiteral("typed after the delete")); }},
        {"duration", [](Session& s) { s.AdjustTime(600); }},
        {"ticked", [](Session& s) { s.SetTicked(true); }},
        {"start", [](Session& s) { s.AdjustDate(-3600); }},
        {"end", [](Session& s) { s.SetEndTime(s.TheDate()); }},
        {"timer started", [](Session& s) { s.StartTiming(false); }},
    };
    auto web = loadNewFile();
    app->Prefs->StopOthers = 0;
    QStringList uids;
    for (const Row& r : rows) {
        auto s = add(web, 1200, QString::fromLatin1(r.row));
        uids << s->UID;
        s->Delete(true, nullptr, true, false);
        r.edit(*s);
    }
    advance(60);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].row);
        EXPECT_FALSE(app->SessionKeeper->GetSession(uids[i]));
        EXPECT_TRUE(app->DeletedItems->HaveUID(uids[i]));
    }
    EXPECT_FALSE(visibleNotes().contains(QStringLiteral("typed after the delete")));
}
