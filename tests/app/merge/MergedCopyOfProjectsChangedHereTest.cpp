// The user's own older copy of the data file (a backup, or the file of the
// other computer before it heard the news) is merged in after a project of
// it was deleted, merged into another or renamed here. What was done here is
// the later word: the project does not come back beside its successor, its
// sessions stand once, where they are now, and so after a save and a new
// start.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

#include <QFile>

namespace {

class MergedCopyOfProjectsChangedHere : public OtherPersonsFilesFixture {
protected:
    // "name: notes, notes" for every project left (No Project aside),
    // sorted by name.
    QStringList projectsAndNotes() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects(std::nullopt)) {
            if (!p || p->Deleted() || p->Name() == QLatin1String("No Project"))
                continue;
            QStringList notes;
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible() && !s->Deleted())
                    notes << s->Comment();
            notes.sort();
            out << p->Name() + QStringLiteral(": ") + notes.join(QStringLiteral(", "));
        }
        out.sort();
        return out;
    }
    int sessionsNoted(const QString& notes) const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && !s->Deleted() && s->Comment() == notes;
        return n;
    }
};

}  // namespace

// D1 and D2 for projects (added after reading the tests): Web holds "work",
// Old holds "old work" (30 min); the copy is taken, ten minutes pass, Old is
// changed here and the copy merged in.
TEST_F(MergedCopyOfProjectsChangedHere, WhatWasDoneHereStands) {
    const struct {
        const char* what;
        void (*change)(ProjectKeeper_o&, const std::shared_ptr<Project>& web, const std::shared_ptr<Project>& old);
        QStringList after;
    } rows[] = {
        {"deleted", [](ProjectKeeper_o& k, auto&, auto& old) { k.Delete(old); }, {"Web: work"}},
        {"merged into Web", [](ProjectKeeper_o& k, auto& web, auto& old) { k.MergeProjects(web, old); },
         {"Web: old work, work"}},
        {"renamed", [](ProjectKeeper_o& k, auto&, auto& old) { k.RenameProject(old, QStringLiteral("Older")); },
         {"Older: old work", "Web: work"}},
        {"renamed in letter case",
         [](ProjectKeeper_o& k, auto&, auto& old) { k.RenameProject(old, QStringLiteral("OLD")); },
         {"OLD: old work", "Web: work"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        startNewShell();
        auto web = loadNewFile();
        auto old = std::make_shared<Project>(QStringLiteral("Old"), QString());
        app->ProjectKeeper->AddNewProject(old, true, false);
        addSession(old, 1800, QStringLiteral("old work"));
        ASSERT_TRUE(File::SaveFile());
        const QString copy = dir->path() + QStringLiteral("/Work copy.bwd");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(dataPath(), copy));
        advance(600);
        row.change(*app->ProjectKeeper, web, old);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_EQ(projectsAndNotes(), row.after) << "before the merge";

        merge(copy);
        checkNowAndAfterAReopen(dataPath(), [&] {
            EXPECT_EQ(projectsAndNotes(), row.after);
            EXPECT_EQ(sessionsNoted(QStringLiteral("old work")), row.what == std::string("deleted") ? 0 : 1);
        });
    }
}

// D1 beside it: the copy was changed after the project's deletion here (its
// session's notes, or the project's own name, on the other computer). That
// change is the later word: the project comes back (with its session when
// that is what changed), and so after a save and a new start.
TEST_F(MergedCopyOfProjectsChangedHere, ACopyChangedAfterTheDeletionBringsItsProjectBack) {
    const struct {
        const char* what;
        void (*change)(ProjectKeeper_o&, const std::shared_ptr<Project>& old, const std::shared_ptr<Session>& s);
        QStringList after;
    } rows[] = {
        {"its session's notes",
         [](ProjectKeeper_o&, auto&, auto& s) { s->SetComment(QStringLiteral("old work, changed after")); },
         {"Old: old work, changed after", "Web: work"}},
        {"the project's name",
         [](ProjectKeeper_o& k, auto& old, auto&) { k.RenameProject(old, QStringLiteral("Old, renamed after")); },
         // Its session, deleted here and not changed since, stays deleted.
         {"Old, renamed after: ", "Web: work"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        startNewShell();
        loadNewFile();
        auto old = std::make_shared<Project>(QStringLiteral("Old"), QString());
        app->ProjectKeeper->AddNewProject(old, true, false);
        addSession(old, 1800, QStringLiteral("old work"));
        ASSERT_TRUE(File::SaveFile());
        const QString work = dataPath();
        const QString copy = dir->path() + QStringLiteral("/Work changed later.bwd");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(work, copy));
        advance(600);
        app->ProjectKeeper->Delete(old);
        ASSERT_TRUE(File::SaveFile());

        // The copy, changed ten minutes after the deletion.
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy)));
        advance(1200);
        auto theirs = app->ProjectKeeper->FindProject(QStringLiteral("Old"), true);
        ASSERT_TRUE(theirs);
        row.change(*app->ProjectKeeper, theirs, sessionNoted(QStringLiteral("old work")));
        ASSERT_NO_FATAL_FAILURE(saveAndStartOn(work));
        ASSERT_EQ(projectsAndNotes(), QStringList{QStringLiteral("Web: work")});

        merge(copy);
        checkNowAndAfterAReopen(work, [&] { EXPECT_EQ(projectsAndNotes(), row.after); });
    }
}

