// File > Open saves the file in use and then asks about the file to open
// (whose it is, whether its folder may be written). Work done while that
// question waits (a timer stopped from the tray, a session entered) belongs
// to the file in use: once the user lets the other file open, that work must
// be in the file left behind, not dropped with the records in memory.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>

namespace {

using Answer = UserDialogs::Answer;

class ChangesWhileAnOpenAsks : public LifeCycleFixture {
protected:
    // A copy of the loaded data file owned by owner, at name beside it.
    QString copyOwnedBy(const QString& name, const QString& owner) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        File::SetCurrentEmployee(owner, QStringLiteral("BJ"));
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        app->Prefs->FilePath = FolderItem(dataPath());
        File::SetCurrentEmployee(QString(), QString());
        return path;
    }
};

// Case O3: each question of an open that goes on, without an auto-save tick
// while it waits.
TEST_F(ChangesWhileAnOpenAsks, WorkDoneWhileTheQuestionWaitsIsInTheFileLeft) {
    const struct {
        const char* name;
        bool lockedFolder;
        QList<Answer> answers;
    } rows[] = {
        {"another's file, Open", false, {Answer::Action}},
        {"another's file, Make This My File", false, {Answer::Alternate}},
        {"a file in a locked folder, Yes", true, {Answer::Yes}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        QString other;
        if (row.lockedFolder) {
            const QString locked = dir->path() + QStringLiteral("/Locked");
            ASSERT_TRUE(QDir().mkpath(locked));
            other = copyOwnedBy(QStringLiteral("Locked/Shared.bwd"), QString());
            File::SetWritableProbeForTests([locked](const FolderItem& folder) {
                return QDir(folder.nativePath()) == QDir(locked) ? std::optional<bool>(false)
                                                                 : std::optional<bool>();
            });
        } else {
            other = copyOwnedBy(QStringLiteral("Other.bwd"), QStringLiteral("Bob Jones"));
        }
        const QByteArray otherBefore = bytesOf(other);

        dialogs.answers = row.answers;
        bool typed = false;
        dialogs.onQuestion = [&](const QString&) {
            if (typed)
                return;
            typed = true;
            addSession(web, 1800, QStringLiteral("stopped while the question waited"));
        };
        const bool opened = app->mFileOpen(FolderItem(other));
        dialogs.onQuestion = {};
        ASSERT_TRUE(typed) << "no question was asked";
        EXPECT_TRUE(opened) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(loadedPath(), other);
        EXPECT_EQ(bytesOf(other), otherBefore) << "the file being opened was written";
        EXPECT_TRUE(bytesOf(dataPath()).contains("stopped while the question waited"))
            << "the work done while the question waited was dropped";

        // The next run on the file left finds it.
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("stopped while the question waited")));
    }
}

}  // namespace
