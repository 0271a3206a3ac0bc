// The records the main window holds while it times or while an entry is typed
// in it, changed under it: the timer's project merged (once or twice) or
// deleted, the timer's category deleted, a twin project of the same name put
// before the window, the project of a typed entry merged or deleted before
// Done. The timed or typed work ends where the change put it, never in a
// record that is gone, in memory and in the saved file; an entry whose
// project was deleted waits in the window for the user to choose one.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"
#include "tests/support/QtPrinters.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/Stores.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/MainDurationEditing.h"

namespace {

class TheRecordsOfARunningTimerGo : public EntryFields {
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
    std::shared_ptr<Project> addProject(const char* name) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    // A paired phone's pass that deletes the project.
    void phoneDeletes(const std::shared_ptr<Project>& project) {
        app->Prefs->WinPrefsSyncWifi = true;
        const QByteArray when = PhoneMoment(60);
        ASSERT_NO_FATAL_FAILURE(
            PhonePass(*app, when, QByteArray(), "<o uid=\"" + project->UID().toUtf8() + "\" date=\"" + when + "\"/>"));
    }
    void reopenWithDesign() {
        closeWindows();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    }
};

// C4, C12: the window times Design's timer from 10:00; at 10:05 Design is
// merged into Beta (and Beta on into Gamma), or deleted. A merged timer goes
// on in the project that kept it, the window names that project, its stop at
// 10:10 keeps the ten minutes there, and the next entry is made there. A
// deleted timer goes with its project and the window waits on a project that
// is still there.
TEST_F(TheRecordsOfARunningTimerGo, TheTimersProjectMergedOrDeletedWhileItRuns) {
    enum How { IntoBeta, IntoBetaThenGamma, DeletedHere };
    const struct {
        const char* name;
        How how;
        bool running;        // the window after the change
        const char* project;  // the window's project after the change; "" any live one but Design
        const char* saved;    // the timer in the saved file after the stop at 10:10
    } rows[] = {
        {"merged into Beta", IntoBeta, true, "Beta", "Beta|No Category|600"},
        {"merged into Beta, then Beta into Gamma", IntoBetaThenGamma, true, "Gamma", "Gamma|No Category|600"},
        {"deleted here", DeletedHere, false, "", "gone"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto beta = addProject("Beta");
        auto gamma = addProject("Gamma");
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:05:00 +02:00", timer));
        deliver();
        const auto gone = design;
        switch (r.how) {
        case IntoBeta: app->ProjectKeeper->MergeProjects(beta, gone); break;
        case IntoBetaThenGamma:
            app->ProjectKeeper->MergeProjects(beta, gone);
            deliver();
            app->ProjectKeeper->MergeProjects(gamma, beta);
            break;
        case DeletedHere: app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr); break;
        }
        deliver();
        EXPECT_EQ(w->Running(), r.running);
        ASSERT_TRUE(w->CurrentProject);
        EXPECT_TRUE(waitUntil([&] { return LiveRecord::IsLive(w->CurrentProject); }, 2000))
            << "the window stands on a project that is there";
        if (*r.project)
            EXPECT_EQ(w->CurrentProject->Name(), QString::fromLatin1(r.project));
        else
            EXPECT_NE(w->CurrentProject, gone);
        if (r.running) {
            EXPECT_EQ(w->CurrentSession(), timer);
            EXPECT_TRUE(timer->IsTiming());
            EXPECT_EQ(timer->myProject() ? timer->myProject()->Name() : QString(), QString::fromLatin1(r.project));
            EXPECT_EQ(w->GetTitle(), QString::fromLatin1(r.project) + QStringLiteral(" ...TIMING..."));
        }

        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:10:00 +02:00")));
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        EXPECT_FALSE(timer->IsTiming() && !timer->Deleted());
        ASSERT_TRUE(w->CurrentSession());
        EXPECT_TRUE(LiveRecord::IsLive(w->CurrentSession()->myProject())) << "the next entry's project is there";
        if (*r.project)
            EXPECT_EQ(w->CurrentSession()->myProject()->Name(), QString::fromLatin1(r.project));
        EXPECT_EQ(inTheSavedFile(timer->UID), QString::fromLatin1(r.saved));
    }
}

// C7, C8: Design's timer runs under its default category Dev; Dev is deleted
// with Ops to take its sessions. The running timer bills under Ops, the
// window's category menu is no way back to Dev, and the stop keeps Ops in
// the saved file. The same while the timer is paused.
TEST_F(TheRecordsOfARunningTimerGo, TheTimersCategoryDeletedWhileItRunsOrPauses) {
    const struct {
        const char* name;
        bool paused;
        const char* saved;
    } rows[] = {
        {"running", false, "Design|Ops|600"},
        {"paused", true, "Design|Ops|300"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto dev = Category::make(QStringLiteral("Dev"), Currency::fromUnits(80), 0, QString());
        auto ops = Category::make(QStringLiteral("Ops"), Currency::fromUnits(50), 0, QString());
        app->CatKeeper->AddNewCategory(dev, true);
        app->CatKeeper->AddNewCategory(ops, true);
        design->SetDefaultCategory(dev);
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:05:00 +02:00", timer));
        deliver();
        ASSERT_EQ(timer->TheCategory(), dev);
        if (r.paused) {
            w->StartStop();
            deliver();
            ASSERT_TRUE(w->Paused());
        }
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, ops));
        deliver();
        EXPECT_EQ(timer->TheCategory(), ops);
        EXPECT_EQ(w->Paused(), r.paused);
        EXPECT_EQ(w->Running(), !r.paused);

        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:10:00 +02:00")));
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        EXPECT_EQ(timer->TheCategory(), ops) << "after the window's stop";
        EXPECT_EQ(inTheSavedFile(timer->UID), QString::fromLatin1(r.saved));
    }
}

