// Keys typed in a main window's list after an earlier edit: what was typed
// on one part (a decimal mark, a key that opened a menu) belongs to that
// editing only, and what is typed next acts on the part now highlighted as
// if nothing had been typed before. Times typed on an end fall on the wall
// clock, also past midnight and on the night the clocks go back.
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

class KeysTypedOnTheNextPart : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
        app->Prefs->Rounding = QStringLiteral("none");
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        delete window.data();
        MainWindowWorld::TearDown();
    }
    std::shared_ptr<Session> add(const Date& at, int64_t seconds, const QString& notes) {
        auto s = design->AddSession(at, seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                                    nullptr, false, QString(), true, false);
        s->SetDoNotRound(true);
        made.push_back(s);
        return s;
    }
    // A main window over the sessions added, shown and past its activation.
    void open() {
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& s : made)
                if (rowOf(s) < 0)
                    return false;
            return true;
        }));
        flush();
    }
    void close() {
        delete window.data();
        for (const auto& s : made)
            if (!s->Deleted())
                s->Delete(false, nullptr, false, false);
        made.clear();
        flush();
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == s)
                return i;
        return -1;
    }
    // The session's row selected alone, as a click leaves it.
    void selectAlone(const std::shared_ptr<Session>& s) {
        const int row = rowOf(s);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
    }
    // Its duration's hours or minutes highlighted.
    void highlight(const std::shared_ptr<Session>& s, bool hours) {
        ASSERT_NO_FATAL_FAILURE(selectAlone(s));
        if (hours)
            list->SetHighlightTimeHours(list->ClickedRow);
        else
            list->SetHighlightTimeMinutes(list->ClickedRow);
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

    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
    std::vector<std::shared_ptr<Session>> made;  // shown by the window opened next
};

