// The running duration's display once its editor has hidden again: it shows
// what the session holds, as a fresh window would, never the text the user
// typed when the session took it otherwise or refused it. The real program's
// main window, an entry of 15 December 09:00 for an hour.
#include "tests/app/main/EntryFieldsFixture.h"

#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"

namespace {

class DurationShownAfterItsEditorHides : public EntryFields {};

// P1: typed in the duration's editor and left for the notes; the display
// that comes back shows the session's length.
TEST_F(DurationShownAfterItsEditorHides, TheDisplayShowsTheSessionsLength) {
    const struct {
        const char* id;
        const char* typed;
        int64_t seconds;
        const char* clock;
        const char* words;
    } rows[] = {
        {"P1 minutes", "90", 5400, "1:30", "1h 30m"},
        {"P1 decimal hours", "1.5", 5400, "1:30", "1h 30m"},
        {"P1 words", "1 hour 30 minutes", 5400, "1:30", "1h 30m"},
        {"P1 added", "+15m", 4500, "1:15", "1h 15m"},
        {"P1 refused", "abc", 3600, "1:00", "1h"},
        {"P1 as shown", "1:30", 5400, "1:30", "1h 30m"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + ": " + row.typed);
        ASSERT_NO_FATAL_FAILURE(
            entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 3600));
        auto* display = w->SessionTotal();
        auto* editor = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(display && editor);
        ASSERT_TRUE(waitUntil([&] { return display->isVisible() || editor->isVisible(); }));
        display->TabInto();
        ASSERT_TRUE(waitUntil([&] { return editor->hasFocus(); }));
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        TypeText(editor, QString::fromUtf8(row.typed));
        leave(editor);
        ASSERT_TRUE(waitUntil([&] { return !editor->isVisible() && display->isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(entry->GetTimeUnrounded(), row.seconds);
        // The length the session holds, in either of the forms this program
        // writes a length in (the editor's clock form, the display's words).
        const QString shown = display->text().trimmed();
        EXPECT_TRUE(shown == QString::fromLatin1(row.clock) || shown == QString::fromLatin1(row.words))
            << shown.toStdString();
        leaveEntry();
    }
}

}  // namespace
