// The current session's date field: typed dates, day and month steps, the
// calendar picker, DateChanged, Tab and Escape.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/WaitUntil.h"

#include "core/utils/UtilsDates.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <functional>

class DateTextFieldTest : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        field = new DateTextField(window.get());
        field->setGeometry(10, 10, 160, 24);
        field->Init(&state, nullptr);
    }
    static QString when(const std::optional<Date>& d) { return d ? d->SQLDateTime() : QStringLiteral("none"); }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

TEST_F(DateTextFieldTest, TypedTexts) {
    struct Row {
        int clockDay;  // of December 2026
        const char* typed;
        const char* date;
        int beeps;
    };
    const Row rows[] = {
        {15, "today", "2026-12-15 14:07:33", 0},
        {15, "  TODAY ", "2026-12-15 14:07:33", 0},
        {1, "Yesterday", "2026-11-30 14:07:33", 0},
        {15, "Monday Dec 14", "2026-12-14 00:00:00", 0},
        {15, "Tuesday Dec 15 2026", "2026-12-15 00:00:00", 0},
        {15, "Dec 15 1919", "2026-06-01 08:00:00", 1},
        {15, "Dec 15 1920", "1920-12-15 00:00:00", 0},
        {15, "Dec 15 2199", "2199-12-15 00:00:00", 0},
        {15, "Dec 15 2200", "2026-06-01 08:00:00", 1},
        {15, "Monday", "2026-06-01 08:00:00", 1},
        {15, "no date", "2026-06-01 08:00:00", 1},
        {15, "", "none", 0},
        {15, "from", "none", 0},
        {15, "TO", "none", 0},
    };
    for (const Row& row : rows) {
        clock->setNow(msecs(2026, 12, row.clockDay, 14, 7, 33));
        field->SetDate(Date::fromFields(2026, 6, 1, 8, 0, 0, 0));
        dialogs.beeps = 0;
        dialogs.asked.clear();
        field->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(when(field->GetDate()), QString::fromLatin1(row.date)) << row.typed;
        EXPECT_EQ(dialogs.beeps, row.beeps) << row.typed;
        // A refused text says so, and the day held stays (never today's).
        EXPECT_EQ(dialogs.asked.size(), row.beeps) << row.typed;
    }
    field->DefaultText = QStringLiteral("from");
    field->SetDate(Utils::GetZeroDate());
    EXPECT_EQ(field->text(), QStringLiteral("from"));
    EXPECT_FALSE(field->GetDate().has_value());
}

// A date typed without its year is a day of work near today: in the first
// days of January "Dec 31" is the day before yesterday, not a day eleven
// months ahead. A date of the current year up to half a year ahead stays in
// it, and a year typed is always the year meant.
TEST_F(DateTextFieldTest, ADateWithoutItsYearNearTheNewYearIsTheDayMeant) {
    struct Row {
        int clockYear, clockMonth, clockDay;
        const char* typed;
        const char* date;
    };
    const Row rows[] = {
        {2027, 1, 2, "Dec 31", "2026-12-31 00:00:00"},
        {2027, 1, 2, "Thursday Dec 31", "2026-12-31 00:00:00"},
        {2027, 1, 2, "Aug 1", "2026-08-01 00:00:00"},
        {2027, 1, 2, "Jan 5", "2027-01-05 00:00:00"},
        {2027, 1, 2, "Jun 30", "2027-06-30 00:00:00"},
        {2027, 1, 2, "Dec 31 2027", "2027-12-31 00:00:00"},
        {2026, 12, 30, "Jan 5", "2026-01-05 00:00:00"},
        {2026, 12, 30, "Dec 29", "2026-12-29 00:00:00"},
    };
    for (const Row& row : rows) {
        clock->setNow(msecs(row.clockYear, row.clockMonth, row.clockDay, 0, 20, 0));
        field->SetDate(Date::fromFields(2026, 6, 1, 8, 0, 0, 0));
        field->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(when(field->GetDate()).toStdString(), row.date) << row.typed << " on " << row.clockDay;
    }
}