// C3: a decimal mark typed on one duration ("1,5", "1.5") is that
// duration's fraction of an hour; a digit typed afterwards on the minutes of
// another duration, or of the same one highlighted again, is that many
// minutes, never a fraction of an hour left over from before.
TEST_F(KeysTypedOnTheNextPart, ADecimalMarkTypedEarlierLeavesTheNextMinutesAlone) {
    struct Row {
        const char* name;
        const char* locale;
        bool firstOnHours;
        const char* first;
        bool nextOnSameRow;
        const char* next;
        int64_t firstSeconds;
        int64_t nextSeconds;  // of the session typed on next
    };
    const Row rows[] = {
        {"C3 \"1,5\" on A's hours in German, then \"7\" on B's minutes", "de_DE", true, "1,5", false, "7",
         3600 + 1800, 7 * 60},
        {"C3 \"1.5\" on A's minutes, then \"7\" on B's minutes", "en_GB", false, "1.5", false, "7", 3600 + 1800,
         7 * 60},
        {"C3 \"1.5\" on A's hours, then \"5\" on B's minutes", "en_GB", true, "1.5", false, "5", 3600 + 1800,
         5 * 60},
        {"C3 \"1.5\" on A's hours, then \"7\" on A's minutes highlighted again", "en_GB", true, "1.5", true, "7",
         3600 + 1800, 3600 + 7 * 60},
        {"C3 \"2.\" on A's hours left there, then \"7\" on B's minutes", "en_GB", true, "2.", false, "7",
         2 * 3600 + 1800, 7 * 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        app->Prefs->ShowDurationAs = 0;
        auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 8 * 3600 + 1800, QStringLiteral("A"));
        auto b = add(wallClockDate(QDate(2026, 3, 10), QTime(10, 0)), 45 * 60, QStringLiteral("B"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(highlight(a, r.firstOnHours));
        type(QString::fromLatin1(r.first));
        EXPECT_EQ(a->GetTimeUnrounded(), r.firstSeconds);
        QTest::keyClick(list, Qt::Key_Escape);
        flush();
        const auto& next = r.nextOnSameRow ? a : b;
        ASSERT_NO_FATAL_FAILURE(highlight(next, false));
        type(QString::fromLatin1(r.next));
        EXPECT_EQ(next->GetTimeUnrounded(), r.nextSeconds);
        if (!r.nextOnSameRow)
            EXPECT_EQ(a->GetTimeUnrounded(), r.firstSeconds);
        EXPECT_EQ(localText(b->TheDate()), wallClockText(QDate(2026, 3, 10), QTime(10, 0)));
        close();
    }
}

// C3, decimal hours shown: a point left on one duration does not turn the
// next duration's first digit into tenths of an hour ("5" is 0.05 hours,
// three minutes, not half an hour).
TEST_F(KeysTypedOnTheNextPart, ADecimalMarkLeftOnOneDurationInDecimalHoursLeavesTheNextAlone) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    app->Prefs->ShowDurationAs = 2;
    auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 8 * 3600 + 1800, QStringLiteral("A"));
    auto b = add(wallClockDate(QDate(2026, 3, 10), QTime(10, 0)), 45 * 60, QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(highlight(a, true));
    type(QStringLiteral("2."));
    EXPECT_EQ(a->GetTimeUnrounded(), 2 * 3600 + 1800);  // its half hour stays
    QTest::keyClick(list, Qt::Key_Escape);
    flush();
    ASSERT_NO_FATAL_FAILURE(highlight(b, false));
    type(QStringLiteral("5"));
    EXPECT_EQ(b->GetTimeUnrounded(), 3 * 60);
    EXPECT_EQ(a->GetTimeUnrounded(), 2 * 3600 + 1800);
}

// C9, C10: an end hour typed earlier than the start is that hour of the next
// day; an end typed on the day the clocks go back is the moment the wall
// clock showed it, so the duration counts the hour lived twice.
TEST_F(KeysTypedOnTheNextPart, AnEndHourTypedIsThatWallClockHour) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    app->Prefs->ShowDurationAs = 0;
    // The day the zone's clocks go back (the autumn night of the matrix), or
    // an ordinary day in a zone without one.
    QDate autumn(2026, 10, 25);
    for (const ClockEdge& e : ClockEdges())
        if (QString::fromLatin1(e.name).startsWith(QStringLiteral("autumn night, first")))
            autumn = localTextDateTime(QString::fromLatin1(e.at)).date();
    struct Row {
        const char* name;
        QDate day;
        QTime start;
        int64_t seconds;
        const char* typed;
        QDate endDay;
        QTime end;
    };
    const Row rows[] = {
        {"C9 \"01\" on the end of 22:00-23:00", QDate(2026, 3, 10), QTime(22, 0), 3600, "01", QDate(2026, 3, 11),
         QTime(1, 0)},
        {"C9 \"23\" on the end of 22:00-23:00 keeps the day", QDate(2026, 3, 10), QTime(22, 0), 3600, "23",
         QDate(2026, 3, 10), QTime(23, 0)},
        {"C10 \"04\" on the end of 00:00-01:00 on the autumn night", autumn, QTime(0, 0), 3600, "04", autumn,
         QTime(4, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clock->setNow(wallClockMs(r.day, QTime(12, 0)));
        auto s = add(wallClockDate(r.day, r.start), r.seconds, QStringLiteral("late"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(s));
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), 5);
        ASSERT_TRUE(list->myLittleArrows->isVisible());
        type(QString::fromLatin1(r.typed));
        const qint64 expected =
            (wallClockMs(r.endDay, r.end) - wallClockMs(r.day, r.start)) / 1000;  // real seconds between
        EXPECT_EQ(localText(s->TheDate()), wallClockText(r.day, r.start));
        EXPECT_EQ(s->GetTimeUnrounded(), expected);
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), wallClockText(r.endDay, r.end));
        close();
    }
}

// C15: a session deleted on the other computer while its minutes are
// highlighted: a digit typed then changes no session, the one gone nor the
// one beside it, and the gone one does not come back.
TEST_F(KeysTypedOnTheNextPart, ADigitOnADurationDeletedMeanwhileChangesNothing) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 8 * 3600 + 1800, QStringLiteral("A"));
    auto b = add(wallClockDate(QDate(2026, 3, 10), QTime(10, 0)), 45 * 60, QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(highlight(a, false));
    a->Delete(false, nullptr, false, false);
    flush();
    type(QStringLiteral("5"));
    EXPECT_TRUE(a->Deleted());
    EXPECT_EQ(b->GetTimeUnrounded(), 45 * 60);
    EXPECT_EQ(rowOf(a), -1);
    EXPECT_GE(rowOf(b), 0);
}

// C19 and on: letters typed quickly on a highlighted category or project
// (a user picking it "by typing") open one menu, not one stacked on another
// for each letter typed before the first has shown.
TEST_F(KeysTypedOnTheNextPart, LettersTypedOnAHighlightedCategoryOrProjectOpenOneMenu) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    newCategory(QStringLiteral("Design work"), Currency());
    newCategory(QStringLiteral("Development"), Currency());
    auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QStringLiteral("A"));
    struct Row {
        const char* name;
        bool category;
        const char* typed;
    };
    const Row rows[] = {
        {"C19 \"de\" on the category", true, "de"},
        {"C19 \"dev\" on the category", true, "dev"},
        {"\"de\" on the project", false, "de"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = r.category ? parts.Money : parts.LastLocation;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, r.category ? parts.Category : parts.Project);
        // Every menu that shows is counted and closed.
        int menus = 0;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++menus;
                menu->close();
            }
        });
        closer.start();
        // All keys before any menu has shown.
        QTest::keyClicks(list, QString::fromLatin1(r.typed));
        ASSERT_TRUE(waitUntil([&] { return menus > 0; }));
        // A menu for a later letter would show as long after it as the
        // first did after its own.
        EXPECT_FALSE(waitUntil([&] { return menus > 1; }, 1000)) << menus << " menus showed";
        closer.stop();
        close();
        a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QStringLiteral("A"));
    }
}

// C21: the notes reached by Tab from the category: what is typed at once,
// before the editor has placed its caret, and what is typed after it stand
// in the order typed, ahead of the notes already there.
TEST_F(KeysTypedOnTheNextPart, NotesTypedTheMomentTheEditorOpensKeepTheirOrder) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    struct Row {
        const char* name;
        const char* notes;
        const char* notes_after;
    };
    const Row rows[] = {
        {"C21 empty notes", "", "abcd"},
        {"C21 notes already there", "old", "abcdold"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QString::fromUtf8(r.notes));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.Category;
        QTest::keyClick(list, Qt::Key_Tab);
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        // The first keys before any timer of the editor has run.
        QTest::keyClicks(editor->taEdit(), QStringLiteral("ab"));
        ASSERT_TRUE(waitUntil([&] { return !editor || editor->CaretPlaced; }));
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor->taEdit(), QStringLiteral("cd"));
        QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
        flush();
        EXPECT_EQ(a->Comment().toStdString(), r.notes_after);
        close();
    }
}

// C22: two keys typed on a highlighted date or amount, the second before
// the editor the first opened has shown: one calendar, one rate sheet, and
// the rate sheet holds both digits ("25" is a rate of 25, not 5).
TEST_F(KeysTypedOnTheNextPart, KeysTypedWhileAPartsEditorOpensOpenItOnce) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QStringLiteral("A"));
    struct Row {
        const char* name;
        bool money;
    };
    const Row rows[] = {
        {"C22 \"25\" on the date", false},
        {"C22 \"25\" on the amount", true},
    };
    const auto shown = [](auto* kind) {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isVisible() && dynamic_cast<decltype(kind)>(w))
                ++n;
        return n;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = r.money ? parts.EndTimeAMPM : parts.Project;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, r.money ? parts.Money : parts.Date);
        // Each key where the keyboard is at that moment, with no time for
        // the editor to show between them.
        for (const char* key : {"2", "5"}) {
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : list;
            QTest::keyClicks(at, QString::fromLatin1(key));
        }
        flush();
        if (r.money) {
            EXPECT_EQ(shown(static_cast<AdjustRate_w*>(nullptr)), 1);
            for (QWidget* w : QApplication::allWidgets())
                if (auto* sheet = dynamic_cast<AdjustRate_w*>(w); sheet && sheet->isVisible())
                    EXPECT_EQ(sheet->Rate_f->text().toStdString(), "25");
        } else {
            EXPECT_EQ(shown(static_cast<CalendarWindow*>(nullptr)), 1);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<CalendarWindow*>(w))
                w->close();
        close();
        a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QStringLiteral("A"));
    }
}

}  // namespace

