#pragma once

// The real App, headless, on a data file of its own (LifeCycleFixture), with
// a recorder of what reaches the change keeper's listeners, a calendar store
// in memory, and helpers for projects of the store.

#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/WindowMakers.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/projects/ProjectNotes.h"

#include <QApplication>
#include <QPointer>

class ProjectWindowsFixture : public LifeCycleFixture {
public:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        ALCalendarKit::detail::UseStoreForTests(calendars);
        app->CreateDefaultData();
        app->AfterDataCreated();
        File::FileLoaded = true;
        // No connection probe leaves the machine: a plain-http address
        // other than loopback is refused before any request.
        app->Dravik->Settings.ProbeURL = QStringLiteral("http://probe.invalid/");
        changes = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (auto r = v.value<SyncableDataPtr>())
                recorded << r->GetUID();
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(changes);
        storePosts = std::make_shared<FunctionListener>([this](const QVariant&) {
            ++posts;
            return true;
        });
        app->ProjectKeeper->myBroadcaster->Register(storePosts);
        flush();
        recorded.clear();
        posts = 0;
    }
    void TearDown() override {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NewProjectDialog*>(w) || qobject_cast<ProjectNotes*>(w) ||
                qobject_cast<ProjectManager_w*>(w) || qobject_cast<MainWindow*>(w))
                open << w;
        for (const auto& w : open)
            delete w.data();
        app->ChangeKeeper->DeregisterBroadcasting(changes.get());
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        LifeCycleFixture::TearDown();
    }
    // Delivers what waits on the change keeper's and the store's buses.
    void flush() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
    }
    std::shared_ptr<Project> add(const QString& name, const QString& job = QString()) {
        auto p = std::make_shared<Project>(name, QString());
        if (!job.isEmpty())
            p->SetJobNumber(job);
        app->ProjectKeeper->AddNewProject(p, false, false);
        return p;
    }
    // The data file saved, closed and opened again.
    void saveAndReopen() {
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    // After a save and a reopen, each project (by UID) holds these notes.
    void expectNotesAfterReopen(const QList<QPair<QString, QString>>& expected) {
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        for (const auto& [uid, notes] : expected) {
            const auto back = byUID(uid);
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->Notes() == notes)
                << back->Name().toStdString() << ": "
                << (notes.size() < 200 ? back->Notes().toStdString()
                                       : std::to_string(back->Notes().size()) + " characters, not " +
                                             std::to_string(notes.size()));
        }
    }
    void putCalendar(const QString& key, const QString& title, bool writable = true) {
        calendars->PutCalendar(key, title, writable);
        calendars->SetCalendarTakes(key, true, false);
    }
    // A project dialog on the project (none: a new project), for the
    // creator; it stays when it closes, until the test ends.
    NewProjectDialog* dialogOn(const std::shared_ptr<Project>& p = nullptr, ProjectMenuResponder* creator = nullptr) {
        auto* d = new NewProjectDialog(creator, p);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        return d;
    }
    // A notes window on the project, shown.
    ProjectNotes* notesOn(const std::shared_ptr<Project>& p) {
        auto* w = new ProjectNotes;
        w->Init(p);
        w->show();
        return w;
    }
    std::shared_ptr<Project> byUID(const QString& uid) const { return app->ProjectKeeper->FindProjectByUID(uid); }
    int recordedFor(const std::shared_ptr<Project>& p) {
        flush();
        return int(recorded.count(p->UID()));
    }

    std::shared_ptr<MemoryCalendarStore> calendars = MemoryCalendarStore::Create();
    std::shared_ptr<FunctionListener> changes;
    std::shared_ptr<FunctionListener> storePosts;
    QStringList recorded;
    int posts = 0;
};
