// The forms people type, through every field of their kind, in ten locales:
// what each field stores, or its refusal with a message that stores nothing.
// Durations go into the duration editor and the "minutes ago" field (a range
// there is its length), times of day into "Start timer at" and the start of
// the start-end field, ranges into the start-end field, dates into the main
// window's date and a list's date range. And what each field shows of a
// value, visited and left, it reads back as that same value.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "core/utils/UtilsDates.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/TypeText.h"
#include "tests/support/TypedForms.h"
#include "tests/ui/controls/RetroactiveWindow.h"
#include "ui/controls/DateBoundsList.h"
#include "ui/controls/Datefield.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <rapidcheck/gtest.h>

namespace {

using TypedForms::kRefused;

// A list's date bounds, as its range fields set them.
class RangeBounds : public DateBoundsList {
public:
    void SetLowDate(const std::optional<Date>& date, bool) override { low = date; }
    void SetHighDate(const std::optional<Date>& date, bool) override { high = date; }
    std::optional<Date> low, high;
};

QString hm(const Date& d) {
    return QStringLiteral("%1:%2").arg(d.Hour()).arg(d.Minute(), 2, 10, QLatin1Char('0'));
}

class TypedFieldsTest : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        arrows = new DurationAdjustmentArrows(window.get());
        arrows->hide();
        duration = new MainDurationEditing(window.get());
        duration->setGeometry(10, 10, 120, 22);
        range = new StartEndTimeTextField(window.get());
        range->setGeometry(10, 40, 200, 24);
        range->Init(&state);
        day = new DateTextField(window.get());
        day->setGeometry(10, 70, 120, 22);
        day->Init(&state, nullptr);
        from = new Datefield(window.get());
        from->setGeometry(10, 100, 120, 22);
        from->Init(&bounds, nullptr);
        timing = std::make_unique<TimingWindow>(project);
    }
    void TearDown() override {
        timing.reset();
        SessionFieldsFixture::TearDown();
    }
    void inLocale(size_t i) { QLocale::setDefault(QLocale(QString::fromLatin1(kTypedLocales[i]))); }
    static void typeOver(QLineEdit* field, const QString& typed) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        TypeText(field, typed);
    }
    // What a field did with one text: one message that quotes it, or none.
    bool refusedWithMessage(const QString& typed) {
        const bool told = dialogs.asked.size() == 1 &&
                          dialogs.asked.first().startsWith(QLatin1Char('"') + typed.trimmed() + QLatin1Char('"'));
        EXPECT_TRUE(dialogs.asked.isEmpty() || told) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        return told;
    }
    RetroactiveTimeEdit* panel() const { return timing->panel; }

    // ---- one text into each field; the seconds, moment or day it stored,
    // or nothing with a message

    // The duration editor on a session of an hour that began this morning.
    std::optional<qint64> durationEditor(const QString& typed) {
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        duration->Init(s, arrows, &state);
        typeOver(duration, typed);
        if (duration->Dirty)
            duration->UpdateSession();
        flush();
        if (refusedWithMessage(typed)) {
            EXPECT_EQ(s->GetTimeUnrounded(), 3600) << "nothing stored";
            return std::nullopt;
        }
        return s->GetTimeUnrounded();
    }
    // "Start timer at … minutes ago": the start lies that much before now.
    std::optional<qint64> minutesAgo(const QString& typed) {
        timing->CreateEmptySession();
        timing->choose(QStringLiteral("Start At"));
        typeOver(panel()->tfMinutes, typed);
        const double startTyped = panel()->StartTime().UnixSeconds();
        QTest::keyClick(panel()->tfMinutes, Qt::Key_Return);
        if (refusedWithMessage(typed)) {
            EXPECT_TRUE(panel()->isVisibleTo(timing.get())) << "the panel stays to be mended";
            EXPECT_FALSE(timing->CurrentSession()->IsTiming());
            panel()->Cancel();
            return std::nullopt;
        }
        EXPECT_TRUE(timing->CurrentSession()->IsTiming());
        timing->StopTiming(nullptr);
        return qint64(Date::now().UnixSeconds() - startTyped);
    }
    // "Start timer at" a time: the session's start, as "15 h:mm" (the day of
    // December).
    QString startTimerAt(const QString& typed) {
        timing->CreateEmptySession();
        timing->choose(QStringLiteral("Start At"));
        typeOver(panel()->tfStartTime, typed);
        QTest::keyClick(panel()->tfStartTime, Qt::Key_Return);
        const auto s = timing->CurrentSession();
        if (refusedWithMessage(typed)) {
            EXPECT_TRUE(panel()->isVisibleTo(timing.get())) << "the panel stays to be mended";
            EXPECT_FALSE(s->IsTiming());
            panel()->Cancel();
            return QString::fromLatin1(kRefused);
        }
        EXPECT_TRUE(s->IsTiming());
        timing->StopTiming(nullptr);
        return QString::number(s->TheDate().Day()) + QLatin1Char(' ') + hm(s->TheDate());
    }
    // The start-end field of a session from 9:00 to 10:30 on 15 December:
    // "start-end" as "h:mm-h:mm" and the minutes between them.
    std::pair<QString, qint64> startEnd(const QString& typed) {
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        range->SetSession(s);
        typeOver(range, typed);
        range->UpdateSessionFromUserText();
        deliver(s);
        if (refusedWithMessage(typed)) {
            EXPECT_EQ(span(s), QStringLiteral("15 09:00-15 10:30")) << "nothing stored";
            return {QString::fromLatin1(kRefused), -1};
        }
        return {hm(s->TheDate()) + QLatin1Char('-') + hm(s->GetEndTimeUnrounded()), s->GetTimeUnrounded() / 60};
    }
    // The main window's date of a session on 1 June 2026 at 8:00.
    QString sessionDay(const QString& typed) {
        auto s = sessionAt(2026, 6, 1, 8, 0, 3600);
        day->SetSession(s);
        typeOver(day, typed);
        day->GetDate();
        if (refusedWithMessage(typed)) {
            EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-06-01 08:00:00")) << "the day held stays";
            return QString::fromLatin1(kRefused);
        }
        EXPECT_EQ(hm(s->TheDate()), QStringLiteral("8:00")) << "the time of day stays";
        return s->TheDate().SQLDate();
    }
    // The "from" field of a list's date range, holding 1 June 2026.
    QString listFrom(const QString& typed) {
        from->SetDate(Date::fromLocalFields(2026, 6, 1));
        typeOver(from, typed);
        QTest::keyClick(from, Qt::Key_Return);
        if (refusedWithMessage(typed)) {
            EXPECT_EQ(bounds.low ? bounds.low->SQLDate() : QString(), QStringLiteral("2026-06-01"));
            return QString::fromLatin1(kRefused);
        }
        return bounds.low ? bounds.low->SQLDate() : QStringLiteral("none");
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    RangeBounds bounds;
    DurationAdjustmentArrows* arrows = nullptr;
    MainDurationEditing* duration = nullptr;
    StartEndTimeTextField* range = nullptr;
    DateTextField* day = nullptr;
    Datefield* from = nullptr;
    std::unique_ptr<TimingWindow> timing;
};

