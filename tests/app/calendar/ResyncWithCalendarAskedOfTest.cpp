// Edit > Resync With Calendar asks first, and its box waits for the user.
// Meanwhile the program goes on: a data file handed over by a second copy
// (double-clicked in the file manager) opens behind the box, the file is
// closed, or a quit begins. The OK answers for the file the user asked
// about; a resync reads every event of every bound calendar again and writes
// every session of the bound projects out again, so done on another file it
// rewrites calendars the user was never asked about.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

#include <QFile>

namespace {

class ResyncAskedOf : public CalendarProgramFixture {
protected:
    QString otherPath() const { return dir->path() + QStringLiteral("/Other.bwd"); }
    std::shared_ptr<Project> shedNow() const {
        return app->ProjectKeeper ? app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed")) : nullptr;
    }
    // The moment the open file's Garden Shed last read its calendar, in
    // seconds (-1 when no such project, -2 when never read).
    double lastRead() const {
        const auto shed = shedNow();
        if (!shed)
            return -1;
        const auto at = shed->GetDateCalLastRead();
        return at ? at->TotalSeconds() : -2;
    }
};

// Cases R1, R3, R4, R5. Work.bwd and Other.bwd each hold Garden Shed bound
// to the calendar Work. What happens behind the box; whether the answer then
// resyncs the file open at that moment (a resync starts the project's read
// of its calendar from the beginning, so its last read moment goes back to
// the earliest one, 1904, at once).
TEST_F(ResyncAskedOf, TheAnswerIsForTheFileItWasAskedOf) {
    struct Row {
        const char* id;
        const char* behind;  // "nothing", "other", "same", "quit"
        UserDialogs::Answer answer;
        bool resynced;        // the open file's Garden Shed reads its calendar afresh
        const char* toldLast;  // the last text the user sees; "" when only the box
    };
    const Row rows[] = {
        {"R4 nothing behind, OK", "nothing", UserDialogs::Answer::Ok, true, ""},
        {"R5 nothing behind, Cancel", "nothing", UserDialogs::Answer::Cancel, false, ""},
        {"R1 another file handed over behind the box", "other", UserDialogs::Answer::Ok, false,
         "Nothing was resynced"},
        // The file asked about, handed over again, is still the one open.
        {"R1 the open file handed over again", "same", UserDialogs::Answer::Ok, true, ""},
        // The quit has stopped every calendar link and saved the file: no
        // calendar is read again for records on their way out.
        {"R3 a quit begun behind the box", "quit", UserDialogs::Answer::Ok, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        QFile::remove(otherPath());
        QFile::remove(dataPath());
        ASSERT_TRUE(makeShed().shed);
        settle();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(QFile::copy(dataPath(), otherPath()));
        clock->advanceMSecs(3600 * 1000);
        ASSERT_GT(lastRead(), 0) << "the calendar has been read since the binding";

        dialogs = ScriptedUserDialogs();
        dialogs.answers = {row.answer};
        const QString behind = QString::fromLatin1(row.behind);
        bool done = false;
        double atAnswer = -3;
        dialogs.onQuestion = [&](const QString& text) {
            if (done || !text.startsWith(QLatin1String("Ready to synchronize")))
                return;
            done = true;
            if (behind == QLatin1String("other"))
                app->Event_OpenDocument(FolderItem(otherPath()));
            else if (behind == QLatin1String("same"))
                app->Event_OpenDocument(FolderItem(dataPath()));
            else if (behind == QLatin1String("quit"))
                EXPECT_FALSE(app->Event_CancelClose()) << "the quit went on";
            atAnswer = lastRead();
        };
        EXPECT_TRUE(app->EditResynchiCal_Action());
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(done);
        ASSERT_GT(atAnswer, 0) << "a Garden Shed was open when the user answered";
        if (behind == QLatin1String("other") || behind == QLatin1String("same"))
            EXPECT_EQ(app->Prefs->FilePath.name(), behind == QLatin1String("other") ? "Other.bwd" : "Work.bwd");
        if (row.resynced)
            EXPECT_EQ(lastRead(), 0) << "read from the beginning";
        else
            EXPECT_EQ(lastRead(), atAnswer) << "left as it was when the user answered";
        ASSERT_GE(dialogs.asked.size(), 1);
        if (*row.toldLast)
            EXPECT_TRUE(dialogs.asked.last().startsWith(QLatin1String(row.toldLast)))
                << dialogs.asked.last().toStdString();
        else
            EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.last().toStdString();
        if (behind == QLatin1String("quit"))
            ThreadKeeper::RestartThreads();
    }
}

}  // namespace
