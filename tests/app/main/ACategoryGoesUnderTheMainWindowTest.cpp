// The category of the main window's entry or timer goes while the window
// holds it: deleted here with another category to take its sessions, merged
// on twice, deleted by the paired phone, deleted or merged on the other
// computer. Done, Done and add more, Pause, Start and Stop afterwards bill the
// work under the category that stands for the gone one, the category menu
// says which before the user commits, and the saved file holds the same.
// Also: Start chosen from the menu on a typed entry whose project went.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"
#include "tests/support/QtPrinters.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/Stores.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/CatChanger_o.h"

namespace {

enum class Goes { ReplacedHere, MergedTwiceHere, DeletedByPhone, DeletedThere, MergedThere };

class ACategoryGoesUnderTheMainWindow : public EntryFields {
protected:
    void deliver() {
        for (int pass = 0; pass < 3; ++pass) {
            if (app->Dravik)
                app->Dravik->MyBroadcaster->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            if (w && w->CurrentSession())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // Design with its default General, and Dev, Ops and Misc beside it.
    void freshFile() {
        closeWindows();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        general = addCategory("General", 40);
        dev = addCategory("Dev", 80);
        ops = addCategory("Ops", 50);
        misc = addCategory("Misc", 30);
        design->SetDefaultCategory(general);
    }
    std::shared_ptr<Category> addCategory(const char* name, int rate) {
        auto c = Category::make(QString::fromLatin1(name), Currency::fromUnits(rate), 0, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    CatChanger_o* categoryMenu() { return w->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu")); }
    // The user picks the category in the window's category menu.
    void pick(const std::shared_ptr<Category>& cat) {
        auto* menu = categoryMenu();
        ASSERT_TRUE(menu);
        menu->Update();
        int row = -1;
        for (int i = 0; i < menu->count(); ++i)
            if (menu->CategoryAt(i) == cat)
                row = i;
        ASSERT_GE(row, 0) << "the menu offers " << cat->Name().toStdString();
        ASSERT_TRUE(menu->Choose(row));
        deliver();
    }
    // Dev goes in the way given.
    void devGoes(Goes how) {
        switch (how) {
        case Goes::ReplacedHere: ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, ops)); break;
        case Goes::MergedTwiceHere:
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, ops));
            deliver();
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(ops, misc));
            break;
        case Goes::DeletedByPhone: {
            app->Prefs->WinPrefsSyncWifi = true;
            const QByteArray when = PhoneMoment(60);
            ASSERT_NO_FATAL_FAILURE(
                PhonePass(*app, when, QByteArray(), "<o uid=\"" + dev->UID().toUtf8() + "\" date=\"" + when + "\"/>"));
            break;
        }
        case Goes::DeletedThere:
        case Goes::MergedThere: {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), true);
            row->AddDataPublic("guid", dev->UID());
            if (how == Goes::MergedThere)
                row->Successor = ops->UID();
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
            break;
        }
        }
        deliver();
    }
    std::vector<std::shared_ptr<Session>> added() {
        std::vector<std::shared_ptr<Session>> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                found.push_back(s);
        return found;
    }
    // "project|category|seconds" of that UID in the next reading of the saved
    // file; "gone" when the file lacks it.
    QString inTheSavedFile(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("gone");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               QString::number(s->GetTimeUnrounded());
    }

    std::shared_ptr<Category> general, dev, ops, misc;
};

// C1-C4, C11: ten minutes and notes typed on Design under Dev (picked in the
// menu); Dev goes before Done. The menu shows the category the entry will be
// billed under, and Done adds the entry there, in memory and in the file.
// Deleted on the other computer with nothing to take its sessions (no work
// there used it), the entry takes Design's default.
TEST_F(ACategoryGoesUnderTheMainWindow, ATypedEntrysCategoryGoesBeforeDone) {
    const struct {
        const char* name;
        Goes how;
        const char* category;
    } rows[] = {
        {"deleted here, Ops taking its sessions", Goes::ReplacedHere, "Ops"},
        {"merged into Ops, Ops then into Misc", Goes::MergedTwiceHere, "Misc"},
        {"deleted by the phone", Goes::DeletedByPhone, "No Category"},
        {"deleted on the other computer", Goes::DeletedThere, "General"},
        {"merged into Ops on the other computer", Goes::MergedThere, "Ops"},
    };
    const QString typedNotes = QStringLiteral("review & <b>\u00A0x");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        ASSERT_NO_FATAL_FAILURE(pick(dev));
        ASSERT_EQ(entry->TheCategory(), dev);
        entry->SetComment(typedNotes);
        entry->Update(false, false, std::nullopt, false);
        deliver();
        ASSERT_NO_FATAL_FAILURE(devGoes(r.how));
        EXPECT_EQ(categoryMenu()->CurrentSelection(), QString::fromLatin1(r.category))
            << "the menu before Done names the category the entry is billed under";

        w->bDone_ButtonPushed();
        deliver();
        const auto now = added();
        ASSERT_EQ(now.size(), 1u);
        const auto kept = now.front();
        EXPECT_EQ(kept->Comment(), typedNotes);
        ASSERT_TRUE(kept->TheCategory());
        EXPECT_TRUE(LiveRecord::IsLive(kept->TheCategory())) << kept->TheCategory()->Name().toStdString();
        EXPECT_EQ(kept->TheCategory()->Name(), QString::fromLatin1(r.category));
        EXPECT_EQ(inTheSavedFile(kept->UID), QStringLiteral("Design|") + QString::fromLatin1(r.category) +
                                                 QStringLiteral("|600"));
    }
}

// C12: as above, then Done and add more. The entry is added under the
// category standing for Dev; the next entry starts where it ended, with no
// length, under that same category, and the menu shows it.
TEST_F(ACategoryGoesUnderTheMainWindow, DoneAndAddMoreAfterTheCategoryWent) {
    const struct {
        const char* name;
        Goes how;
        const char* category;
    } rows[] = {
        {"merged into Ops, Ops then into Misc", Goes::MergedTwiceHere, "Misc"},
        {"deleted by the phone", Goes::DeletedByPhone, "No Category"},
        {"merged into Ops on the other computer", Goes::MergedThere, "Ops"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        ASSERT_NO_FATAL_FAILURE(pick(dev));
        ASSERT_NO_FATAL_FAILURE(devGoes(r.how));

        w->bDoneAddMore_ButtonPushed();
        deliver();
        const auto now = added();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now.front()->TheCategory()->Name(), QString::fromLatin1(r.category));
        const auto next = w->CurrentSession();
        ASSERT_TRUE(next);
        EXPECT_NE(next, now.front());
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        EXPECT_EQ(localText(next->TheDate()), QStringLiteral("2026-06-10 10:10:00 +02:00"));
        EXPECT_EQ(next->GetTimeUnrounded(), 0);
        ASSERT_TRUE(next->TheCategory());
        EXPECT_TRUE(LiveRecord::IsLive(next->TheCategory()));
        EXPECT_EQ(next->TheCategory()->Name(), QString::fromLatin1(r.category));
        EXPECT_EQ(categoryMenu()->CurrentSelection(), QString::fromLatin1(r.category));
        const QString uid = now.front()->UID;
        leaveEntry();
        EXPECT_EQ(inTheSavedFile(uid), QStringLiteral("Design|") + QString::fromLatin1(r.category) +
                                           QStringLiteral("|600"));
    }
}

// C7-C10: Design's timer runs under Dev from 10:00; at 10:05 Dev goes. The
// timer goes on under what stands for Dev; a pause right after, a start
// again and the stop at 10:10 keep the one session, ten minutes, there. On
// the other computer, deleted with nothing to take its sessions, Dev stays
// for the timer that copy never knew.
TEST_F(ACategoryGoesUnderTheMainWindow, ARunningTimersCategoryGoesThenPauseStartAndStop) {
    const struct {
        const char* name;
        Goes how;
        const char* category;
    } rows[] = {
        {"merged into Ops, Ops then into Misc", Goes::MergedTwiceHere, "Misc"},
        {"deleted by the phone", Goes::DeletedByPhone, "No Category"},
        {"deleted on the other computer", Goes::DeletedThere, "Dev"},
        {"merged into Ops on the other computer", Goes::MergedThere, "Ops"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The categories made before the timer starts, as a user's are: the
        // phone's deletion comes after their last change.
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:00:00 +02:00")));
        ASSERT_NO_FATAL_FAILURE(freshFile());
        design->SetDefaultCategory(dev);
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:05:00 +02:00", timer));
        deliver();
        ASSERT_EQ(timer->TheCategory(), dev);
        ASSERT_NO_FATAL_FAILURE(devGoes(r.how));
        EXPECT_TRUE(w->Running());
        EXPECT_EQ(timer->TheCategory()->Name(), QString::fromLatin1(r.category));
        EXPECT_EQ(categoryMenu()->CurrentSelection(), QString::fromLatin1(r.category));

        w->StartStop();
        deliver();
        EXPECT_TRUE(w->Paused());
        EXPECT_EQ(timer->TheCategory()->Name(), QString::fromLatin1(r.category)) << "after the pause";
        w->StartStop();
        deliver();
        EXPECT_TRUE(w->Running());
        EXPECT_EQ(w->CurrentSession(), timer);
        EXPECT_TRUE(timer->IsTiming());
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:10:00 +02:00")));
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        EXPECT_FALSE(w->Running() || w->Paused());
        const auto now = added();
        ASSERT_EQ(now.size(), 1u) << "one session for the one timer";
        EXPECT_EQ(now.front(), timer);
        ASSERT_TRUE(timer->TheCategory());
        EXPECT_TRUE(LiveRecord::IsLive(timer->TheCategory()));
        EXPECT_EQ(inTheSavedFile(timer->UID), QStringLiteral("Design|") + QString::fromLatin1(r.category) +
                                                  QStringLiteral("|600"));
    }
}

// C18: ten minutes and notes typed on Design; Design is deleted (here, on the
// other computer) before the user chooses Start from the Edit menu. Nothing
// times in the deleted project, and what was typed is not thrown away
// unasked: the user is told, as Done tells, and the entry stays in the area.
TEST_F(ACategoryGoesUnderTheMainWindow, StartChosenOnATypedEntryWhoseProjectWent) {
    const struct {
        const char* name;
        bool here;
    } rows[] = {
        {"deleted here", true},
        {"deleted on the other computer", false},
    };
    const QString typedNotes = QStringLiteral("call with the printer");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        auto gamma = std::make_shared<Project>(QStringLiteral("Gamma"), QString());
        app->ProjectKeeper->AddNewProject(gamma, true, false);
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        entry->SetComment(typedNotes);
        entry->Update(false, false, std::nullopt, false);
        deliver();
        const auto gone = design;
        if (r.here) {
            app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr);
        } else {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic("guid", gone->UID());
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        }
        deliver();
        ASSERT_TRUE(gone->Deleted());
        dialogs.asked.clear();
        w->EditStartPause_Action();
        deliver();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            EXPECT_FALSE(s && s->IsTiming() && s->myProject() == gone) << "a timer runs in the deleted project";
        EXPECT_EQ(dialogs.asked.size(), 1) << "the user is told why nothing started";
        ASSERT_TRUE(w->CurrentSession());
        EXPECT_EQ(w->CurrentSession()->Comment(), typedNotes) << "the typed entry was thrown away";
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        leaveEntry();
    }
}

}  // namespace
