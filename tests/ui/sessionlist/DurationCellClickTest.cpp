// A click on a duration or a start-end time in a main window's session list
// edits the part under the pointer, as the cell draws it, and a duration
// typed whole there ("2:30", Return) sets the duration and leaves the start
// alone. The parts are found on the painted cell itself: where its ink is.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QImage>
#include <QTest>

namespace {

class DurationCellClick : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 12:00:00 +00:00")));
        app->Prefs->Rounding = QStringLiteral("none");
        app->TimeFormatter = std::make_shared<Number>();
    }
    // A main window over one session of 8h 30m from 01:00 today, its row
    // selected and painted.
    void open(int64_t showDurationAs) {
        app->Prefs->ShowDurationAs = showDurationAs;
        session = design->AddSession(localDate(QStringLiteral("2026-03-10 01:00:00 +00:00")), 8 * 3600 + 1800,
                                     QStringLiteral("the one"), nullptr, Currency(), Currency(), QString(), true,
                                     false, nullptr, false, QString(), true, false);
        session->SetDoNotRound(true);
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The window's own deferred work (a rebuild hides the highlight)
        // is done before the test clicks.
        flush();
        QTest::qWait(300);
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
        row = -1;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == session)
                row = i;
        ASSERT_GE(row, 0);
        list->clearSelection();
        list->SetRowSelected(row, true);
        column = int(list->ColumnList->Duration);
        list->scrollTo(list->model()->index(row, column));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        delete window.data();
        MainWindowWorld::TearDown();
    }
    QRect cell() const { return list->visualRect(list->model()->index(row, column)); }
    void inColumn(int64_t c) { column = int(c); }
    // The columns of the cell (its own x) that hold the duration's dark text.
    QList<int> inkColumns() {
        const QRect c = cell();
        const QImage shot = list->viewport()->grab(c).toImage();
        QList<int> out;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (QColor(shot.pixel(x, y)).lightness() < 110) {
                    out << x * c.width() / shot.width();
                    break;
                }
        return out;
    }
    void click(int x) {
        micros += 10'000'000;  // not the click that activated the window
        const QRect c = cell();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(c.left() + x, c.center().y()));
        QCoreApplication::processEvents();
    }
    QString start() const { return localText(session->TheDate()); }

    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
    std::shared_ptr<Session> session;
    int row = -1;
    int column = -1;
};

TEST_F(DurationCellClick, AClickEditsThePartUnderThePointerAndTheBoxSitsOnIt) {
    struct Row {
        const char* name;
        int64_t showDurationAs;
        bool startEnd;  // the start-end cell ("01:00 - 09:30"), else the duration
        bool onFirst;   // the click lands on the first ink, else on the last
        int64_t part;   // RowHighlightList's numbering
    };
    const Row rows[] = {
        {"\"8h 30m\", the hours", 1, false, true, 3},
        {"\"8h 30m\", the minutes", 1, false, false, 4},
        {"\"8:30\", the hours", 0, false, true, 3},
        {"\"8:30\", the minutes", 0, false, false, 4},
        {"the start's hour", 0, true, true, 5},
        {"the end's minutes", 0, true, false, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(r.showDurationAs);
        if (r.startEnd)
            inColumn(list->ColumnList->StartEndTime);
        const QList<int> ink = inkColumns();
        ASSERT_GE(ink.size(), 6) << "the selected cell draws its text";
        const int first = ink.first();
        const int last = ink.last();
        click(r.onFirst ? first + 1 : last - 1);
        EXPECT_TRUE(list->Highlight->Visible);
        EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, r.part);
        EXPECT_EQ(list->Highlight->FocusColumn, column);
        // The box holds the ink clicked and stays off the other parts.
        const int left = int(list->Highlight->x);
        const int right = left + int(list->Highlight->Width);
        if (r.onFirst) {
            EXPECT_LE(left, first);
            EXPECT_GT(right, first + 3);
            EXPECT_LT(right, last - 8);
        } else {
            EXPECT_GE(right, last);
            EXPECT_GT(left, first + 3);
            EXPECT_LT(left, last - 3);
        }
        EXPECT_EQ(session->GetTimeUnrounded(), 8 * 3600 + 1800) << "a click alone changes nothing";
        EXPECT_EQ(start(), QStringLiteral("2026-03-10 01:00:00 +00:00"));
        delete window.data();
        session->Delete(false, nullptr, false, false);
        flush();
    }
}

TEST_F(DurationCellClick, ADurationTypedWholeSetsTheDurationAndLeavesTheStart) {
    struct Row {
        const char* name;
        int64_t showDurationAs;
        bool onHours;
        const char* typed;
        int64_t seconds;
    };
    const Row rows[] = {
        {"on the hours", 1, true, "2:30", 2 * 3600 + 1800},
        {"on the minutes", 1, false, "2:30", 2 * 3600 + 1800},
        {"on the minutes, with h", 1, false, "2h15", 2 * 3600 + 900},
        {"on the hours, \"8:30\" shown", 0, true, "2:30", 2 * 3600 + 1800},
        {"minutes alone on the minutes", 0, false, "45", 8 * 3600 + 2700},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(r.showDurationAs);
        const QList<int> ink = inkColumns();
        ASSERT_GE(ink.size(), 6);
        click(r.onHours ? ink.first() + 1 : ink.last() - 1);
        ASSERT_EQ(list->UserRowHighlight->CurrentHighlight, r.onHours ? 3 : 4);
        QTest::keyClicks(list, QString::fromLatin1(r.typed));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(session->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(start(), QStringLiteral("2026-03-10 01:00:00 +00:00"));
        EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, 4) << "the highlight stays on the duration";
        delete window.data();
        session->Delete(false, nullptr, false, false);
        flush();
    }
}

// B1, B2: a duration of a day and more typed whole on the hours, as the cell
// shows such a duration ("25:00", "100:30"): every digit counts, so the hours
// are the number typed, not the last two digits of it.
TEST_F(DurationCellClick, HoursPastADayTypedWholeAreTheHoursTyped) {
    struct Row {
        const char* typed;
        int64_t seconds;
    };
    const Row rows[] = {
        {"25:00", 25 * 3600},
        {"48:30", 48 * 3600 + 1800},
        {"100:30", 100 * 3600 + 1800},
        {"168:00", 168 * 3600},
        {"1000:00", 1000 * 3600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        open(0);  // shown as hours and minutes, "8:30"
        const QList<int> ink = inkColumns();
        ASSERT_GE(ink.size(), 6);
        click(ink.first() + 1);
        ASSERT_EQ(list->UserRowHighlight->CurrentHighlight, 3);
        QTest::keyClicks(list, QString::fromLatin1(r.typed));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(session->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(start(), QStringLiteral("2026-03-10 01:00:00 +00:00"));
        flush();
        EXPECT_TRUE(waitUntil([&] { return list->Cell(row, column).trimmed() == QString::fromLatin1(r.typed); }, 2000))
            << "the cell shows what was typed, not " << list->Cell(row, column).toStdString();
        delete window.data();
        session->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace
