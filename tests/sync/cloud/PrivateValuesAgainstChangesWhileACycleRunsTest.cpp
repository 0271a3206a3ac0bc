// A project's or category's private values (archived, favourite, menu
// divider) changed on one computer while the other changed the record's row.
// The change made here is made while a cycle runs and waits in the outbound
// queue; the other computer's arrives in that cycle, or in a failed cycle
// before it. Both changes must stand, here and in the local sync database.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/support/WaitUntil.h"

#include <QFile>

#include <functional>

namespace {

class PrivateValuesAgainstChangesWhileACycleRuns : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        // The helper applies the SQL it is given, as a pull writes rows, says
        // it ran, waits while the test holds it, then prints its output and
        // exits with its status.
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "if [ -f \"$d/sql\" ]; then sqlite3 '%1' < \"$d/sql\" || exit 3; rm \"$d/sql\"; fi\n"
                               "touch \"$d/ran\"\n"
                               "while [ -f \"$d/hold\" ]; do sleep 0.05; done\n"
                               "cat \"$d/out\"\n"
                               "exit \"$(cat \"$d/status\")\"\n")
                    .arg(path)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // One whole cycle whose helper writes `sql` (none when empty) and then
    // succeeds or fails; `meanwhile` runs here while the helper is held.
    void runCycle(const QString& sql, bool succeeds, const std::function<void()>& meanwhile = {}) {
        QFile::remove(helperDir.filePath("ran"));
        if (!sql.isEmpty())
            put("sql", sql.toUtf8());
        if (succeeds)
            helperSays("BWSYNCOK\n");
        else
            helperSays("Dravik Error: 200 the server went away\n", 1);
        if (meanwhile)
            put("hold", QByteArray());
        dravik->SyncNow();
        ASSERT_TRUE(dravik->SyncThreadRunning());
        if (meanwhile) {
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(helperDir.filePath("ran")); }, 20000));
            meanwhile();
            QFile::remove(helperDir.filePath("hold"));
        }
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000)) << newWarnings().toStdString();
        ASSERT_EQ(dravik->LastSyncFailed, !succeeds);
        flush();
    }
    QString privateValue(const QString& guid, const QString& name) {
        return peek->one(QStringLiteral("SELECT prop_value FROM private_data WHERE guid = '%1' AND prop_name = '%2'")
                             .arg(guid, name));
    }
};

// C32: a private value changed here while the other computer renamed the
// project; C33: the other computer's private value beside a rename here.
TEST_F(PrivateValuesAgainstChangesWhileACycleRuns, BothChangesStand) {
    const auto rename = [](const QString& uid, const QString& name) {
        return QStringLiteral("UPDATE project SET name = '%1', last_modified = last_modified + 60 WHERE guid = '%2';")
            .arg(name, uid);
    };
    const auto setPrivate = [](const QString& uid, const char* prop, const char* value) {
        return QStringLiteral("UPDATE private_data SET prop_value = '%1' WHERE guid = '%2' AND prop_name = '%3';")
            .arg(QString::fromLatin1(value), uid, QString::fromLatin1(prop));
    };
    const struct {
        const char* name;
        bool failedFirst;  // the other computer's change came in a failed cycle
        std::function<QString(const QString& uid, const QString& after)> there;
        std::function<void(Project&, const QString& after)> here;
        const char* prop;      // the private value one side changes
        const char* propNow;   // its value afterwards, here and in the database
    } cases[] = {
        {"archived here, renamed there behind a failed cycle", true, rename,
         [](Project& p, const QString&) { p.SetArchived(true); }, "archived", "1"},
        {"no favourite here, renamed there behind a failed cycle", true, rename,
         [](Project& p, const QString&) { p.SetMenuFavorite(false); }, "favorite", "0"},
        {"archived here, renamed there in a good cycle", false, rename,
         [](Project& p, const QString&) { p.SetArchived(true); }, "archived", "1"},
        {"renamed here, archived there behind a failed cycle", true,
         [&](const QString& uid, const QString&) { return setPrivate(uid, "archived", "1"); },
         [](Project& p, const QString& after) { p.SetName(after); }, "archived", "1"},
        {"renamed here, no favourite there behind a failed cycle", true,
         [&](const QString& uid, const QString&) { return setPrivate(uid, "favorite", "0"); },
         [](Project& p, const QString& after) { p.SetName(after); }, "favorite", "0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString before = QStringLiteral("Before %1").arg(n), after = QStringLiteral("After %1").arg(n);
        auto p = newProject(before);
        ASSERT_NO_FATAL_FAILURE(written());
        const QString uid = p->UID();
        ASSERT_FALSE(p->Archived());
        ASSERT_TRUE(p->MenuFavorite());
        ASSERT_NE(privateValue(uid, QString::fromLatin1(c.prop)), QString::fromLatin1(c.propNow));
        const QString there = c.there(uid, after);
        if (c.failedFirst)
            ASSERT_NO_FATAL_FAILURE(runCycle(there, false));
        ASSERT_NO_FATAL_FAILURE(runCycle(c.failedFirst ? QString() : there, true, [&] {
            advance(120);
            c.here(*p, after);
            flush();
        }));
        EXPECT_EQ(p->Name(), after);
        const QString prop = QString::fromLatin1(c.prop);
        EXPECT_EQ(prop == QLatin1String("archived") ? p->Archived() : !p->MenuFavorite(), true)
            << prop.toStdString() << " as one side changed it";
        ASSERT_NO_FATAL_FAILURE(written());
        EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM project WHERE guid = '%1'").arg(uid)), after);
        EXPECT_EQ(privateValue(uid, prop), QString::fromLatin1(c.propNow)) << "what the other computer gets";
    }
}

// C32, C33 for a category: its divider in the menus against a rename.
TEST_F(PrivateValuesAgainstChangesWhileACycleRuns, BothChangesStandForACategory) {
    for (const bool dividerHere : {true, false}) {
        SCOPED_TRACE(dividerHere ? "divider here, renamed there" : "renamed here, divider there");
        const QString before = dividerHere ? QStringLiteral("Cat A") : QStringLiteral("Cat B");
        const QString after = before + QStringLiteral(" renamed");
        auto c = newCategory(before, Currency::fromUnits(50));
        ASSERT_NO_FATAL_FAILURE(written());
        const QString uid = c->UID();
        ASSERT_FALSE(c->DividerFollows());
        const QString there =
            dividerHere
                ? QStringLiteral("UPDATE category SET name = '%1', last_modified = last_modified + 60 WHERE guid = "
                                 "'%2';")
                      .arg(after, uid)
                : QStringLiteral("UPDATE private_data SET prop_value = '1' WHERE guid = '%1' AND prop_name = "
                                 "'divider_follows';")
                      .arg(uid);
        ASSERT_NO_FATAL_FAILURE(runCycle(there, false));
        ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true, [&] {
            advance(120);
            if (dividerHere)
                c->SetDividerFollows(true);
            else
                c->SetName(after);
            flush();
        }));
        EXPECT_EQ(c->Name(), after);
        EXPECT_TRUE(c->DividerFollows());
        ASSERT_NO_FATAL_FAILURE(written());
        EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM category WHERE guid = '%1'").arg(uid)), after);
        EXPECT_EQ(privateValue(uid, QStringLiteral("divider_follows")), "1") << "what the other computer gets";
    }
}

// C34: no failed cycle. The project renamed here and written, its row kept
// as last synced until a good cycle; the other computer changes its notes;
// while that cycle runs the project is archived here.
TEST_F(PrivateValuesAgainstChangesWhileACycleRuns, APrivateValueBesideAChangeWrittenHereBefore) {
    auto p = newProject(QStringLiteral("Before"));
    ASSERT_NO_FATAL_FAILURE(written());
    const QString uid = p->UID();
    advance(60);
    p->SetName(QStringLiteral("Renamed here"));
    ASSERT_NO_FATAL_FAILURE(written());
    ASSERT_NO_FATAL_FAILURE(runCycle(
        QStringLiteral("UPDATE project SET notes = 'noted there', last_modified = last_modified + 60 WHERE guid = "
                       "'%1';")
            .arg(uid),
        true, [&] {
            advance(120);
            p->SetArchived(true);
            flush();
        }));
    EXPECT_EQ(p->Name(), "Renamed here");
    EXPECT_EQ(p->Notes(), "noted there");
    EXPECT_TRUE(p->Archived()) << "archived here while the cycle ran, undone";
    ASSERT_NO_FATAL_FAILURE(written());
    EXPECT_EQ(peek->one(QStringLiteral("SELECT name || '|' || notes FROM project WHERE guid = '%1'").arg(uid)),
              "Renamed here|noted there");
    EXPECT_EQ(privateValue(uid, QStringLiteral("archived")), "1") << "what the other computer gets";
}

}  // namespace
