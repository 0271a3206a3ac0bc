// A version-10 data file opened after another file: the one version-1 window
// it opens shows a project of the file just opened, and what it times there
// is what the next save holds.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "model/stores/LiveRecord.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QPointer>

namespace {

class ProjectWinOnAnOldFile : public LifeCycleFixture {
protected:
    void TearDown() override {
        for (ProjectWin* w : windows())
            delete w;
        LifeCycleFixture::TearDown();
    }
    static QList<ProjectWin*> windows() {
        QList<ProjectWin*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(w); win && !win->isClosing)
                out << win;
        return out;
    }
    // The version-10 fixture ("Design" and "Support") copied beside the
    // data file.
    QString oldFile() const {
        const QString path = dir->path() + QStringLiteral("/Old.bwd");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestFiles::fixtures(QStringLiteral("datafile/records-v10.txt")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    bool inStore(const std::shared_ptr<Project>& p) const {
        for (const auto& q : app->ProjectKeeper->GetAllProjects())
            if (q == p)
                return true;
        return false;
    }
};

// W1: the default project of the file
// open before (its "Web") is not in the old file. The window must not show,
// nor time into, a record of the closed file, which no save keeps.
TEST_F(ProjectWinOnAnOldFile, TheWindowShowsAProjectOfTheFileJustOpened) {
    const auto web = loadNewFile();
    app->Prefs->SetDefaultProject(web);
    ASSERT_EQ(app->Prefs->GetDefaultProject(), web);
    const QString path = oldFile();
    app->Event_OpenDocument(FolderItem(path));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    const auto open = windows();
    ASSERT_EQ(open.size(), 1);
    ProjectWin* w = open.first();
    ASSERT_TRUE(w->CurrentProject);
    EXPECT_NE(w->CurrentProject, web) << "a project of the closed file";
    EXPECT_TRUE(inStore(w->CurrentProject)) << w->CurrentProject->GetName().toStdString();

    w->StartStop();
    ASSERT_TRUE(w->CurrentSession);
    const QString uid = w->CurrentSession->GetUID();
    clock->advanceMSecs(1500 * 1000);
    w->StopTiming(nullptr);
    ASSERT_TRUE(File::SaveFile());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(uid.toUtf8())) << "the timed session is in the saved file";
}

}  // namespace