// S1, S2, S3: times typed on a highlighted start or end, the way people type
// them ("9:30", "17:45"): the ":" moves on to the minutes, and the digits
// typed there are minutes of their own, never joined to the hour's digits.
// The other end of the session stays where it was.
TEST_F(KeysTypedOnTheNextPart, ATimeTypedOnAStartOrEndIsThatTime) {
    app->Prefs->ShowDurationAs = 0;
    struct Row {
        const char* name;
        const char* locale;  // en_US shows 12-hour times
        QTime from;          // the session as it was, on one day
        QTime to;
        int part;  // the walk's code of the part highlighted first
        const char* typed;
        QTime start;  // afterwards, on the same day
        QTime end;
    };
    const Row rows[] = {
        {"S2 \"30\" on the start's minutes of 10:00-11:00", "en_GB", QTime(10, 0), QTime(11, 0), 3, "30",
         QTime(10, 30), QTime(11, 0)},
        {"S1 \"9:30\" on the start's hour of 10:00-11:00", "en_GB", QTime(10, 0), QTime(11, 0), 2, "9:30",
         QTime(9, 30), QTime(11, 0)},
        {"S1 \"9h05\" on the start's hour of 10:00-11:00", "en_GB", QTime(10, 0), QTime(11, 0), 2, "9h05",
         QTime(9, 5), QTime(11, 0)},
        {"S1 \"2:15\" on the start's hour of 1:00 PM-5:00 PM", "en_US", QTime(13, 0), QTime(17, 0), 2, "2:15",
         QTime(14, 15), QTime(17, 0)},
        {"S1 \"5:15p\" on the start's hour of 9:00 AM-6:00 PM", "en_US", QTime(9, 0), QTime(18, 0), 2, "5:15p",
         QTime(17, 15), QTime(18, 0)},
        {"S1 \"2:15p\" on the start's hour of 1:00 PM-5:00 PM", "en_US", QTime(13, 0), QTime(17, 0), 2, "2:15p",
         QTime(14, 15), QTime(17, 0)},
        {"S3 \"4:30p\" on the end's hour of 9:00 AM-10:00 AM", "en_US", QTime(9, 0), QTime(10, 0), 5, "4:30p",
         QTime(9, 0), QTime(16, 30)},
        {"S3 \"17:45\" on the end's hour of 10:00-11:00", "en_GB", QTime(10, 0), QTime(11, 0), 5, "17:45",
         QTime(10, 0), QTime(17, 45)},
        {"S3 \"10:5\" on the end's hour of 10:00-11:00", "en_GB", QTime(10, 0), QTime(11, 0), 5, "10:5",
         QTime(10, 0), QTime(10, 5)},
        {"S3 \"5\" on the end's hour of 1:00 PM-2:00 PM", "en_US", QTime(13, 0), QTime(14, 0), 5, "5",
         QTime(13, 0), QTime(17, 0)},
    };
    const QDate day(2026, 3, 10);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        auto s = add(wallClockDate(day, r.from), r.from.secsTo(r.to), QStringLiteral("typed"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(s));
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows->isVisible());
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(localText(s->TheDate()), wallClockText(day, r.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), wallClockText(day, r.end));
        EXPECT_EQ(s->GetTimeUnrounded(), (wallClockMs(day, r.end) - wallClockMs(day, r.start)) / 1000);
        close();
    }
}

// S4: a digit typed on one session's start is that session's alone: the
// start's minutes of the next session highlighted afterwards take the next
// digit as that many minutes, not as the second digit of the first.
TEST_F(KeysTypedOnTheNextPart, ADigitOnOneStartIsNotCarriedToTheNextSession) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    const QDate day(2026, 3, 10);
    auto a = add(wallClockDate(day, QTime(10, 0)), 3600, QStringLiteral("A"));
    auto b = add(wallClockDate(day, QTime(14, 0)), 3600, QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(open());
    const int column = int(list->ColumnList->StartEndTime);
    ASSERT_NO_FATAL_FAILURE(selectAlone(a));
    list->ClickStartEndTime(1000, list->ClickedRow, column, 3);
    type(QStringLiteral("2"));
    QTest::keyClick(list, Qt::Key_Escape);
    flush();
    ASSERT_NO_FATAL_FAILURE(selectAlone(b));
    list->ClickStartEndTime(1000, list->ClickedRow, column, 3);
    ASSERT_TRUE(list->myLittleArrows->isVisible());
    type(QStringLiteral("5"));
    EXPECT_EQ(localText(a->TheDate()), wallClockText(day, QTime(10, 2)));
    EXPECT_EQ(localText(a->GetEndTimeUnrounded()), wallClockText(day, QTime(11, 0)));
    EXPECT_EQ(localText(b->TheDate()), wallClockText(day, QTime(14, 5)));
    EXPECT_EQ(localText(b->GetEndTimeUnrounded()), wallClockText(day, QTime(15, 0)));
}

