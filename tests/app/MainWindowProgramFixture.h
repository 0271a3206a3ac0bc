#pragma once

// The real program on a data file of its own, for tests that drive the main
// window end to end.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/WaitUntil.h"

#include "model/stores/LiveRecord.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

#include <memory>
#include <vector>

// Where screenshots go: BELLWICK_SHOTS_DIR to keep them after the run, else
// under the test home.
inline QString shotsFolder() {
    QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
    if (folder.isEmpty())
        folder = TestHome::path() + QStringLiteral("/shots");
    QDir().mkpath(folder);
    return folder;
}

class MainWindowProgram : public LifeCycleFixture {
protected:
    void TearDown() override {
        closeWindows();
        LifeCycleFixture::TearDown();
    }

    void closeWindows() {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (closesAtEnd(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
    }

    // The top-level windows the test leaves behind that go with it.
    virtual bool closesAtEnd(QWidget* w) const { return qobject_cast<MainWindow*>(w) != nullptr; }

    // A data file holding project "Design", saved and opened as the program
    // opens a file; `design` is that project. Call under ASSERT_NO_FATAL_FAILURE.
    void openFileWithDesign() {
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }

    // The data made since CreateDefaultData, holding project "Design", saved
    // and opened as the program opens a file; `design` is that project. Call
    // under ASSERT_NO_FATAL_FAILURE.
    void openMadeData() {
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
    }

    // The last shown top-level window of that kind, none when there is none.
    template <class W>
    static W* newest() {
        W* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<W*>(w); t && t->isVisible())
                found = t;
        return found;
    }

    // The next run on the saved file: the visible sessions of "Design" as it
    // reads them back. Call under ASSERT_NO_FATAL_FAILURE.
    void reopenDesignSessions(std::vector<std::shared_ptr<Session>>& visible) {
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(again);
        for (const auto& s : again->GetAllSessions())
            if (!s->Invisible())
                visible.push_back(s);
    }

    // The next run: the windows closed and the data let go, a new program
    // over the same home opens the saved data file. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void openInTheNextRun() {
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }

    // The session of that UID as the next run reads the saved file; null
    // when it is not among Design's visible sessions there.
    std::shared_ptr<Session> readBackDesignSession(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        reopenDesignSessions(visible);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        for (const auto& s : visible)
            if (s->UID == uid)
                return s;
        return nullptr;
    }

    // The front main window, idle on Design and active (the window a
    // reopened file left goes first). Call under ASSERT_NO_FATAL_FAILURE.
    void frontWindowOnDesign(MainWindow*& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = app->GetTopWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitUntil([&] { return w->TheUIState() && w->TheUIState()->MainAreaShowingNothingTiming(); }));
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Design")));
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Sessions the store keeps in a project it no longer holds: no list,
    // total or save shows them ("project: notes UID").
    QStringList strayedSessions() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            const auto p = s ? s->myProject() : nullptr;
            if (s && !s->Deleted() && (!p || !LiveRecord::IsLive(p)))
                out << (p ? p->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") + s->Comment() +
                           QLatin1Char(' ') + s->UID;
        }
        return out;
    }
    // Those of them that the list taken before lacks, joined by "; ".
    QString strayedSince(const QStringList& before) const {
        QStringList added;
        for (const QString& stray : strayedSessions())
            if (!before.contains(stray))
                added << stray;
        return added.join(QStringLiteral("; "));
    }

    std::shared_ptr<Project> design;
};
