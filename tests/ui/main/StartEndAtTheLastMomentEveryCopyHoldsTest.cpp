// The start-end field next to the last moment the account's other copies can
// hold: the cloud's rows carry moments up to the end of the year 9999 (UTC),
// so a start moved past it, by an arrow step or by a typed range, would be
// refused by every other computer while this one kept it. Such a change is
// refused and told; a step or a range that starts at that last moment or
// before it is taken, and the other copy starts where this one does. The end
// may lie past it: a session's row carries its start and its length.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"

#include "core/changes/DataToFromSync.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>
#include <utility>

namespace {

// 9999-12-31 23:59:59 UTC, in seconds since 1970.
constexpr qint64 kLast = 253402300799;

class StartEndAtTheLastMomentEveryCopyHolds : public SessionFieldsFixture {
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
    // The start and the length of the session's block of the data file, read
    // back as another session's; nothing when it does not read back.
    std::optional<std::pair<qint64, int64_t>> readBack(const std::shared_ptr<Session>& s) {
        DiskIO out;
        if (!s->Write(out))
            return std::nullopt;
        QStringList lines = out.Lines();
        const QString uid = s->UID + QStringLiteral("-read-back");
        lines.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(s->UID) +
                                                  QStringLiteral("$")),
                               uid);
        DiskIO in;
        for (const QString& line : QStringList{QStringLiteral("1")} + lines)
            in.Append(line, false);
        in.ResetCursor();
        auto back = newProject(QStringLiteral("Read back ") + s->UID);
        std::optional<std::pair<qint64, int64_t>> read;
        if (back->ReadSessions(in, 24, ImportStyle{}))
            if (const auto again = app->SessionKeeper->GetSession(uid))
                read = std::make_pair(unixStart(again), again->GetTimeUnrounded());
        flush();
        return read;
    }
    static QString typedAt(qint64 unixMoment) {
        const QTime t = QDateTime::fromSecsSinceEpoch(unixMoment).time();
        return QStringLiteral("%1:%2").arg(t.hour()).arg(t.minute(), 2, 10, QLatin1Char('0'));
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// C4: the arrow steps on the start and on the end of a session that starts
// in the last minutes of the year 9999 (UTC), five minutes a step.
TEST_F(StartEndAtTheLastMomentEveryCopyHolds, ArrowStepsStopAtTheLastMoment) {
    const struct {
        const char* id;
        qint64 start;  // seconds since 1970, UTC
        int64_t seconds;
        int key;
        Qt::KeyboardModifiers modifiers;
        qint64 startAfter;
        int64_t secondsAfter;
        bool refused;
    } rows[] = {
        {"C4 five minutes up onto the last moment", kLast - 300, 3600, KeyCodes::Up, Qt::NoModifier, kLast, 3300,
         false},
        {"C4 five minutes up past it", kLast - 120, 3600, KeyCodes::Up, Qt::NoModifier, kLast - 120, 3600, true},
        {"C4 page up past it", kLast - 60, 3600, KeyCodes::PageUp, Qt::NoModifier, kLast - 60, 3600, true},
        {"C4 a session of no length up past it", kLast - 200, 0, KeyCodes::Up, Qt::NoModifier, kLast - 200, 0, true},
        {"C4 the end steps on past it, the start stays", kLast - 120, 60, KeyCodes::Up, Qt::ShiftModifier,
         kLast - 120, 360, false},
        {"C4 down from the last moment", kLast, 600, KeyCodes::Down, Qt::NoModifier, kLast - 300, 900, false},
    };
    app->Prefs->Rounding = QStringLiteral("none");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAtUnix(row.start, row.seconds);
        ASSERT_EQ(unixStart(s), row.start);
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
        EXPECT_EQ(readBack(s), std::make_optional(std::make_pair(row.startAfter, row.secondsAfter)))
            << "the data file reads the session back as it is";
        field->SetSession(nullptr);
    }
}

// C4: a range typed on the session's own day (on the local clock) whose start
// lies past the last moment (UTC): in zones west of UTC the local day of the
// last moment goes on after it, in zones east of it the next local day holds
// it. In UTC itself the last day holds no later minute.
TEST_F(StartEndAtTheLastMomentEveryCopyHolds, ATypedStartPastTheLastMomentIsRefused) {
    const struct {
        const char* id;
        const char* zone;
        qint64 start;  // the session's, seconds since 1970 UTC; it lasts half an hour
        qint64 typedStart;
        qint64 typedEnd;
        bool refused;
    } rows[] = {
        {"C4 New York, an hour past", "America/New_York", kLast - 7199, kLast + 3601, kLast + 5401, true},
        {"C4 New York, a minute past", "America/New_York", kLast - 7199, kLast + 61, kLast + 1861, true},
        {"C4 New York, the last minute", "America/New_York", kLast - 7199, kLast - 59, kLast + 1741, false},
        {"C4 Berlin, half an hour past", "Europe/Berlin", kLast - 3599, kLast + 1801, kLast + 3601, true},
        {"C4 Berlin, before the last moment", "Europe/Berlin", kLast - 3599, kLast - 1799, kLast + 1,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        {
            const ScopedTZ zone(row.zone);
            clock->followSystemZone();
            auto s = sessionAtUnix(row.start, 1800);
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
                EXPECT_EQ(s->GetTimeUnrounded(), 1800);
                EXPECT_GT(dialogs.beeps, 0);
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

// C4: the last day a typed date may name, 31 December 2199: a range typed
// over its midnight ends on the first day of 2200 and reads back so from the
// data file; a lone start keeps the length.
TEST_F(StartEndAtTheLastMomentEveryCopyHolds, RangesOverTheLastTypedDaysMidnight) {
    const struct {
        const char* id;
        const char* typed;
        const char* span;
        int64_t seconds;
    } rows[] = {
        {"C4 a range on the day", "10-11", "31 10:00-31 11:00", 3600},
        {"C4 a range over its midnight", "23-1", "31 23:00-01 01:00", 7200},
        {"C4 a lone start late on the day", "23:30", "31 23:30-01 01:00", 5400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2199, 12, 31, 9, 0, 5400);
        field->SetSession(s);
        TypeOver(field, QString::fromLatin1(row.typed));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.span);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(s->TheDate().Year(), 2199);
        EXPECT_EQ(readBack(s), std::make_optional(std::make_pair(unixStart(s), row.seconds)));
        EXPECT_EQ(startOnTheOtherCopy(s), unixStart(s));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        field->SetSession(nullptr);
    }
}

}  // namespace