// S5: a session deleted (on the other computer, say) while its start or end
// is highlighted: digits typed then change no session, neither the one gone
// nor the one now in its row, and the gone one does not come back.
TEST_F(KeysTypedOnTheNextPart, DigitsOnAStartOrEndDeletedMeanwhileChangeNothing) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    const QDate day(2026, 3, 10);
    for (const int part : {2, 3, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "S5 part " << part);
        auto a = add(wallClockDate(day, QTime(10, 0)), 3600, QStringLiteral("A"));
        auto b = add(wallClockDate(day, QTime(14, 0)), 3600, QStringLiteral("B"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), part);
        ASSERT_TRUE(list->myLittleArrows->isVisible());
        a->Delete(false, nullptr, false, false);
        flush();
        type(QStringLiteral("12"));
        EXPECT_TRUE(a->Deleted());
        EXPECT_EQ(rowOf(a), -1);
        EXPECT_GE(rowOf(b), 0);
        EXPECT_EQ(localText(b->TheDate()), wallClockText(day, QTime(14, 0)));
        EXPECT_EQ(b->GetTimeUnrounded(), 3600);
        close();
    }
}

// T1: an hour typed on a 12-hour clock is the next such hour on the wall
// clock that makes sense for the session: "1" on the end of 11:00 AM-11:30
// AM is 1:30 PM, not half past one in the morning a day later; "11" on the
// start of 1:00 PM-5:00 PM is 11:00 AM, before the end; "1" on the end of
// 10:00 PM-11:00 PM is 1:00 AM; and locales whose marks are not "AM"/"PM"
// (Korean and Taiwanese marks before the time, lower-case "pm", "p.m.")
// keep the typed time on the half of the day the user sees.
TEST_F(KeysTypedOnTheNextPart, AnHourTypedOnATwelveHourClockIsTheOneTheUserSees) {
    app->Prefs->ShowDurationAs = 0;
    struct Row {
        const char* name;
        const char* locale;
        QTime from;  // the session as it was, starting on the day below
        int64_t seconds;
        int part;  // the walk's code of the part highlighted first
        const char* typed;
        QTime start;  // afterwards
        QTime end;
        int endDays;  // days from the start's day to the end's
    };
    const Row rows[] = {
        {"T1 \"1\" on the end's hour of 11:00 AM-11:30 AM", "en_US", QTime(11, 0), 1800, 5, "1", QTime(11, 0),
         QTime(13, 30), 0},
        {"T1 \"5\" on the end's hour of 9:00 AM-10:00 AM", "en_US", QTime(9, 0), 3600, 5, "5", QTime(9, 0),
         QTime(17, 0), 0},
        {"T1 \"1\" on the end's hour of 10:00 PM-11:00 PM", "en_US", QTime(22, 0), 3600, 5, "1", QTime(22, 0),
         QTime(1, 0), 1},
        {"T1 \"2\" on the end's hour of 11:00 PM-1:00 AM", "en_US", QTime(23, 0), 7200, 5, "2", QTime(23, 0),
         QTime(2, 0), 1},
        {"T1 \"30\" on the end's minutes of 11:00 PM-1:00 AM", "en_US", QTime(23, 0), 7200, 6, "30", QTime(23, 0),
         QTime(1, 30), 1},
        {"T1 \"11\" on the start's hour of 1:00 PM-5:00 PM", "en_US", QTime(13, 0), 4 * 3600, 2, "11",
         QTime(11, 0), QTime(17, 0), 0},
        {"T1 \"12\" on the start's hour of 1:00 PM-5:00 PM", "en_US", QTime(13, 0), 4 * 3600, 2, "12",
         QTime(12, 0), QTime(17, 0), 0},
        {"T1 Korean: \"5\" on the end's hour of 1:00 PM-2:00 PM", "ko_KR", QTime(13, 0), 3600, 5, "5", QTime(13, 0),
         QTime(17, 0), 0},
        {"T1 Korean: \"2:15\" on the start's hour of 1:00 PM-5:00 PM", "ko_KR", QTime(13, 0), 4 * 3600, 2, "2:15",
         QTime(14, 15), QTime(17, 0), 0},
        {"T1 Taiwanese: \"5\" on the end's hour of 1:00 PM-2:00 PM", "zh_TW", QTime(13, 0), 3600, 5, "5",
         QTime(13, 0), QTime(17, 0), 0},
        {"T1 Taiwanese: \"2:15\" on the start's hour of 1:00 PM-5:00 PM", "zh_TW", QTime(13, 0), 4 * 3600, 2, "2:15",
         QTime(14, 15), QTime(17, 0), 0},
        {"T1 Indian English: \"5:15p\" on the start's hour of 9:00 am-6:00 pm", "en_IN", QTime(9, 0), 9 * 3600, 2,
         "5:15p", QTime(17, 15), QTime(18, 0), 0},
        {"T1 Indian English: \"5\" on the end's hour of 1:00 pm-2:00 pm", "en_IN", QTime(13, 0), 3600, 5, "5",
         QTime(13, 0), QTime(17, 0), 0},
    };
    const QDate day(2026, 3, 10);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        auto s = add(wallClockDate(day, r.from), r.seconds, QStringLiteral("typed"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(s));
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows->isVisible());
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(localText(s->TheDate()), wallClockText(day, r.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), wallClockText(day.addDays(r.endDays), r.end));
        EXPECT_EQ(s->GetTimeUnrounded(),
                  (wallClockMs(day.addDays(r.endDays), r.end) - wallClockMs(day, r.start)) / 1000);
        close();
    }
}

