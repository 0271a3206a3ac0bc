// The project manager open while a colleague's data file is merged in: the
// file's work joins the project of its very name, its new project shows as a
// row of its own, and neither OK nor Cancel of the window, written from rows
// read before the merge, takes the new project out of the store or the
// project menu. Read back after a save and reopen.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "core/text/ImportStyle.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>

namespace {

class ProjectManagerOpenWhileAFileMergesIn : public ProjectManagerFixture {
protected:
    // A colleague's file: Build with half an hour, New with half an hour.
    QString colleaguesFile() {
        const QString path = dataPath() + QStringLiteral(".colleague.bwd");
        app->Prefs->FilePath = FolderItem(path);
        app->ProjectKeeper->EraseAll();
        addSession(add(QStringLiteral("Build")), 1800, QStringLiteral("their build"));
        addSession(add(QStringLiteral("New")), 1800, QStringLiteral("their new"));
        EXPECT_TRUE(File::SaveFile());
        // Their sessions are theirs: this copy has never held them.
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        app->Prefs->FilePath = FolderItem(dataPath());
        return path;
    }
};

// C4: Design 3 h, design 1 h, Build 2 h, Ops 1 h; the file merged in while the
// window is open.
TEST_F(ProjectManagerOpenWhileAFileMergesIn, TheMergedProjectStaysAfterOKAndCancel) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QString file = colleaguesFile();
        ProjectManager_w* w = managerOverFourProjects();
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(file, merge, false));
        flush();
        QCoreApplication::processEvents();
        flush();
        EXPECT_EQ(rows(w->ActiveBox).count("New"), 1) << rows(w->ActiveBox).join(",").toStdString();
        EXPECT_EQ(rows(w->ActiveBox).count("Build"), 1);
        (ok ? w->OKBut : w->PushButton2)->click();
        flush();
        closeAndReopen(w);
        EXPECT_EQ(stored(), (QStringList{"Build 2.5h", "Design 3h", "New 0.5h", "Ops 1h", "design 1h"}));
        const QStringList names = menu(ProjectKeeper_o::MenuKind::Regular);
        for (const char* name : {"Design", "design", "Build", "Ops", "New"})
            EXPECT_EQ(names.count(QString::fromLatin1(name)), 1) << name << " in " << names.join(",").toStdString();
    }
}

}  // namespace
