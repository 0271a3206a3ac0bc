// "Import project names & categories only" takes what the user does not have
// yet and leaves what the user has as it is. A team leader's file often holds
// the very categories the user once took from it (the same UIDs): merged
// again after the leader changed a rate or a name, the user's own category,
// and so the amount of every session the user booked under it, must not
// change.
#include "tests/app/journal/JournalFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QCheckBox>

namespace {

const QString kSharedUID = QStringLiteral("C-5f3e1c2a-leaders-design");

class MergingNamesOnly : public JournalFixture {
protected:
    void TearDown() override {
        delete win.data();
        JournalFixture::TearDown();
    }
    // The leader's data file: category kSharedUID as she has it now, changed
    // in June, and a project "Leader Site" new to the user.
    QString leadersFile(const QString& categoryName, Currency rate) {
        const QString path = dir->path() + QStringLiteral("/Leader.bwd");
        app->Prefs->UserName = QStringLiteral("Lea Grant");
        app->Prefs->UserInitials = QStringLiteral("LG");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Leader Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        auto cat = Category::make(categoryName, rate, 0x336699, kSharedUID);
        app->CatKeeper->AddNewCategory(cat, true);
        app->AfterDataCreated();
        cat->SetLastModified(Date::fromLocalFields(2026, 6, 1, 12));
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    QPointer<MergeWin> win;
};

// E33-R8-A1 (added after the first cases ran, from reading how a merge reads
// categories): the user's category of the leader's UID at $100 an hour, one
// hour booked under it; the leader's file has it at another rate or name.
TEST_F(MergingNamesOnly, AHeldCategoryKeepsItsRateAndNameAndItsSessionsTheirAmount) {
    const struct {
        const char* what;
        const char* leadersName;
        int leadersRate;
    } rows[] = {
        {"a higher rate", "Design", 150},
        {"a lower rate", "Design", 40},
        {"another name", "Design & Build", 100},
        {"another name and rate", "design", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString leader = leadersFile(QString::fromUtf8(row.leadersName), Currency::fromUnits(row.leadersRate));
        auto web = loadNewFile();
        auto mine = Category::make(QStringLiteral("Design"), Currency::fromUnits(100), 0x993366, kSharedUID);
        app->CatKeeper->AddNewCategory(mine, true);
        mine->SetLastModified(Date::fromLocalFields(2026, 1, 5, 12));
        auto booked = addSession(web, 3600, QStringLiteral("booked"));
        booked->SetTheCategory(mine);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_EQ(booked->GetMoney(true, true), Currency::fromUnits(100));

        win = MergeWin::ShowShared();
        win->DragBox->ReceiveFolder(FolderItem(leader));
        win->NoSessions->setChecked(true);
        win->MergeBut_Action();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Leader Site"), true)) << "the new project came";

        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "saved and opened again" : "at once");
            if (reopened) {
                delete win.data();
                ASSERT_TRUE(File::SaveFile());
                startNewShell();
                ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            }
            const auto held = app->CatKeeper->FindCategoryByUID(kSharedUID);
            ASSERT_TRUE(held);
            EXPECT_EQ(held->Name().toStdString(), "Design");
            EXPECT_EQ(held->Rate(), Currency::fromUnits(100));
            const auto s = sessionNoted(QStringLiteral("booked"));
            ASSERT_TRUE(s);
            EXPECT_EQ(s->TheCategory(), held);
            EXPECT_EQ(s->GetMoney(true, true), Currency::fromUnits(100));
        }
        startNewShell();
        QFile::remove(leader);
        QFile::remove(dataPath());
        QFile::remove(journalPath());
    }
}

}  // namespace
