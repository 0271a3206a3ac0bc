// The start-end field next to the first moment the account's other copies
// can hold: the cloud's rows carry moments from 1970 on, so a start moved
// before that, by an arrow step or by a typed range, would reach every other
// computer as 1 January 1970 00:00 UTC while this one kept its own. Such a
// change is refused and told; a step or a range that ends at that first
// moment or after it is taken, and the other copy starts where this one does.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"

#include "core/changes/DataToFromSync.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QDateTime>

namespace {

class StartEndAtTheFirstMomentEveryCopyHolds : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
    }
    void TearDown() override {
        field->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }
    // A session starting that many seconds after 1970-01-01 00:00:00 UTC.
    std::shared_ptr<Session> sessionAtUnix(qint64 unixStart, int64_t seconds) {
        const Date start = Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(unixStart));
        auto s = project->AddSession(start, seconds, QString(), nullptr, Currency(), Currency(), QString(), true,
                                     false, nullptr, false, QString(), true, false);
        clearRecorders();
        return s;
    }
    static qint64 unixStart(const std::shared_ptr<Session>& s) {
        return static_cast<qint64>(std::floor(s->TheDate().UnixSeconds()));
    }
    // The start, in seconds since 1970, that another copy of the account
    // takes from the session's cloud row; -1 when it takes none.
    qint64 startOnTheOtherCopy(const std::shared_ptr<Session>& s) {
        const auto row = s->SyncExport();
        if (!row)
            return -1;
        const QString uid = s->UID + QStringLiteral("-copy");
        row->AddDataPublic("guid", uid);
        app->SessionKeeper->ReceiveBC(QVariant::fromValue(row));
        flush();
        const auto copy = app->SessionKeeper->GetSession(uid);
        return copy ? unixStart(copy) : -1;
    }
    // The wall-clock time of that moment in this zone, as the field's text
    // is typed: "0:30".
    static QString typedAt(qint64 unixMoment) {
        const QTime t = QDateTime::fromSecsSinceEpoch(unixMoment).time();
        return QStringLiteral("%1:%2").arg(t.hour()).arg(t.minute(), 2, 10, QLatin1Char('0'));
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// W4: the arrow steps on the start and on the end of a session that starts
// in the first minutes of 1970 (UTC). The zones of the clock matrix all lie
// a whole quarter hour off UTC, so a quarter-hour step from 00:10 UTC lands
// on 00:00 UTC in each of them.
TEST_F(StartEndAtTheFirstMomentEveryCopyHolds, ArrowStepsStopAtTheFirstMoment) {
    const struct {
        const char* id;
        const char* rounding;
        int increment;
        qint64 start;  // seconds since 1970, UTC
        int64_t seconds;
        int key;
        Qt::KeyboardModifiers modifiers;
        qint64 startAfter;
        int64_t secondsAfter;
        bool refused;
    } rows[] = {
        {"W4 five minutes down onto the first moment", "none", 15, 300, 3600, KeyCodes::Down, Qt::NoModifier, 0,
         3900, false},
        {"W4 five minutes down past it", "none", 15, 0, 3600, KeyCodes::Down, Qt::NoModifier, 0, 3600, true},
        {"W4 page down past it", "none", 15, 120, 3600, KeyCodes::PageDown, Qt::NoModifier, 120, 3600, true},
        {"W4 a quarter down onto the first moment", "up", 15, 600, 1800, KeyCodes::Down, Qt::NoModifier, 0, 2400,
         false},
        {"W4 a quarter down past it", "up", 15, 0, 1800, KeyCodes::Down, Qt::NoModifier, 0, 1800, true},
        {"W4 a session of no length down past it", "none", 15, 60, 0, KeyCodes::Down, Qt::NoModifier, 60, 0, true},
        {"W4 the end steps back, the start stays", "none", 15, 0, 600, KeyCodes::Down, Qt::ShiftModifier, 0, 300,
         false},
        {"W4 up from the first moment", "none", 15, 0, 600, KeyCodes::Up, Qt::NoModifier, 300, 300, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        auto s = sessionAtUnix(row.start, row.seconds);
        field->SetSession(s);
        const QString shownBefore = field->text();
        dialogs.beeps = 0;
        dialogs.asked.clear();
        EXPECT_TRUE(field->KeyDown(row.key, row.modifiers));
        deliver(s);
        EXPECT_EQ(unixStart(s), row.startAfter);
        EXPECT_EQ(s->GetTimeUnrounded(), row.secondsAfter);
        EXPECT_EQ(dialogs.beeps > 0, row.refused) << dialogs.beeps;
        EXPECT_FALSE(s->Freeze);
        if (row.refused) {
            EXPECT_EQ(field->text(), shownBefore) << "the field still shows the session";
            EXPECT_TRUE(onBus.posted.isEmpty()) << "nothing posted";
            EXPECT_EQ(recorded.posted.count(s->UID), 0) << "nothing handed on";
        }
        EXPECT_EQ(startOnTheOtherCopy(s), row.startAfter) << "the other copy starts where this one does";
        field->SetSession(nullptr);
    }
}

// W4: a range typed on the session's own day whose start lies before 1970
// UTC, in zones east and west of UTC (in UTC itself the day of a session of
// 1970 holds no earlier moment).
TEST_F(StartEndAtTheFirstMomentEveryCopyHolds, ATypedStartBeforeTheFirstMomentIsRefused) {
    const struct {
        const char* id;
        const char* zone;
        qint64 start;  // the session's, seconds since 1970 UTC; it lasts an hour
        qint64 typedStart;
        qint64 typedEnd;
        bool refused;
    } rows[] = {
        {"W4 Berlin, half an hour before", "Europe/Berlin", 1800, -1800, 5400, true},
        {"W4 Berlin, a minute before", "Europe/Berlin", 1800, -60, 5400, true},
        {"W4 Berlin, the first moment", "Europe/Berlin", 1800, 0, 5400, false},
        {"W4 Kathmandu, half an hour before", "Asia/Kathmandu", 900, -1800, 4500, true},
        {"W4 Kathmandu, the first moment", "Asia/Kathmandu", 900, 0, 4500, false},
        {"W4 New York, an hour before", "America/New_York", 1800, -3600, 5400, true},
        {"W4 New York, the first moment", "America/New_York", 1800, 0, 5400, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        {
            const ScopedTZ zone(row.zone);
            clock->followSystemZone();
            auto s = sessionAtUnix(row.start, 3600);
            // The typed start lies on the session's own day in this zone.
            ASSERT_EQ(QDateTime::fromSecsSinceEpoch(row.typedStart).date(),
                      QDateTime::fromSecsSinceEpoch(row.start).date());
            field->SetSession(s);
            const QString typed = typedAt(row.typedStart) + QLatin1Char('-') + typedAt(row.typedEnd);
            dialogs.beeps = 0;
            dialogs.asked.clear();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            TypeText(field, typed);
            field->UpdateSessionFromUserText();
            deliver(s);
            SCOPED_TRACE(typed.toStdString());
            if (row.refused) {
                EXPECT_EQ(unixStart(s), row.start);
                EXPECT_EQ(s->GetTimeUnrounded(), 3600);
                EXPECT_GT(dialogs.beeps, 0);
                EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join('|').toStdString();
                EXPECT_TRUE(onBus.posted.isEmpty()) << "nothing posted";
            } else {
                EXPECT_EQ(unixStart(s), row.typedStart);
                EXPECT_EQ(s->GetTimeUnrounded(), row.typedEnd - row.typedStart);
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
            }
            EXPECT_FALSE(s->Freeze);
            EXPECT_EQ(startOnTheOtherCopy(s), unixStart(s)) << "the other copy starts where this one does";
            field->SetSession(nullptr);
        }
        clock->followSystemZone();
    }
}

}  // namespace
