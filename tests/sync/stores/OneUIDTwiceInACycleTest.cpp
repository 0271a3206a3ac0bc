// Rows of one UID arriving twice before the stores look at them (two pages of
// one download, the cloud and a phone at once), and a project of another
// copy whose name differs from one held here only in letter case: what the
// stores find by UID and name afterwards, and the hours and session counts
// they give.

#include "tests/sync/project/ProjectRowFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

// With the local sync database open and the signed-in member, as rows arrive.
class OneUIDTwiceInACycle : public ProjectCloudRow {
public:
    void SetUp() override {
        ProjectCloudRow::SetUp();
        app->Prefs->StopOthers = 0;
        dev = newCategory(QStringLiteral("Dev"), Currency::fromUnits(60));
        start = qint64(Utils::GetUnixTimeFromDate(Date::now())) - 7200;
    }

    std::shared_ptr<DataToFromSync> sessionRow(const QString& uid, const QString& projectUID,
                                               qint64 seconds, qint64 modifiedAfterStart = 0) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", projectUID);
        r->AddDataPublic("category_guid", dev->UID());
        r->AddDataPublic("employee_guid", QStringLiteral("42"));
        r->AddDataPublic("date", QString::number(start));
        r->AddDataPublic("duration", QString::number(seconds));
        r->AddDataPublic("last_modified", QString::number(start + modifiedAfterStart));
        r->AddDataPublic("notes", QStringLiteral("call"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("6000"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        return r;
    }
    std::shared_ptr<DataToFromSync> projectRow(const QString& uid, const QString& name,
                                               qint64 lastModified) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("name", name);
        r->AddDataPublic("last_modified", QString::number(lastModified));
        return r;
    }
    std::shared_ptr<DataToFromSync> deletionOf(const QString& kind, const QString& uid) {
        auto r = std::make_shared<DataToFromSync>(kind, true);
        r->AddDataPublic("guid", uid);
        return r;
    }
    // Posts every row on the controller's bus, then lets the stores take them.
    void arrive(const QList<std::shared_ptr<DataToFromSync>>& rows) {
        for (const auto& r : rows)
            app->Dravik->MyBroadcaster->Broadcast(QVariant::fromValue(r), nullptr, QString());
        flush();
    }
    int menuEntriesNamed(const QString& name) {
        QStringList menu;
        app->ProjectKeeper->GetMenu(menu);
        return int(std::count_if(menu.begin() + 1, menu.end(),
                                 [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; }));
    }
    int liveProjectsNamed(const QString& name) {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            n += (!p->Deleted() && p->Name().trimmed().compare(name, Qt::CaseInsensitive) == 0);
        return n;
    }

    std::shared_ptr<Category> dev;
    qint64 start = 0;
};

// D1, D3: a session row twice, a later change behind it, or its deletion
// behind it, all in one cycle: one session or none, counted once.
TEST_F(OneUIDTwiceInACycle, SessionRowsOfOneUIDLeaveOneSessionCountedOnce) {
    struct Case {
        const char* what;
        int secondSeconds;      // duration of the second row; -1: a deletion
        qint64 secondModified;  // its last change, seconds after the start
        bool held;
        double acmeSeconds;
        size_t devSessions;
    };
    const Case cases[] = {
        {"the same new row twice", 1800, 0, true, 1800, 1},
        {"the new row and a later change of it", 2400, 60, true, 2400, 1},
        {"the new row and its deletion", -1, 0, false, 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString uid = QStringLiteral("S-twice-%1").arg(++n);
        const auto before = app->SessionKeeper->GetSessionCount();
        const double acmeBefore = acme->GetTotal();
        const size_t devBefore = app->CatKeeper->GetSessionsWithThisCategory(dev).size();
        arrive({sessionRow(uid, acme->UID(), 1800),
                c.secondSeconds < 0 ? deletionOf(QStringLiteral("Session"), uid)
                                    : sessionRow(uid, acme->UID(), c.secondSeconds, c.secondModified)});
        const auto s = app->SessionKeeper->GetSession(uid);
        EXPECT_EQ(bool(s), c.held);
        EXPECT_EQ(app->SessionKeeper->GetSessionCount() - before, c.held ? 1 : 0);
        EXPECT_DOUBLE_EQ(acme->GetTotal() - acmeBefore, c.acmeSeconds);
        EXPECT_EQ(app->CatKeeper->GetSessionsWithThisCategory(dev).size() - devBefore, c.devSessions);
        int inAcme = 0;
        for (const auto& own : acme->GetAllSessions())
            inAcme += own && own->UID.compare(uid, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(inAcme, c.held ? 1 : 0) << "the project lists the session once";
    }
}

// D2: a new project's row twice, or with its deletion, in one cycle.
TEST_F(OneUIDTwiceInACycle, ProjectRowsOfOneUIDLeaveOneProjectAndOneMenuEntry) {
    const qint64 now = qint64(Utils::GetUnixTimeFromDate(Date::now()));
    const auto before = app->ProjectKeeper->GetNumberofProjects();

    arrive({projectRow("P-gamma", "Gamma", now), projectRow("P-gamma", "Gamma", now)});
    const auto gamma = app->ProjectKeeper->FindProjectByUID("p-GAMMA");
    ASSERT_TRUE(gamma);
    EXPECT_EQ(app->ProjectKeeper->FindProject("gamma"), gamma);
    EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects() - before, 1);
    EXPECT_EQ(liveProjectsNamed("Gamma"), 1);
    EXPECT_EQ(menuEntriesNamed("Gamma"), 1);

    arrive({projectRow("P-delta", "Delta", now), deletionOf(QStringLiteral("Project"), "P-delta")});
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID("P-delta"));
    EXPECT_FALSE(app->ProjectKeeper->FindProject("Delta"));
    EXPECT_EQ(menuEntriesNamed("Delta"), 0);
    EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects() - before, 1);
}

// B4, B5, D2: another copy's project whose name is a held project's in other
// letter case (or with blanks around it) arrives, twice in one cycle: one
// project stays, holding the held project's hours, found by either name and
// by both UIDs, and a session row of the merged-away UID lands in it.
TEST_F(OneUIDTwiceInACycle, ACaseTwinFromTheOtherCopyLeavesOneProjectWithAllTheHours) {
    struct Case {
        const char* what;
        const char* incoming;
        qint64 incomingAfterHeld;  // seconds between the two projects' last changes
        bool lateRowForHeld;       // the late session names the held UID, else the incoming one
    };
    const Case cases[] = {
        {"other letter case, incoming changed later", "design", 600, true},
        {"blanks around it, incoming changed later", "  DESIGN ", 600, true},
        {"other letter case, held changed later", "design", -600, false},
        {"blanks around it, held changed later", "  DESIGN ", -600, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString heldName = QStringLiteral("Design%1").arg(++n);
        const QString incomingName = QString::fromUtf8(c.incoming).replace("DESIGN", "DESIGN" + QString::number(n))
                                         .replace("design", "design" + QString::number(n));
        auto held = newProject(heldName);
        const QString heldUID = held->UID();
        newSession(held, 7200, "two hours", dev);
        flush();
        const qint64 newer = qint64(Utils::GetUnixTimeFromDate(held->GetLastModified())) + c.incomingAfterHeld;
        const QString inUID = QStringLiteral("P-twin-%1").arg(n);
        arrive({projectRow(inUID, incomingName, newer), projectRow(inUID, incomingName, newer)});

        EXPECT_EQ(liveProjectsNamed(heldName), 1);
        const auto survivor = app->ProjectKeeper->FindProject(heldName.toUpper());
        ASSERT_TRUE(survivor);
        EXPECT_EQ(menuEntriesNamed(survivor->Name()), 1);
        EXPECT_DOUBLE_EQ(survivor->GetTotal(), 7200) << "the held project's two hours, once";
        const auto viaHeld = app->ProjectKeeper->FindProjectByUID(heldUID)
                                 ? app->ProjectKeeper->FindProjectByUID(heldUID)
                                 : app->ProjectKeeper->FindReplacementProject(heldUID);
        const auto viaIncoming = app->ProjectKeeper->FindProjectByUID(inUID)
                                     ? app->ProjectKeeper->FindProjectByUID(inUID)
                                     : app->ProjectKeeper->FindReplacementProject(inUID);
        EXPECT_EQ(viaHeld, survivor);
        EXPECT_EQ(viaIncoming, survivor);

        // A session booked to the project that gave way, before its copy heard.
        const QString late = QStringLiteral("S-late-%1").arg(n);
        arrive({sessionRow(late, c.lateRowForHeld ? heldUID : inUID, 1800)});
        const auto s = app->SessionKeeper->GetSession(late);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject(), survivor);
        EXPECT_DOUBLE_EQ(survivor->GetTotal(), 9000);
        EXPECT_DOUBLE_EQ(app->ProjectKeeper->GetNoProject()->GetTotal(), 0);
    }
}

