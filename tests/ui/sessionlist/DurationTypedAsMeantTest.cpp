// What a user types on the duration of a row in a main window's list, key by
// key, is the duration they mean, in the forms people write a duration (with
// a space, a decimal comma or point), and a key typed after the editing was
// left changes no session, the one left nor the one now selected.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QTest>

namespace {

class DurationTypedAsMeant : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 12:00:00 +00:00")));
        app->Prefs->Rounding = QStringLiteral("none");
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        delete window.data();
        MainWindowWorld::TearDown();
    }
    std::shared_ptr<Session> add(const QString& at, int64_t seconds, const QString& notes) {
        auto s = design->AddSession(localDate(at), seconds, notes, nullptr, Currency(), Currency(), QString(), true,
                                    false, nullptr, false, QString(), true, false);
        s->SetDoNotRound(true);
        return s;
    }
    // A main window over "first" (8h 30m from 01:00 today) and "second"
    // (45 minutes from 10:00), shown and past its activation.
    // The sessions may be placed elsewhere (with the clock on their day).
    void open(int64_t showDurationAs, const QString& firstAt = QStringLiteral("2026-03-10 01:00:00 +00:00"),
              int64_t firstSeconds = 8 * 3600 + 1800,
              const QString& secondAt = QStringLiteral("2026-03-10 10:00:00 +00:00")) {
        app->Prefs->ShowDurationAs = showDurationAs;
        first = add(firstAt, firstSeconds, QStringLiteral("first"));
        second = add(secondAt, 45 * 60, QStringLiteral("second"));
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return rowOf(first) >= 0 && rowOf(second) >= 0; }));
        flush();
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == s)
                return i;
        return -1;
    }
    // The session's row selected alone and its duration's part highlighted,
    // as a click on it leaves them.
    void highlight(const std::shared_ptr<Session>& s, bool hours) {
        const int row = rowOf(s);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
        if (hours)
            list->SetHighlightTimeHours(row);
        else
            list->SetHighlightTimeMinutes(row);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        ASSERT_EQ(list->UserRowHighlight->CurrentHighlight, hours ? 3 : 4);
    }
    // The session's row selected alone and a part of its start-end cell
    // highlighted (2 the start's hour, 5 the end's hour).
    void highlightTime(const std::shared_ptr<Session>& s, int part) {
        const int row = rowOf(s);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
        list->ClickStartEndTime(1000, row, int(list->ColumnList->StartEndTime), part);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
    }
    // Each character as a key of the list, each delivered before the next.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            QTest::keyClicks(list, QString(c));
            list->BCClicks->ProcessQueue(true);
            flush();
        }
    }
    QString start(const std::shared_ptr<Session>& s) const { return localText(s->TheDate()); }

    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
    std::shared_ptr<Session> first, second;
};

