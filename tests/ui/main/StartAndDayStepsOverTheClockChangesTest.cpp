// The arrow keys of the start-end field and of the date field on the days
// the clocks change, a whole hour (Berlin) and half an hour (Lord Howe): a
// start step is the time that passes, to the next or previous mark of the
// rounding increment on the wall clock, the end staying; a day step keeps
// the session's wall-clock time and length. And the date field's own steps,
// words and text read back, each reaching the session as one change.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartAndDayStepsOverTheClockChanges : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        times = new StartEndTimeTextField(window.get());
        times->setGeometry(10, 10, 260, 24);
        times->Init(&state);
        day = new DateTextField(window.get());
        day->setGeometry(10, 40, 200, 24);
        day->Init(&state, nullptr);
    }
    void TearDown() override {
        times->SetSession(nullptr);
        day->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }
    std::shared_ptr<Session> sessionFrom(const QString& start, int64_t seconds) {
        auto s = project->AddSession(localDate(start), seconds, QString(), nullptr, Currency(), Currency(), QString(),
                                     true, false, nullptr, false, QString(), true, false);
        clearRecorders();
        return s;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* times = nullptr;
    DateTextField* day = nullptr;
};

// C5, C11: steps of the start over the hour (or half hour) the clocks skip
// or repeat, rounding up by 15 minutes or none. The end stays where it was.
TEST_F(StartAndDayStepsOverTheClockChanges, StartStepsAreTheTimeThatPasses) {
    const struct {
        const char* zone;
        const char* rounding;
        const char* from;
        int key;
        const char* to;
    } rows[] = {
        {"Europe/Berlin", "up", "2026-10-25 02:50:00 +02:00", KeyCodes::Up, "2026-10-25 02:00:00 +01:00"},
        {"Europe/Berlin", "up", "2026-10-25 02:05:00 +01:00", KeyCodes::Down, "2026-10-25 02:00:00 +01:00"},
        {"Europe/Berlin", "up", "2026-10-25 02:00:00 +01:00", KeyCodes::Down, "2026-10-25 02:45:00 +02:00"},
        {"Europe/Berlin", "up", "2026-03-29 01:50:00 +01:00", KeyCodes::Up, "2026-03-29 03:00:00 +02:00"},
        {"Europe/Berlin", "up", "2026-03-29 03:00:00 +02:00", KeyCodes::PageDown, "2026-03-29 01:45:00 +01:00"},
        {"Europe/Berlin", "none", "2026-10-25 02:58:00 +02:00", KeyCodes::PageUp, "2026-10-25 02:03:00 +01:00"},
        {"Australia/Lord_Howe", "up", "2026-10-04 01:50:00 +10:30", KeyCodes::Up, "2026-10-04 02:30:00 +11:00"},
        {"Australia/Lord_Howe", "up", "2026-10-04 02:30:00 +11:00", KeyCodes::Down, "2026-10-04 01:45:00 +10:30"},
        {"Australia/Lord_Howe", "up", "2026-04-05 01:50:00 +11:00", KeyCodes::Up, "2026-04-05 01:30:00 +10:30"},
        {"Australia/Lord_Howe", "up", "2026-04-05 01:30:00 +10:30", KeyCodes::Down, "2026-04-05 01:45:00 +11:00"},
    };
    app->Prefs->RoundIncr = 15;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.rounding + " from " + row.from);
        const ScopedTZ zone(row.zone);
        clock->followSystemZone();
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        auto s = sessionFrom(QString::fromLatin1(row.from), 3 * 3600);
        const int64_t end = s->GetEndTimeUnrounded().TotalSeconds();
        times->SetSession(s);
        EXPECT_TRUE(times->KeyDown(row.key, Qt::NoModifier));
        deliver(s);
        EXPECT_EQ(localText(s->TheDate()).toStdString(), row.to);
        EXPECT_EQ(s->GetEndTimeUnrounded().TotalSeconds(), end) << "the end stays";
        EXPECT_EQ(onBus.posted, QStringList{s->UID});
        times->SetSession(nullptr);
    }
}

// C15, C16, C17: a day step keeps the start's wall-clock time (at the new
// day's offset) and the length, over month ends, 29 February, the year's
// turn and the days the clocks change. The field writes the day into the
// entry the window holds and posts nothing; the window stores the entry as
// a whole when it is done.
TEST_F(StartAndDayStepsOverTheClockChanges, DayStepsKeepTheWallClock) {
    const struct {
        const char* id;
        const char* zone;  // "" for the zone the test runs in
        QDate from;
        int key;
        Qt::KeyboardModifiers modifiers;
        QDate to;
    } rows[] = {
        {"C15", "", QDate(2026, 1, 31), KeyCodes::Up, Qt::NoModifier, QDate(2026, 2, 1)},
        {"C15", "", QDate(2024, 2, 28), KeyCodes::Right, Qt::NoModifier, QDate(2024, 2, 29)},
        {"C15", "", QDate(2024, 3, 1), KeyCodes::Left, Qt::NoModifier, QDate(2024, 2, 29)},
        {"C15", "", QDate(2026, 12, 31), KeyCodes::PageUp, Qt::NoModifier, QDate(2027, 1, 1)},
        {"C15", "", QDate(2026, 1, 15), KeyCodes::Down, Qt::ShiftModifier, QDate(2025, 12, 15)},
        {"C15", "", QDate(2026, 11, 15), KeyCodes::Up, Qt::AltModifier, QDate(2026, 12, 15)},
        {"C16", "Europe/Berlin", QDate(2026, 3, 28), KeyCodes::Up, Qt::NoModifier, QDate(2026, 3, 29)},
        {"C16", "Europe/Berlin", QDate(2026, 10, 26), KeyCodes::Down, Qt::NoModifier, QDate(2026, 10, 25)},
        {"C16", "Europe/Berlin", QDate(2026, 9, 25), KeyCodes::Up, Qt::ShiftModifier, QDate(2026, 10, 25)},
        {"C16", "Australia/Lord_Howe", QDate(2026, 10, 3), KeyCodes::Up, Qt::NoModifier, QDate(2026, 10, 4)},
        {"C16", "Australia/Lord_Howe", QDate(2026, 4, 6), KeyCodes::Down, Qt::NoModifier, QDate(2026, 4, 5)},
        {"C16", "Australia/Lord_Howe", QDate(2026, 3, 5), KeyCodes::Up, Qt::AltModifier, QDate(2026, 4, 5)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.zone + " " + row.from.toString(Qt::ISODate).toStdString());
        std::optional<ScopedTZ> zone;
        if (*row.zone)
            zone.emplace(row.zone);
        clock->followSystemZone();
        for (const QTime at : {QTime(10, 30), QTime(23, 45), QTime(0, 15)}) {
            SCOPED_TRACE(at.toString().toStdString());
            auto s = project->AddSession(wallClockDate(row.from, at), 5400, QString(), nullptr, Currency(), Currency(),
                                         QString(), true, false, nullptr, false, QString(), true, false);
            clearRecorders();
            day->SetSession(s);
            EXPECT_TRUE(day->KeyDown(row.key, row.modifiers));
            deliver(s);
            EXPECT_EQ(localText(s->TheDate()), wallClockText(row.to, at));
            EXPECT_EQ(s->GetTimeUnrounded(), 5400);
            EXPECT_TRUE(onBus.posted.isEmpty());
            EXPECT_FALSE(s->Freeze);
            day->SetSession(nullptr);
        }
    }
}

// C18, C19, C20: Return on the field's own text keeps the day in every
// locale tried; "Today" in any letter case and "Yesterday" on 1 March of a
// leap year take those days at the session's own time; an emptied field
// leaves the session's day alone.
TEST_F(StartAndDayStepsOverTheClockChanges, DaysReadBackTypedInWordsAndCleared) {
    for (const char* name : {"en_GB", "en_US", "de_DE", "fr_FR", "ja_JP", "en_IN"}) {
        const QLocale was;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const QDate d : {QDate(2026, 3, 3), QDate(2025, 3, 3), QDate(2024, 2, 29), QDate(2199, 1, 1)}) {
            SCOPED_TRACE(std::string("C18 ") + name + " " + d.toString(Qt::ISODate).toStdString());
            auto s = project->AddSession(wallClockDate(d, QTime(9, 15)), 600, QString(), nullptr, Currency(),
                                         Currency(), QString(), true, false, nullptr, false, QString(), true, false);
            clearRecorders();
            day->SetSession(s);
            const QString shown = day->text();
            day->KeyDown(KeyCodes::Return, Qt::NoModifier);
            deliver(s);
            EXPECT_EQ(localText(s->TheDate()), wallClockText(d, QTime(9, 15))) << shown.toStdString();
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            EXPECT_EQ(dialogs.beeps, 0);
            EXPECT_EQ(day->text(), shown);
            dialogs.asked.clear();
            dialogs.beeps = 0;
            day->SetSession(nullptr);
        }
        QLocale::setDefault(was);
    }

    // The field's relative names ("Today", "Yesterday", a weekday), read
    // back: the day they name, on either side of midnight's turn.
    app->Prefs->ShowRelativeDates = true;
    for (const QTime now : {QTime(0, 10), QTime(12, 0), QTime(23, 55)}) {
        clock->setNow(msecs(2026, 12, 15, now.hour(), now.minute()));
        for (int back = -2; back <= 9; ++back) {
            const QDate d = QDate(2026, 12, 15).addDays(-back);
            auto s = project->AddSession(wallClockDate(d, QTime(9, 15)), 600, QString(), nullptr, Currency(),
                                         Currency(), QString(), true, false, nullptr, false, QString(), true, false);
            clearRecorders();
            day->SetSession(s);
            const QString shown = day->text();
            SCOPED_TRACE("C18 relative " + d.toString(Qt::ISODate).toStdString() + " at " +
                         now.toString().toStdString() + " shown " + shown.toStdString());
            day->KeyDown(KeyCodes::Return, Qt::NoModifier);
            deliver(s);
            EXPECT_EQ(localText(s->TheDate()), wallClockText(d, QTime(9, 15)));
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
            day->SetSession(nullptr);
        }
    }
    app->Prefs->ShowRelativeDates = false;

    clock->setNow(msecs(2024, 3, 1, 8, 5, 0));
    const struct {
        const char* id;
        const char* typed;
        QDate to;
    } words[] = {
        {"C19", "  toDAY ", QDate(2024, 3, 1)},
        {"C19", "TODAY", QDate(2024, 3, 1)},
        {"C19", "Yesterday", QDate(2024, 2, 29)},
        {"C19", "yesterday  ", QDate(2024, 2, 29)},
        {"C20", "", QDate(2023, 11, 20)},
    };
    for (const auto& row : words) {
        SCOPED_TRACE(std::string(row.id) + " [" + row.typed + "]");
        auto s = project->AddSession(wallClockDate(QDate(2023, 11, 20), QTime(16, 40)), 600, QString(), nullptr,
                                     Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                     false);
        day->SetSession(s);
        RetypeText(day, QString::fromLatin1(row.typed));
        SendFocus(day, false);
        deliver(s);
        EXPECT_EQ(localText(s->TheDate()), wallClockText(row.to, QTime(16, 40)));
        EXPECT_EQ(s->GetTimeUnrounded(), 600);
        day->SetSession(nullptr);
    }
}

}  // namespace
