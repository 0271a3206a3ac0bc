// A session entered in the main window: a range to just past midnight left
// each way the user leaves the field, a range typed while a sync moves the
// session to another day and changes its notes, and notes typed while a
// sync changes its length. What the user typed and what the sync brought
// both stand, in the entry committed and in the saved file the next run
// reads.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/main/MainComment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

class EntryTypedBesideASync : public EntryFields {
protected:
    // The entry committed from the window and read back by the next run.
    std::shared_ptr<Session> commitAndReadBack() {
        QApplication::setActiveWindow(w);
        if (entry->Invisible())
            w->AddSessionFromUI();
        EXPECT_TRUE(waitUntil([&] { return !entry->Invisible(); })) << "committed";
        return readBackDesignSession(entry->UID);
    }
};

// R2 and L1 through the real window: "11:00 PM-0:30" on the 12-hour clock
// and "11:00-0:30", left by Tab, by the notes clicked, by Return. An end
// written with a 0 hour is half past midnight.
TEST_F(EntryTypedBesideASync, ARangeToJustPastMidnightLeftEachWay) {
    const char* ways[] = {"Tab", "notes clicked", "Return"};
    for (const char* typed : {"11:00-0:30", "11:00 AM-0:30"}) {
        for (const char* how : ways) {
            SCOPED_TRACE(std::string(typed) + ", left by " + how);
            ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 5400));
            range->setFocus();
            RetypeText(range, QString::fromLatin1(typed));
            const std::string way = how;
            if (way == "Tab")
                QTest::keyClick(range, Qt::Key_Tab);
            else if (way == "Return")
                QTest::keyClick(range, Qt::Key_Return);
            else
                leave(range);
            ASSERT_TRUE(waitUntil([&] { return !range->hasFocus() || !entry->Invisible(); }));
            EXPECT_EQ(startText(), "2026-12-15 11:00:00 +01:00");
            EXPECT_EQ(endText(), "2026-12-16 00:30:00 +01:00");
            EXPECT_EQ(entry->GetTimeUnrounded(), 13 * 3600 + 30 * 60);
            const auto again = commitAndReadBack();
            ASSERT_TRUE(again) << "in the saved file";
            EXPECT_EQ(localText(again->TheDate()), QStringLiteral("2026-12-15 11:00:00 +01:00"));
            EXPECT_EQ(again->GetTimeUnrounded(), 13 * 3600 + 30 * 60);
            again->Delete(false, nullptr, false, false);
            closeWindows();
        }
    }
}

// L3: "10-11" typed and not yet left; a sync moves the session to 16
// December and writes its notes. The range typed lands on the sync's day,
// beside the sync's notes.
TEST_F(EntryTypedBesideASync, ARangeTypedWhileASyncMovesTheDayAndWritesTheNotes) {
    ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 5400));
    range->setFocus();
    RetypeText(range, QStringLiteral("10-11"));
    entry->SetDate(localDate(QStringLiteral("2026-12-16 09:00:00 +01:00")));
    entry->SetComment(QStringLiteral("from sync"));
    entry->Update(false, false, std::nullopt, false);
    QTest::qWait(50);
    EXPECT_EQ(range->text(), QStringLiteral("10-11")) << "the typing stays while the field has the focus";
    QTest::keyClick(range, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return !range->hasFocus(); }));
    EXPECT_EQ(startText(), "2026-12-16 10:00:00 +01:00");
    EXPECT_EQ(entry->GetTimeUnrounded(), 3600);
    EXPECT_EQ(entry->Comment(), QStringLiteral("from sync"));
    const auto again = commitAndReadBack();
    ASSERT_TRUE(again) << "in the saved file";
    EXPECT_EQ(localText(again->TheDate()), QStringLiteral("2026-12-16 10:00:00 +01:00"));
    EXPECT_EQ(again->GetTimeUnrounded(), 3600);
    EXPECT_EQ(again->Comment(), QStringLiteral("from sync"));
}

// N4: "abc" typed into the notes; a sync sets the length to two hours. The
// editor keeps the typing and the focus, and more typing goes on after it.
TEST_F(EntryTypedBesideASync, NotesTypedWhileASyncChangesTheLength) {
    ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 5400));
    w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
    ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
    TypeText(notes, QStringLiteral("abc"));
    entry->SetTime(7200);
    entry->Update(false, false, std::nullopt, false);
    QTest::qWait(50);
    EXPECT_TRUE(notes->hasFocus());
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("abc"));
    TypeText(notes, QStringLiteral(" def"));
    EXPECT_EQ(entry->Comment(), QStringLiteral("abc def"));
    EXPECT_EQ(entry->GetTimeUnrounded(), 7200);
    const auto again = commitAndReadBack();
    ASSERT_TRUE(again) << "in the saved file";
    EXPECT_EQ(again->Comment(), QStringLiteral("abc def"));
    EXPECT_EQ(again->GetTimeUnrounded(), 7200);
}

// N1 (written as a test after reading): pasted into the notes, rich text
// from a browser is its text with its line break, markup
// pasted as plain text stays as it reads, and the line ends of other
// systems are one line break each, never two and never none. The saved
// file gives back what the notes hold.
TEST_F(EntryTypedBesideASync, NotesPastedWithMarkupAndOtherLineEnds) {
    const struct {
        const char* what;
        QString html;  // pasted as rich text too when set
        QString text;
        QStringList lines;  // the notes' lines, at any line end
    } rows[] = {
        {"rich text, with its text as a browser copies it", QStringLiteral("<b>Bold</b> &amp; <i>it</i><br>next"),
         QStringLiteral("Bold & it\nnext"), {QStringLiteral("Bold & it"), QStringLiteral("next")}},
        {"markup as plain text", QString(), QStringLiteral("<b>x</b> & =1+2"), {QStringLiteral("<b>x</b> & =1+2")}},
        {"CR LF", QString(), QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"lone CR", QString(), QStringLiteral("a\rb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"lone CR at the end", QString(), QStringLiteral("a\r"), {QStringLiteral("a"), QString()}},
    };
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 5400));
        w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
        ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
        auto* mime = new QMimeData;
        if (!row.html.isEmpty())
            mime->setHtml(row.html);
        mime->setText(row.text);
        QGuiApplication::clipboard()->setMimeData(mime);
        notes->paste();
        const QString held = entry->Comment();
        EXPECT_EQ(held.split(lineEnd), row.lines) << held.toStdString();
        const auto again = commitAndReadBack();
        ASSERT_TRUE(again) << "in the saved file";
        EXPECT_EQ(again->Comment(), held);
        again->Delete(false, nullptr, false, false);
        closeWindows();
    }
}
