// The main window's notes editor focused on the timer, nothing typed, when
// a paired phone's document brings the timer's notes: the editor shows the
// phone's notes, and Tab out of it, Escape in it and the next run keep them
// character for character (line ends, separators, tabs, markup, spaces,
// characters beyond the BMP).
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"

#include "settings/Preferences_o.h"

namespace {

// One parameterised test sends a notes text through a sync document into an entry whose editor has
// the focus, then compares the entry's comment with that text after each later step.
// phoneSendsNotes builds the session element around the fixture's entry and project, and PhonePass
// wraps it in a document and has it applied. The order matters: the local text is stored before
// the phone's arrives, and Escape, Tab, the stop and the reopening each act on what the step
// before left.
class PhoneNotesIntoAFocusedNotesEditor : public EntryFields, public ::testing::WithParamInterface<QString> {
protected:
    void phoneSendsNotes(const QString& notes) {
        QString text = notes.toHtmlEscaped();
        // An XML parser turns a literal carriage return into a line feed, so "a\r\nb" would arrive
        // as "a\nb"; a character reference survives. This must follow the escaping, which would
        // otherwise turn the reference's own ampersand into "&amp;".
        text.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
        // A minute ahead of the clock, so the phone's edit is later than the local one the test
        // has just made.
        const QByteArray edited = PhoneMoment(60);
        const QByteArray session = "<s uid=\"" + entry->UID.toUtf8() + "\"><notes>" + text.toUtf8() +
                                   "</notes><projectUID>" + design->UID().toUtf8() +
                                   "</projectUID><categoryUID></categoryUID><date>" +
                                   QByteArray::number(qint64(entry->TheDate().UnixSeconds())) +
                                   "</date><duration>0</duration><rate>0</rate><lastRound>0</lastRound>"
                                   "<lastModified>" +
                                   edited + "</lastModified></s>";
        ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited, session));
    }
};

}  // namespace

// Cases N1, M3.
TEST_P(PhoneNotesIntoAFocusedNotesEditor, TheEditorShowsThemAndLeavingKeepsThem) {
    const QString given = GetParam();
    app->Prefs->WinPrefsSyncWifi = true;
    ASSERT_NO_FATAL_FAILURE(timerAt("2025-12-15 09:00:00 +01:00", "2025-12-15 14:07:33 +01:00"));
    entry->SetComment(QStringLiteral("typed here"));
    entry->Update(false, false, std::nullopt, false);
    QCoreApplication::processEvents();
    notes->setFocus();
    ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    const QString uid = entry->UID;

    ASSERT_NO_FATAL_FAILURE(phoneSendsNotes(given));
    ASSERT_EQ(entry->Comment(), given) << "the phone's notes were taken";
    // Waits only for the old text to go. Qt's toPlainText gives U+2028 back as a line feed and
    // U+00A0 as a space, so exact comparisons are made on the entry's comment instead.
    EXPECT_TRUE(waitUntil([&] { return notes->toPlainText() != QLatin1String("typed here"); }))
        << "the focused editor still shows the notes from before the phone";
    QTest::keyClick(notes, Qt::Key_Escape);
    EXPECT_EQ(entry->Comment(), given) << "after Escape";
    // Focus is set again so that Tab leaves from the editor, whatever Escape did with the focus.
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_EQ(entry->Comment(), given) << "after Tab";
    w->StopTiming(std::shared_ptr<Session>());
    EXPECT_EQ(entry->Comment(), given) << "after the stop";
    const auto back = afterQuitAndNextRun(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Comment(), given) << "in the next run";
}

// The character beyond the BMP takes two QChars and stands at both ends, where cutting a single
// unit would split it.
INSTANTIATE_TEST_SUITE_P(Texts, PhoneNotesIntoAFocusedNotesEditor,
                         ::testing::Values(QStringLiteral("a\r\nb"), QStringLiteral("a\rb"),
                                           QStringLiteral("a\u2028b"), QStringLiteral("\tindent"),
                                           QStringLiteral("<b>&amp;</b>"), QStringLiteral("10\u00A0000 kr"),
                                           QString::fromUtf8("\xF0\x9D\x84\x9E start and end \xF0\x9D\x84\x9E"),
                                           QStringLiteral("trailing  "), QString(20000, QLatin1Char('n'))));
