// The session row editor opened on a row and closed with OK without typing
// writes back every column as the row held it: blanks, commas, line ends,
// markup, characters outside the BMP, long texts and large dates included.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/SyncDatabase.h"

#include "devtools/AddEditSession.h"
#include "platform/desktop/UserDialogs.h"

#include <QTemporaryDir>

namespace {

// Each case goes through the real editor and the real database file, and peek reads the stored
// column over its own connection before and after OK.
class SessionRowVisited : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        app->Dravik->CurrentUserID = 1042;
    }
    void TearDown() override {
        app->Dravik->CurrentUserID = 0;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    // Builds an SQL text literal by doubling inner quotes, so it's becomes 'it''s'.
    static QString quoted(const QString& text) {
        QString q = text;
        q.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + q + QLatin1Char('\'');
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

TEST_F(SessionRowVisited, OkWithoutTypingKeepsEveryColumn) {
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Row {
        const char* name;
        const char* column;
        QString value;  // an SQL literal
        QString expected;
    };
    // Each case aims at a way a widget or a conversion could alter a value. A QLineEdit holds
    // 32767 characters unless told otherwise, so 40000 would be cut. 9007199254740993 is 2^53 + 1,
    // which a double would turn into 9007199254740992; it is left unquoted so that it goes in as
    // an integer.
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
        // Every case reuses session 5, so the row is made afresh and no earlier case's odd value
        // carries over.
        peek->exec("DELETE FROM session");
        peek->exec("INSERT INTO session (session_id, project_id, guid, date, disable_rounding, duration, expense, "
                   "last_modified, last_round, notes, rate, timer_start, zuser_id) VALUES "
                   "(5, 3, 'S-5', 1700000000, 0, '600', '', '1700000100', '0', 'n', '2.5', '0', 1042)");
        // A column name cannot be a bound parameter, so the statement is put together as text; the
        // value is already a literal.
        peek->exec(QStringLiteral("UPDATE session SET %1 = %2 WHERE session_id = 5")
                       .arg(QString::fromLatin1(r.column), r.value));
        const QString query = QStringLiteral("SELECT %1 FROM session WHERE session_id = 5").arg(r.column);
        // Confirms the starting point first. If the column's type changed the value on storing,
        // the later comparison would say nothing about the editor.
        ASSERT_EQ(peek->one(query), r.expected) << "the row holds the value";
        AddEditSession editor(3, 5);
        editor.show();
        editor.pbOK->click();
        EXPECT_EQ(peek->one(query), r.expected);
        // The list of dialogs is not cleared between cases, so a message from one case also fails
        // those after it; the first failure is the one to look at.
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
    }
}

}  // namespace
