// What the version-1 project window times is what the saved file holds:
// starts, pauses and resumes from the space key and the menus, a project
// switch, the window's close while timing or paused, a start while paused,
// Command-S, the timed session deleted elsewhere before the stop, and a
// damaged window section read back.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "ui/controls/CommentOldVersion1.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QTest>

#include <vector>

class ProjectWinKeepsTimedWork : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
    void settle() {
        EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    }
    // Design's visible sessions other than those of `before`.
    std::vector<std::shared_ptr<Session>> newSessions(const QStringList& before) const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && !before.contains(s->GetUID()))
                out.push_back(s);
        return out;
    }
    // The data file with "Design" and a window on it, as the reader of a
    // version-10 file opens one. Call under ASSERT_NO_FATAL_FAILURE.
    void openWindowOnDesign(ProjectWin*& w) {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        w = new ProjectWin(design);
        settle();
    }
    // Such a window timing a new session of Design from the space key. Call
    // under ASSERT_NO_FATAL_FAILURE.
    void timingOnDesign(ProjectWin*& w, std::shared_ptr<Session>& timed) {
        ASSERT_NO_FATAL_FAILURE(openWindowOnDesign(w));
        EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
        settle();
        timed = w->CurrentSession;
        ASSERT_TRUE(timed && timed->IsTiming());
    }
    QStringList uidsOfDesign() const {
        QStringList out;
        for (const auto& s : design->GetAllSessions())
            out << s->GetUID();
        return out;
    }
};

// P1-P6: a run of the user's steps on a window of Design, and the seconds
// each new session holds after a save and a reopen.
TEST_F(ProjectWinKeepsTimedWork, TheTimeOfEachStepSequenceIsTheTimeSaved) {
    enum Step { Space, Stop, Wait, Close, Switch, StartNew };
    struct Row {
        const char* name;
        std::vector<std::pair<Step, int>> steps;  // Wait: minutes
        std::vector<int64_t> seconds;             // of the new sessions, oldest first
    };
    const Row rows[] = {
        {"P1 start, stop", {{Space, 0}, {Wait, 25}, {Stop, 0}}, {1500}},
        {"P2 pause and resume", {{Space, 0}, {Wait, 10}, {Space, 0}, {Wait, 30}, {Space, 0}, {Wait, 5}, {Stop, 0}},
         {900}},
        {"P3 a new start while paused", {{Space, 0}, {Wait, 10}, {Space, 0}, {Wait, 30}, {StartNew, 0}, {Wait, 5}, {Stop, 0}},
         {600, 300}},
        {"P4 a project switch while timing", {{Space, 0}, {Wait, 25}, {Switch, 0}}, {1500}},
        {"P5 closed while timing", {{Space, 0}, {Wait, 25}, {Close, 0}}, {1500}},
        {"P6 closed while paused", {{Space, 0}, {Wait, 10}, {Space, 0}, {Wait, 30}, {Close, 0}}, {600}},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(web, true, false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(design && web);
        const QStringList before = uidsOfDesign();
        QPointer<ProjectWin> w = new ProjectWin(design);
        settle();
        for (const auto& [step, minutes] : row.steps) {
            switch (step) {
                case Space: EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); break;
                case Stop: EXPECT_TRUE(w->EditStop_Action()); break;
                case Wait: advance(minutes * 60); break;
                case Close: w->close(); break;
                case Switch: w->SetCurrentProject(web); break;
                case StartNew: w->StartTiming(nullptr); break;
            }
            settle();
        }
        if (w) {
            EXPECT_FALSE(w->Running);
            EXPECT_FALSE(w->Paused);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto made = newSessions(before);
        ASSERT_EQ(made.size(), row.seconds.size());
        ASSERT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        QStringList uids;
        for (const auto& s : made)
            uids << s->GetUID();
        delete w.data();
        ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
        for (size_t i = 0; i < row.seconds.size(); ++i) {
            const auto back = app->SessionKeeper->GetSession(uids[qsizetype(i)]);
            ASSERT_TRUE(back) << "session " << i << " is in the saved file";
            EXPECT_TRUE(back->isStopped() || back->IsPaused()) << "nothing times on after the window went";
            EXPECT_EQ(back->GetTimeUnrounded(), row.seconds[i]) << "session " << i;
            back->Delete(false, nullptr, false, false);
        }
    }
}

// P7: Command-S in the window saves the data file.
TEST_F(ProjectWinKeepsTimedWork, CommandSSavesWhatWasTimed) {
    ProjectWin* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWindowOnDesign(w));
    const QStringList before = uidsOfDesign();
    w->StartStop();
    advance(600);
    w->StopTiming(nullptr);
    settle();
    const auto made = newSessions(before);
    ASSERT_EQ(made.size(), 1u);
    const QByteArray onDisk = bytesOf(dataPath());
    ASSERT_FALSE(onDisk.contains(made[0]->GetUID().toUtf8()));
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(bytesOf(dataPath()).contains(made[0]->GetUID().toUtf8())) << "Command-S wrote the file";
}

