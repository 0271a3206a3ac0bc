// Merge Files reads its files one after another, and a read may show a
// message that waits for the user while the program goes on: a data file
// double-clicked then (a second copy hands it over) is opened. The files
// still to merge were chosen for the file open when Import was pressed; read
// into the file opened meanwhile, they would be saved into it, unasked.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

namespace {

class AMergeWithAFileOpenedBetweenItsFiles : public LifeCycleFixture {
public:
    void TearDown() override {
        MergeWin::SetReaderForTests({});
        LifeCycleFixture::TearDown();
    }
    // A data file at `name` in the test's folder: the open records and a
    // project of that name; the project then goes again.
    QString fileWithProject(const QString& name) {
        const QString path = dir->path() + QLatin1Char('/') + name + QStringLiteral(".bwd");
        auto own = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(own, true, false);
        addSession(own, 600, name);
        const FolderItem current = app->Prefs->FilePath;
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        app->Prefs->FilePath = current;
        own->DeleteMe(false);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return path;
    }
    bool has(const char* project) const {
        auto p = app->ProjectKeeper->FindProject(QString::fromUtf8(project));
        return p && !p->Deleted();
    }
};

// Case B1: A and B merged into Work.bwd; Other.bwd opened once A's read is
// done and before B's begins.
TEST_F(AMergeWithAFileOpenedBetweenItsFiles, LeavesTheFileOpenedMeanwhileAsItWas) {
    loadNewFile();
    const QString other = fileWithProject(QStringLiteral("Yves"));
    const QString a = fileWithProject(QStringLiteral("From A"));
    const QString b = fileWithProject(QStringLiteral("From B"));
    ASSERT_TRUE(File::SaveFile());

    MergeWin* merge = MergeWin::ShowShared();
    ASSERT_TRUE(merge);
    merge->DragBox->ReceiveFolder(FolderItem(a));
    merge->DragBox->ReceiveFolder(FolderItem(b));
    ASSERT_EQ(merge->DragBox->Files.size(), 2);
    int reads = 0;
    MergeWin::SetReaderForTests([&](const QString& path, const ImportStyle& style, bool keepUser) {
        const bool read = File::ReadFile(path, style, keepUser);
        if (++reads == 1) {
            dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
            app->Event_OpenDocument(FolderItem(other));
            QCoreApplication::processEvents();
        }
        return read;
    });
    dialogs.answers = {};
    merge->MergeBut_Action();
    QCoreApplication::processEvents();

    ASSERT_EQ(app->Prefs->FilePath.nativePath(), other) << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(has("Yves"));
    EXPECT_FALSE(has("From B")) << "a file of the merge went into the file opened meanwhile";
    EXPECT_FALSE(has("From A"));
    if (MergeWin::Shared())
        MergeWin::Shared()->close();
    // Saved and opened again, Other.bwd holds its own records only.
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
    EXPECT_TRUE(has("Yves"));
    EXPECT_FALSE(has("From A"));
    EXPECT_FALSE(has("From B")) << "saved with a file of the merge";
}

// Added after reading the merge's code: with cloud sync on, Import asks
// "Import just your own data?" first, and Other.bwd is opened behind that
// question (cloud sync turned off for it). The Yes was given for Work.bwd.
TEST_F(AMergeWithAFileOpenedBetweenItsFiles, AYesGivenBeforeTheOpenMergesNothingIntoIt) {
    loadNewFile();
    const QString other = fileWithProject(QStringLiteral("Yves"));
    const QString a = fileWithProject(QStringLiteral("From A"));
    ASSERT_TRUE(File::SaveFile());

    MergeWin* merge = MergeWin::ShowShared();
    ASSERT_TRUE(merge);
    merge->DragBox->ReceiveFolder(FolderItem(a));
    ASSERT_EQ(merge->DragBox->Files.size(), 1);
    app->Prefs->WinPrefSyncCloud = true;
    dialogs.onQuestion = [&](const QString& text) {
        if (!text.startsWith(QLatin1String("Import just your own data?")))
            return;
        dialogs.onQuestion = nullptr;
        dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
        app->Event_OpenDocument(FolderItem(other));
        QCoreApplication::processEvents();
        dialogs.answers = {UserDialogs::Answer::Yes};
    };
    merge->MergeBut_Action();
    QCoreApplication::processEvents();
    dialogs.onQuestion = nullptr;

    ASSERT_EQ(app->Prefs->FilePath.nativePath(), other) << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(has("Yves"));
    EXPECT_FALSE(has("From A")) << "merged into the file opened behind the question";
    if (MergeWin::Shared())
        MergeWin::Shared()->close();
}

}  // namespace