TEST_F(TypedFieldsTest, DurationsInEveryDurationField) {
    std::vector<TypedForms::Duration> rows = TypedForms::Durations();
    for (const TypedForms::Range& r : TypedForms::Ranges())
        rows.push_back({r.typed, InEveryLocale<qint64>(r.minutes < 0 ? -1 : r.minutes * 60)});
    for (const TypedForms::Duration& row : rows) {
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            inLocale(i);
            const QString typed = QString::fromUtf8(row.typed);
            const std::optional<qint64> expected =
                row.seconds[i] < 0 ? std::nullopt : std::optional<qint64>(row.seconds[i]);
            EXPECT_EQ(durationEditor(typed), expected) << "duration editor";
            // The minutes field counts back from now in whole seconds.
            EXPECT_EQ(minutesAgo(typed), expected) << "minutes ago";
        }
    }
}

TEST_F(TypedFieldsTest, TimesOfDayInEveryTimeField) {
    for (const TypedForms::Time& row : TypedForms::Times()) {
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            inLocale(i);
            const QString typed = QString::fromUtf8(row.typed);
            const QString time = QString::fromUtf8(row.time[i]);
            if (time == QLatin1String(kRefused)) {
                EXPECT_EQ(startTimerAt(typed), time) << "start timer at";
                EXPECT_EQ(startEnd(typed).first, time) << "start-end field";
                continue;
            }
            // A start is the latest such moment not after now (14:07:33 on
            // the 15th): a time still to come today is yesterday's. On a
            // 12-hour clock an unmarked 12 is midnight or noon, and noon is
            // the later one gone.
            const QString started = typed == QLatin1String("12") ? QStringLiteral("12:00") : time;
            const QStringList hhmm = started.split(QLatin1Char(':'));
            const bool stillToCome = hhmm[0].toInt() * 60 + hhmm[1].toInt() > 14 * 60 + 7;
            EXPECT_EQ(startTimerAt(typed), QString::number(stillToCome ? 14 : 15) + QLatin1Char(' ') + started)
                << "start timer at";
            // A lone start moves the session and keeps its length.
            const auto [shown, minutes] = startEnd(typed);
            EXPECT_EQ(shown.section(QLatin1Char('-'), 0, 0), time) << "start-end field";
            EXPECT_EQ(minutes, 90) << "start-end field";
        }
    }
}

