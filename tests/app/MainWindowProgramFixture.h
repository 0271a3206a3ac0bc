#pragma once

// The real program on a data file of its own, for tests that drive the main
// window end to end.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/stores/LiveRecord.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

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
