// Edit > Remove Duplicates as the user meets it: only sessions the user has
// that are copies of each other go, the count it reports is of those, and
// the timers that run or wait paused when it closes the windows go on as
// they were, shown again in the window it opens.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/bus/CallLater.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "windows/projectwin/ProjectWin.h"

namespace {

class RemoveDuplicates : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        app->NewDayTimer->stop();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
    // A row's own start: the last row's windows closed, a new shell
    // without its day timer.
    void freshShell() {
        closeWindows();
        startNewShell();
        app->NewDayTimer->stop();
    }
    // Design's visible sessions as "notes seconds", sorted.
    QStringList designSessions() const {
        QStringList out;
        const auto d = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        if (!d)
            return {QStringLiteral("(no Design)")};
        for (const auto& s : d->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out << s->Comment() + QLatin1Char(' ') + QString::number(s->GetTimeUnrounded()) +
                           (s->Ticked() ? QStringLiteral(" done") : QString());
        out.sort();
        return out;
    }
    // The one main window that opening made.
    static MainWindow* opened(const std::function<void()>& open) {
        const QList<MainWindow*> before = mainWindows();
        open();
        MainWindow* made = nullptr;
        for (MainWindow* m : mainWindows())
            if (!before.contains(m))
                made = m;
        return made;
    }
    // Remove Duplicates, confirmed: what it then told the user.
    std::string removeDuplicatesSays() {
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        EXPECT_TRUE(app->EditRemoveDuplicates_Action());
        return dialogs.asked.isEmpty() ? std::string("(nothing said)") : dialogs.asked.last().toStdString();
    }
    // The file saved and opened again; `design` is the Design it holds.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void saveAndOpenAgain() {
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Category>& category, Currency rate, bool done) {
        return design->AddSession(Date::fromLocalFields(2026, 3, 10, 9, 0), 3600, QStringLiteral("x"), category,
                                  Currency(), rate, QString(), true, false, nullptr, done, QString(), true, false);
    }
};

