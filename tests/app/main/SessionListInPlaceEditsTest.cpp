// Editing sessions where the main window's list shows them: the notes
// editor, the tick box, the menus of the selected rows, the resume button,
// the keys and change arrows and the month calendar, on the hand-worked
// file (twin projects "Design" and "design"); what a user leaves behind is
// read back from the saved file.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/NextMenu.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include "model/category/CatKeeper_o.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QMenu>
#include <QTextCursor>

namespace {

QString key(int code) {
    return QString(QChar(code));
}
constexpr int kBackspace = 8, kEscape = 27, kLeft = 28, kUp = 30, kDown = 31;

QString state(const std::shared_ptr<Session>& s) {
    return s->IsPaused() ? QStringLiteral("paused") : s->IsTiming() ? QStringLiteral("timing") : QStringLiteral("stopped");
}

}  // namespace

class SessionListInPlaceEdits : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    const ColumnList& cols() const { return *list->ColumnList; }
    // The row of the session, asserted to exist.
    int row(const std::shared_ptr<Session>& s) {
        deliver();
        const int r = rowOf(list, s);
        EXPECT_GE(r, 0) << text(s->Comment()) << "\n" << text(lines(list).join('\n'));
        return r;
    }
    // Selects only the session's row, as a click on it does.
    void selectOnly(const std::shared_ptr<Session>& s) {
        ASSERT_TRUE(selectSessions(list, {s}));
        deliver();
        ASSERT_EQ(list->ClickedRow, rowOf(list, s));
    }

public:
    std::shared_ptr<Session> add(const QString& project, const Date& start, int64_t seconds, const QString& notes) {
        auto s = named(project)->AddSession(start, seconds, notes, nullptr, Currency(), Currency(), QString(), true,
                                            false, nullptr, false, QString(), true, false);
        deliver();
        return s;
    }
protected:
    // The session of that UID in the saved file read again.
    std::shared_ptr<Session> readBack(const QString& uid) {
        reopen();
        return app->SessionKeeper->GetSession(uid);
    }
    // Until a click no longer counts as the one that activated the window.
    void pastActivation() {
        ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    }
    int timingCount() const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += (s && !s->Deleted() && !s->Invisible() && (s->IsTiming() || s->IsPaused())) ? 1 : 0;
        return n;
    }
};