// T2: a session that crosses midnight (23:00 to 01:00 the next morning)
// keeps the other end where it was when its start, end or duration is typed
// on a 24-hour clock: the end stays on the next morning.
TEST_F(KeysTypedOnTheNextPart, TimesTypedOnASessionOverMidnightKeepItsOtherEnd) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    app->Prefs->ShowDurationAs = 0;
    enum Part { DurationHours = -1, DurationMinutes = -2 };
    struct Row {
        const char* name;
        int part;  // the walk's code of a start or end part, or a duration part
        const char* typed;
        QTime start;  // on the first day
        QTime end;    // on the next morning
    };
    const Row rows[] = {
        {"T2 \"30\" on the start's minutes", 3, "30", QTime(23, 30), QTime(1, 0)},
        {"T2 \"22\" on the start's hour", 2, "22", QTime(22, 0), QTime(1, 0)},
        {"T2 \"30\" on the end's minutes", 6, "30", QTime(23, 0), QTime(1, 30)},
        {"T2 \"02\" on the end's hour", 5, "02", QTime(23, 0), QTime(2, 0)},
        {"T2 \"3\" on the duration's hours", DurationHours, "3", QTime(23, 0), QTime(2, 0)},
        {"T2 \"45\" on the duration's minutes", DurationMinutes, "45", QTime(23, 0), QTime(1, 45)},
    };
    const QDate day(2026, 3, 10);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = add(wallClockDate(day, QTime(23, 0)),
                     (wallClockMs(day.addDays(1), QTime(1, 0)) - wallClockMs(day, QTime(23, 0))) / 1000,
                     QStringLiteral("over midnight"));
        ASSERT_NO_FATAL_FAILURE(open());
        if (r.part < 0) {
            ASSERT_NO_FATAL_FAILURE(highlight(s, r.part == DurationHours));
        } else {
            ASSERT_NO_FATAL_FAILURE(selectAlone(s));
            list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), r.part);
            ASSERT_TRUE(list->myLittleArrows->isVisible());
        }
        type(QString::fromLatin1(r.typed));
        EXPECT_EQ(localText(s->TheDate()), wallClockText(day, r.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), wallClockText(day.addDays(1), r.end));
        EXPECT_EQ(s->GetTimeUnrounded(), (wallClockMs(day.addDays(1), r.end) - wallClockMs(day, r.start)) / 1000);
        close();
    }
}