// The same kind beside it (added after the mend): a category deleted here
// into "No Category", and a client deleted here, come in again from the
// user's older copy that still holds them.
TEST_F(MergedCopyOfProjectsChangedHere, ACategoryOrClientDeletedHereStaysDeleted) {
    startNewShell();
    auto web = loadNewFile();
    auto retired = Category::make(QStringLiteral("Retired"), Currency::fromUnits(70), 0x445566, QStringLiteral("C-RET"));
    app->CatKeeper->AddNewCategory(retired, true);
    auto client = std::make_shared<Client>(QStringLiteral("Gone Ltd"));
    app->ClientKeeper->AddClient(client);
    ASSERT_TRUE(File::SaveFile());
    const QString copy = dir->path() + QStringLiteral("/Work copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), copy));
    advance(600);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(retired, app->CatKeeper->GetNoCategory()));
    app->ClientKeeper->Delete(client);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_FALSE(app->CatKeeper->FindCategory(QStringLiteral("Retired"), true));

    merge(copy);
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_FALSE(app->CatKeeper->FindCategory(QStringLiteral("Retired"), true));
        bool clientBack = false;
        for (const auto& c : app->ClientKeeper->GetAll())
            clientBack = clientBack || (c && !c->Deleted && c->Name() == QLatin1String("Gone Ltd"));
        EXPECT_FALSE(clientBack);
    });
}

// Beside it: "Retired" was deleted here into "Kept" (its work moved there);
// the other computer's copy, which still has "Retired", added a session in
// it afterwards. The merge brings that session into "Kept" and "Retired"
// stays gone.
TEST_F(MergedCopyOfProjectsChangedHere, WorkOfACategoryMergedAwayHereGoesWhereItsWorkWent) {
    startNewShell();
    auto web = loadNewFile();
    auto retired = Category::make(QStringLiteral("Retired"), Currency::fromUnits(70), 0x445566, QStringLiteral("C-RET"));
    auto kept = Category::make(QStringLiteral("Kept"), Currency::fromUnits(70), 0x665544, QStringLiteral("C-KEPT"));
    app->CatKeeper->AddNewCategory(retired, true);
    app->CatKeeper->AddNewCategory(kept, true);
    web->AddSession(Date::now(), 1800, QStringLiteral("retired work"), retired, Currency(), Currency(), QString(),
                    true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(File::SaveFile());
    const QString work = dataPath();
    const QString copy = dir->path() + QStringLiteral("/Other computer.bwd");
    ASSERT_TRUE(QFile::copy(work, copy));
    advance(600);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(retired, kept));
    ASSERT_TRUE(File::SaveFile());

    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy)));
    advance(600);
    auto theirs = app->CatKeeper->FindCategory(QStringLiteral("Retired"), true);
    ASSERT_TRUE(theirs);
    app->ProjectKeeper->FindProject(QStringLiteral("Web"), true)
        ->AddSession(Date::now(), 900, QStringLiteral("added there"), theirs, Currency(), Currency(), QString(), true,
                     false, nullptr, false, QString(), true, false);
    ASSERT_NO_FATAL_FAILURE(saveAndStartOn(work));

    merge(copy);
    checkNowAndAfterAReopen(work, [&] {
        EXPECT_FALSE(app->CatKeeper->FindCategory(QStringLiteral("Retired"), true));
        for (const char* notes : {"retired work", "added there"}) {
            const auto s = sessionNoted(QString::fromLatin1(notes));
            ASSERT_TRUE(s) << notes;
            EXPECT_EQ(s->TheCategory()->Name().toStdString(), "Kept") << notes;
        }
    });
}