// Command-S while the project's notes are still being typed in the drawer
// (the area has not lost the focus): the save holds them, as the user who
// pressed it expects, not only the next save after the area is left.
TEST_F(ProjectWinKeepsTimedWork, CommandSSavesNotesStillBeingTyped) {
    ProjectWin* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWindowOnDesign(w));
    w->show();
    QApplication::setActiveWindow(w);
    w->ShowHideNotes();
    ProjectNotes_o* area = w->ProjectNotes();
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral("BriefForDana"));
    ASSERT_FALSE(bytesOf(dataPath()).contains("BriefForDana"));
    QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(bytesOf(dataPath()).contains("BriefForDana")) << "the typed notes are in the saved file";
    EXPECT_TRUE(w->NotesDrawerOpen) << "the drawer stays open";
    EXPECT_EQ(area->toPlainText(), QStringLiteral("BriefForDana"));

    // The same for the notes of the session, typed in the field under the list.
    w->ShowHideNotes();
    w->StartStop();
    const auto timed = w->CurrentSession;
    ASSERT_TRUE(timed);
    advance(600);
    w->StopTiming(nullptr);
    settle();
    w->SetCurrentSession(timed);
    CommentOldVersion1* notes = w->Comment_f();
    ASSERT_TRUE(notes->isEnabled());
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("CalledDana"));
    ASSERT_FALSE(bytesOf(dataPath()).contains("CalledDana"));
    QTest::keyClick(notes, Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(bytesOf(dataPath()).contains("CalledDana")) << "the typed session notes are in the saved file";
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("CalledDana"));
}

// H4: the session the window times is deleted elsewhere (the list, a sync);
// the window's stop then writes nothing back into it.
TEST_F(ProjectWinKeepsTimedWork, AStopAfterItsSessionWasDeletedElsewhereBringsNothingBack) {
    const QStringList strayBefore = strayedSessions();
    ProjectWin* w = nullptr;
    std::shared_ptr<Session> timed;
    ASSERT_NO_FATAL_FAILURE(timingOnDesign(w, timed));
    const QString uid = timed->GetUID();
    advance(600);
    timed->Delete(true, nullptr, true, false);
    settle();
    w->StopTiming(nullptr);
    settle();
    EXPECT_FALSE(w->Running || w->Paused);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design "));
    EXPECT_TRUE(timed->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
    EXPECT_EQ(strayedSince(strayBefore), QString());
    EXPECT_EQ(readBackDesignSession(uid), nullptr) << "the deleted session came back";
}

// W3: a window section whose count names records the file does not hold.
// The file is refused whole, or opens with every record of it; it never
// opens with the blocks after the section read as window values.
TEST_F(ProjectWinKeepsTimedWork, AWindowCountWithoutItsRecordsLosesNothingAfterIt) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const auto kept = addSession(design, 3600, QStringLiteral("kept"));
    const auto gone = addSession(design, 60, QStringLiteral("gone"));
    const QString keptUid = kept->GetUID();
    const QString goneUid = gone->GetUID();
    gone->Delete(false, nullptr, true, false);
    ASSERT_TRUE(File::SaveFile());
    const QStringList saved = QString::fromUtf8(bytesOf(dataPath())).split(QLatin1Char('\n'));
    const qsizetype at = saved.indexOf(QStringLiteral("###Window Preferences:"));
    ASSERT_GE(at, 0);
    ASSERT_EQ(saved[at + 1], QStringLiteral("0"));
    ASSERT_TRUE(bytesOf(dataPath()).contains(goneUid.toUtf8())) << "the deletion is recorded after the section";

    for (const char* count : {"1", "3", "-3"}) {
        SCOPED_TRACE(count);
        QStringList damaged = saved;
        damaged[at + 1] = QString::fromLatin1(count);
        writeText(dataPath(), damaged.join(QLatin1Char('\n')).toUtf8());
        File::CloseWithoutSaving(false);
        fileMessages.clear();
        app->Event_OpenDocument(FolderItem(dataPath()));
        if (!File::FileLoaded) {
            EXPECT_FALSE(fileMessages.isEmpty() && dialogs.asked.isEmpty()) << "a refused file says so";
            continue;
        }
        const auto back = app->SessionKeeper->GetSession(keptUid);
        ASSERT_TRUE(back) << "the session before the section is read";
        EXPECT_EQ(back->GetTimeUnrounded(), 3600);
        EXPECT_EQ(app->SessionKeeper->GetSession(goneUid), nullptr) << "the deleted session stays deleted";
        ASSERT_TRUE(File::SaveFile());
        EXPECT_TRUE(bytesOf(dataPath()).contains(goneUid.toUtf8()))
            << "the record of the deletion, after the section, is kept";
    }
}

// P8: the program quits while the window times; the next run holds the time.
TEST_F(ProjectWinKeepsTimedWork, AQuitWhileTimingKeepsTheTimeForTheNextRun) {
    ProjectWin* w = nullptr;
    std::shared_ptr<Session> timed;
    ASSERT_NO_FATAL_FAILURE(timingOnDesign(w, timed));
    const QString uid = timed->GetUID();
    advance(1500);
    EXPECT_FALSE(app->Event_CancelClose()) << "the quit goes on";
    EXPECT_TRUE(timed->isStopped());
    startAgain();
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isStopped());
    EXPECT_EQ(back->GetTimeUnrounded(), 1500);
}

// N1: a window on the second of two projects whose names differ only in
// letter case times that one.
TEST_F(ProjectWinKeepsTimedWork, AWindowOnACaseTwinTimesTheTwin) {
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(lower, true, false);
    const QString lowerUid = lower->GetUID();
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    lower = app->ProjectKeeper->FindProjectByUID(lowerUid);
    ASSERT_TRUE(lower);
    ASSERT_NE(lower, design);
    auto* w = new ProjectWin(lower);
    settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("design "));
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    settle();
    const auto timed = w->CurrentSession;
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->myProject(), lower);
    advance(3600);
    EXPECT_TRUE(w->EditStop_Action());
    settle();
    EXPECT_EQ(timed->myProject(), lower);
    const QString uid = timed->GetUID();
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->myProject());
    EXPECT_EQ(back->myProject()->GetUID(), lowerUid);
    EXPECT_EQ(back->GetTimeUnrounded(), 3600);
}