// K9, K10: the forms a duration is written in, typed on its hours or its
// minutes: the duration is the one written, and the start stays where it
// was. A space parts hours from minutes as the colon does; a decimal comma
// or point gives the fraction of an hour, in German as in English.
TEST_F(DurationTypedAsMeant, TheFormsADurationIsWrittenInSetIt) {
    struct Row {
        const char* name;
        const char* locale;
        int64_t showDurationAs;
        bool onHours;
        const char* typed;
        int64_t seconds;
        const char* cell;  // what the row's duration cell then shows (K8)
    };
    const Row rows[] = {
        {"K9 \"1 30\" on the hours, shown \"8h 30m\"", "en_GB", 1, true, "1 30", 3600 + 1800, "1h 30m"},
        {"K9 \"1 30\" on the minutes, shown \"8h 30m\"", "en_GB", 1, false, "1 30", 3600 + 1800, "1h 30m"},
        {"K9 \"1 30\" on the hours, shown \"8:30\"", "en_GB", 0, true, "1 30", 3600 + 1800, "1:30"},
        {"K9 \"1 30\" on the minutes, shown \"8:30\"", "en_GB", 0, false, "1 30", 3600 + 1800, "1:30"},
        {"K9 \"2:15\" on the minutes (the colon's own form)", "en_GB", 0, false, "2:15", 2 * 3600 + 900, "2:15"},
        {"K10 \"1,5\" on the hours in German", "de_DE", 0, true, "1,5", 3600 + 1800, "1:30"},
        {"K10 \"1,5\" on the minutes in German", "de_DE", 0, false, "1,5", 3600 + 1800, "1:30"},
        {"K10 \"1,25\" on the minutes in German", "de_DE", 0, false, "1,25", 3600 + 900, "1:15"},
        {"K10 \"1.5\" on the hours", "en_GB", 0, true, "1.5", 3600 + 1800, "1:30"},
        {"K10 \"1.5\" on the minutes", "en_GB", 0, false, "1.5", 3600 + 1800, "1:30"},
        {"K10 \"1,5\" on the minutes in French, decimal hours shown", "fr_FR", 2, false, "1,5", 3600 + 1800,
         "1,50h"},
        {"K10 \"1.25\" on the hours, decimal hours shown", "en_GB", 2, true, "1.25", 3600 + 900, "1.25h"},
        // Written with a colon or an "h", the minutes are minutes, also where
        // durations are shown as decimal hours.
        {"K15 \"1:30\" on the hours, decimal hours shown", "en_GB", 2, true, "1:30", 3600 + 1800, "1.50h"},
        {"K15 \"1:30\" on the minutes, decimal hours shown", "en_GB", 2, false, "1:30", 3600 + 1800, "1.50h"},
        {"K15 \"1h15\" on the hours, decimal hours shown", "en_GB", 2, true, "1h15", 3600 + 900, "1.25h"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open(r.showDurationAs));
        ASSERT_NO_FATAL_FAILURE(highlight(first, r.onHours));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        const int durationColumn = int(list->ColumnList->Duration);
        EXPECT_TRUE(waitUntil([&] { return list->Cell(rowOf(first), durationColumn).trimmed() == r.cell; }, 2000))
            << "the cell shows " << list->Cell(rowOf(first), durationColumn).toStdString();
        EXPECT_EQ(start(first).toStdString(), "2026-03-10 01:00:00 +00:00");
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

// K12: a time typed on the start's or the end's hour in the form of the
// user's locale (a colon, the point of Finnish times, the "h" of French
// ones) sets that time; the other end stays where it was.
TEST_F(DurationTypedAsMeant, ATimeTypedInTheLocalesFormSetsIt) {
    struct Row {
        const char* name;
        const char* locale;
        int part;  // 2 the start's hour, 5 the end's
        const char* typed;
        const char* start;
        int64_t seconds;
    };
    const Row rows[] = {
        {"K12 \"5:45\" on the start", "en_GB", 2, "5:45", "2026-03-10 05:45:00 +00:00", 3 * 3600 + 2700},
        {"K12 \"5.45\" on the start in Finnish", "fi_FI", 2, "5.45", "2026-03-10 05:45:00 +00:00", 3 * 3600 + 2700},
        {"K12 \"5h45\" on the start in French", "fr_FR", 2, "5h45", "2026-03-10 05:45:00 +00:00", 3 * 3600 + 2700},
        {"K12 \"10:15\" on the end", "en_GB", 5, "10:15", "2026-03-10 01:00:00 +00:00", 9 * 3600 + 900},
        {"K12 \"10.15\" on the end in Finnish", "fi_FI", 5, "10.15", "2026-03-10 01:00:00 +00:00", 9 * 3600 + 900},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open(0));
        ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(start(first).toStdString(), r.start);
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

// K13: on a 12-hour clock a time typed with its day half ("5:15p",
// "5:15pm", "2:30a") is that time of that half of the day; the "p" or "a"
// is no step of a minute.
TEST_F(DurationTypedAsMeant, ATimeTypedWithItsDayHalfIsThatTime) {
    struct Row {
        const char* name;
        int part;  // 2 the start's hour, 5 the end's
        const char* typed;
        const char* start;
        int64_t seconds;
    };
    const Row rows[] = {
        {"K13 \"5:15p\" on the end", 5, "5:15p", "2026-03-10 01:00:00 +00:00", 16 * 3600 + 900},
        {"K13 \"5:15pm\" on the end", 5, "5:15pm", "2026-03-10 01:00:00 +00:00", 16 * 3600 + 900},
        {"K13 \"5:15a\" on the end", 5, "5:15a", "2026-03-10 01:00:00 +00:00", 4 * 3600 + 900},
        {"K13 \"5:15 PM\" on the end", 5, "5:15 PM", "2026-03-10 01:00:00 +00:00", 16 * 3600 + 900},
        {"K13 \"2:30a\" on the start", 2, "2:30a", "2026-03-10 02:30:00 +00:00", 7 * 3600},
        {"K13 \"2:30am\" on the start", 2, "2:30am", "2026-03-10 02:30:00 +00:00", 7 * 3600},
        // An hour past twelve is an afternoon hour, also on a 12-hour clock.
        {"K17 \"17:15\" on the end", 5, "17:15", "2026-03-10 01:00:00 +00:00", 16 * 3600 + 900},
        {"K17 \"14:15\" on the end", 5, "14:15", "2026-03-10 01:00:00 +00:00", 13 * 3600 + 900},
        {"K17 \"2:30\" on the start keeps the morning", 2, "2:30", "2026-03-10 02:30:00 +00:00", 7 * 3600},
        // Past the end: the session ends where it now starts.
        {"K17 \"13:00\" on the start", 2, "13:00", "2026-03-10 13:00:00 +00:00", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        ASSERT_NO_FATAL_FAILURE(open(0));
        ASSERT_TRUE(list->Cell(rowOf(first), int(list->ColumnList->StartEndTime)).contains(QStringLiteral("AM")))
            << list->Cell(rowOf(first), int(list->ColumnList->StartEndTime)).toStdString();
        ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(start(first).toStdString(), r.start);
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

// K14: minutes typed on the duration of a running timer set what it has
// run so far and it goes on timing; a stop from elsewhere between two keys
// keeps the time typed plus the time run since, and the next key still
// acts on that session only.
TEST_F(DurationTypedAsMeant, MinutesTypedOnARunningTimerAroundAStopElsewhere) {
    ASSERT_NO_FATAL_FAILURE(open(0));
    second->Resume(true, true);
    ASSERT_TRUE(second->IsTiming());
    clock->advanceMSecs(10 * 60 * 1000);
    flush();
    ASSERT_EQ(second->GetTimeUnrounded(), 55 * 60);
    ASSERT_NO_FATAL_FAILURE(highlight(second, false));
    type(QStringLiteral("1"));
    EXPECT_EQ(second->GetTimeUnrounded(), 1 * 60);
    EXPECT_TRUE(second->IsTiming());
    clock->advanceMSecs(60 * 1000);
    flush();
    EXPECT_EQ(second->GetTimeUnrounded(), 2 * 60);
    second->StopTiming(true, false);
    flush();
    ASSERT_FALSE(second->IsTiming());
    EXPECT_EQ(second->GetTimeUnrounded(), 2 * 60);
    type(QStringLiteral("5"));
    EXPECT_EQ(second->GetTimeUnrounded(), 15 * 60);
    EXPECT_FALSE(second->IsTiming());
    EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
    EXPECT_EQ(first->GetTimeUnrounded(), 8 * 3600 + 1800);
    EXPECT_EQ(start(first).toStdString(), "2026-03-10 01:00:00 +00:00");
}

// K6, K11: a digit typed on the minutes, then the editing left (Escape, or
// a click selecting the row above); the colon or "h"
// typed next changes no duration: neither the row left, which keeps the
// minute typed, nor the row now selected.
TEST_F(DurationTypedAsMeant, AKeyTypedAfterTheEditingWasLeftChangesNoDuration) {
    struct Row {
        const char* name;
        bool byClick;  // else Escape
        const char* then;
    };
    const Row rows[] = {
        {"K6 Escape, then a colon", false, ":"},
        {"K6 Escape, then h", false, "h"},
        {"K11 a click on the row above, then a colon", true, ":"},
        {"K11 a click on the row above, then h", true, "h"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open(0));
        // The later session stands above (the newest first).
        ASSERT_EQ(rowOf(second) + 1, rowOf(first));
        ASSERT_NO_FATAL_FAILURE(highlight(first, false));
        type(QStringLiteral("2"));
        ASSERT_EQ(first->GetTimeUnrounded(), 8 * 3600 + 120);
        if (r.byClick) {
            micros += 10'000'000;  // not the click that activated the window
            const QRect cell = list->visualRect(list->model()->index(rowOf(second), int(list->ColumnList->Date)));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(list, Qt::Key_Escape);
        }
        flush();
        EXPECT_FALSE(list->myLittleArrows->isVisible());
        if (r.byClick)
            ASSERT_EQ(list->SelectedRows(), std::vector<int>{rowOf(second)});
        type(QString::fromLatin1(r.then));
        EXPECT_EQ(first->GetTimeUnrounded(), 8 * 3600 + 120);
        EXPECT_EQ(start(first).toStdString(), "2026-03-10 01:00:00 +00:00");
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// K14-K17: keys come faster than the list hands them on (a busy machine, a
// quick typist): a digit typed on a part and, before it has reached the
// arrows, a key that moves the highlight on (Tab, the right arrow), hides it
// (Escape) or a click on another row. The digit changes the part it was
// typed on, as when typed slowly, and never the part the highlight moves to.
TEST_F(DurationTypedAsMeant, ADigitTypedJustBeforeTheHighlightMovesChangesItsOwnPart) {
    enum class Then { Tab, Right, Escape, Click };
    struct Row {
        const char* name;
        int part;  // 2 the start's hour, 4 the duration's minutes
        Then then;
        const char* start;
        int64_t seconds;
    };
    const Row rows[] = {
        {"K14 \"5\" on the start's hour, then Tab", 2, Then::Tab, "2026-03-10 05:00:00 +00:00", 4 * 3600 + 1800},
        {"K15 \"5\" on the start's hour, then the right arrow", 2, Then::Right, "2026-03-10 05:00:00 +00:00",
         4 * 3600 + 1800},
        {"K14 \"2\" on the minutes, then Tab", 4, Then::Tab, "2026-03-10 01:00:00 +00:00", 8 * 3600 + 120},
        {"K16 \"2\" on the minutes, then Escape", 4, Then::Escape, "2026-03-10 01:00:00 +00:00", 8 * 3600 + 120},
        {"K17 \"5\" on the start's hour, then a click on the row above", 2, Then::Click,
         "2026-03-10 05:00:00 +00:00", 4 * 3600 + 1800},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        ASSERT_NO_FATAL_FAILURE(open(0));
        ASSERT_EQ(rowOf(second) + 1, rowOf(first));
        if (r.part == 4)
            ASSERT_NO_FATAL_FAILURE(highlight(first, false));
        else
            ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        // Both keys before the bus has run.
        QTest::keyClicks(list, QString::fromLatin1(r.part == 4 ? "2" : "5"));
        switch (r.then) {
        case Then::Tab: QTest::keyClick(list, Qt::Key_Tab); break;
        case Then::Right: QTest::keyClick(list, Qt::Key_Right); break;
        case Then::Escape: QTest::keyClick(list, Qt::Key_Escape); break;
        case Then::Click: {
            micros += 10'000'000;  // not the click that activated the window
            const QRect cell = list->visualRect(list->model()->index(rowOf(second), int(list->ColumnList->Date)));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        }
        }
        list->BCClicks->ProcessQueue(true);
        flush();
        EXPECT_EQ(start(first).toStdString(), r.start);
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C1-C7: a fraction of an hour typed with a zero before its mark, with two
// places, or in the marks of other locales, is that fraction of an hour. A
// mark typed first (",25") gives the minutes alone as that fraction and keeps
// the whole hours the row held (8:30 before), as typing on the minutes does.
// The start stays, and the other row is untouched.
TEST_F(DurationTypedAsMeant, FractionsOfAnHourTypedWithAnyMarkAreWhatWasMeant) {
    struct Row {
        const char* name;
        const char* locale;
        int64_t showDurationAs;
        bool onHours;
        const char* typed;
        int64_t seconds;
        const char* cell;
    };
    const Row rows[] = {
        {"C4 \"0.1\" on the hours", "en_GB", 0, true, "0.1", 360, "0:06"},
        {"C4 \"0.1\" on the minutes", "en_GB", 0, false, "0.1", 360, "0:06"},
        {"C5 \",25\" on the hours", "en_GB", 0, true, ",25", 8 * 3600 + 900, "8:15"},
        {"C5 \".1\" on the hours", "en_GB", 0, true, ".1", 8 * 3600 + 360, "8:06"},
        {"C5 \".75\" on the minutes", "en_GB", 0, false, ".75", 8 * 3600 + 2700, "8:45"},
        {"C3 \"1.55\" on the hours", "en_GB", 0, true, "1.55", 3600 + 33 * 60, "1:33"},
        {"C3 \"2.05\" on the hours", "en_GB", 0, true, "2.05", 2 * 3600 + 180, "2:03"},
        {"C7 \"0,1\" on the hours in German", "de_DE", 0, true, "0,1", 360, "0:06"},
        {"C7 \",25\" on the minutes in German", "de_DE", 0, false, ",25", 8 * 3600 + 900, "8:15"},
        {"C7 \"1,5\" on the hours in French", "fr_FR", 0, true, "1,5", 5400, "1:30"},
        {"C7 \"1.5\" on the hours in Japanese", "ja_JP", 0, true, "1.5", 5400, "1:30"},
        {"C7 \"1.5\" on the hours in Indian English", "en_IN", 0, true, "1.5", 5400, "1:30"},
        {"C7 \"1,5\" on the hours in German, shown \"8h 30m\"", "de_DE", 1, true, "1,5", 5400, "1h 30m"},
        {"C7 \"2.25\" on the minutes, shown \"8h 30m\"", "en_GB", 1, false, "2.25", 2 * 3600 + 900, "2h 15m"},
        {"C3 \"12.5\" on the hours", "en_GB", 0, true, "12.5", 12 * 3600 + 1800, "12:30"},
        {"C3 \"10,75\" on the hours in German", "de_DE", 0, true, "10,75", 10 * 3600 + 2700, "10:45"},
        {"C6 \",25\" on the hours, decimal hours shown", "en_GB", 2, true, ",25", 8 * 3600 + 900, "8.25h"},
        {"C6 \"0.1\" on the minutes, decimal hours shown", "en_GB", 2, false, "0.1", 360, "0.10h"},
        {"C6 \"2.5\" on the hours, decimal hours shown", "en_GB", 2, true, "2.5", 9000, "2.50h"},
        {"C7 \"0,75\" on the hours in German, decimal hours shown", "de_DE", 2, true, "0,75", 2700, "0,75h"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open(r.showDurationAs));
        ASSERT_NO_FATAL_FAILURE(highlight(first, r.onHours));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        const int durationColumn = int(list->ColumnList->Duration);
        EXPECT_TRUE(waitUntil([&] { return list->Cell(rowOf(first), durationColumn).trimmed() == r.cell; }, 2000))
            << "the cell shows " << list->Cell(rowOf(first), durationColumn).toStdString();
        EXPECT_EQ(start(first).toStdString(), "2026-03-10 01:00:00 +00:00");
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(start(second).toStdString(), "2026-03-10 10:00:00 +00:00");
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

// C9-C11: right after a duration, a start or an end is typed on a row, every
// subtotal row of the list shows the new sum of its rows (8:30 + 0:45 before).
TEST_F(DurationTypedAsMeant, SubtotalsFollowWhatIsTypedAtOnce) {
    struct Row {
        const char* name;
        int part;  // 3 the duration's hours, 4 its minutes, 2 the start's hour, 5 the end's hour
        const char* typed;
        int64_t seconds;  // the first session's afterwards
        const char* subtotal;
    };
    const Row rows[] = {
        {"C9 \"2\" on the duration's hours keeps its minutes", 3, "2", 2 * 3600 + 1800, "3:15"},
        {"C9 \"1.5\" on the duration's hours", 3, "1.5", 5400, "2:15"},
        {"C9 \"15\" on the duration's minutes keeps its hours", 4, "15", 8 * 3600 + 900, "9:00"},
        {"C10 \"3\" on the end's hour (09:30 to 03:30)", 5, "3", 2 * 3600 + 1800, "3:15"},
        {"C11 \"9\" on the start's hour (01:00 to 09:00, the end stays)", 2, "9", 1800, "1:15"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        ASSERT_NO_FATAL_FAILURE(open(0));
        std::vector<int> subtotals;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->IsRowASubtotal(i))
                subtotals.push_back(i);
        ASSERT_FALSE(subtotals.empty()) << "the list shows no subtotal row";
        if (r.part == 3 || r.part == 4)
            ASSERT_NO_FATAL_FAILURE(highlight(first, r.part == 3));
        else
            ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        const int durationColumn = int(list->ColumnList->Duration);
        for (int i = 0; i < list->ListCount(); ++i) {
            if (!list->IsRowASubtotal(i))
                continue;
            EXPECT_TRUE(waitUntil([&] { return list->Cell(i, durationColumn).trimmed() == r.subtotal; }, 2000))
                << "subtotal row " << i << " shows " << list->Cell(i, durationColumn).toStdString();
        }
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C18-C20: a time typed on the start or the end of a session on a night the
// clocks change, in Berlin: the time typed is the wall-clock time meant, the
// other end stays, and the duration is the time that really passed between
// them (an hour more across the autumn night, an hour less across spring).
TEST_F(DurationTypedAsMeant, TimesTypedOnTheNightsTheClocksChange) {
    struct Row {
        const char* name;
        const char* firstAt;
        int64_t firstSeconds;
        int part;  // 2 the start's hour, 5 the end's
        const char* typed;
        const char* start;  // in UTC
        int64_t seconds;
    };
    const Row rows[] = {
        {"C18 autumn, 00:30-01:30, \"4:30\" on the end", "2026-10-25 00:30:00 +02:00", 3600, 5, "4:30",
         "2026-10-24 22:30:00 +00:00", 5 * 3600},
        {"C18 autumn, 00:30-04:30, \"3:15\" on the start", "2026-10-25 00:30:00 +02:00", 5 * 3600, 2, "3:15",
         "2026-10-25 02:15:00 +00:00", 3600 + 900},
        {"C18 autumn, 03:00-04:00, \"1:00\" on the start", "2026-10-25 03:00:00 +01:00", 3600, 2, "1:00",
         "2026-10-24 23:00:00 +00:00", 4 * 3600},
        {"C19 spring, 00:30-01:30, \"4:30\" on the end", "2026-03-29 00:30:00 +01:00", 3600, 5, "4:30",
         "2026-03-28 23:30:00 +00:00", 3 * 3600},
        {"C20 spring, 00:30-05:30, \"3:45\" on the start", "2026-03-29 00:30:00 +01:00", 4 * 3600, 2, "3:45",
         "2026-03-29 01:45:00 +00:00", 3600 + 2700},
    };
    ScopedTZ berlin("Europe/Berlin");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        clock->setNow(localTextMs(QString::fromLatin1(r.firstAt)) + 6 * 3600 * 1000);
        flush();
        // The other session later that day, so that the list shows both.
        const QString secondAt = QString::fromLatin1(r.firstAt).left(10) + QStringLiteral(" 10:00:00 +00:00");
        ASSERT_NO_FATAL_FAILURE(open(0, QString::fromLatin1(r.firstAt), r.firstSeconds, secondAt));
        ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(qint64(first->TheDate().UnixSeconds()), localTextMs(QString::fromLatin1(r.start)) / 1000)
            << "the session starts at " << localText(first->TheDate()).toStdString();
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C15, C17: the notes editor of a row stays open while another side changes
// the same session's duration or start (a sync, the phone). The notes typed
// (and kept by Escape) and the other side's change both stand; neither
// takes back the other, and the row shows both.
TEST_F(DurationTypedAsMeant, NotesTypedWhileTheDurationOrStartChangesElsewhere) {
    struct Row {
        const char* name;
        bool escape;  // else the list ends the editing
        bool moveStart;  // else the duration grows by half an hour
    };
    const Row rows[] = {
        {"C15 the duration grows, the list ends the editing", false, false},
        {"C17 the duration grows, Escape", true, false},
        {"C15 the session moves an hour later, Escape", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open(0));
        const int row = rowOf(first);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->EditComments(row, -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_FALSE(editor.isNull());
        if (r.moveStart)
            first->AdjustDate(3600);
        else
            first->AdjustTime(1800);
        flush();
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" done"));
        if (r.escape)
            QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        else
            list->CloseCommentEditing();
        EXPECT_TRUE(waitUntil([&] { return list->CommentEditingTextArea.isNull(); }, 1000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        flush();
        EXPECT_EQ(first->Comment(), QStringLiteral("first done"));
        EXPECT_EQ(first->GetTimeUnrounded(), r.moveStart ? 8 * 3600 + 1800 : 9 * 3600);
        EXPECT_EQ(start(first).toStdString(),
                  r.moveStart ? "2026-03-10 02:00:00 +00:00" : "2026-03-10 01:00:00 +00:00");
        const int durationColumn = int(list->ColumnList->Duration);
        const char* cell = r.moveStart ? "8:30" : "9:00";
        EXPECT_TRUE(waitUntil([&] { return list->Cell(rowOf(first), durationColumn).trimmed() == cell; }, 2000))
            << "the cell shows " << list->Cell(rowOf(first), durationColumn).toStdString();
        EXPECT_EQ(second->Comment(), QStringLiteral("second"));
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C23: a start typed on a row moves that row to its new place among the
// others (the newest first). The keys that follow, Tab to the next part and
// its digits, still change the session that was typed on, never the one
// that now stands on its old row.
TEST_F(DurationTypedAsMeant, KeysAfterARowMovedByItsTypedStartStayWithItsSession) {
    struct Row {
        const char* name;
        const char* typed;   // on the later session's start hour
        const char* then;    // after Tab, on the next part
        const char* start;   // the later session's afterwards
        int64_t seconds;
    };
    const Row rows[] = {
        {"C23 \"0\", Tab, \"30\"", "0", "30", "2026-03-10 00:30:00 +00:00", 10 * 3600 + 15 * 60},
        {"C23 \"0\", Tab, \"5\"", "0", "5", "2026-03-10 00:05:00 +00:00", 10 * 3600 + 40 * 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        ASSERT_NO_FATAL_FAILURE(open(0));
        ASSERT_EQ(rowOf(second) + 1, rowOf(first));
        ASSERT_NO_FATAL_FAILURE(highlightTime(second, 2));
        type(QString::fromLatin1(r.typed));
        ASSERT_EQ(start(second).toStdString(), "2026-03-10 00:00:00 +00:00");
        // Moved below the earlier session.
        EXPECT_TRUE(waitUntil([&] { return rowOf(first) + 1 == rowOf(second); }, 2000));
        QTest::keyClick(list, Qt::Key_Tab);
        flush();
        type(QString::fromLatin1(r.then));
        EXPECT_EQ(start(second).toStdString(), r.start);
        EXPECT_EQ(second->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(start(first).toStdString(), "2026-03-10 01:00:00 +00:00");
        EXPECT_EQ(first->GetTimeUnrounded(), 8 * 3600 + 1800);
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C24: on a 12-hour clock, an hour typed on the start or the end of a
// session near noon or midnight is the hour of the half of the day meant:
// the one closest to what the row showed, on the side of the other end.
TEST_F(DurationTypedAsMeant, HoursTypedNearNoonAndMidnightOnATwelveHourClock) {
    struct Row {
        const char* name;
        const char* firstAt;
        int64_t firstSeconds;
        int part;  // 2 the start's hour, 5 the end's
        const char* typed;
        const char* start;
        int64_t seconds;
    };
    const Row rows[] = {
        {"C24 11:00 PM-12:30 AM, \"1\" on the end: 1:30 AM", "2026-02-10 23:00:00 -05:00", 5400, 5, "1",
         "2026-02-10 23:00:00 -05:00", 9000},
        {"C24 11:00 PM-12:30 AM, \"12\" on the end: 12:30 AM", "2026-02-10 23:00:00 -05:00", 5400, 5, "12",
         "2026-02-10 23:00:00 -05:00", 5400},
        {"C24 10:00 PM-10:30 PM, \"11:45\" on the end: 11:45 PM", "2026-02-10 22:00:00 -05:00", 1800, 5, "11:45",
         "2026-02-10 22:00:00 -05:00", 6300},
        {"C24 11:00 AM-11:30 AM, \"12\" on the end: 12:30 PM", "2026-02-10 11:00:00 -05:00", 1800, 5, "12",
         "2026-02-10 11:00:00 -05:00", 5400},
        {"C24 11:30 PM-12:30 AM, \"10\" on the start: 10:30 PM", "2026-02-10 23:30:00 -05:00", 3600, 2, "10",
         "2026-02-10 22:30:00 -05:00", 7200},
        {"C24 12:30 AM-1:30 AM, \"12\" on the start stays 12:30 AM", "2026-02-10 00:30:00 -05:00", 3600, 2, "12",
         "2026-02-10 00:30:00 -05:00", 3600},
        {"C24 12:15 AM-12:45 AM, \"12\" on the start keeps the session", "2026-02-10 00:15:00 -05:00", 1800, 2,
         "12", "2026-02-10 00:15:00 -05:00", 1800},
        {"C24 12:00 PM-1:00 PM, \"12\" on the start stays noon", "2026-02-10 12:00:00 -05:00", 3600, 2, "12",
         "2026-02-10 12:00:00 -05:00", 3600},
        {"C24 11:00 PM-11:30 PM, \"12\" on the end: 12:30 AM", "2026-02-10 23:00:00 -05:00", 1800, 5, "12",
         "2026-02-10 23:00:00 -05:00", 5400},
        {"C24 12:00 PM-12:30 PM, \"12\" on the end stays 12:30 PM", "2026-02-10 12:00:00 -05:00", 1800, 5, "12",
         "2026-02-10 12:00:00 -05:00", 1800},
        {"C24 12:15 AM-12:45 AM, \"12\" on the end stays 12:45 AM", "2026-02-10 00:15:00 -05:00", 1800, 5, "12",
         "2026-02-10 00:15:00 -05:00", 1800},
        {"C24 11:30 AM-12:30 PM, \"12\" on the start: 12:30 PM", "2026-02-10 11:30:00 -05:00", 3600, 2, "12",
         "2026-02-10 12:30:00 -05:00", 0},
    };
    ScopedTZ newYork("America/New_York");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        clock->setNow(localTextMs(QStringLiteral("2026-02-11 09:00:00 -05:00")));
        flush();
        ASSERT_NO_FATAL_FAILURE(
            open(0, QString::fromLatin1(r.firstAt), r.firstSeconds, QStringLiteral("2026-02-10 15:00:00 -05:00")));
        ASSERT_TRUE(list->Cell(rowOf(first), int(list->ColumnList->StartEndTime)).contains(QStringLiteral("M")))
            << list->Cell(rowOf(first), int(list->ColumnList->StartEndTime)).toStdString();
        ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(qint64(first->TheDate().UnixSeconds()), localTextMs(QString::fromLatin1(r.start)) / 1000)
            << "the session starts at " << localText(first->TheDate()).toStdString();
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C18-C20 on a 12-hour clock, in New York: an hour typed on the start or the
// end on the nights the clocks change is that wall-clock hour, and the
// duration is the time that really passed; a 12 typed on a start just after
// midnight keeps it there.
TEST_F(DurationTypedAsMeant, TwelveHourTimesTypedOnTheNightsTheClocksChange) {
    struct Row {
        const char* name;
        const char* firstAt;
        int64_t firstSeconds;
        int part;  // 2 the start's hour, 5 the end's
        const char* typed;
        const char* start;
        int64_t seconds;
        const char* secondAt;
    };
    const Row rows[] = {
        {"C18 autumn, 12:30 AM-1:30 AM, \"3\" on the end: 3:30 AM", "2026-11-01 00:30:00 -04:00", 3600, 5, "3",
         "2026-11-01 00:30:00 -04:00", 4 * 3600, "2026-11-01 15:00:00 -05:00"},
        {"C18 autumn, 12:30 AM-1:30 AM, \"12\" on the start stays", "2026-11-01 00:30:00 -04:00", 3600, 2, "12",
         "2026-11-01 00:30:00 -04:00", 3600, "2026-11-01 15:00:00 -05:00"},
        {"C19 spring, 12:30 AM-1:30 AM, \"4\" on the end: 4:30 AM", "2026-03-08 00:30:00 -05:00", 3600, 5, "4",
         "2026-03-08 00:30:00 -05:00", 3 * 3600, "2026-03-08 15:00:00 -04:00"},
        {"C20 spring, 1:00 AM-6:00 AM, \"3\" on the start: 3:00 AM", "2026-03-08 01:00:00 -05:00", 4 * 3600, 2,
         "3", "2026-03-08 03:00:00 -04:00", 3 * 3600, "2026-03-08 15:00:00 -04:00"},
    };
    ScopedTZ newYork("America/New_York");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        clock->setNow(localTextMs(QString::fromLatin1(r.secondAt)) + 3600 * 1000);
        flush();
        ASSERT_NO_FATAL_FAILURE(
            open(0, QString::fromLatin1(r.firstAt), r.firstSeconds, QString::fromLatin1(r.secondAt)));
        ASSERT_NO_FATAL_FAILURE(highlightTime(first, r.part));
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(qint64(first->TheDate().UnixSeconds()), localTextMs(QString::fromLatin1(r.start)) / 1000)
            << "the session starts at " << localText(first->TheDate()).toStdString();
        EXPECT_EQ(first->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(second->GetTimeUnrounded(), 45 * 60);
        delete window.data();
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace
