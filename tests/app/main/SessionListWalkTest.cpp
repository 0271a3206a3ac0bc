// The keyboard walk of the edit highlight along a row of the session list,
// its keys, and the start-end time parts a click or a walk step picks.
#include "tests/app/main/SessionListEditFixture.h"

#include "core/utils/UtilsDates.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QTest>

namespace {

class SessionListWalkTest : public SessionListEditFixture {
public:
    void SetUp() override {
        SessionListEditFixture::SetUp();
        list->resize(1000, 400);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        widths(70);
    }
    void widths(int w) {
        for (int c = 0; c < list->ColumnCount(); ++c)
            list->setColumnWidth(c, c == int(list->ColumnList->Comment) ? 200 : w);
    }
    // The parts visited by n steps of the walk from the start of the row.
    QList<int64_t> walk(int line, int steps, bool backwards) {
        list->ClickedRow = line;
        list->UserRowHighlight->CurrentHighlight = 0;
        QList<int64_t> parts;
        for (int i = 0; i < steps; ++i) {
            list->MoveUserSelection(backwards);
            parts << list->UserRowHighlight->CurrentHighlight;
            if (list->CommentEditingTextArea) {
                QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
                list->CloseCommentEditing();
                waitUntil([&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return editor.isNull();
                });
            }
        }
        return parts;
    }
};

TEST_F(SessionListWalkTest, TheWalkVisitsTheUsablePartsOfTheRow) {
    auto fee = alpha->AddSession(Date::fromLocalFields(2026, 3, 8, 9), 0, "fee", design, Currency::fromUnits(5),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true, true);
    deliver();
    list->UpdateSessions();
    const bool twelveHour = list->Cell(lineOf(*list, "a1"), int(list->ColumnList->StartEndTime)).contains("AM");
    struct Row {
        const char* name;
        const char* line;
        std::function<void()> setUp;
        bool backwards;
        QList<int64_t> parts;
    };
    // 1 project, 2 date, 3-4 duration, 5-7 start, 8-10 end, 11 money,
    // 12 category, 13 notes.
    const QList<int64_t> full = twelveHour ? QList<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1}
                                           : QList<int64_t>{1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 1};
    const Row rows[] = {
        {"a session row", "a1", [] {}, false, full},
        {"an expense skips the duration and the end", "fee", [] {}, false,
         twelveHour ? QList<int64_t>{1, 2, 5, 6, 7, 11, 12, 13} : QList<int64_t>{1, 2, 5, 6, 11, 12, 13}},
        {"narrow duration and start-end columns", "a1",
         [&] {
             list->setColumnWidth(int(list->ColumnList->Duration), 9);
             list->setColumnWidth(int(list->ColumnList->StartEndTime), 9);
         },
         false, {1, 2, 11, 12, 13, 1}},
        {"backwards wraps from the start to the notes", "a1", [] {}, true, {13, 12, 11}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        widths(70);
        r.setUp();
        const QList<int64_t> got = walk(lineOf(*list, r.line), int(r.parts.size()), r.backwards);
        EXPECT_EQ(got, r.parts);
    }
}

TEST_F(SessionListWalkTest, TheWalkIsBoundedToOneLap) {
    // A blank row with every column too narrow: only the notes could take
    // the highlight, and a blank row's notes editor does not open.
    widths(5);
    const int blank = lineOf(*list, "-");
    ASSERT_GE(blank, 0);
    list->ClickedRow = blank;
    list->UserRowHighlight->CurrentHighlight = 3;
    list->MoveUserSelection(false);
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 3) << "the walk ends where it began";
    EXPECT_TRUE(list->CommentEditingTextArea.isNull());
}