// Opening the notes editor and closing it without a key typed leaves the
// notes exactly as they were, in the session and in the saved file; the
// editor starts from the session's notes even when the cell has not caught
// up with them yet.
TEST_F(SessionListInPlaceEdits, NotesOpenedAndClosedUntouchedKeepEveryCharacter) {
    QString long20k(19998, QChar(0x00e9));
    long20k += QString::fromUtf8("𝄞");
    struct Row {
        const char* what;
        QString notes;
        bool stale;  // set without the list repainting before the editor opens
    };
    const Row rows[] = {
        {"N1 CR LF", QStringLiteral("a\r\nb"), false},
        {"N1 lone CR", QStringLiteral("a\rb"), false},
        {"N1 line separator", QString::fromUtf8("x\u2028y"), false},
        {"N1 leading tab", QStringLiteral("\tlead"), false},
        {"N1 no-break space at the end", QString::fromUtf8("nbsp\u00a0"), false},
        {"N1 non-BMP", QString::fromUtf8("clef 𝄞"), false},
        {"N1 20,000 characters ending in a non-BMP one", long20k, false},
        {"N2 the cell lags behind the session", QStringLiteral("fresh"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(selectOnly(noted(QStringLiteral("s2"))));
        // The session under test is the one of Design at 9:00.
        std::shared_ptr<Session> s;
        for (const auto& x : named(QStringLiteral("Design"))->GetAllSessions())
            if (!x->Invisible() && !x->Deleted() && x->TheDate() == Date::fromLocalFields(2026, 3, 10, 9, 0))
                s = x;
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        const int line = row(s);
        s->SetComment(r.notes);
        if (!r.stale)
            deliver();
        ASSERT_TRUE(list->EditComments(line, -1));
        ASSERT_TRUE(list->CommentEditingTextArea);
        if (r.stale)
            EXPECT_EQ(list->CommentEditingTextArea->taEdit()->toPlainText(), r.notes);
        list->CloseCommentEditing();
        deliver();
        EXPECT_FALSE(list->CommentEditingTextArea);
        EXPECT_EQ(s->Comment(), r.notes);
        const auto back = readBack(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), r.notes);
        back->SetComment(QStringLiteral("s1"));
        deliver();
    }
}

// What is typed goes to the session the editor was opened on, whatever
// happens to the list or the session meanwhile; a change made elsewhere to
// notes the user did not touch stands.
TEST_F(SessionListInPlaceEdits, NotesGoToTheSessionTheEditorWasOpenedOn) {
    struct Row {
        const char* what;
        const char* typed;
        std::function<void(SessionListInPlaceEdits&, const std::shared_ptr<Session>&)> meanwhile;
        bool closeByClickOnS2;
        const char* expectedS1;  // nullptr: s1 stays deleted
    };
    const Row rows[] = {
        {"N3 typed, then a click on another row", " plus", nullptr, true, "s1 plus"},
        {"N4 changed elsewhere, nothing typed", "",
         [](SessionListInPlaceEdits&, const std::shared_ptr<Session>& s) { s->SetComment(QStringLiteral("from phone")); },
         false, "from phone"},
        {"N5 deleted elsewhere, then typed", " plus",
         [](SessionListInPlaceEdits&, const std::shared_ptr<Session>& s) { s->Delete(false, nullptr, false, false); },
         false, nullptr},
        {"N6 rows shift under the editor", " plus",
         [](SessionListInPlaceEdits& t, const std::shared_ptr<Session>&) {
             t.add(QStringLiteral("Design"), Date::fromLocalFields(2026, 3, 10, 8, 0), 600, QStringLiteral("early"));
             t.add(QStringLiteral("Design"), Date::fromLocalFields(2026, 3, 10, 12, 0), 600, QStringLiteral("late"));
         },
         false, "s1 plus"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(reopen());
        const auto s1 = noted(QStringLiteral("s1"));
        const auto s2 = noted(QStringLiteral("s2"));
        ASSERT_TRUE(s1 && s2);
        const QString uid1 = s1->GetUID(), uid2 = s2->GetUID();
        ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
        const int line = row(s1);
        ASSERT_TRUE(list->EditComments(line, -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        if (r.meanwhile) {
            r.meanwhile(*this, s1);
            deliver();
        }
        if (editor && *r.typed) {
            editor->taEdit()->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->taEdit(), QString::fromLatin1(r.typed));
        }
        if (r.closeByClickOnS2) {
            const QRect cell = list->visualRect(list->model()->index(row(s2), int(cols().Date)));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            list->CloseCommentEditing();
        }
        deliver();
        EXPECT_FALSE(list->CommentEditingTextArea);
        EXPECT_EQ(s2->Comment(), "s2");
        if (r.expectedS1)
            EXPECT_EQ(s1->Comment(), QString::fromUtf8(r.expectedS1));
        else
            EXPECT_TRUE(s1->Deleted());
        reopen();
        const auto back1 = app->SessionKeeper->GetSession(uid1);
        const auto back2 = app->SessionKeeper->GetSession(uid2);
        ASSERT_TRUE(back2);
        EXPECT_EQ(back2->Comment(), "s2");
        if (r.expectedS1) {
            ASSERT_TRUE(back1);
            EXPECT_EQ(back1->Comment(), QString::fromUtf8(r.expectedS1));
            back1->SetComment(QStringLiteral("s1"));
        } else {
            EXPECT_TRUE(!back1 || back1->Deleted() || back1->Invisible());
            EXPECT_FALSE(noted(QStringLiteral("s1 plus")));
            // Put s1 back for the next row.
            auto again = add(QStringLiteral("Design"), Date::fromLocalFields(2026, 3, 10, 9, 0), 50 * 60,
                             QStringLiteral("s1"));
            ASSERT_TRUE(again);
        }
        for (const char* extra : {"early", "late"})
            if (auto x = noted(QString::fromLatin1(extra)))
                x->Delete(false, nullptr, false, false);
        deliver();
    }
    // A notes cell of a subtotal row opens nothing (N7).
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    EXPECT_FALSE(list->EditComments(design, -1));
    EXPECT_FALSE(list->CommentEditingTextArea);
}

// A click less than 25 pixels into the project cell ticks that row's
// session whatever the selection, and leaves the selection alone (T1); the
// tick column sets the state it shows and, clearing or ticking, tells the
// one-time tip once (T2).
TEST_F(SessionListInPlaceEdits, TheTickBoxActsOnItsOwnRow) {
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
    const QString uid2 = s2->GetUID();
    const int project = int(cols().Project);
    ASSERT_NO_FATAL_FAILURE(pastActivation());
    list->Event_CellClick(row(s2), project, 25, 5, false);
    deliver();
    EXPECT_FALSE(s2->GetTicked()) << "25 pixels in is the project, not the tick box";
    list->Event_CellClick(row(s2), project, 24, 5, false);
    deliver();
    EXPECT_TRUE(s2->GetTicked());
    EXPECT_FALSE(s1->GetTicked());
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{row(s1)});
    const auto back2 = readBack(uid2);
    ASSERT_TRUE(back2);
    EXPECT_TRUE(back2->GetTicked());

    // The tick column: clearing a tick, then ticking another.
    told.clear();
    app->Prefs->msgHideSession = true;
    const int ticked = int(cols().Ticked);
    const int line2 = row(back2);
    list->SetCellCheck(line2, ticked, false);
    list->Event_CellAction(line2, ticked);
    deliver();
    EXPECT_FALSE(back2->GetTicked());
    const auto s3 = noted(QStringLiteral("s3"));
    const int line3 = row(s3);
    list->SetCellCheck(line3, ticked, true);
    list->Event_CellAction(line3, ticked);
    deliver();
    EXPECT_TRUE(s3->GetTicked());
    EXPECT_EQ(told.size(), 1) << text(told.join('\n'));
    EXPECT_TRUE(!told.isEmpty() && told.front().startsWith(QStringLiteral("TIP: MANAGING YOUR DATA")));
    EXPECT_FALSE(app->Prefs->msgHideSession);
}

// The category and project menus of the selected rows put every selected
// session in the record chosen, never in its twin of the same name in
// another letter case (M1, M2).
TEST_F(SessionListInPlaceEdits, TheMenusOfTheSelectedRowsTakeTheRecordChosenNotItsTwin) {
    auto twin = Category::make(QStringLiteral("drafting"), Currency::fromUnits(30), 0x669933, QString());
    app->CatKeeper->AddNewCategory(twin, true);
    ASSERT_NO_FATAL_FAILURE(reopen());
    twin = app->CatKeeper->FindCategoryByUID(twin->GetUID());
    ASSERT_TRUE(twin);
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    const QString uid1 = s1->GetUID(), uid2 = s2->GetUID();
    ASSERT_TRUE(selectSessions(list, {s1, s2}));
    deliver();
    ASSERT_NO_FATAL_FAILURE(pastActivation());
    QStringList seen;
    chooseOnNextMenu(QStringLiteral("drafting"), &seen);
    ASSERT_EQ(list->SelectedRowCount(), 2);
    list->Event_CellClick(row(s1), int(cols().Category), 30, 5, false);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); })) << "no menu opened";
    deliver();
    EXPECT_EQ(s1->TheCategory(), twin) << text(seen.join(" / "));
    EXPECT_EQ(s2->TheCategory(), twin);
    // 1:00 and 0:30 shown, at $30 an hour.
    EXPECT_EQ(cents(s1->GetMoney(true, false)), 3000);
    EXPECT_EQ(cents(s2->GetMoney(true, false)), 1500);

    seen.clear();
    ASSERT_TRUE(selectSessions(list, {s1}));
    deliver();
    ASSERT_EQ(list->SelectedRowCount(), 1);
    chooseOnNextMenu(QStringLiteral("design"), &seen);
    list->Event_CellClick(row(s1), int(cols().Project), 40, 5, false);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); })) << "no menu opened";
    deliver();
    EXPECT_EQ(s1->myProject(), named(QStringLiteral("design"))) << text(seen.join(" / "));

    reopen();
    EXPECT_EQ(notesOf(named(QStringLiteral("design"))), (QStringList{"s1", "s3"}));
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList{"s2"});
    for (const QString& uid : {uid1, uid2}) {
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back && back->TheCategory());
        EXPECT_EQ(back->TheCategory()->Name(), "drafting");
    }
}

// The resume button by the session's state and the kind of click (R1); on
// a project subtotal row with nothing timing it starts a session of that
// very project (R2); on an expense row and a day row it does nothing (R3).
TEST_F(SessionListInPlaceEdits, TheResumeButtonActsByStateAndOnTheRowsOwnProject) {
    const auto s1 = noted(QStringLiteral("s1"));
    const int resume = int(cols().Resume);
    struct Row {
        const char* before;
        bool contextual;
        const char* after;
    };
    const Row rows[] = {
        {"timing", false, "stopped"}, {"timing", true, "paused"},  {"paused", false, "timing"},
        {"paused", true, "stopped"},  {"stopped", false, "timing"}, {"stopped", true, "stopped"},
    };
    ASSERT_NO_FATAL_FAILURE(pastActivation());
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.before) + (r.contextual ? " contextual" : " plain"));
        if (QLatin1String(r.before) != QLatin1String("stopped"))
            s1->Resume(true, true);
        if (QLatin1String(r.before) == QLatin1String("paused"))
            s1->Pause(true, true);
        deliver();
        ASSERT_EQ(state(s1), QString::fromLatin1(r.before));
        const int64_t stored = s1->DurationNotIncludingRunningTimer();
        list->Event_CellClick(row(s1), resume, 5, 5, r.contextual);
        deliver();
        EXPECT_EQ(state(s1), QString::fromLatin1(r.after));
        EXPECT_EQ(s1->DurationNotIncludingRunningTimer(), stored);
        s1->StopTiming(true, true);
        deliver();
    }
    ASSERT_EQ(timingCount(), 0);

    // R2: the "design" row, nothing timing.
    const int lower = subtotalRow(list, QStringLiteral("design"));
    ASSERT_GE(lower, 0) << text(lines(list).join('\n'));
    list->Event_CellClick(lower, resume, 5, 5, false);
    deliver();
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), (QStringList{"s1", "s2"}));
    std::shared_ptr<Session> started;
    for (const auto& s : named(QStringLiteral("design"))->GetAllSessions())
        if (!s->Invisible() && s->IsTiming())
            started = s;
    ASSERT_TRUE(started);
    ASSERT_TRUE(started->TheCategory());
    EXPECT_EQ(started->TheCategory()->Name(), "Drafting");
    EXPECT_EQ(timingCount(), 1);
    started->StopTiming(true, true);
    deliver();

    // R3: the expense, then a day row.
    const auto taxi = noted(QStringLiteral("taxi"));
    list->Event_CellClick(row(taxi), resume, 5, 5, false);
    deliver();
    EXPECT_EQ(timingCount(), 0);
    EXPECT_EQ(cents(taxi->GetMoney(false, true)), 2500);
    showByProject(ui, true, {4});
    deliver();
    const qsizetype count = sessionCount();
    int day = -1;
    for (int i = 0; i < list->ListCount() && day < 0; ++i)
        if (auto sub = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i)); sub && sub->GetSubtotalKind() == 4)
            day = i;
    ASSERT_GE(day, 0) << text(lines(list).join('\n'));
    list->Event_CellClick(day, resume, 5, 5, false);
    deliver();
    EXPECT_EQ(timingCount(), 0);
    EXPECT_EQ(sessionCount(), count);
}

// Backspace, the left arrow and "[" take a view back; they never delete the
// selected session (K1). Escape hides the highlight and unbinds the arrows,
// after which the up key changes nothing (K8).
TEST_F(SessionListInPlaceEdits, TheGoBackKeysAndEscapeChangeNoSession) {
    const auto s1 = noted(QStringLiteral("s1"));
    const QString uid = s1->GetUID();
    const qsizetype count = sessionCount();
    ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
    for (const QString& k : {key(kBackspace), key(kLeft), QStringLiteral("[")}) {
        list->Event_KeyDown(k);
        deliver();
    }
    EXPECT_FALSE(s1->Deleted());
    EXPECT_EQ(sessionCount(), count);

    ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
    list->SetHighlightTimeHours(row(s1));
    ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
    EXPECT_TRUE(list->Event_KeyDown(key(kEscape)));
    EXPECT_FALSE(list->Highlight->Visible);
    EXPECT_FALSE(list->myLittleArrows->isVisible());
    list->Event_KeyDown(key(kUp));
    list->BCClicks->ProcessQueue(true);
    deliver();
    EXPECT_EQ(s1->DurationNotIncludingRunningTimer(), 50 * 60);

    const auto back = readBack(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 50 * 60);
    EXPECT_EQ(sessionCount(), count);
}