TEST_F(DateTextFieldTest, DayAndMonthStepsWithRollOver) {
    struct Row {
        int year, month, day;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* date;
    };
    const Row rows[] = {
        {2026, 1, 31, Qt::Key_Up, Qt::NoModifier, "2026-02-01"},
        {2026, 1, 31, Qt::Key_Right, Qt::NoModifier, "2026-02-01"},
        {2026, 1, 31, Qt::Key_Up, Qt::ShiftModifier, "2026-03-03"},
        {2028, 1, 31, Qt::Key_PageUp, Qt::AltModifier, "2028-03-02"},
        {2026, 1, 15, Qt::Key_Down, Qt::ShiftModifier, "2025-12-15"},
        {2026, 3, 1, Qt::Key_Left, Qt::NoModifier, "2026-02-28"},
        {2026, 3, 1, Qt::Key_PageDown, Qt::NoModifier, "2026-02-28"},
    };
    for (const Row& row : rows) {
        auto s = sessionAt(row.year, row.month, row.day, 10, 30, 3600);
        field->SetSession(s);
        QTest::keyClick(field, row.key, row.mods);
        EXPECT_EQ(field->GetDate()->SQLDate(), QString::fromLatin1(row.date)) << row.year << row.month << row.day;
        // The session's day follows, its time of day stays.
        EXPECT_EQ(s->TheDate().SQLDateTime(), QString::fromLatin1(row.date) + QStringLiteral(" 10:30:00"));
    }
}

TEST_F(DateTextFieldTest, ACalendarPickKeepsTheSessionsTimeAndTabClosingTurnsIntoTabPressed) {
    auto s = sessionAt(2026, 1, 31, 10, 30, 3600);
    field->SetSession(s);
    showActive();
    field->ShowCalendar();
    QPointer<CalendarPicker> picker = field->myCalendar;
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    picker->MonthButton_Action(1);
    picker->DayButton_Action(15 + picker->offset - 2);
    ASSERT_TRUE(waitUntil([&] { return !picker; }));
    EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-02-15 10:30:00"));
    EXPECT_EQ(field->text(), QStringLiteral("Feb 15"));

    // Tab closes the picker; when the window is in front again the field
    // hands the focus on as if Tab had been pressed in it.
    QSignalSpy tabs(field, &DateTextField::TabPressed);
    field->ShowCalendar();
    picker = field->myCalendar;
    ASSERT_TRUE(picker);
    QTest::keyClick(picker, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return !picker; }));
    EXPECT_TRUE(field->TabRecentlyPressed);
    field->WindowRecentlyBroughtToFront();
    field->WindowRecentlyBroughtToFront();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_FALSE(tabs.at(0).at(0).toBool());
    EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-02-15 10:30:00"));
}

TEST_F(DateTextFieldTest, SameMomentTwiceRaisesDateChangedOnceAndClearingRaisesNone) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    field->SetSession(s);
    QSignalSpy changes(field, &DateTextField::DateChanged);
    const Date d = Date::fromFields(2026, 12, 3, 9, 0, 0, 0);
    field->SetDate(d);
    field->SetDate(d);
    EXPECT_EQ(changes.size(), 1);
    field->SetDate(std::nullopt);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(s->TheDate().SQLDate(), QStringLiteral("2026-12-03"));
}

TEST_F(DateTextFieldTest, TabIsConsumedReturnAppliesEscapeIsNotTheFieldsOutsideAMainWindow) {
    showActive();
    field->setFocus();
    QSignalSpy tabs(field, &DateTextField::TabPressed);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_TRUE(tabs.at(0).at(0).toBool());
    EXPECT_TRUE(field->hasFocus());

    field->setText(QStringLiteral("Dec 3"));
    EXPECT_FALSE(field->KeyDown(13, Qt::NoModifier));
    EXPECT_EQ(field->GetDate()->SQLDate(), QStringLiteral("2026-12-03"));
    state.SetMainAreaShowingAdd(true);
    EXPECT_FALSE(field->KeyDown(27, Qt::NoModifier));
}