TEST_F(SessionListWalkTest, Keys) {
    // No clicked row: Tab is not handled.
    list->ClickedRow = -1;
    EXPECT_FALSE(list->Event_KeyDown(QString(QChar(9))));
    // A subtotal row: handled, nothing moves.
    list->ClickedRow = lineOf(*list, "Alpha");
    list->UserRowHighlight->CurrentHighlight = 0;
    EXPECT_TRUE(list->Event_KeyDown(QString(QChar(9))));
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 0);
    // Tab through QTest on a session row walks; Escape hides.
    select({"a1"});
    list->setFocus();
    list->ClickedRow = lineOf(*list, "a1");
    list->UserRowHighlight->CurrentHighlight = 0;
    QTest::keyClick(list.get(), Qt::Key_Tab);
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 1);
    EXPECT_TRUE(list->Highlight->Visible);
    QTest::keyClick(list.get(), Qt::Key_Tab);
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 2);
    QTest::keyClick(list.get(), Qt::Key_Escape);
    EXPECT_FALSE(list->Highlight->Visible);
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 2) << "the part survives the hiding";
    // Return on a session row is the list's: on a highlighted time part it
    // ends the change (the highlight goes); on a subtotal row outside a main
    // window it is handled (and does nothing there).
    list->SetHighlightTimeHours(list->ClickedRow);
    ASSERT_TRUE(list->Highlight->Visible);
    EXPECT_TRUE(list->Event_KeyDown(QString(QChar(13))));
    EXPECT_FALSE(list->Highlight->Visible);
    select({"Alpha"});
    EXPECT_TRUE(list->Event_KeyDown(QString(QChar(13))));
    // A full stop posted on the list walks on, as Tab does.
    list->ClickedRow = lineOf(*list, "a1");
    list->UserRowHighlight->CurrentHighlight = 1;
    list->ReceiveBC(QVariant(QStringLiteral(".")));
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 2);
    // Up and down hide the highlight and leave the key to the list box.
    list->ClickedRow = lineOf(*list, "a1");
    list->SetHighlightDate(list->ClickedRow);
    EXPECT_FALSE(list->Event_KeyDown(QString(QChar(31))));
    EXPECT_FALSE(list->Highlight->Visible);
}

TEST_F(SessionListWalkTest, StartEndPartsAreAPlainFunctionOfTextFontAndX) {
    const QFontMetrics m(list->font());
    const QString start = QStringLiteral("9:00 AM");
    // The side: w(S) + 10 is the end; one pixel less the start; an expense
    // is always the start.
    EXPECT_TRUE(SessionBox_o::StartEndClickOnStart(start, m, m.horizontalAdvance(start) + 9, false));
    EXPECT_FALSE(SessionBox_o::StartEndClickOnStart(start, m, m.horizontalAdvance(start) + 10, false));
    EXPECT_TRUE(SessionBox_o::StartEndClickOnStart(start, m, 500, true));
    const int h = m.horizontalAdvance("9");
    const int a = m.horizontalAdvance("9:00 ");
    const int am = m.horizontalAdvance("AM");
    struct Row {
        const char* time;
        int x;
        int kind;
        int area;
    };
    const Row rows[] = {
        {"9:00 AM", h + 3, 0, 2},       {"9:00 AM", h + 4, 0, 3},  {"9:00 AM", a + 1, 0, 4},
        {"9:00 AM", a, 0, 3},           {"9:00 AM", a + am, 0, 3}, {"9:00 AM", 0, 4, 4},
        {"9:00 AM", 0, 2, 2},           {"9:00 AM", 0, 3, 3},      {"21:00", 1000, 0, 3},
        {"21:00", m.horizontalAdvance("21") + 3, 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.time) + " x " + std::to_string(r.x) + " kind " + std::to_string(r.kind));
        EXPECT_EQ(SessionBox_o::StartEndArea(r.time, ":", m, r.x, r.kind), r.area);
    }
}

