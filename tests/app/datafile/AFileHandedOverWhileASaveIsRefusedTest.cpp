// The data file cannot be written (a full disk, a folder gone for a moment)
// and "Your data could not be saved." waits for the user: at File > New's
// close, at a quit, or before File > Open reads another file. Meanwhile the
// desktop hands over another data file (a double-click, a second copy of the
// program passing on its file). That file waits for the answer: opened
// inside the question, its own save would fail and ask again, and "Open
// Without Saving" there let go of the work the first question was still
// holding, so that "Try Again" then saved the handed-over file instead.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>

namespace {

// A save dialog turns the event loop while it waits, as the platform's
// does.
class DialogsThatTurnTheLoop : public ScriptedUserDialogs {
public:
    FolderItem ChooseSave(const SaveFile& request) override {
        QCoreApplication::processEvents();
        return ScriptedUserDialogs::ChooseSave(request);
    }
};

class AFileHandedOverWhileASaveIsRefused : public LifeCycleFixture {
protected:
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

enum class Closer { NewFilesClose, Quit, OpenCommand };

// Cases D1, D2 and D3.
TEST_F(AFileHandedOverWhileASaveIsRefused, TheHandedOverFileWaitsForTheAnswer) {
    using A = UserDialogs::Answer;
    const struct {
        const char* name;
        Closer closer;
        A answer;         // to the first "Your data could not be saved."
        bool diskBack;    // the disk takes writes again before the answer
        bool workOnDisk;  // the typed work ends in the data file in use
        bool handedOpens; // the handed-over file is the one loaded at the end
        const char* movedTo = nullptr;  // the place Move File... is given
    } rows[] = {
        {"New's close, Cancel", Closer::NewFilesClose, A::Cancel, true, true, true},
        {"New's close, Try Again", Closer::NewFilesClose, A::Action, true, true, true},
        {"New's close, Close Without Saving", Closer::NewFilesClose, A::Other, false, false, true},
        {"New's close, Move File...", Closer::NewFilesClose, A::Alternate, true, true, true, "Moved.bwd"},
        {"a quit, Try Again", Closer::Quit, A::Action, true, true, false},
        {"a quit, Close Without Saving", Closer::Quit, A::Other, false, false, false},
        {"File > Open, Cancel", Closer::OpenCommand, A::Cancel, true, true, true},
        {"File > Open, Try Again", Closer::OpenCommand, A::Action, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        DialogsThatTurnTheLoop asker;
        UserDialogs::setInstance(&asker);
        const QString workPath = row.movedTo ? dir->path() + QLatin1Char('/') + row.movedTo : dataPath();
        if (row.movedTo)
            asker.files = {FolderItem(workPath)};
        loadNewFile();
        ASSERT_TRUE(app->Prefs->WriteForUser());
        const QString handed = otherFile(QStringLiteral("Handed.bwd"), QStringLiteral("handed over"));
        const QString chosen = otherFile(QStringLiteral("Chosen.bwd"), QStringLiteral("chosen in the dialog"));
        const QByteArray handedBefore = bytesOf(handed);
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 120, QStringLiteral("typed here"));

        int refusals = 0;
        bool handedOver = false;
        bool askedInside = false;
        QStringList heldWhileAsked;
        QString loadedWhileAsked;
        asker.onQuestion = [&](const QString& text) {
            if (!text.startsWith(QLatin1String("Your data could not be saved.")))
                return;
            ++refusals;
            if (handedOver) {
                // Asked again inside the first question: the user lets this
                // one go, as the second question offers.
                askedInside = true;
                asker.answers.prepend(A::Alternate);
                return;
            }
            handedOver = true;
            app->Event_OpenDocument(FolderItem(handed));
            heldWhileAsked = visibleNotes();
            loadedWhileAsked = loadedPath();
            if (row.diskBack)
                SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        };
        asker.answers = {row.answer};
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        switch (row.closer) {
            case Closer::NewFilesClose:
                File::SaveAndClose(true);
                break;
            case Closer::Quit:
                app->Event_CancelClose();
                break;
            case Closer::OpenCommand:
                app->mFileOpen(FolderItem(chosen));
                break;
        }
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        settle();

        ASSERT_TRUE(handedOver) << asker.asked.join(" | ").toStdString();
        EXPECT_FALSE(askedInside) << "the handed-over file was opened inside the question";
        EXPECT_TRUE(heldWhileAsked.contains(QStringLiteral("typed here"))) << heldWhileAsked.join(" | ").toStdString();
        EXPECT_EQ(loadedWhileAsked, QDir::toNativeSeparators(dataPath()));
        const QByteArray work = bytesOf(workPath);
        EXPECT_EQ(work.contains("typed here"), row.workOnDisk);
        EXPECT_FALSE(work.contains("handed over")) << "the file in use holds the handed-over file's records";
        EXPECT_EQ(bytesOf(handed).contains("typed here"), false) << "the handed-over file holds the work";
        if (row.closer == Closer::Quit) {
            EXPECT_TRUE(app->QuitSequenceDone());
            EXPECT_EQ(bytesOf(handed), handedBefore);
        } else if (row.handedOpens) {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(handed));
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_TRUE(visibleNotes().contains(QStringLiteral("handed over"))) << visibleNotes().join(" | ").toStdString();
        }
        asker.onQuestion = {};
        File::CloseWithoutSaving(false);
        UserDialogs::setInstance(&dialogs);
    }
}

// Case D4 (added after reading the code): Backup Now asks whether to copy
// the data last saved when the latest changes could not be saved, and a file
// is handed over while it asks. The backup the user chose to make is of the
// file in use as last saved, never of the handed-over file, and that file
// opens after the command, the work saved first.
TEST_F(AFileHandedOverWhileASaveIsRefused, BackupNowsQuestionLetsTheHandedOverFileWait) {
    using A = UserDialogs::Answer;
    loadNewFile();
    ASSERT_TRUE(app->Prefs->WriteForUser());
    const QString handed = otherFile(QStringLiteral("Handed.bwd"), QStringLiteral("handed over"));
    const QByteArray lastSaved = bytesOf(dataPath());
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 120, QStringLiteral("typed here"));
    const QString chosen = dir->path() + QStringLiteral("/My backup.bwd");
    dialogs.files = {FolderItem(chosen)};
    bool askedInside = false;
    bool handedOver = false;
    dialogs.onQuestion = [&](const QString& text) {
        if (text.startsWith(QLatin1String("Your data could not be saved."))) {
            askedInside = true;
            dialogs.answers.prepend(A::Alternate);
            return;
        }
        if (!handedOver && text.startsWith(QLatin1String("Your latest changes could not be saved"))) {
            handedOver = true;
            app->Event_OpenDocument(FolderItem(handed));
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        }
    };
    dialogs.answers = {A::Ok, A::No};
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    app->mBackupNow();
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    settle();

    ASSERT_TRUE(handedOver) << dialogs.asked.join(" | ").toStdString();
    EXPECT_FALSE(askedInside) << "the handed-over file was opened inside the question";
    EXPECT_EQ(bytesOf(chosen), lastSaved) << "the backup is not of the file in use as last saved";
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(handed));
    dialogs.onQuestion = {};
}

}  // namespace
