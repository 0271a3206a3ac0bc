// Edit > Remove Duplicates asks first, and its question waits for the user.
// Meanwhile the program goes on: a data file double-clicked in the file
// manager (handed over by a second copy) opens behind the question. The OK
// then answers for the file the user asked about, which is no longer open:
// the file that opened meanwhile was never asked about, and what the command
// can't undo must not happen to it.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"
#include "tests/support/QtPrinters.h"

#include "model/category/Category.h"

#include "settings/Preferences_o.h"

#include <QFile>

namespace {

class RemoveDuplicatesAskedOf : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        app->NewDayTimer->stop();
    }
    QString otherPath() const { return dir->path() + QStringLiteral("/Other.bwd"); }
    // The notes of the open file's visible Design sessions, sorted.
    QStringList designNotes() const {
        QStringList out;
        const auto d = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        if (!d)
            return {QStringLiteral("(no Design)")};
        for (const auto& s : d->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out << s->Comment();
        out.sort();
        return out;
    }
    // The Design sessions of the file at `path`, as opening it reads them.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void notesOnDisk(const QString& path, QStringList& notes) {
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(path));
        ASSERT_TRUE(File::FileLoaded);
        notes = designNotes();
    }
};

// Added after the first cases were run, from reading the command's code: it
// holds the user's OK across the question, not the file.
TEST_F(RemoveDuplicatesAskedOf, TheFileOpenedUnderTheQuestionKeepsItsSessions) {
    struct Row {
        const char* id;
        bool openOther;          // else the file already open is handed over again
        const char* saidBegins;  // what the user is told last
        QStringList openAfter;
        QStringList workOnDisk;
        QStringList otherOnDisk;
    };
    // Work.bwd and Other.bwd each hold two identical Design sessions
    // "Copy A" and one "Own W" / "Own O".
    const QStringList workBoth{"Copy A", "Copy A", "Own W"};
    const QStringList otherBoth{"Copy A", "Copy A", "Own O"};
    const Row rows[] = {
        {"R15-30 another file opened behind the question", true, "Nothing was removed", otherBoth, workBoth, otherBoth},
        // The file asked about is still the one open: the OK removes its copy.
        {"R15-30 the open file handed over again",
         false,
         "Removed 1 duplicates.",
         {"Copy A", "Own W"},
         {"Copy A", "Own W"},
         otherBoth},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        closeWindows();
        startNewShell();
        app->NewDayTimer->stop();
        QFile::remove(otherPath());
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto drafting = Category::make(QStringLiteral("Drafting"), Currency::fromUnits(90), 0x336699, QString());
        app->CatKeeper->AddNewCategory(drafting, true);
        auto add = [&](const QString& notes, int hour) {
            return design->AddSession(Date::fromLocalFields(2026, 3, 10, hour, 0), 3600, notes, drafting, Currency(),
                                      Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        };
        // Other.bwd first, then the user's Work.bwd is what is open.
        ASSERT_TRUE(add(QStringLiteral("Copy A"), 9));
        ASSERT_TRUE(add(QStringLiteral("Copy A"), 9));
        auto own = add(QStringLiteral("Own O"), 11);
        ASSERT_TRUE(own);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(QFile::copy(dataPath(), otherPath()));
        own->SetComment(QStringLiteral("Own W"));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_EQ(designNotes().join(" | ").toStdString(), workBoth.join(" | ").toStdString());

        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        bool handedOver = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (handedOver || !text.startsWith(QLatin1String("Remove Identical")))
                return;
            handedOver = true;
            app->Event_OpenDocument(FolderItem(row.openOther ? otherPath() : dataPath()));
        };
        EXPECT_TRUE(app->EditRemoveDuplicates_Action());
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(handedOver);
        ASSERT_FALSE(dialogs.asked.isEmpty());
        EXPECT_TRUE(dialogs.asked.last().startsWith(QLatin1String(row.saidBegins)))
            << dialogs.asked.last().toStdString();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(app->Prefs->FilePath.name(),
                  row.openOther ? QStringLiteral("Other.bwd") : QStringLiteral("Work.bwd"));
        EXPECT_EQ(designNotes().join(" | ").toStdString(), row.openAfter.join(" | ").toStdString());

        ASSERT_TRUE(File::SaveFile());
        QStringList onDisk;
        ASSERT_NO_FATAL_FAILURE(notesOnDisk(dataPath(), onDisk));
        EXPECT_EQ(onDisk.join(" | ").toStdString(), row.workOnDisk.join(" | ").toStdString()) << "Work.bwd";
        ASSERT_NO_FATAL_FAILURE(notesOnDisk(otherPath(), onDisk));
        EXPECT_EQ(onDisk.join(" | ").toStdString(), row.otherOnDisk.join(" | ").toStdString()) << "Other.bwd";
    }
}

// Added likewise: the user logs out of the desktop with the question still
// up, and the quit runs behind it (it saves the file and lets the records
// go). The OK that comes back afterwards finds no data of its own: nothing
// is removed and no window is opened on data that is gone; the next run
// reads both copies as the quit saved them.
TEST_F(RemoveDuplicatesAskedOf, AQuitBehindTheQuestionLeavesTheFileAsSaved) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, 10, 9, 0), 3600, QStringLiteral("Copy A"),
                                       nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                       QString(), true, false));
    ASSERT_TRUE(File::SaveFile());
    dialogs = ScriptedUserDialogs();
    dialogs.answers = {UserDialogs::Answer::Action};
    bool quit = false;
    dialogs.onQuestion = [&](const QString& text) {
        if (!quit && text.startsWith(QLatin1String("Remove Identical")))
            quit = !app->Event_CancelClose();
    };
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    dialogs.onQuestion = nullptr;
    ASSERT_TRUE(quit) << "the quit went on";
    EXPECT_TRUE(mainWindows().isEmpty()) << "a window opened after the quit";

    closeWindows();
    startAgain();
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(designNotes().join(" | ").toStdString(), "Copy A | Copy A");
}

}  // namespace