// Korean and Chinese write the day-half word before the time: a click on
// it picks the AM/PM part, a click on the hour the hour's digits alone, and
// each box stands over what it changes, as "PM" after an English time does.
TEST_F(SessionListWalkTest, TheDayHalfWordIsItsOwnPartBeforeOrAfterTheTime) {
    struct Row {
        const char* locale;
        const char* shown;  // 13:05 as the list writes it
        const char* beforeHalf;
        const char* half;  // empty: a 24-hour clock
        const char* beforeHour;
        const char* hour;
    };
    const Row rows[] = {
        {"en_US", "1:05 PM", "1:05 ", "PM", "", "1"},
        {"ko_KR", "오후 1:05", "", "오후", "오후 ", "1"},
        {"zh_TW", "下午1:05", "", "下午", "下午", "1"},
        {"de_DE", "13:05", "", "", "", "13"},
    };
    const int line = lineOf(*list, "a1");
    const int column = int(list->ColumnList->StartEndTime);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        ScopedLocale here(QString::fromLatin1(r.locale));
        const QString shown = QString::fromUtf8(r.shown);
        ASSERT_EQ(Utils::ShortTimeWorking(Date::fromLocalFields(2026, 3, 8, 13, 5)), shown);
        const QFontMetrics m(list->rowFont());
        const QString half = QString::fromUtf8(r.half);
        const int halfX = m.horizontalAdvance(QString::fromUtf8(r.beforeHalf));
        const int hourX = m.horizontalAdvance(QString::fromUtf8(r.beforeHour));
        const int hourWidth = m.horizontalAdvance(QString::fromUtf8(r.hour));
        EXPECT_EQ(SessionBox_o::ShowsDayHalf(shown), !half.isEmpty());
        const int onHour = hourX + hourWidth / 2;
        EXPECT_EQ(SessionBox_o::StartEndArea(shown, ":", m, onHour, 0), 2);
        list->ClickStartEndTimeHighlightArea(onHour, shown, 0, line, column, 0, true);
        EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, list->UserRowHighlight->StartTimeHour);
        EXPECT_EQ(list->Highlight->x, 1 + hourX);
        EXPECT_EQ(list->Highlight->Width, hourWidth + 1);
        if (half.isEmpty())
            continue;
        const int onHalf = halfX + m.horizontalAdvance(half) / 2;
        EXPECT_EQ(SessionBox_o::StartEndArea(shown, ":", m, onHalf, 0), 4);
        list->ClickStartEndTimeHighlightArea(onHalf, shown, 0, line, column, 0, true);
        EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, list->UserRowHighlight->StartTimeAMPM);
        EXPECT_EQ(list->Highlight->x, 1 + halfX);
        EXPECT_EQ(list->Highlight->Width, m.horizontalAdvance(half) + 2);
    }
}

}  // namespace

// The clicked cell's line is the one the keys act on (a key on the date
// opens the calendar of its session, on the amount its rate). When lines
// come or go above it meanwhile (a sync, another window), the click follows
// its session's line; when that session's line goes, the keys act on no line.
TEST_F(SessionListWalkTest, TheClickedLineFollowsItsSessionWhileLinesComeAndGo) {
    struct Row {
        const char* name;
        std::function<void(const std::shared_ptr<Session>& above, const std::shared_ptr<Session>& clicked)> meanwhile;
        bool clickedStays;
    };
    const Row rows[] = {
        {"a line above goes", [](auto above, auto) { above->Delete(true, nullptr, true, false); }, true},
        {"a line comes above",
         [&](auto, auto) { sessionAt(alpha, 2026, 3, 12, 9, 600, QStringLiteral("came"), design); }, true},
        {"the clicked session's line goes", [](auto, auto clicked) { clicked->Delete(true, nullptr, true, false); },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto above = sessionAt(alpha, 2026, 3, 11, 9, 600, QStringLiteral("above"), design);
        const auto clicked = sessionAt(beta, 2026, 3, 11, 9, 600, QStringLiteral("clicked"), design);
        deliver();
        list->UpdateSessions();
        list->ClickedRow = lineOf(*list, "clicked");
        list->SetHighlightDate(list->ClickedRow);
        ASSERT_EQ(list->GetSession(list->ClickedRow), clicked);
        r.meanwhile(above, clicked);
        deliver();
        if (r.clickedStays) {
            EXPECT_EQ(list->ClickedRow, lineOf(*list, "clicked"));
            EXPECT_EQ(list->GetSession(list->ClickedRow), clicked);
            EXPECT_EQ(list->Highlight->FocusRow, list->ClickedRow);
        } else {
            EXPECT_EQ(list->ClickedRow, -1);
            EXPECT_FALSE(list->Highlight->Visible);
            EXPECT_FALSE(list->Event_KeyDown(QStringLiteral("x"))) << "no key acts on the line now there";
        }
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == "above" || s->Comment() == "clicked" || s->Comment() == "came")
                s->Delete(false, nullptr, false, false);
        deliver();
        list->HideHighlight();
        list->ClickedRow = -1;
    }
}