// A desktop without a window manager never hands the picker activation: the
// field's window stays in front and keeps the keys. The stand-in eats the
// picker's loss of activation, which such a desktop never sends.
class NeverDeactivated : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::WindowDeactivate; }
};

TEST_F(DateTextFieldTest, ThePickerClosesWhenTheFocusMovesOnFromTheField) {
    auto* next = new QLineEdit(window.get());
    next->setGeometry(10, 50, 160, 24);
    showActive();
    NeverDeactivated keepsOpen;
    struct Row {
        const char* name;
        std::function<void()> moveOn;
        bool closes;
    };
    const Row rows[] = {
        {"Tab in the field", [&] { QTest::keyClick(field, Qt::Key_Tab); }, true},
        {"Shift+Tab in the field", [&] { QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier); }, true},
        {"a click in another field", [&] { QTest::mouseClick(next, Qt::LeftButton); }, true},
        {"the focus set elsewhere", [&] { next->setFocus(Qt::OtherFocusReason); }, true},
        // The picker itself coming to the front is how the user works in it.
        {"the window losing activation to the picker",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(field, &out);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        picker->installEventFilter(&keepsOpen);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        ASSERT_TRUE(picker && picker->isVisible()) << "open over the window, as on such a desktop";
        row.moveOn();
        if (row.closes) {
            EXPECT_TRUE(waitUntil([&] { return !picker; })) << "the picker was left open";
            EXPECT_FALSE(field->TabRecentlyPressed) << "not a Tab in the picker: nothing to hand on later";
        } else {
            QTest::qWait(50);
            EXPECT_TRUE(picker && picker->isVisible());
        }
        delete picker.data();
    }

    // Opening it again leaves one picker, not two.
    field->ShowCalendar();
    QPointer<CalendarPicker> first = field->myCalendar;
    field->ShowCalendar();
    EXPECT_TRUE(waitUntil([&] { return !first; }));
    EXPECT_TRUE(field->myCalendar);
    delete field->myCalendar.data();
}

// A session at each edge of the zone's clock, its day stepped with the
// field's keys a day on and back and a month on and back: the session keeps
// its time on the wall at the offset of the day it lands on. In the hour the
// clocks go back the time on the wall is kept, in the pass the new day's
// offset picks.
TEST_F(DateTextFieldTest, DaySteppedAtEachEdgeKeepsTheSessionsTimeOnTheWall) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    showActive();
    for (const ClockEdge& edge : edges) {
        const QString at = QString::fromLatin1(edge.at);
        const QDateTime start = localTextDateTime(at);
        const bool repeated = QByteArray(edge.name).startsWith("autumn night");
        auto s = project->AddSession(localDate(at), 3600, QString(), nullptr, Currency(), Currency(), QString(), true,
                                     false, nullptr, false, QString(), true, false);
        field->SetSession(s);
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            QDate to;
        };
        const QDate day = start.date();
        const Step steps[] = {
            {Qt::Key_Up, Qt::NoModifier, day.addDays(1)},
            {Qt::Key_Down, Qt::NoModifier, day},
            {Qt::Key_Up, Qt::ShiftModifier, day.addMonths(1)},
            {Qt::Key_Down, Qt::ShiftModifier, day},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(QStringLiteral("%1 (%2) stepped to %3")
                             .arg(at, QLatin1String(edge.name), step.to.toString(Qt::ISODate))
                             .toStdString());
            QTest::keyClick(field, step.key, step.mods);
            const QString expected = wallClockText(step.to, start.time());
            if (repeated && step.to == day) {
                EXPECT_EQ(localText(s->TheDate()).left(19).toStdString(), expected.left(19).toStdString());
                EXPECT_EQ(clock->localOffsetSecondsAt(qint64(s->TheDate().UnixSeconds())),
                          int(std::lround(s->TheDate().GMTOffset() * 3600)));
            } else {
                EXPECT_EQ(localText(s->TheDate()).toStdString(), expected.toStdString());
            }
            EXPECT_EQ(s->GetTimeUnrounded(), 3600) << "the hour it lasts";
        }
    }
}
