// "Add/Edit Session": one session row as raw column values.
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/AddEditSession.h"
#include "platform/desktop/UserDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>
#include <limits>

namespace {

class SessionEditor : public CloudRecordsFixture {
protected:
    // The base fixture goes first because app comes from it. The table must have project_id and
    // its row before OpenDB, so the editor finds the finished schema.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        // The seeded values are picked to show changes: project 3 and user 77 differ from the
        // project 9 and user 1042 used later, and expense is NULL so that a rewrite as empty text
        // can be seen. In SQL the doubled apostrophe stands for one, so the notes read it's
        // "done".
        peek->exec("INSERT INTO session (session_id, project_id, guid, date, disable_rounding, duration, expense, "
                   "last_modified, last_round, notes, rate, timer_start, zuser_id) VALUES "
                   "(5, 3, 'S-5', 1700000000, 1, 3600, NULL, 1700000100, 0, 'it''s \"done\"', 2.5, 0, 77)");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        // This id is expected in zuser_id after an OK, whatever user the row named before.
        app->Dravik->CurrentUserID = 1042;
    }
    // The user id and the open database belong to app, not to this fixture, so they are reset
    // before the base class takes app down.
    void TearDown() override {
        app->Dravik->CurrentUserID = 0;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    // Twelve columns in a fixed order, which peek->rows joins with bars. ifnull makes a NULL
    // expense readable as the word NULL, so it can be told from empty text. The trailing space
    // lets a WHERE clause be appended.
    static constexpr const char* kColumns =
        "SELECT project_id, date, disable_rounding, duration, ifnull(expense, 'NULL'), guid, last_modified, "
        "last_round, notes, rate, timer_start, zuser_id FROM session ";

    // Declared before peek, so it is destroyed after it: the directory is removed once peek has
    // let go of the file.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    ScriptedUserDialogs dialogs;
    // Takes the address of dialogs, so it must stay declared after it; members are destroyed in
    // reverse order and this one goes first.
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// The number at the start of the text counts and the rest is dropped: "12abc" gives 12. Fractions
// are cut toward zero, so "-1.9" gives -1 and not -2. Text without a number, "nan" included, gives
// 0, and values past 64 bits stop at the nearest limit instead of overflowing.
TEST(SessionEditorDate, TextToWholeNumber) {
    struct Case {
        const char* text;
        int64_t date;
    } cases[] = {
        {"1.9", 1}, {"-1.9", -1}, {"12abc", 12}, {"abc", 0}, {"", 0}, {" 7", 7}, {"nan", 0}, {".5", 0},
        {"1e30", std::numeric_limits<int64_t>::max()}, {"-1e30", std::numeric_limits<int64_t>::min()},
        {"1700000000", 1700000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddEditSession::DateFromText(c.text), c.date) << "'" << c.text << "'";
}

// Session id 0 asks for a new row. It is still 0 after OK, so the id of the inserted row is not
// handed back through the editor.
TEST_F(SessionEditor, ANewRowWithEveryFieldEmpty) {
    AddEditSession editor(3, 0);
    editor.show();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.txtGuid->text(), "");
    editor.pbOK->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.session_id, 0);
    // Empty texts stay empty texts, not NULL.
    const QStringList empty(8, QString());
    // Project 3, date 0 and rounding 0 come first, then eight empty texts from duration to
    // timer_start, then user 1042: twelve columns in the order of kColumns. The seeded row 5 is
    // left out by the WHERE clause.
    EXPECT_EQ(peek->rows(QString(kColumns) + "WHERE session_id <> 5"),
              QStringList{"3|0|0|" + empty.join('|') + "|1042"});
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(SessionEditor, EditingRewritesAllTwelveColumnsAndCancelWritesNothing) {
    {
        // Opened for project 9 although the row holds project 3, so a write on Cancel would show
        // in the project column too. The block destroys this editor before the second one opens
        // the same row.
        AddEditSession editor(9, 5);
        editor.show();
        EXPECT_EQ(editor.taSessionNotes->toPlainText(), "it's \"done\"");
        EXPECT_EQ(editor.txtDuration->text(), "3600");
        EXPECT_EQ(editor.txtDate->text(), "1700000000");
        EXPECT_TRUE(editor.cbDisableRounding->isChecked());
        editor.pbCancel->click();
        EXPECT_EQ(editor.session_id, 5) << "Cancel keeps it";
    }
    // The expense still reads NULL here, while the OK below turns it into empty text.
    EXPECT_EQ(peek->rows(QString(kColumns) + "WHERE session_id = 5"),
              QStringList{"3|1700000000|1|3600|NULL|S-5|1700000100|0|it's \"done\"|2.5|0|77"});

    AddEditSession editor(9, 5);
    editor.show();
    editor.pbOK->click();
    // The dialog's project and the signed-in user replace what the row held;
    // every column is written as the text shown.
    EXPECT_EQ(peek->rows(QString(kColumns) + "WHERE session_id = 5"),
              QStringList{"9|1700000000|1|3600||S-5|1700000100|0|it's \"done\"|2.5|0|1042"});
    // A saved OK sets the id back to 0, unlike Cancel, which left it at 5.
    EXPECT_EQ(editor.session_id, 0);
}

TEST_F(SessionEditor, UnchangedNotesAreWrittenBackByteForByte) {
    // Each text holds something a QTextEdit may not give back as it was: toPlainText returns line
    // and paragraph separators as a plain newline and a no-break space as an ordinary space.
    // Writing the widget's text back would therefore change notes nobody touched.
    const QString texts[] = {QStringLiteral("first\r\nsecond"), QStringLiteral("lone\rCR"),
                             QStringLiteral("10\u00A0km"), QStringLiteral("one\u2028two"),
                             QStringLiteral("\tcol\tcol"), QString::fromUtf8("\xF0\x9F\x98\x80 done"),
                             QString(20000, QLatin1Char('x'))};
    // Writes past the editor, both to prepare a row and to act as the sync cycle. Apostrophes are
    // doubled because the text is pasted into an SQL literal.
    const auto setNotes = [&](const QString& notes) {
        QString quoted = notes;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        peek->exec(QStringLiteral("UPDATE session SET notes = '%1' WHERE session_id = 5").arg(quoted));
    };
    const auto notes = [&] { return peek->one("SELECT notes FROM session WHERE session_id = 5"); };
    for (const QString& text : texts) {
        // Cut to 20 characters to keep the 20000-character case out of a failure message.
        SCOPED_TRACE(text.left(20).toStdString());
        setNotes(text);
        AddEditSession editor(3, 5);
        editor.show();
        editor.pbOK->click();
        EXPECT_EQ(notes(), text);
    }

    // Changed by a cycle while open: kept when untouched, merged with typing
    // at the other end.
    setNotes(QStringLiteral("call Ann\r\nsend the offer"));
    {
        AddEditSession editor(3, 5);
        editor.show();
        // Comes after the editor has loaded "call Ann", so its own copy is out of date when OK is
        // clicked. With no typing there is nothing of the user's to save, and the newer text must
        // stand.
        setNotes(QStringLiteral("ring Ann\r\nsend the offer"));
        editor.pbOK->click();
        EXPECT_EQ(notes(), QStringLiteral("ring Ann\r\nsend the offer"));
    }
    {
        AddEditSession editor(3, 5);
        editor.show();
        // insertPlainText writes at the cursor, so the cursor is moved to the end first to put the
        // typing on the second line, away from the cycle's change.
        editor.taSessionNotes->moveCursor(QTextCursor::End);
        editor.taSessionNotes->insertPlainText(QStringLiteral(" today"));
        // The two edits start from "call Ann" and "send the offer": the cycle changes the first
        // line to "call Bo", the user adds " today" to the second. The merged notes hold both, and
        // the carriage return between the lines survives.
        setNotes(QStringLiteral("call Bo\r\nsend the offer"));
        editor.pbOK->click();
        EXPECT_EQ(notes(), QStringLiteral("call Bo\r\nsend the offer today"));
    }
}

// Opened on a row and closed with OK without typing, every column is written
// back as the row held it.
TEST_F(SessionEditor, OkWithoutTypingKeepsEveryColumn) {
    const auto quoted = [](const QString& text) {
        QString q = text;
        q.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + q + QLatin1Char('\'');
    };
    // One character for the reader but two UTF-16 units in a QString, so code that cuts or filters
    // by unit could split it.
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Row {
        const char* name;
        const char* column;
        QString value;  // an SQL literal
        QString expected;
    };
    // Some values sit just past a limit. A QLineEdit holds 32767 characters unless told otherwise,
    // so 40000 would be cut. 9007199254740993 is 2^53 + 1, which a double rounds to
    // 9007199254740992, so the date must not pass through one.
    const Row rows[] = {
        {"AE1 blanks around a value", "guid", quoted(" S-5 "), " S-5 "},
        {"AE2 a decimal comma", "rate", quoted("12,50"), "12,50"},
        {"AE3 a character outside the BMP", "guid", quoted("S-" + rocket + "-5"), "S-" + rocket + "-5"},
        {"AE4 a line end in a one-line field", "last_round", quoted("a\r\nb"), "a\r\nb"},
        {"AE5 longer than a line field holds by default", "guid", quoted(QString(40000, QLatin1Char('7'))),
         QString(40000, QLatin1Char('7'))},
        {"AE6 a no-break space", "last_modified", quoted(QStringLiteral("1700000100\u00A0")),
         QStringLiteral("1700000100\u00A0")},
        {"AE7 markup in the notes", "notes", quoted("<b>bold</b> &amp; <i>x"), "<b>bold</b> &amp; <i>x"},
        {"AE8 a leading = and @", "notes", quoted("=SUM(A1)+@x"), "=SUM(A1)+@x"},
        {"AE9 a date past double precision", "date", "9007199254740993", "9007199254740993"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each case starts from a fresh row, so a value left by the case before cannot affect it.
        // Project 3 and user 1042 match what OK writes.
        peek->exec("DELETE FROM session");
        peek->exec("INSERT INTO session (session_id, project_id, guid, date, disable_rounding, duration, expense, "
                   "last_modified, last_round, notes, rate, timer_start, zuser_id) VALUES "
                   "(5, 3, 'S-5', 1700000000, 0, '600', '', '1700000100', '0', 'n', '2.5', '0', 1042)");
        // Both arguments go into one arg call, so a percent sign with a digit inside the value
        // would not be taken for a placeholder.
        peek->exec(QStringLiteral("UPDATE session SET %1 = %2 WHERE session_id = 5")
                       .arg(QString::fromLatin1(r.column), r.value));
        const QString query = QStringLiteral("SELECT %1 FROM session WHERE session_id = 5").arg(r.column);
        // SQLite may convert a value to suit the column's type when storing it. This check makes
        // sure that the row really holds the odd form before the editor is blamed for changing it.
        ASSERT_EQ(peek->one(query), r.expected) << "the row holds the value";
        AddEditSession editor(3, 5);
        editor.show();
        editor.pbOK->click();
        EXPECT_EQ(peek->one(query), r.expected);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
    }
}

TEST_F(SessionEditor, AMissingRowIsReportedAndTheDialogNeverShows) {
    AddEditSession editor(3, 99);
    editor.show();
    // Lets queued events run first, so a late show would be noticed by the visibility check.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.asked, QStringList{"Could not find session for editing"});
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.session_id, 0);
    EXPECT_EQ(peek->one("SELECT count(*) FROM session"), "1");
}

// Cases X1-X4: a sync cycle changes one column while the editor is open on
// the row, the user another (or the same); the columns the user left alone
// keep the cycle's values.
TEST_F(SessionEditor, TheCyclesColumnsStandWhereTheUserTypedElsewhere) {
    // The expected text lists duration, rate, date, rounding and notes, parted by slashes. In X1
    // the editor loads duration 3600, the cycle writes 7200 and the user types notes, so 7200 and
    // "ring Ann" must both be there. In X4 both change the duration, and the typed 60 wins over
    // 7200.
    struct Case {
        const char* name;
        const char* cycle;  // SQL the cycle runs while the editor is open
        std::function<void(AddEditSession&)> type;
        const char* expected;
    } cases[] = {
        {"X1 cycle: duration; user: notes", "UPDATE session SET duration = '7200' WHERE session_id = 5",
         [](AddEditSession& e) { e.taSessionNotes->setPlainText("ring Ann"); }, "7200/2.5/1700000000/0/ring Ann"},
        {"X2 cycle: rate and date; user: duration", "UPDATE session SET rate = '3.25', date = 1700086400",
         [](AddEditSession& e) { e.txtDuration->setText("1800"); }, "1800/3.25/1700086400/0/call Ann"},
        {"X3 cycle: rounding; user: nothing", "UPDATE session SET disable_rounding = '1'", [](AddEditSession&) {},
         "3600/2.5/1700000000/1/call Ann"},
        {"X4 both: duration, the user's typing stands", "UPDATE session SET duration = '7200'",
         [](AddEditSession& e) { e.txtDuration->setText("60"); }, "60/2.5/1700000000/0/call Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the columns the previous case changed. No WHERE clause is needed, as the table
        // holds just the seeded row.
        peek->exec("UPDATE session SET duration = '3600', rate = '2.5', date = 1700000000, disable_rounding = '0', "
                   "notes = 'call Ann'");
        AddEditSession editor(3, 5);
        editor.show();
        c.type(editor);
        // Runs after loading and before OK, so the fields the user left alone now show old values.
        // Writing those back would undo the cycle's change.
        peek->exec(c.cycle);
        editor.pbOK->click();
        EXPECT_EQ(peek->one("SELECT duration || '/' || rate || '/' || date || '/' || disable_rounding || '/' || "
                            "notes FROM session WHERE session_id = 5"),
                  QString::fromUtf8(c.expected));
    }
}

// Case X5: the row deleted by a cycle while the editor is open. OK says the
// typing was not saved rather than closing as if it had been.
TEST_F(SessionEditor, ARowDeletedMeanwhileIsReportedOnOK) {
    AddEditSession editor(3, 5);
    editor.show();
    editor.txtDuration->setText("1800");
    peek->exec("DELETE FROM session WHERE session_id = 5");
    // An UPDATE that matches no row is no error in SQLite, so the editor has to notice the missing
    // row itself.
    editor.pbOK->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Could not find session for editing"});
    EXPECT_EQ(peek->one("SELECT count(*) FROM session"), "0") << "not made again";
}