// One step of the arrows on the highlighted part of a row, by the up and
// down keys (K2 to K5): the hours and minutes of the duration, the start
// (the end stays) and the end (the start stays), across midnight and the
// autumn night.
TEST_F(SessionListInPlaceEdits, TheArrowsStepTheHighlightedPartByItsStep) {
    enum Part { Hours, Minutes, StartHour = 2, StartMinute = 3, EndHour = 5, EndMinute = 6 };
    struct Row {
        const char* what;
        const char* zone;  // "" : the test's own
        int showAs;
        QDateTime start;
        int64_t seconds;
        int part;  // Hours, Minutes or a start-end part
        int keyCode;
        const char* startAfter;
        int64_t secondsAfter;
    };
    const auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
    const Row rows[] = {
        {"K2 hours up", "", 0, at(2026, 3, 10, 9, 0), 3000, Hours, kUp, "2026-03-10 09:00:00", 6600},
        {"K2 minutes up", "", 0, at(2026, 3, 10, 9, 0), 3000, Minutes, kUp, "2026-03-10 09:00:00", 3060},
        {"K2 minutes up as decimal hours", "", 2, at(2026, 3, 10, 9, 0), 3000, Minutes, kUp, "2026-03-10 09:00:00",
         3180},
        {"K3 start minute up", "", 0, at(2026, 3, 10, 9, 0), 3600, StartMinute, kUp, "2026-03-10 09:01:00", 3540},
        {"K3 end minute up", "", 0, at(2026, 3, 10, 9, 0), 3600, EndMinute, kUp, "2026-03-10 09:00:00", 3660},
        {"K3 start hour down", "", 0, at(2026, 3, 10, 9, 0), 3600, StartHour, kDown, "2026-03-10 08:00:00", 7200},
        {"K4 end hour up past midnight", "", 0, at(2026, 3, 10, 23, 30), 1200, EndHour, kUp, "2026-03-10 23:30:00",
         4800},
        {"K5 end hour up on the autumn night", "Europe/Berlin", 0, at(2026, 10, 25, 0, 30), 3600, EndHour, kUp,
         "2026-10-25 00:30:00", 7200},
        // The start moves by an hour of real time; the end stays where it was.
        {"D1 start hour up into the repeated hour of the autumn night", "Europe/Berlin", 0, at(2026, 10, 25, 1, 30),
         7200, StartHour, kUp, "2026-10-25 02:30:00", 3600},
        {"D2 start hour up over the missing spring hour", "Europe/Berlin", 0, at(2026, 3, 29, 1, 30), 7200, StartHour,
         kUp, "2026-03-29 03:30:00", 3600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::optional<ScopedTZ> zone;
        if (*r.zone)
            zone.emplace(QByteArray(r.zone));
        app->Prefs->ShowDurationAs = r.showAs;
        const QDate d = r.start.date();
        const QTime t = r.start.time();
        const auto s = add(QStringLiteral("Web"), wallClockDate(d, t), r.seconds, QString::fromLatin1(r.what));
        ASSERT_TRUE(s);
        s->SetDoNotRound(true);
        list->UpdateSessions();
        ASSERT_NO_FATAL_FAILURE(selectOnly(s));
        const int line = row(s);
        if (r.part == Hours)
            list->SetHighlightTimeHours(line);
        else if (r.part == Minutes)
            list->SetHighlightTimeMinutes(line);
        else
            list->ClickStartEndTime(1000, line, int(cols().StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        EXPECT_TRUE(list->Event_KeyDown(key(r.keyCode)));
        list->BCClicks->ProcessQueue(true);
        deliver();
        EXPECT_EQ(s->TheDate().SQLDateTime(), QString::fromLatin1(r.startAfter));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.secondsAfter);
        list->HideHighlight();
        s->Delete(false, nullptr, false, false);
        deliver();
    }
}

// 13r6-A8: digits typed on a keyboard of another script set the highlighted
// part as their ASCII twins do, and the file keeps what they set.
TEST_F(SessionListInPlaceEdits, DigitsOfAnotherScriptSetTheHighlightedPart) {
    enum Part { Hours, Minutes, StartMinute = 3, EndMinute = 6 };
    struct Row {
        const char* what;
        int part;
        const char* typed;
        int64_t seconds;  // before
        const char* startAfter;
        int64_t secondsAfter;
    };
    const Row rows[] = {
        {"Arabic-Indic start minute", StartMinute, "\u0664", 3600, "2026-03-10 09:04:00", 3360},
        {"Devanagari end minute", EndMinute, "\u0968\u096A", 3600, "2026-03-10 09:00:00", 5040},
        {"full-width duration hours", Hours, "\uFF11\uFF12", 3000, "2026-03-10 09:00:00", 12 * 3600 + 3000},
        {"full-width duration minutes", Minutes, "\uFF13\uFF10", 3000, "2026-03-10 09:00:00", 1800},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto s = add(QStringLiteral("Web"), wallClockDate(QDate(2026, 3, 10), QTime(9, 0)), r.seconds,
                           QString::fromLatin1(r.what));
        ASSERT_TRUE(s);
        s->SetDoNotRound(true);
        list->UpdateSessions();
        ASSERT_NO_FATAL_FAILURE(selectOnly(s));
        const int line = row(s);
        if (r.part == Hours)
            list->SetHighlightTimeHours(line);
        else if (r.part == Minutes)
            list->SetHighlightTimeMinutes(line);
        else
            list->ClickStartEndTime(1000, line, int(cols().StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        for (const QChar digit : QString::fromUtf8(r.typed)) {
            EXPECT_TRUE(list->Event_KeyDown(QString(digit)));
            list->BCClicks->ProcessQueue(true);
            deliver();
        }
        EXPECT_EQ(s->TheDate().SQLDateTime(), QString::fromLatin1(r.startAfter));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.secondsAfter);
        list->HideHighlight();
        const auto back = readBack(s->GetUID());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->TheDate().SQLDateTime(), QString::fromLatin1(r.startAfter));
        EXPECT_EQ(back->DurationNotIncludingRunningTimer(), r.secondsAfter);
        back->Delete(false, nullptr, false, false);
        deliver();
    }
}

// 13r6-A1 through the list: 4 then 5 typed on the start's minutes make
// 09:45. The 4 moves the start, and the project subtotal takes the row out
// and puts it back in its place: the highlight and the arrows wait for its
// new line, so the 5 reaches them.
TEST_F(SessionListInPlaceEdits, TwoDigitsTypedOnTheStartsMinutesMakeOneMinute) {
    const auto s = add(QStringLiteral("Web"), wallClockDate(QDate(2026, 3, 10), QTime(9, 0)), 3600,
                       QStringLiteral("two digits"));
    ASSERT_TRUE(s);
    s->SetDoNotRound(true);
    list->UpdateSessions();
    ASSERT_NO_FATAL_FAILURE(selectOnly(s));
    list->ClickStartEndTime(1000, row(s), int(cols().StartEndTime), 3);
    ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
    for (const QString& digit : {QStringLiteral("4"), QStringLiteral("5")}) {
        EXPECT_TRUE(list->Event_KeyDown(digit)) << digit.toStdString();
        list->BCClicks->ProcessQueue(true);
        deliver();
    }
    EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 09:45:00"));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 900);
}

// Arrows bound to a session that is deleted elsewhere meanwhile bring
// nothing back and change no other session (K6).
TEST_F(SessionListInPlaceEdits, ArrowsOfADeletedSessionChangeNothing) {
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    const auto s3 = noted(QStringLiteral("s3"));
    const QString uid = s1->GetUID();
    ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
    list->SetHighlightTimeHours(row(s1));
    ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
    s1->Delete(false, nullptr, false, false);
    deliver();
    list->Event_KeyDown(key(kUp));
    list->BCClicks->ProcessQueue(true);
    deliver();
    EXPECT_TRUE(s1->Deleted());
    EXPECT_EQ(s2->DurationNotIncludingRunningTimer(), 20 * 60 + 30);
    EXPECT_EQ(s3->DurationNotIncludingRunningTimer(), 7 * 60);
    reopen();
    EXPECT_FALSE(app->SessionKeeper->GetSession(uid));
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList{"s2"});
}

// The month calendar of a date cell: a summer day picked for a winter
// session keeps its wall-clock start and its length (C1); a key typed on
// the date part after rows have moved opens the calendar of the session
// clicked, not of the one now on its row (K7).
TEST_F(SessionListInPlaceEdits, TheCalendarOfADateCellMovesTheSessionClicked) {
    ScopedTZ berlin("Europe/Berlin");
    ASSERT_NO_FATAL_FAILURE(reopen());
    const auto s1 = noted(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    const QString uid = s1->GetUID();
    ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
    ASSERT_NO_FATAL_FAILURE(pastActivation());
    list->Event_CellClick(row(s1), int(cols().Date), 5, 5, false);
    CalendarWindow* calendar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (calendar = newest<CalendarWindow>()) != nullptr; }));
    calendar->MonthButton_Action(6);
    calendar->DayButton_Action(15 + calendar->offset - 2);
    ASSERT_TRUE(calendar->Committed());
    deliver();
    EXPECT_EQ(s1->TheDate().SQLDateTime(), "2026-07-15 09:00:00");
    EXPECT_EQ(s1->DurationNotIncludingRunningTimer(), 50 * 60);

    // K7: the date part stays the current part; two sessions come in
    // around s1 and the rows move.
    ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
    list->SetHighlightDate(row(s1));
    const int before = row(s1);
    add(QStringLiteral("Design"), Date::fromLocalFields(2026, 7, 15, 8, 0), 600, QStringLiteral("early"));
    add(QStringLiteral("Design"), Date::fromLocalFields(2026, 7, 15, 12, 0), 600, QStringLiteral("late"));
    ASSERT_NE(row(s1), before) << "the rows did not move";
    const auto early = noted(QStringLiteral("early"));
    const auto late = noted(QStringLiteral("late"));
    list->Event_KeyDown(QStringLiteral("x"));
    CalendarWindow* second = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        second = newest<CalendarWindow>();
        return second && second != calendar;
    }));
    second->DayButton_Action(20 + second->offset - 2);
    ASSERT_TRUE(second->Committed());
    deliver();
    EXPECT_EQ(s1->TheDate().SQLDateTime(), "2026-07-20 09:00:00");
    EXPECT_EQ(early->TheDate().SQLDateTime(), "2026-07-15 08:00:00");
    EXPECT_EQ(late->TheDate().SQLDateTime(), "2026-07-15 12:00:00");
    const auto back = readBack(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TheDate().SQLDateTime(), "2026-07-20 09:00:00");
}

// A contextual click on a row outside the selection selects that row alone
// and its menu changes only its session; on a row of the selection the menu
// changes every selected session (M3).
TEST_F(SessionListInPlaceEdits, AContextualClickEditsTheRowsItSelects) {
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    const auto s3 = noted(QStringLiteral("s3"));
    const auto drafting = s1->TheCategory();
    const auto review = s2->TheCategory();
    ASSERT_TRUE(drafting && review && drafting != review);
    ASSERT_TRUE(selectSessions(list, {s1, s2}));
    deliver();
    ASSERT_EQ(list->SelectedRowCount(), 2);
    ASSERT_NO_FATAL_FAILURE(pastActivation());
    QStringList seen;
    chooseOnNextMenu(QStringLiteral("Review"), &seen);
    list->Event_CellClick(row(s3), int(cols().Category), 30, 5, true);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); })) << "no menu opened";
    deliver();
    EXPECT_EQ(s3->TheCategory(), review) << text(seen.join(" / "));
    EXPECT_EQ(s1->TheCategory(), drafting);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{row(s3)});

    ASSERT_TRUE(selectSessions(list, {s1, s3}));
    deliver();
    seen.clear();
    chooseOnNextMenu(QStringLiteral("Drafting"), &seen);
    list->Event_CellClick(row(s3), int(cols().Category), 30, 5, true);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); })) << "no menu opened";
    deliver();
    EXPECT_EQ(s1->TheCategory(), drafting);
    EXPECT_EQ(s3->TheCategory(), drafting);
    EXPECT_EQ(s2->TheCategory(), review);
}

// Notes typed in the list's editor reach the data file when the program
// quits, or another data file is opened, while the editor is still open
// (N8).
TEST_F(SessionListInPlaceEdits, NotesStillBeingTypedReachTheFileAtAQuitOrAnotherFilesOpening) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "another file opened");
        ASSERT_NO_FATAL_FAILURE(reopen());
        const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("other"));
        const auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        const QString uid = s1->GetUID();
        ASSERT_NO_FATAL_FAILURE(selectOnly(s1));
        ASSERT_TRUE(list->EditComments(row(s1), -1));
        ASSERT_TRUE(list->CommentEditingTextArea);
        list->CommentEditingTextArea->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(list->CommentEditingTextArea->taEdit(), QStringLiteral(" typed"));
        if (quit) {
            EXPECT_FALSE(app->Event_CancelClose());
        } else {
            app->Event_OpenDocument(FolderItem(other));
            ASSERT_EQ(loadedPath(), FolderItem(other).nativePath());
        }
        deliver();
        // What the first file holds, read by a program of its own.
        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), "s1 typed");
        back->SetComment(QStringLiteral("s1"));
        ASSERT_TRUE(File::SaveFile());
    }
}