// A1, A2, B4: two team projects of one name in other letter case both stay;
// the one changed less recently takes the member's initials, and deleting
// it afterwards leaves the other's menu entry, name lookups and hours alone.
TEST_F(OneUIDTwiceInACycle, SharedCaseTwinsBothStayAndDeletingOneLeavesTheOther) {
    struct Case {
        const char* what;
        qint64 incomingAfterHeld;  // seconds; the incoming project's last change
        bool heldRenamed;
    };
    const Case cases[] = {
        {"held changed later: the incoming one is renamed", -600, false},
        {"incoming changed later: the held one is renamed", 600, true},
        {"both in one second: the held one is renamed", 0, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Web%1").arg(++n);
        auto held = newProject(name);
        held->SetGroup_id(7);
        newSession(held, 3600, "held hour", dev);
        flush();
        const qint64 heldModified = qint64(Utils::GetUnixTimeFromDate(held->GetLastModified()));
        const QString inUID = QStringLiteral("P-team-%1").arg(n);
        auto r = projectRow(inUID, name.toLower(), heldModified + c.incomingAfterHeld);
        r->AddDataPublic("zgroup_id", QStringLiteral("7"));
        arrive({r});

        const auto incoming = app->ProjectKeeper->FindProjectByUID(inUID);
        ASSERT_TRUE(incoming);
        ASSERT_EQ(app->ProjectKeeper->FindProjectByUID(held->UID()), held);
        const auto renamed = c.heldRenamed ? held : incoming;
        const auto other = c.heldRenamed ? incoming : held;
        const QString otherName = c.heldRenamed ? name.toLower() : name;
        EXPECT_EQ(renamed->Name(), (c.heldRenamed ? name : name.toLower()) + "AS");
        EXPECT_EQ(other->Name(), otherName);
        EXPECT_EQ(menuEntriesNamed(renamed->Name()), 1);
        EXPECT_EQ(menuEntriesNamed(otherName), 1);
        EXPECT_EQ(app->ProjectKeeper->FindProject(name.toUpper()), other);

        // The renamed one deleted here: the other keeps everything.
        app->ProjectKeeper->Delete(renamed, std::nullopt, true, nullptr);
        flush();
        EXPECT_EQ(menuEntriesNamed(otherName), 1);
        EXPECT_EQ(menuEntriesNamed(renamed->Name()), 0);
        EXPECT_EQ(app->ProjectKeeper->FindProject(name), other);
        EXPECT_DOUBLE_EQ(other->GetTotal(), c.heldRenamed ? 0 : 3600);
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(renamed->UID()), nullptr);
    }
}

// C2, C4, B3: the other copy deletes a project: its sessions leave the
// category's count, the project count falls by one, the rest stay.
TEST_F(OneUIDTwiceInACycle, AProjectDeletedThereLeavesTheCountsOfTheRest) {
    auto a = newProject(QStringLiteral("Alpha"));
    auto b = newProject(QStringLiteral("Beta"));
    QList<std::shared_ptr<DataToFromSync>> rows;
    for (int i = 0; i < 3; ++i)
        rows << deletionOf(QStringLiteral("Session"), newSession(a, 600, "a", dev)->UID);
    newSession(b, 900, "b", dev);
    newSession(b, 2700, "b", dev);
    flush();
    ASSERT_EQ(app->CatKeeper->GetSessionsWithThisCategory(dev).size(), 5u);
    const auto projects = app->ProjectKeeper->GetNumberofProjects();
    const QString aUID = a->UID();

    // The other copy deleted the project with its sessions; the project's
    // deletion comes twice, from a download's two pages.
    rows << deletionOf(QStringLiteral("Project"), aUID) << deletionOf(QStringLiteral("Project"), aUID);
    arrive(rows);
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(aUID));
    EXPECT_FALSE(app->ProjectKeeper->FindProject("alpha"));
    EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), projects - 1);
    EXPECT_EQ(app->CatKeeper->GetSessionsWithThisCategory(dev).size(), 2u);
    EXPECT_DOUBLE_EQ(b->GetTotal(), 3600);
    EXPECT_EQ(menuEntriesNamed("Alpha"), 0);
    EXPECT_EQ(menuEntriesNamed("Beta"), 1);
}