// 09r4-X4, 09r4-X8
TEST_F(RemoveDuplicates, OnlyTheUsersOwnCopiesGoAndAreCounted) {
    enum class Twin { Same, Done, OtherRate, OtherCategory, None };
    struct Row {
        const char* id;
        Twin twin;
        int windowsInOneSecond;  // main windows opened on Design in the same second
        const char* said;
        QStringList left;
    };
    const Row rows[] = {
        {"X4 a true copy", Twin::Same, 0, "Removed 1 duplicates.", {"x 3600"}},
        {"X4 one of them marked done", Twin::Done, 0, "No duplicates were found.", {"x 3600", "x 3600 done"}},
        {"X4 another rate", Twin::OtherRate, 0, "No duplicates were found.", {"x 3600", "x 3600"}},
        {"X4 another category", Twin::OtherCategory, 0, "No duplicates were found.", {"x 3600", "x 3600"}},
        // Windows opened together each hold an empty entry of their own:
        // nothing the user has was a copy.
        {"X8 no copies, three windows opened at once", Twin::None, 3, "No duplicates were found.", {"x 3600"}},
        {"X8 one copy, three windows opened at once", Twin::Same, 3, "Removed 1 duplicates.", {"x 3600"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto drafting = Category::make(QStringLiteral("Drafting"), Currency::fromUnits(90), 0x336699, QString());
        auto review = Category::make(QStringLiteral("Review"), Currency::fromUnits(60), 0x993366, QString());
        app->CatKeeper->AddNewCategory(drafting, true);
        app->CatKeeper->AddNewCategory(review, true);
        ASSERT_TRUE(add(drafting, Currency(), false));
        switch (row.twin) {
        case Twin::Same: ASSERT_TRUE(add(drafting, Currency(), false)); break;
        case Twin::Done: ASSERT_TRUE(add(drafting, Currency(), true)); break;
        case Twin::OtherRate: ASSERT_TRUE(add(drafting, Currency::fromUnits(120), false)); break;
        case Twin::OtherCategory: ASSERT_TRUE(add(review, Currency(), false)); break;
        case Twin::None: break;
        }
        for (int i = 0; i < row.windowsInOneSecond; ++i)
            app->mNewProjectsWindow(design);

        EXPECT_EQ(removeDuplicatesSays(), row.said);
        EXPECT_EQ(designSessions(), row.left);

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(designSessions(), row.left) << "as the file keeps them";
    }
}

// 09r4-X5: Web timed 9:40 to 9:50 and paused in a window of its own, and
// (in one row) Design timing since 10:00 in another; Remove Duplicates at
// 10:30.
TEST_F(RemoveDuplicates, TimersRunOnAndAreShownAgain) {
    for (const bool designRuns : {true, false}) {
        SCOPED_TRACE(designRuns ? "X5 one running, one paused" : "X5 one paused only");
        freshShell();
        // Starting one timer leaves the others as they are.
        app->Prefs->StopOthers = 0;
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 40), Qt::UTC).toMSecsSinceEpoch());
        MainWindow* webWindow = opened([&] { app->mNewProjectsWindow(web); });
        ASSERT_NE(webWindow, nullptr);
        ASSERT_EQ(webWindow->CurrentProject, web);
        webWindow->StartStop();
        ASSERT_TRUE(webWindow->Running());
        const auto paused = webWindow->CurrentSession();
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 50), Qt::UTC).toMSecsSinceEpoch());
        webWindow->StartStop();
        ASSERT_TRUE(paused->IsPaused());

        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
        std::shared_ptr<Session> timer;
        if (designRuns) {
            MainWindow* w = opened([&] { app->mNewProjectsWindow(design); });
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->CurrentProject, design);
            w->StartStop();
            ASSERT_TRUE(w->Running());
            timer = w->CurrentSession();
        }
        ASSERT_TRUE(paused->IsPaused());
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 30), Qt::UTC).toMSecsSinceEpoch());

        dialogs.answers = {UserDialogs::Answer::Action};
        EXPECT_TRUE(app->EditRemoveDuplicates_Action());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(paused->IsPaused()) << "the paused timer still waits";
        EXPECT_EQ(paused->GetTimeUnrounded(), 600);
        const auto shownTimer = designRuns ? timer : paused;
        bool shown = false;
        for (MainWindow* m : mainWindows())
            if (!m->WindowWasClosed && m->isVisible() && m->CurrentSession() == shownTimer &&
                (designRuns ? m->Running() : m->Paused()))
                shown = true;
        EXPECT_TRUE(shown) << "an open main window shows the timer, ready to stop";
        if (!designRuns)
            continue;
        EXPECT_TRUE(timer->IsTiming()) << "the timer the user left running runs on";
        EXPECT_FALSE(timer->Deleted());
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(11, 0), Qt::UTC).toMSecsSinceEpoch());
        timer->StopTiming(true, false);
        EXPECT_EQ(timer->GetTimeUnrounded(), 3600) << "10:00 to 11:00, all of it timed";
    }
}

// 09r4-X5: a version-1 project window timing Design since 10:00; Remove
// Duplicates at 10:30 closes it.
TEST_F(RemoveDuplicates, AVersion1WindowsTimerRunsOn) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    auto* w = new ProjectWin(design);
    EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
    const auto timed = w->CurrentSession;
    ASSERT_TRUE(timed && timed->IsTiming());
    ASSERT_TRUE(w->isVisible());
    const QPointer<ProjectWin> window(w);
    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 30), Qt::UTC).toMSecsSinceEpoch());

    dialogs.answers = {UserDialogs::Answer::Action};
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!window || !window->isVisible()) << "the command closed the window";
    EXPECT_TRUE(timed->IsTiming()) << "the timer runs on after its window closed";

    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(11, 0), Qt::UTC).toMSecsSinceEpoch());
    timed->StopTiming(true, false);
    EXPECT_EQ(timed->GetTimeUnrounded(), 3600) << "10:00 to 11:00, all of it timed";
}

