// The main window's session fields while the user is in the middle of typing
// and the session they belong to changes: another session started in the
// window from a menu, the session deleted by a sync. What was typed goes to
// the session it was typed for or nowhere, never to another one nor back
// into a deleted one. And the ranges people type with the dashes, spaces
// and digits their keyboards give, and the field's own text read back in
// locales whose clocks read otherwise.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"

#include <QTest>

#include <functional>

class TypedFieldsAndTheirSession : public EntryFields {
public:
    // The rows' steps reach the fields.
    using EntryFields::day;
    using EntryFields::leave;
    using EntryFields::notes;
    using EntryFields::range;

protected:
    void settle() {
        EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    }
    // A new entry in the front window on Design, 15 December 2025 09:00 to
    // 10:30, at 14:07:33 that day. Call under ASSERT_NO_FATAL_FAILURE.
    void openEntry() {
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 5400));
        settle();
    }
    static QString startOf(const std::shared_ptr<Session>& s) { return localText(s->TheDate()); }
    static QString endOf(const std::shared_ptr<Session>& s) { return localText(s->GetEndTimeUnrounded()); }
};

// R1-R3: the user is typing into a field of the entry when the status menu
// resumes another session of Design, one paused elsewhere (another window, a
// phone), in the window.
TEST_F(TypedFieldsAndTheirSession, TypingCutShortByAnotherSessionStaysOffIt) {
    struct Row {
        const char* name;
        std::function<void(TypedFieldsAndTheirSession&)> type;
    };
    const Row rows[] = {
        {"R1 a range", [](TypedFieldsAndTheirSession& t) { RetypeText(t.range, QStringLiteral("9-10")); }},
        {"R2 a day", [](TypedFieldsAndTheirSession& t) { RetypeText(t.day, QStringLiteral("12/1/25")); }},
        {"R3 notes", [](TypedFieldsAndTheirSession& t) {
             t.notes->setFocus();
             QTest::keyClicks(t.notes, QStringLiteral("for A"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openEntry());
        const auto other = addSession(design, 3600, QStringLiteral("B's notes"));
        other->SetDate(localDate(QStringLiteral("2025-12-14 13:00:00 +01:00")));
        other->Update(false, false, std::nullopt, false);
        other->StartTiming(false);
        other->Pause(true, false);
        settle();
        ASSERT_FALSE(w->Running() || w->Paused()) << "the window shows its entry";
        row.type(*this);
        app->QuickStartProject(other);
        settle();
        ASSERT_EQ(w->CurrentSession(), other) << "the window resumes the session the menu named";
        ASSERT_TRUE(other->IsTiming());
        EXPECT_FALSE(entry->IsTiming()) << "the entry typed into is not timed in its place";
        // The user goes on, into whatever field the window shows next.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        settle();
        EXPECT_EQ(startOf(other), QStringLiteral("2025-12-14 13:00:00 +01:00"));
        EXPECT_EQ(other->GetTimeUnrounded(), 3600);
        EXPECT_EQ(other->Comment(), QStringLiteral("B's notes"));
        if (QString(row.name).startsWith(QLatin1String("R3")))
            EXPECT_EQ(entry->Comment(), QStringLiteral("for A")) << "what was typed stays where it was typed";
        w->StopTiming(nullptr);
        settle();
        const QString uid = other->GetUID();
        const auto back = readBackDesignSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(startOf(back), QStringLiteral("2025-12-14 13:00:00 +01:00"));
        EXPECT_EQ(back->GetTimeUnrounded(), 3600);
        EXPECT_EQ(back->Comment(), QStringLiteral("B's notes"));
        back->Delete(false, nullptr, false, false);
        leaveEntry();
    }
}

// R4, R5: the entry typed into is deleted (a sync, another window) before
// the typing is read.
TEST_F(TypedFieldsAndTheirSession, TypingReadAfterItsSessionWentWritesNothingBack) {
    struct Row {
        const char* name;
        std::function<void(TypedFieldsAndTheirSession&)> type;
        std::function<void(TypedFieldsAndTheirSession&)> finish;
    };
    const Row rows[] = {
        {"R4 a range, then leaving it", [](TypedFieldsAndTheirSession& t) { RetypeText(t.range, QStringLiteral("9-10")); },
         [](TypedFieldsAndTheirSession& t) { t.leave(t.range); }},
        {"R5 a day, then Return", [](TypedFieldsAndTheirSession& t) { RetypeText(t.day, QStringLiteral("12/1/25")); },
         [](TypedFieldsAndTheirSession& t) { QTest::keyClick(t.day, Qt::Key_Return); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openEntry());
        // The entry is a session of the file, shown for editing.
        entry->SetInvisible(false);
        entry->Update(false, false, std::nullopt, false);
        settle();
        const QString uid = entry->GetUID();
        const QStringList strayBefore = strayedSessions();
        row.type(*this);
        entry->Delete(false, nullptr, true, false);
        row.finish(*this);
        settle();
        EXPECT_TRUE(entry->Deleted());
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr) << "the store has it again";
        EXPECT_EQ(strayedSince(strayBefore), QString());
        EXPECT_EQ(readBackDesignSession(uid), nullptr) << "the deleted entry came back in the file";
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        leaveEntry();
    }
}

// R6-R13: ranges as keyboards, input methods and habits give them.
TEST_F(TypedFieldsAndTheirSession, RangesWithTheDashesSpacesAndDigitsPeopleType) {
    struct Row {
        const char* id;
        const char* locale;
        const char* typed;  // UTF-8
        const char* start;  // nullptr: refused, the entry keeps 09:00-10:30
        const char* end;
    };
    const Row rows[] = {
        // Two separators: refused, as "10-11-12" is.
        {"R6", "en_US", "9--10", nullptr, nullptr},
        {"R7", "en_US", "9\u201410", "2025-12-15 09:00:00 +01:00", "2025-12-15 10:00:00 +01:00"},
        {"R8", "en_US", "9\u221210", "2025-12-15 09:00:00 +01:00", "2025-12-15 10:00:00 +01:00"},
        {"R9", "en_US", "9\u201110", "2025-12-15 09:00:00 +01:00", "2025-12-15 10:00:00 +01:00"},
        {"R10", "en_US", "9\u00A0-\u00A010", "2025-12-15 09:00:00 +01:00", "2025-12-15 10:00:00 +01:00"},
        {"R11", "ja_JP", "\uFF19\uFF1A\uFF10\uFF10\uFF0D\uFF11\uFF10\uFF1A\uFF13\uFF10", "2025-12-15 09:00:00 +01:00",
         "2025-12-15 10:30:00 +01:00"},
        {"R12", "en_US", "abc-10", nullptr, nullptr},
        {"R13", "de_DE", "9-17 Uhr", "2025-12-15 09:00:00 +01:00", "2025-12-15 17:00:00 +01:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.locale + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(openEntry());
        RetypeText(range, QString::fromUtf8(row.typed));
        leave(range);
        EXPECT_EQ(startOf(entry), QString::fromLatin1(row.start ? row.start : "2025-12-15 09:00:00 +01:00"));
        EXPECT_EQ(endOf(entry), QString::fromLatin1(row.end ? row.end : "2025-12-15 10:30:00 +01:00"));
        leaveEntry();
    }
}

// R14-R19: the range the field shows, typed back, is the range kept, in
// locales whose clocks use dots, words for the half of the day, or digits
// of their own.
TEST_F(TypedFieldsAndTheirSession, TheShownRangeTypedBackIsTheSameRange) {
    const char* const locales[] = {"fi_FI", "da_DK", "ko_KR", "zh_CN", "zh_TW", "fa_IR", "bn_BD"};
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        ScopedLocale here(QString::fromLatin1(name));
        ASSERT_NO_FATAL_FAILURE(openEntry());
        entry->SetDate(localDate(QStringLiteral("2025-12-15 09:05:00 +01:00")));
        entry->SetTime(4500);
        entry->Update(false, false, std::nullopt, false);
        settle();
        const QString shown = range->text();
        RetypeText(range, shown);
        leave(range);
        EXPECT_EQ(startOf(entry), QStringLiteral("2025-12-15 09:05:00 +01:00")) << shown.toStdString();
        EXPECT_EQ(endOf(entry), QStringLiteral("2025-12-15 10:20:00 +01:00")) << shown.toStdString();
        leaveEntry();
    }
}