namespace {

// C13: a key on the highlighted date opens its calendar; Return or Escape
// typed at once, before the calendar has the keyboard, leaves one calendar at
// most (never a second one for the same row), and the session keeps its day
// and duration: the calendar hands a date only when a day is picked.
TEST_F(KeysTypedOnTheNextPart, ReturnOrEscapeRightAfterTheDatesKeyOpensNoSecondCalendar) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    struct Row {
        const char* name;
        Qt::Key end;
    };
    const Row rows[] = {
        {"C13 \"5\", Return", Qt::Key_Return},
        {"C13 \"5\", Enter", Qt::Key_Enter},
        {"C13 \"5\", Escape", Qt::Key_Escape},
    };
    const auto calendars = [] {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isVisible() && dynamic_cast<CalendarWindow*>(w))
                ++n;
        return n;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QStringLiteral("A"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        const Date was = a->TheDate();
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.Project;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, parts.Date);
        QTest::keyClicks(list, QStringLiteral("5"));
        QTest::keyClick(list, r.end);
        flush();
        EXPECT_LE(calendars(), 1);
        EXPECT_EQ(a->TheDate(), was);
        EXPECT_EQ(a->GetTimeUnrounded(), 3600);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<CalendarWindow*>(w))
                w->close();
        close();
        a->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace

namespace {

// C7: A's hours or minutes highlighted, then sessions arrive before and after
// it (a sync, the phone) and move its row; what is typed afterwards changes
// A alone (or nothing, when the arrival put the highlight away), never the
// sessions that arrived nor the one beside it.
TEST_F(KeysTypedOnTheNextPart, KeysOnADurationAfterSessionsArriveChangeNoOtherSession) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    struct Row {
        const char* name;
        bool hours;
        const char* keys;
        int64_t typedSeconds;
    };
    const Row rows[] = {
        {"C7 \"2\" on the hours", true, "2", 2 * 3600},
        {"C7 \"1h30\" on the hours", true, "1h30", 5400},
        {"C7 \"15\" on the minutes", false, "15", 3600 + 15 * 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(9, 0)), 3600, QStringLiteral("A"));
        auto b = add(wallClockDate(QDate(2026, 3, 10), QTime(11, 0)), 45 * 60, QStringLiteral("B"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(highlight(a, r.hours));
        const int rowBefore = rowOf(a);
        auto later = add(wallClockDate(QDate(2026, 3, 10), QTime(14, 0)), 45 * 60, QStringLiteral("later"));
        auto earlier = add(wallClockDate(QDate(2026, 3, 10), QTime(7, 0)), 45 * 60, QStringLiteral("earlier"));
        flush();
        ASSERT_TRUE(waitUntil([&] { return rowOf(later) >= 0 && rowOf(earlier) >= 0; }));
        ASSERT_NE(rowOf(a), rowBefore) << "the arrivals did not move the row; the case needs another order";
        type(QString::fromLatin1(r.keys));
        for (const auto& other : {b, later, earlier})
            EXPECT_EQ(other->GetTimeUnrounded(), 45 * 60) << other->Comment().toStdString();
        const int64_t got = a->GetTimeUnrounded();
        EXPECT_TRUE(got == r.typedSeconds || got == 3600) << got;
        close();
    }
}

}  // namespace

namespace {

// C9: Tab from the category opens the notes editor, and the notes are typed
// at once, each key where the keyboard is at that moment (the list, until
// the editor has taken it): every character typed is in the notes, in
// order, ahead of the notes already there, non-BMP characters and marks
// included; the rate, duration and the row beside it are untouched.
TEST_F(KeysTypedOnTheNextPart, NotesTypedAtOnceAfterTabReachTheNotesWhole) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    struct Row {
        const char* name;
        const char* typed;
        const char* notes;
        const char* after;
    };
    const Row rows[] = {
        {"C9 digits (no duration or amount changed)", "12", "", "12"},
        {"C9 a non-BMP character between letters", "x\xF0\x9F\x98\x80y", "old", "x\xF0\x9F\x98\x80yold"},
        {"C9 a formula's leading mark and markup", "=1<b>&", "", "=1<b>&"},
        {"C9 a walking mark first", ",h:", "", ",h:"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QString::fromUtf8(r.notes));
        auto b = add(wallClockDate(QDate(2026, 3, 10), QTime(10, 0)), 45 * 60, QStringLiteral("B"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(selectAlone(a));
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.Category;
        QTest::keyClick(list, Qt::Key_Tab);
        ASSERT_TRUE(list->CommentEditingTextArea);
        const QString typed = QString::fromUtf8(r.typed);
        for (int i = 0; i < typed.size(); ++i) {
            const int n = typed.at(i).isHighSurrogate() ? 2 : 1;
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : list;
            const QString key = typed.mid(i, n);
            if (n == 1) {
                QTest::keyClicks(at, key);
            } else {
                QTest::sendKeyEvent(QTest::Press, at, Qt::Key_unknown, key, Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, at, Qt::Key_unknown, key, Qt::NoModifier);
            }
            i += n - 1;
        }
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return !editor || editor->CaretPlaced; }));
        ASSERT_TRUE(editor);
        QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
        flush();
        EXPECT_EQ(a->Comment().toStdString(), r.after);
        EXPECT_EQ(a->GetTimeUnrounded(), 3600);
        EXPECT_EQ(b->GetTimeUnrounded(), 45 * 60);
        EXPECT_EQ(b->Comment().toStdString(), "B");
        close();
    }
}

}  // namespace