// 09r5-31, 09r5-32: a copy is the same work of the same person: sessions of
// two team members in one meeting, notes that differ in letter case, lengths
// or starts a few seconds apart and expenses of other amounts all stay.
TEST_F(RemoveDuplicates, WorkOfAnotherPersonNotesLengthOrAmountIsNoCopy) {
    enum class Twin { Same, OtherMember, NotesCase, LengthSeconds, StartSecond, SameExpense, OtherAmount };
    struct Row {
        const char* id;
        Twin twin;
        const char* said;
        QStringList left;  // "member notes seconds cents", sorted
    };
    const Row rows[] = {
        {"31a a true copy of one person's hour", Twin::Same, "Removed 1 duplicates.", {"Ana Call 3600 0"}},
        {"31b Ana and Ben in one meeting", Twin::OtherMember, "No duplicates were found.",
         {"Ana Call 3600 0", "Ben Call 3600 0"}},
        {"31c notes Call and call", Twin::NotesCase, "No duplicates were found.",
         {"Ana Call 3600 0", "Ana call 3600 0"}},
        {"31e 1:00 and 1:00:30", Twin::LengthSeconds, "No duplicates were found.",
         {"Ana Call 3600 0", "Ana Call 3630 0"}},
        {"31f starts one second apart", Twin::StartSecond, "No duplicates were found.",
         {"Ana Call 3600 0", "Ana Call 3600 0"}},
        {"32 two taxis of 1250", Twin::SameExpense, "Removed 1 duplicates.", {"Ana Call 3600 0", "Ana Taxi 0 1250"}},
        {"32 taxis of 12.50 and 1000", Twin::OtherAmount, "No duplicates were found.",
         {"Ana Call 3600 0", "Ana Taxi 0 1000", "Ana Taxi 0 1250"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto ana = cEmployee::makeLocal(QStringLiteral("Ana"), QStringLiteral("AN"));
        auto ben = cEmployee::makeLocal(QStringLiteral("Ben"), QStringLiteral("BE"));
        app->EmployeeKeeper->AddEmployee(ana);
        app->EmployeeKeeper->AddEmployee(ben);
        const Date nine = Date::fromLocalFields(2026, 3, 10, 9, 0);
        auto session = [&](const std::shared_ptr<cEmployee>& who, const QString& notes, int64_t seconds, const Date& at) {
            return design->AddSession(at, seconds, notes, nullptr, Currency(), Currency(), QString(), true, false, who,
                                      false, QString(), true, false);
        };
        auto expense = [&](Currency amount) {
            return design->AddExpense(nine, 0, QStringLiteral("Taxi"), nullptr, amount, Currency(), QString(), true, false,
                                      ana, false, QString(), true);
        };
        ASSERT_TRUE(session(ana, QStringLiteral("Call"), 3600, nine));
        Date nineAndOne = nine;
        nineAndOne.SetTotalSeconds(nine.TotalSeconds() + 1);
        switch (row.twin) {
        case Twin::Same: ASSERT_TRUE(session(ana, QStringLiteral("Call"), 3600, nine)); break;
        case Twin::OtherMember: ASSERT_TRUE(session(ben, QStringLiteral("Call"), 3600, nine)); break;
        case Twin::NotesCase: ASSERT_TRUE(session(ana, QStringLiteral("call"), 3600, nine)); break;
        case Twin::LengthSeconds: ASSERT_TRUE(session(ana, QStringLiteral("Call"), 3630, nine)); break;
        case Twin::StartSecond: ASSERT_TRUE(session(ana, QStringLiteral("Call"), 3600, nineAndOne)); break;
        case Twin::SameExpense:
            ASSERT_TRUE(expense(Currency::fromCents(1250)));
            ASSERT_TRUE(expense(Currency::fromCents(1250)));
            break;
        case Twin::OtherAmount:
            ASSERT_TRUE(expense(Currency::fromCents(1250)));
            ASSERT_TRUE(expense(Currency::fromCents(1000)));
            break;
        }
        auto left = [&] {
            QStringList out;
            for (const auto& s : design->GetAllSessions())
                if (!s->Invisible() && !s->Deleted())
                    out << (s->Employee() ? s->Employee()->GetName() : QStringLiteral("(nobody)")) + QLatin1Char(' ') +
                               s->Comment() + QLatin1Char(' ') + QString::number(s->GetTimeUnrounded()) +
                               QLatin1Char(' ') + QString::number(s->ExpenseAmount().toCentsRounded());
            out.sort();
            return out;
        };

        EXPECT_EQ(removeDuplicatesSays(), row.said);
        EXPECT_EQ(left(), row.left);

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(left(), row.left) << "as the file keeps them";
    }
}

// 09r7-R3, R4, R7: copies are found wherever they stand among the other
// sessions of their start, the copy kept is the one whose UID sorts highest
// however they were entered, and a session of the case twin "design" is no
// copy of Design's.
TEST_F(RemoveDuplicates, CopiesAmongOtherWorkOfTheSameStartAllGo) {
    struct Entry {
        const char* project;
        const char* notes;
        const char* uid;
    };
    struct Row {
        const char* id;
        std::vector<Entry> entries;
        const char* said;
        QStringList left;  // "project notes uid", sorted
    };
    const Row rows[] = {
        {"R3 three copies", {{"Design", "x", "A1"}, {"Design", "x", "C3"}, {"Design", "x", "B2"}},
         "Removed 2 duplicates.", {"Design x C3"}},
        {"R7 another session between two copies", {{"Design", "x", "A1"}, {"Design", "y", "B2"}, {"Design", "x", "C3"}},
         "Removed 1 duplicates.", {"Design x C3", "Design y B2"}},
        {"R7 the same, entered the other way", {{"Design", "x", "C3"}, {"Design", "y", "B2"}, {"Design", "x", "A1"}},
         "Removed 1 duplicates.", {"Design x C3", "Design y B2"}},
        {"R7 two pairs interleaved",
         {{"Design", "x", "A1"}, {"Design", "y", "B2"}, {"Design", "x", "C3"}, {"Design", "y", "D4"}},
         "Removed 2 duplicates.", {"Design x C3", "Design y D4"}},
        {"R4 the case twin's session", {{"Design", "x", "A1"}, {"design", "x", "B2"}}, "No duplicates were found.",
         {"Design x A1", "design x B2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto twin = std::make_shared<Project>(QStringLiteral("design"), QString());
        app->ProjectKeeper->AddNewProject(twin, true, false);
        const Date nine = Date::fromLocalFields(2026, 3, 10, 9, 0);
        for (const Entry& e : row.entries) {
            const auto& p = QString::fromUtf8(e.project) == QStringLiteral("Design") ? design : twin;
            ASSERT_TRUE(p->AddSession(nine, 3600, QString::fromUtf8(e.notes), nullptr, Currency(), Currency(),
                                      QString::fromUtf8(e.uid), true, false, nullptr, false, QString(), true, false));
        }
        auto left = [&] {
            QStringList out;
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                for (const auto& s : p->GetAllSessions())
                    if (!s->Invisible() && !s->Deleted())
                        out << p->GetName() + QLatin1Char(' ') + s->Comment() + QLatin1Char(' ') + s->GetUID();
            out.sort();
            return out;
        };

        EXPECT_EQ(removeDuplicatesSays(), row.said);
        EXPECT_EQ(left(), row.left);

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(left(), row.left) << "as the file keeps them";
    }
}

// 09r7-R9, R10: a session the user already deleted is no copy to keep in
// place of a live one, and a timer that runs or waits paused is no copy of a
// stopped session that happens to match it: the live work stays, its timer
// with it, and the count is of nothing.
TEST_F(RemoveDuplicates, DeletedOrTimingSessionsAreNoCopies) {
    enum class Other { Deleted, Running, Paused };
    struct Row {
        const char* id;
        Other other;
        const char* otherUID;  // sorts below ("!") or above ("~") the live one's
    };
    const Row rows[] = {
        {"R10 a deleted copy sorting higher", Other::Deleted, "~deleted"},
        {"R10 a deleted copy sorting lower", Other::Deleted, "!deleted"},
        {"R9 a stopped match of a running timer, sorting higher", Other::Running, "~stopped"},
        {"R9 a stopped match of a running timer, sorting lower", Other::Running, "!stopped"},
        {"R9 a stopped match of a paused timer, sorting higher", Other::Paused, "~stopped"},
        {"R9 a stopped match of a paused timer, sorting lower", Other::Paused, "!stopped"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        const QString otherUID = QString::fromLatin1(row.otherUID);
        std::shared_ptr<Session> live;
        if (row.other == Other::Deleted) {
            live = add(nullptr, Currency(), false);
            ASSERT_TRUE(live);
            auto gone = design->AddSession(live->TheDate(), 3600, QStringLiteral("x"), nullptr, Currency(), Currency(),
                                           otherUID, true, false, nullptr, false, QString(), true, false);
            ASSERT_TRUE(gone);
            gone->Delete(true, nullptr, true, false);
            ASSERT_TRUE(gone->Deleted());
        } else {
            clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch());
            MainWindow* w = opened([&] { app->mNewProjectsWindow(design); });
            ASSERT_NE(w, nullptr);
            w->StartStop();
            ASSERT_TRUE(w->Running());
            live = w->CurrentSession();
            clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
            if (row.other == Other::Paused) {
                w->StartStop();
                ASSERT_TRUE(live->IsPaused());
            }
            ASSERT_EQ(live->GetTimeUnrounded(), 3600);
            ASSERT_TRUE(design->AddSession(live->TheDate(), 3600, live->Comment(), live->TheCategory(), Currency(),
                                           live->StoredRate(), otherUID, true, false, live->Employee(), false,
                                           QString(), true, false));
        }
        const QString liveUID = live->GetUID();

        EXPECT_EQ(removeDuplicatesSays(), "No duplicates were found.");
        EXPECT_FALSE(live->Deleted()) << "the live session stays";
        if (row.other == Other::Running)
            EXPECT_TRUE(live->IsTiming()) << "its timer runs on";
        if (row.other == Other::Paused)
            EXPECT_TRUE(live->IsPaused()) << "it still waits paused";

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        QStringList liveUIDs;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                liveUIDs << s->GetUID();
        EXPECT_TRUE(liveUIDs.contains(liveUID)) << "as the file keeps it";
        closeWindows();
    }
}

// 09r8-G6: the user asks for a backup before a removal that cannot be
// undone. When that backup is not made (the place chosen can't be written
// to, the copy fails, or the latest changes can't be saved and the user
// declines a copy of the older file), nothing is removed: the user keeps
// both sessions rather than ending with neither a backup nor the copy. A
// backup made lets the removal go on, and the backup holds both.
TEST_F(RemoveDuplicates, NothingGoesWhenTheBackupAskedForIsNotMade) {
    using Step = SafeFileWriter::detail::Step;
    enum class Backup { Made, PlaceRefused, CopyFails, SaveFailsAndDeclined };
    struct Row {
        const char* id;
        Backup backup;
        const char* told;     // what the backup told the user ("" for nothing)
        const char* removed;  // Remove Duplicates' own report, "" when it removed nothing
        QStringList left;
    };
    const Row rows[] = {
        {"G6 backup made", Backup::Made, "", "Removed 1 duplicates.", {"x 3600"}},
        {"G6 a place that can't be written to", Backup::PlaceRefused, "That location cannot be written to.", "",
         {"x 3600", "x 3600"}},
        {"G6 the copy can't be made", Backup::CopyFails, "Bellwick was unable to backup to that location.", "",
         {"x 3600", "x 3600"}},
        {"G6 latest changes unsaved, older copy declined", Backup::SaveFailsAndDeclined,
         "Your latest changes could not be saved", "", {"x 3600", "x 3600"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->Backup = false;  // no question about automatic backups
        ASSERT_TRUE(add(nullptr, Currency(), false));
        ASSERT_TRUE(add(nullptr, Currency(), false));
        ASSERT_TRUE(File::SaveFile());

        QString target = dir->path() + QStringLiteral("/Copy.bwd");
        if (row.backup == Backup::PlaceRefused) {
            // A "folder" that is a file: no copy can go in it.
            const QString notAFolder = dir->path() + QStringLiteral("/Not a folder");
            TestFiles::writeFile(notAFolder, "a file, not a folder");
            target = notAFolder + QStringLiteral("/Copy.bwd");
        }
        if (row.backup == Backup::CopyFails) {
            target = dir->path() + QStringLiteral("/Taken.bwd");
            ASSERT_TRUE(QDir().mkpath(target)) << "a folder where the copy would go";
        }
        dialogs = ScriptedUserDialogs();
        dialogs.files = {FolderItem(target)};
        // Backup Now... at the question, then Cancel at any of the backup's own.
        dialogs.answers = {UserDialogs::Answer::Alternate, UserDialogs::Answer::Cancel};
        if (row.backup == Backup::SaveFailsAndDeclined)
            SafeFileWriter::detail::FailAtStepForTests(Step::Rename);
        EXPECT_TRUE(app->EditRemoveDuplicates_Action());
        SafeFileWriter::detail::FailAtStepForTests(Step::None);

        const QString said = dialogs.asked.join(QStringLiteral(" | "));
        if (*row.told)
            EXPECT_TRUE(said.contains(QLatin1String(row.told))) << said.toStdString();
        if (*row.removed)
            EXPECT_TRUE(dialogs.asked.last() == QLatin1String(row.removed)) << said.toStdString();
        else
            EXPECT_FALSE(said.contains(QLatin1String("duplicates"))) << said.toStdString();
        EXPECT_EQ(designSessions(), row.left);

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(designSessions(), row.left) << "as the file keeps them";
        if (row.backup == Backup::Made) {
            // The backup, opened as a data file, holds both sessions.
            File::CloseWithoutSaving(false);
            app->Event_OpenDocument(FolderItem(target));
            ASSERT_TRUE(File::FileLoaded);
            design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
            ASSERT_TRUE(design);
            EXPECT_EQ(designSessions(), (QStringList{"x 3600", "x 3600"})) << "the backup holds both";
        }
    }
}

}  // namespace

// 09r9-G5 (added after reading the tests): two entries alike in every field
// the list shows but one that changes what is billed are two pieces of work.
// Of two taxis of 12.50 at 9:00, one entered as already including its tax,
// an invoice adds tax to one only; of two 50-minute sessions with rounding up
// to the quarter hour, one marked not to be rounded, the list shows 1:00 and
// 0:50. Removing either changes the bill or the hours.
TEST_F(RemoveDuplicates, EntriesThatBillDifferentlyAreNoCopies) {
    enum class Twin { Same, TaxIncluded, NotRounded };
    struct Row {
        const char* id;
        Twin twin;
        const char* said;
        QStringList left;  // "notes shown-seconds cents[ tax-included][ not-rounded]", sorted
    };
    const Row rows[] = {
        {"G5 a true copy of a 50-minute session", Twin::Same, "Removed 1 duplicates.", {"Call 3600 0"}},
        {"G5 two taxis, one with its tax included", Twin::TaxIncluded, "No duplicates were found.",
         {"Call 3600 0", "Taxi 0 1250", "Taxi 0 1250 tax-included"}},
        {"G5 one of two sessions not rounded", Twin::NotRounded, "No duplicates were found.",
         {"Call 3000 0 not-rounded", "Call 3600 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        const Date nine = Date::fromLocalFields(2026, 3, 10, 9, 0);
        // A session typed in is rounded as the preferences say.
        auto call = [&] {
            auto s = design->AddSession(nine, 3000, QStringLiteral("Call"), nullptr, Currency(), Currency(), QString(),
                                        true, false, nullptr, false, QString(), true, false);
            if (s)
                s->SetDoNotRound(false);
            return s;
        };
        auto taxi = [&] {
            return design->AddExpense(nine, 0, QStringLiteral("Taxi"), nullptr, Currency::fromCents(1250), Currency(),
                                      QString(), true, false, nullptr, false, QString(), true);
        };
        auto first = call();
        ASSERT_TRUE(first);
        switch (row.twin) {
        case Twin::Same: ASSERT_TRUE(call()); break;
        case Twin::TaxIncluded: {
            ASSERT_TRUE(taxi());
            auto included = taxi();
            ASSERT_TRUE(included);
            included->SetExpenseIncludesTax(true);
            break;
        }
        case Twin::NotRounded: {
            auto exact = call();
            ASSERT_TRUE(exact);
            exact->SetDoNotRound(true);
            break;
        }
        }
        auto left = [&] {
            QStringList out;
            for (const auto& s : design->GetAllSessions())
                if (!s->Invisible() && !s->Deleted())
                    out << s->Comment() + QLatin1Char(' ') + QString::number(s->IsExpense() ? 0 : s->GetTimeRounded()) +
                               QLatin1Char(' ') + QString::number(s->ExpenseAmount().toCentsRounded()) +
                               (s->ExpenseIncludesTax() ? QStringLiteral(" tax-included") : QString()) +
                               (!s->IsExpense() && s->DoNotRound() ? QStringLiteral(" not-rounded") : QString());
            out.sort();
            return out;
        };

        EXPECT_EQ(removeDuplicatesSays(), row.said);
        EXPECT_EQ(left().join(QStringLiteral(" | ")).toStdString(), row.left.join(QStringLiteral(" | ")).toStdString());

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(left().join(QStringLiteral(" | ")).toStdString(), row.left.join(QStringLiteral(" | ")).toStdString())
            << "as the file keeps them";
    }
}

// 06r15-D3: three copies of one session and 22 pairs of copies, each pair at
// its own hour. 2 + 22 go, and the main window the command opens lists the
// 23 left (23:00 under Design), as the data file keeps them.
TEST_F(RemoveDuplicates, ManyCopiesGoAtOnceAndTheWindowListsTheRest) {
    freshShell();
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    app->Prefs->ShowDurationAs = 0;
    auto at = [&](int day, int hour, const QString& notes) {
        return design->AddSession(Date::fromLocalFields(2026, 3, day, hour, 0), 3600, notes, nullptr, Currency(),
                                  Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(at(2, 7, QStringLiteral("three")));
    for (int i = 0; i < 22; ++i)
        for (int copy = 0; copy < 2; ++copy)
            ASSERT_TRUE(at(3 + i / 11, 8 + i % 11, QStringLiteral("pair %1").arg(i)));

    EXPECT_EQ(removeDuplicatesSays(), "Removed 24 duplicates.");
    QStringList left;
    left << QStringLiteral("three 3600");
    for (int i = 0; i < 22; ++i)
        left << QStringLiteral("pair %1 3600").arg(i);
    left.sort();
    EXPECT_EQ(designSessions(), left);

    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_NE(list, nullptr);
    deliverPosts(*app);
    const QString shown = listing(*list);
    EXPECT_TRUE(shown.contains(QStringLiteral("S1 Design | 23:00 |"))) << shown.toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("\nD1")), 23) << shown.toStdString();

    ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
    EXPECT_EQ(designSessions(), left) << "as the file keeps them";
}