// C5, C6: two projects of one name ("Design" twice) or of names equal but
// for letter case. The window times the first; the second is put before
// the window (a view of it chosen, the idle panel's project). The running
// timer stays in the project it runs in: the twin's equal name in the
// projects menu is not the project shown there.
TEST_F(TheRecordsOfARunningTimerGo, ATwinProjectPutBeforeTheWindowLeavesTheTimerWhereItRuns) {
    const struct {
        const char* name;
        const char* twinName;
    } rows[] = {
        {"same name", "Design"},
        {"same name but for case", "design"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto twin = addProject(r.twinName);
        ASSERT_NE(twin, design);
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:05:00 +02:00", timer));
        deliver();
        ASSERT_EQ(timer->myProject(), design);
        w->SetCurrentProject(twin);
        deliver();
        EXPECT_EQ(timer->myProject(), design) << "the running timer moved to the twin";
        EXPECT_EQ(w->CurrentProject, design);
        EXPECT_TRUE(w->Running());
        bool inTwin = false;
        for (const auto& s : twin->GetAllSessions())
            inTwin = inTwin || s->UID == timer->UID;
        EXPECT_FALSE(inTwin);
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:10:00 +02:00")));
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        EXPECT_EQ(timer->myProject(), design);
    }
}

// C9, C10: an entry of ten minutes is typed on Design; before Done, Design is
// merged into Beta, or deleted, here or on the other computer. Done keeps
// the entry in a project that is there (Beta after the merge), never in the
// deleted Design, and the saved file holds it.
enum class ProjectGoes { Merged, DeletedHere, DeletedThere, DeletedByPhone };

class AnEntrysProjectGoes : public TheRecordsOfARunningTimerGo {
protected:
    // `project` "": any live project other than Design.
    void typeGoAndDone(ProjectGoes how, const char* project) {
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto beta = addProject("Beta");
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        deliver();
        const auto gone = design;
        switch (how) {
        case ProjectGoes::Merged: app->ProjectKeeper->MergeProjects(beta, gone); break;
        case ProjectGoes::DeletedHere: app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr); break;
        case ProjectGoes::DeletedThere: {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic("guid", gone->UID());
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
            break;
        }
        case ProjectGoes::DeletedByPhone: ASSERT_NO_FATAL_FAILURE(phoneDeletes(gone)); break;
        }
        deliver();
        ASSERT_TRUE(w->CurrentSession());
        w->AddSessionFromUI();
        deliver();
        // What the user typed is kept, in a project that is there.
        std::shared_ptr<Session> kept;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->GetTimeUnrounded() == 600)
                kept = s;
        ASSERT_TRUE(kept) << "the typed entry is lost";
        ASSERT_TRUE(kept->myProject());
        EXPECT_TRUE(LiveRecord::IsLive(kept->myProject())) << "the entry is in a deleted project";
        if (*project)
            EXPECT_EQ(kept->myProject()->Name(), QString::fromLatin1(project));
        const QString shown = kept->myProject()->Name();
        const QString saved = inTheSavedFile(kept->UID);
        EXPECT_TRUE(saved.startsWith(shown + QLatin1Char('|')) && saved.endsWith(QStringLiteral("|600")))
            << saved.toStdString();
    }
};

TEST_F(AnEntrysProjectGoes, BeforeDoneTheEntryIsKeptWhereItsProjectWent) {
    const struct {
        const char* name;
        ProjectGoes how;
        const char* project;
    } rows[] = {
        {"merged into Beta", ProjectGoes::Merged, "Beta"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        typeGoAndDone(r.how, r.project);
    }
}

// C1, C2, C8 (C9, C10 deleted of the round before): ten minutes and notes
// typed on Design; Design is deleted in this program's project manager or
// on the other computer before Done (or Done and add more). Nothing is
// added, to the project the menu fell back on or anywhere, and the user is
// told why; the entry stays in the area as typed. Once the user chooses a
// project for it, Done adds it there, notes and all, and the file keeps it.
TEST_F(AnEntrysProjectGoes, DeletedBeforeDoneTheEntryWaitsForAProjectChosen) {
    const struct {
        const char* name;
        ProjectGoes how;
        bool addMore;
        const char* chosen;  // "": the project the menu shows after the deletion, chosen again
    } rows[] = {
        {"deleted here, Done, Gamma chosen", ProjectGoes::DeletedHere, false, "Gamma"},
        {"deleted there, Done, Gamma chosen", ProjectGoes::DeletedThere, false, "Gamma"},
        {"deleted by the phone, Done, Gamma chosen", ProjectGoes::DeletedByPhone, false, "Gamma"},
        {"deleted here, Done and add more, Gamma chosen", ProjectGoes::DeletedHere, true, "Gamma"},
        {"deleted here, Done, the shown project chosen", ProjectGoes::DeletedHere, false, ""},
    };
    const QString typedNotes = QStringLiteral("review & <b>\u00A0x\r\ny");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        addProject("Beta");
        addProject("Gamma");
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        entry->SetComment(typedNotes);
        entry->Update(false, false, std::nullopt, false);
        deliver();
        const auto gone = design;
        if (r.how == ProjectGoes::DeletedHere) {
            app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr);
        } else if (r.how == ProjectGoes::DeletedByPhone) {
            ASSERT_NO_FATAL_FAILURE(phoneDeletes(gone));
        } else {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic("guid", gone->UID());
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        }
        deliver();
        ASSERT_TRUE(gone->Deleted());
        auto added = [&] {
            std::vector<std::shared_ptr<Session>> found;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && !s->Deleted() && !s->Invisible())
                    found.push_back(s);
            return found;
        };
        dialogs.asked.clear();
        if (r.addMore)
            w->bDoneAddMore_ButtonPushed();
        else
            w->bDone_ButtonPushed();
        deliver();
        EXPECT_TRUE(added().empty()) << "added to " << added().front()->myProject()->Name().toStdString();
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_TRUE(dialogs.asked.front().contains(QStringLiteral("Design")) &&
                    dialogs.asked.front().contains(QStringLiteral("deleted")))
            << dialogs.asked.front().toStdString();
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd()) << "the entry's area closed";
        ASSERT_TRUE(w->CurrentSession());
        EXPECT_EQ(w->CurrentSession()->GetTimeUnrounded(), 600);
        EXPECT_EQ(w->CurrentSession()->Comment(), typedNotes);

        auto* menu = w->MainProjectsMenu();
        const QString chosen = *r.chosen ? QString::fromLatin1(r.chosen) : menu->Text();
        ASSERT_NE(chosen, QStringLiteral("Design"));
        ASSERT_TRUE(menu->Choose(chosen));
        deliver();
        dialogs.asked.clear();
        w->bDone_ButtonPushed();
        deliver();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('/')).toStdString();
        const auto now = added();
        ASSERT_EQ(now.size(), 1u);
        const auto kept = now.front();
        EXPECT_EQ(kept->myProject()->Name(), chosen);
        EXPECT_EQ(kept->Comment(), typedNotes);
        EXPECT_EQ(localText(kept->TheDate()), QStringLiteral("2026-06-10 10:00:00 +02:00"));
        EXPECT_EQ(inTheSavedFile(kept->UID), chosen + QStringLiteral("|No Category|600"));
    }
}

// C7: an expense of 12.50 typed on Design, its amount left, and Design
// deleted before Done. Done adds no expense and says why; once Gamma is
// chosen, Done adds the 12.50 expense to Gamma, and the file keeps it.
TEST_F(AnEntrysProjectGoes, DeletedBeforeDoneTheExpenseWaitsForAProjectChosen) {
    ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
    addProject("Gamma");
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
    ASSERT_TRUE(w->FileNewExpense_Action());
    auto* amount = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    ASSERT_TRUE(waitUntil([&] { return amount->isVisible() && amount->hasFocus(); }));
    RetypeText(amount, QStringLiteral("12.50"));
    QTest::keyClick(amount, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return w->CurrentSession()->ExpenseAmount() == Currency::fromCents(1250); }));
    app->ProjectKeeper->Delete(design, std::nullopt, true, nullptr);
    deliver();
    auto expenses = [&] {
        std::vector<std::shared_ptr<Session>> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->ExpenseAmount().raw() != 0)
                found.push_back(s);
        return found;
    };
    dialogs.asked.clear();
    w->bDone_ButtonPushed();
    deliver();
    EXPECT_TRUE(expenses().empty());
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingAddExpense);
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
    deliver();
    w->bDone_ButtonPushed();
    deliver();
    const auto now = expenses();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(now.front()->IsExpense());
    EXPECT_EQ(now.front()->myProject()->Name(), QStringLiteral("Gamma"));
    EXPECT_EQ(now.front()->ExpenseAmount(), Currency::fromCents(1250));
    const QString uid = now.front()->UID;
    EXPECT_TRUE(inTheSavedFile(uid).startsWith(QStringLiteral("Gamma|")));
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ExpenseAmount(), Currency::fromCents(1250));
}

// C5, C9: what stays as before beside the mend. A twin project "design"
// deleted while the entry is typed on "Design" leaves the entry alone: Done
// adds it to "Design" without a word. Cancel after Design's deletion closes
// the area with nothing added and leaves the window on a project that is
// there.
TEST_F(AnEntrysProjectGoes, ATwinsDeletionOrCancelBesideTheEntry) {
    const struct {
        const char* name;
        bool twin;     // the twin "design" goes (else Design itself)
        bool cancel;   // Cancel (else Done)
        int added;     // sessions added
    } rows[] = {
        {"the twin deleted, Done", true, false, 1},
        {"Design deleted, Cancel", false, true, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto twin = addProject("design");
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        deliver();
        const QString uid = entry->UID;
        app->ProjectKeeper->Delete(r.twin ? twin : design, std::nullopt, true, nullptr);
        deliver();
        dialogs.asked.clear();
        if (r.cancel)
            w->bCancel_ButtonPushed();
        else
            w->bDone_ButtonPushed();
        deliver();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('/')).toStdString();
        int added = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            added += s && !s->Deleted() && !s->Invisible() ? 1 : 0;
        EXPECT_EQ(added, r.added);
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming());
        ASSERT_TRUE(w->CurrentSession());
        EXPECT_TRUE(LiveRecord::IsLive(w->CurrentSession()->myProject()));
        if (r.added)
            EXPECT_EQ(inTheSavedFile(uid), QStringLiteral("Design|No Category|600"));
    }
}

}  // namespace