namespace {

// C9, Return: the notes editor opened by Tab and Return typed at once onto
// the list before the editor has the keyboard: one notes editor stays (never
// a second over the first), and what is typed after it reaches the notes
// with the notes already there kept.
TEST_F(KeysTypedOnTheNextPart, ReturnTypedOnTheListAsTheNotesOpenOpensNoSecondEditor) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(1, 0)), 3600, QStringLiteral("old"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(selectAlone(a));
    RowHighlightList& parts = *list->UserRowHighlight;
    parts.CurrentHighlight = parts.Category;
    QTest::keyClick(list, Qt::Key_Tab);
    QPointer<ccMultiLineTextArea> first = list->CommentEditingTextArea;
    ASSERT_TRUE(first);
    QTest::keyClick(list, Qt::Key_Return);
    flush();
    int editors = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (w->isVisible() && dynamic_cast<ccMultiLineTextArea*>(w))
            ++editors;
    EXPECT_LE(editors, 1);
    QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
    if (editor) {
        ASSERT_TRUE(waitUntil([&] { return !editor || editor->CaretPlaced; }));
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor->taEdit(), QStringLiteral("ab"));
        QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
    }
    flush();
    EXPECT_TRUE(a->Comment().contains(QStringLiteral("old"))) << a->Comment().toStdString();
    if (editor)
        EXPECT_TRUE(a->Comment().contains(QStringLiteral("ab"))) << a->Comment().toStdString();
    EXPECT_EQ(a->GetTimeUnrounded(), 3600);
}

}  // namespace

namespace {

// C10 of the duration: digits typed on a highlighted hours or minutes and a
// key that leaves the part typed at once after them, before the digits have
// reached the arrows: the digits still count, as they would a moment later
// ("2", Escape on the hours is a 2:00 session, not the 1:00 it was).
TEST_F(KeysTypedOnTheNextPart, DigitsTypedJustBeforeLeavingADurationCount) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    struct Row {
        const char* name;
        bool hours;
        QList<Qt::Key> keys;
        int64_t seconds;
    };
    const Row rows[] = {
        {"C10 \"2\", Escape on the hours", true, {Qt::Key_2, Qt::Key_Escape}, 2 * 3600},
        {"C10 \"2\", Tab on the hours", true, {Qt::Key_2, Qt::Key_Tab}, 2 * 3600},
        {"C10 \"2\", Down on the hours", true, {Qt::Key_2, Qt::Key_Down}, 3600},
        {"C10 \"15\", Escape on the minutes", false, {Qt::Key_1, Qt::Key_5, Qt::Key_Escape}, 3600 + 15 * 60},
        {"C10 \"15\", Tab on the minutes", false, {Qt::Key_1, Qt::Key_5, Qt::Key_Tab}, 3600 + 15 * 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = add(wallClockDate(QDate(2026, 3, 10), QTime(9, 0)), 3600, QStringLiteral("A"));
        auto b = add(wallClockDate(QDate(2026, 3, 10), QTime(11, 0)), 45 * 60, QStringLiteral("B"));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(highlight(a, r.hours));
        for (const Qt::Key k : r.keys)
            QTest::keyClick(list, k);
        flush();
        if (list->BCClicks)
            list->BCClicks->ProcessQueue(true);
        flush();
        EXPECT_EQ(a->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(b->GetTimeUnrounded(), 45 * 60);
        close();
    }
}

}  // namespace
