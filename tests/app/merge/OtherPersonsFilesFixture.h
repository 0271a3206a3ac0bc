#pragma once

// The merge window over data files of another person's program, for the
// suites that merge Dana Lee's files into the user's.

#include "tests/app/journal/JournalFixture.h"

#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QPointer>

#include <functional>

class OtherPersonsFilesFixture : public JournalFixture {
protected:
    void TearDown() override {
        delete win.data();
        JournalFixture::TearDown();
    }
    // A data file of Dana Lee's own program: project "Dana Site" (or the one
    // named) with one session per note. The program then starts again as
    // the user, on no file.
    QString danasFile(const QString& name, const QStringList& sessionNotes,
                      const QString& project = QStringLiteral("Dana Site")) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(project, QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->AfterDataCreated();
        for (const QString& n : sessionNotes)
            addSession(site, 1800, n);
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    MergeWin& open() {
        win = MergeWin::ShowShared();
        return *win;
    }
    // One file dropped on the merge window and merged, asking nothing; the
    // window then goes.
    void merge(const QString& file) {
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(file));
        ASSERT_EQ(w.DragBox->Files.size(), 1);
        w.MergeBut_Action();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        delete win.data();
    }
    // The file saved and opened again by a new start of the program.
    void saveAndStartOn(const QString& path) {
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
    }
    // `check` now, then again once the file is saved and opened by a new
    // start.
    void checkNowAndAfterAReopen(const QString& path, const std::function<void()>& check) {
        {
            SCOPED_TRACE("after the merge");
            check();
        }
        ASSERT_NO_FATAL_FAILURE(saveAndStartOn(path));
        SCOPED_TRACE("after a save and a new start");
        check();
    }
    QPointer<MergeWin> win;
};
