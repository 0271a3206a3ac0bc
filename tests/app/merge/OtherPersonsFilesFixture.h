#pragma once

// The merge window over data files of another person's program, for the
// suites that merge Dana Lee's files into the user's.

#include "tests/app/journal/JournalFixture.h"

#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QPointer>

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
    QPointer<MergeWin> win;
};