TEST_F(TypedFieldsTest, RangesInTheStartEndField) {
    for (const TypedForms::Range& row : TypedForms::Ranges()) {
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            inLocale(i);
            const auto [shown, minutes] = startEnd(QString::fromUtf8(row.typed));
            if (row.minutes < 0) {
                EXPECT_EQ(shown, QLatin1String(kRefused));
                continue;
            }
            EXPECT_EQ(shown, QString::fromUtf8(row.start) + QLatin1Char('-') + QString::fromUtf8(row.end));
            EXPECT_EQ(minutes, row.minutes);
        }
    }
}

TEST_F(TypedFieldsTest, DatesInEveryDateField) {
    for (const TypedForms::Day& row : TypedForms::Days()) {
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed[i]);
            inLocale(i);
            const QString typed = QString::fromUtf8(row.typed[i]);
            EXPECT_EQ(sessionDay(typed), QString::fromLatin1(row.date)) << "the main window's date";
            EXPECT_EQ(listFrom(typed), QString::fromLatin1(row.date)) << "a list's from date";
        }
    }
}

// ---- visited and left: what a field shows reads back as its value

// A field visited: a character typed at the end and taken back, so that the
// field holds its own text again, marked as typed, and is left.
void visit(QLineEdit* field) {
    field->end(false);
    TypeText(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Backspace);
}

RC_GTEST_FIXTURE_PROP(TypedFieldsTest, ADurationShownIsTheDurationStored, ()) {
    const size_t locale = *rc::gen::inRange<size_t>(0, kTypedLocales.size());
    const qint64 seconds = *rc::gen::inRange<qint64>(0, 2'000'000);
    inLocale(locale);
    auto s = sessionAt(2026, 12, 14, 9, 0, seconds);
    duration->Init(s, arrows, &state);
    visit(duration);
    RC_ASSERT(duration->Dirty);
    duration->UpdateSession();
    RC_ASSERT(dialogs.asked.isEmpty());
    RC_ASSERT(s->GetTimeUnrounded() == seconds);
}

RC_GTEST_FIXTURE_PROP(TypedFieldsTest, ARangeShownIsTheRangeStored, ()) {
    const size_t locale = *rc::gen::inRange<size_t>(0, kTypedLocales.size());
    const int startMinute = *rc::gen::inRange(0, 1440);
    const int startSecond = *rc::gen::inRange(0, 60);
    const qint64 length = *rc::gen::inRange<qint64>(0, 20 * 3600);
    inLocale(locale);
    auto s = sessionAt(2026, 12, 15, startMinute / 60, startMinute % 60, length);
    s->SetTheDate(Date::fromFields(2026, 12, 15, startMinute / 60, startMinute % 60, startSecond, 0));
    range->SetSession(s);
    const double start = s->TheDate().UnixSeconds();
    visit(range);
    RC_ASSERT(range->CurrentEditsWaitingParsing);
    range->UpdateSessionFromUserText();
    RC_ASSERT(dialogs.asked.isEmpty());
    RC_ASSERT(s->TheDate().UnixSeconds() == start);
    RC_ASSERT(s->GetTimeUnrounded() == length);
}

RC_GTEST_FIXTURE_PROP(TypedFieldsTest, ADayShownIsTheDayStored, ()) {
    const size_t locale = *rc::gen::inRange<size_t>(0, kTypedLocales.size());
    const QDate date = QDate(1920, 1, 1).addDays(*rc::gen::inRange<qint64>(0, 102000));
    inLocale(locale);
    auto s = sessionAt(date.year(), date.month(), date.day(), 8, 0, 3600);
    day->SetSession(s);
    visit(day);
    day->GetDate();
    RC_ASSERT(dialogs.asked.isEmpty());
    RC_ASSERT(s->TheDate().SQLDate() == date.toString(Qt::ISODate));
    from->SetDate(Date::fromLocalFields(date.year(), date.month(), date.day()));
    visit(from);
    QTest::keyClick(from, Qt::Key_Return);
    RC_ASSERT(dialogs.asked.isEmpty());
    RC_ASSERT(bounds.low.has_value());
    RC_ASSERT(bounds.low->SQLDate() == date.toString(Qt::ISODate));
}

RC_GTEST_FIXTURE_PROP(TypedFieldsTest, AStartShownIsTheStartTaken, ()) {
    const size_t locale = *rc::gen::inRange<size_t>(0, kTypedLocales.size());
    const int minutesBack = *rc::gen::inRange(0, 24 * 60);
    inLocale(locale);
    timing->CreateEmptySession();
    timing->choose(QStringLiteral("Start At"));
    panel()->SetStartTime(Utils::ElapsedFrom(Date::now(), -60.0 * minutesBack));
    const QString shownTime = panel()->tfStartTime->text();
    const QString shownMinutes = panel()->tfMinutes->text();
    visit(panel()->tfStartTime);
    RC_ASSERT(panel()->tfMinutes->text() == shownMinutes);
    visit(panel()->tfMinutes);
    RC_ASSERT(panel()->tfStartTime->text() == shownTime);
    panel()->Cancel();
}

}  // namespace
