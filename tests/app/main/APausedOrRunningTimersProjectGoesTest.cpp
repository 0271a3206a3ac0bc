// The project of the timer the main window runs or holds paused goes while
// the window holds it: merged here, merged or deleted on the other computer,
// deleted by the paired phone. The menu's timing items then name the project
// the timer is in, Resume and Stop chosen afterwards bill the timed minutes
// there (never the paused ones), and the saved file holds the same. An entry
// typed meanwhile is added where its project went.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"
#include "tests/support/MenuText.h"
#include "tests/support/QtPrinters.h"

#include "core/MenuBarItems.h"
#include "core/changes/DataToFromSync.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/Stores.h"
#include "sync/cloud/DravikBase.h"

#include <QAction>

namespace {

enum class Goes { MergedHere, MergedThere, DeletedThere, DeletedByPhone };

class APausedOrRunningTimersProjectGoes : public EntryFields {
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
    void reopenWithDesign() {
        closeWindows();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    }
    std::shared_ptr<Project> addProject(const char* name) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    // Design goes in the way given; Beta takes its place where it is merged.
    void designGoes(Goes how, const std::shared_ptr<Project>& beta) {
        const auto gone = design;
        switch (how) {
        case Goes::MergedHere: app->ProjectKeeper->MergeProjects(beta, gone); break;
        case Goes::MergedThere:
        case Goes::DeletedThere: {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic("guid", gone->UID());
            if (how == Goes::MergedThere)
                row->Successor = beta->UID();
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
            break;
        }
        case Goes::DeletedByPhone: {
            app->Prefs->WinPrefsSyncWifi = true;
            const QByteArray when = PhoneMoment(60);
            ASSERT_NO_FATAL_FAILURE(PhonePass(*app, when, QByteArray(),
                                              "<o uid=\"" + gone->UID().toUtf8() + "\" date=\"" + when + "\"/>"));
            break;
        }
        }
        deliver();
    }
    // The caption of a timing item as the window's enabling sets it.
    QString caption(const char* item) {
        w->EnableMenuItems();
        QAction* a = app->MenuBar->Lookup(QString::fromLatin1(item));
        return a ? shownText(a) : QStringLiteral("(no item)");
    }
    // "project|seconds" of that UID in the next reading of the saved file,
    // "|timing" or "|paused" added while it is; "gone" when the file lacks it.
    QString inTheSavedFile(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("gone");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               QString::number(s->GetTimeUnrounded()) + (s->IsTiming() ? QStringLiteral("|timing") : QString()) +
               (s->IsPaused() ? QStringLiteral("|paused") : QString());
    }
};

// C1, C2, C3, C5, C6: Design's timer runs from 10:00; at 10:10 the user
// pauses it (or not); at 10:20 Design goes. While paused, Resume at 10:20
// and Stop at 10:30 bill 20 minutes; while running, Stop at 10:30 bills 30.
// A merged timer is billed to Beta, and the items say Beta all along. A
// project deleted elsewhere, where this timer was never seen, stays here for
// it (and goes up again), so the timer goes on in Design.
TEST_F(APausedOrRunningTimersProjectGoes, ResumeAndStopAfterTheProjectWent) {
    const struct {
        const char* name;
        Goes how;
        bool paused;
        const char* project;  // the timer's and the items' project after the change
        const char* saved;    // the timer in the saved file after the stop at 10:30
    } rows[] = {
        {"paused, merged here", Goes::MergedHere, true, "Beta", "Beta|1200"},
        {"paused, merged on the other computer", Goes::MergedThere, true, "Beta", "Beta|1200"},
        {"running, merged on the other computer", Goes::MergedThere, false, "Beta", "Beta|1800"},
        {"paused, deleted on the other computer", Goes::DeletedThere, true, "Design", "Design|1200"},
        {"paused, deleted by the phone", Goes::DeletedByPhone, true, "Design", "Design|1200"},
        {"running, deleted by the phone", Goes::DeletedByPhone, false, "Design", "Design|1800"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto beta = addProject("Beta");
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:10:00 +02:00", timer));
        deliver();
        if (r.paused) {
            // Chosen from the Edit menu, whose opening names the item for
            // this window first.
            w->EnableMenuItems();
            ASSERT_TRUE(w->EditStartPause_Action());
            deliver();
            ASSERT_TRUE(w->Paused());
            ASSERT_TRUE(timer->IsPaused());
        }
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:20:00 +02:00")));
        ASSERT_NO_FATAL_FAILURE(designGoes(r.how, beta));

        const QString project = QString::fromLatin1(r.project);
        ASSERT_TRUE(w->CurrentProject);
        EXPECT_TRUE(LiveRecord::IsLive(w->CurrentProject)) << "the window stands on a project that is there";
        EXPECT_EQ(w->CurrentProject->Name(), project);
        EXPECT_EQ(w->CurrentSession(), timer);
        EXPECT_EQ(w->Paused(), r.paused);
        EXPECT_EQ(w->Running(), !r.paused);
        EXPECT_EQ(timer->myProject() ? timer->myProject()->Name() : QString(), project);
        EXPECT_EQ(caption("EditStartPause"),
                  (r.paused ? QStringLiteral("Resume ") : QStringLiteral("Pause ")) + project +
                      QStringLiteral("        space"));
        EXPECT_EQ(caption("EditStop"), (r.paused ? QStringLiteral("Stop  ") : QStringLiteral("Stop ")) + project);

        if (r.paused) {
            EXPECT_TRUE(w->EditStartPause_Action());
            deliver();
            EXPECT_TRUE(w->Running());
            EXPECT_TRUE(timer->IsTiming());
        }
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:30:00 +02:00")));
        EXPECT_TRUE(w->EditStop_Action());
        deliver();
        EXPECT_FALSE(w->Running());
        EXPECT_FALSE(w->Paused());
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        ASSERT_TRUE(w->CurrentSession());
        EXPECT_TRUE(LiveRecord::IsLive(w->CurrentSession()->myProject())) << "the next entry's project is there";
        EXPECT_EQ(inTheSavedFile(timer->UID), QString::fromLatin1(r.saved));
    }
}

// C17: ten minutes typed on Design; before Done (Done and add more, Start) the
// other computer's merge of Design into Beta comes in, or Design is merged
// into Beta here and the other computer's merge of Beta into Gamma follows.
// The entry is added once (or timed on at Start), to the project that stands for Design now, with
// its ten minutes, and the saved file holds it there.
TEST_F(APausedOrRunningTimersProjectGoes, ATypedEntryMergedAwayOnTheOtherComputerIsAddedWhereItWent) {
    const struct Row {
        const char* name;
        bool twice;
        enum { Done, DoneAndAddMore, Start } then;
        const char* saved;
    } rows[] = {
        {"merged into Beta there, Done", false, Row::Done, "Beta|600"},
        {"merged into Beta there, Done and add more", false, Row::DoneAndAddMore, "Beta|600"},
        {"merged into Beta there, Start, Stop at once", false, Row::Start, "Beta|600"},
        {"merged into Beta here, Beta into Gamma there, Done", true, Row::Done, "Gamma|600"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithDesign());
        auto beta = addProject("Beta");
        auto gamma = addProject("Gamma");
        dialogs.asked.clear();
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        deliver();
        if (r.twice) {
            app->ProjectKeeper->MergeProjects(beta, design);
            deliver();
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), true);
            row->AddDataPublic("guid", beta->UID());
            row->Successor = gamma->UID();
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
            deliver();
        } else {
            ASSERT_NO_FATAL_FAILURE(designGoes(Goes::MergedThere, beta));
        }
        ASSERT_TRUE(w->CurrentSession());
        switch (r.then) {
        case Row::Done: w->AddSessionFromUI(); break;
        case Row::DoneAndAddMore: w->AddAnother(); break;
        case Row::Start:
            EXPECT_TRUE(w->EditStartPause_Action());
            deliver();
            EXPECT_TRUE(w->Running());
            EXPECT_TRUE(w->CurrentSession() && w->CurrentSession()->IsTiming());
            EXPECT_TRUE(w->EditStop_Action());
            break;
        }
        deliver();
        int added = 0;
        QString uid;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->GetTimeUnrounded() == 600) {
                ++added;
                uid = s->UID;
            }
        EXPECT_EQ(added, 1) << "the typed entry is added once";
        if (added != 1)
            continue;
        EXPECT_TRUE(dialogs.asked.isEmpty()) << "the user is told " << dialogs.asked.join(" / ").toStdString();
        EXPECT_EQ(inTheSavedFile(uid), QString::fromLatin1(r.saved));
    }
}

}  // namespace
