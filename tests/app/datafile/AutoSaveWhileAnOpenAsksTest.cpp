// An open of another data file asks the user (whose file it is, whether a
// file in a locked folder is to be opened, what to do with a file that can
// not be read) while the program's timers go on. An auto-save that comes due
// while the question waits writes the work of the file in use into that
// file, never into the file being opened, and the work is there after the
// answer whichever file ends up loaded.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class AutoSaveWhileAnOpenAsks : public LifeCycleFixture {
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

// E2 (a question open during an open): each question, each answer.
TEST_F(AutoSaveWhileAnOpenAsks, TheTickWritesTheFileInUseAndOnlyIt) {
    enum class Other { AnothersFile, InALockedFolder, Unreadable };
    const struct {
        const char* name;
        Other other;
        QList<Answer> answers;
        bool opened;
    } rows[] = {
        {"another's file, Cancel", Other::AnothersFile, {Answer::Cancel}, false},
        {"another's file, Open", Other::AnothersFile, {Answer::Action}, true},
        {"another's file, Make This My File", Other::AnothersFile, {Answer::Alternate}, true},
        {"a locked folder, No", Other::InALockedFolder, {Answer::No}, false},
        {"a locked folder, Yes", Other::InALockedFolder, {Answer::Yes}, true},
        {"a file cut short, OK", Other::Unreadable, {Answer::Cancel}, false},
        {"a file cut short, Show Backups", Other::Unreadable, {Answer::Action}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        File::SetAskerForTests({});
        auto web = loadNewFile();
        QString other = copyOwnedBy(QStringLiteral("Other.bwd"), QStringLiteral("Bob Jones"));
        if (row.other == Other::InALockedFolder) {
            QFile::remove(other);
            const QString locked = dir->path() + QStringLiteral("/Locked");
            ASSERT_TRUE(QDir().mkpath(locked));
            other = copyOwnedBy(QStringLiteral("Locked/Shared.bwd"), QString());
            File::SetWritableProbeForTests([locked](const FolderItem& folder) {
                return QDir(folder.nativePath()) == QDir(locked) ? std::optional<bool>(false)
                                                                 : std::optional<bool>();
            });
        }
        if (row.other == Other::Unreadable) {
            const QByteArray whole = bytesOf(other);
            writeText(other, whole.left(whole.indexOf("###Project")) + "###Project 1\nWeb\n");
        }
        const QByteArray otherBefore = bytesOf(other);

        dialogs.answers = row.answers;
        bool ticked = false;
        QString inUseWhileAsked;
        dialogs.onQuestion = [&](const QString&) {
            if (ticked)
                return;
            ticked = true;
            inUseWhileAsked = loadedPath();
            addSession(web, 1500, QStringLiteral("typed while the question waited"));
            app->FileKeeper->SetDirty();
            app->FileKeeper->Event_Action();
        };
        const bool opened = File::OpenThisDocument(FolderItem(other));
        dialogs.onQuestion = {};
        ASSERT_TRUE(ticked) << "no question was asked";
        EXPECT_EQ(opened, row.opened) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(inUseWhileAsked, dataPath());
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed while the question waited"))
            << "the work typed before the answer is in the file it was typed into";
        EXPECT_EQ(bytesOf(other), otherBefore) << "the file being opened was written";
        EXPECT_EQ(loadedPath(), row.opened ? other : dataPath());
        if (!row.opened) {
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_TRUE(visibleNotes().contains(QStringLiteral("typed while the question waited")));
        }
        for (const QString& name : backups())
            EXPECT_TRUE(name.startsWith(QStringLiteral("Work ("))) << name.toStdString();
    }
}

}  // namespace
