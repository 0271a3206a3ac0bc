// While cloud sync is on the cloud holds 15,000 characters of a session's
// notes; the session notes field (here a report window's) stops what is
// pasted or typed there at that length, as the list's notes editor does,
// without splitting a character and without cutting notes already longer
// that the user did not touch. Read back from the saved file.
#include "tests/app/main/HandWorkedList.h"

#include "reports/ReportWin.h"
#include "ui/controls/CommentOldVersion1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTextCursor>

namespace {

class SessionNotesFieldCloudLimit : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        HandWorkedList::TearDown();
    }
};

// L1-L4: s1's notes (limits in characters, as the cloud counts them), what is pasted at their end, and the notes saved.
TEST_F(SessionNotesFieldCloudLimit, PastingStopsAt15000) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* what;
        bool cloud;
        QString notes;
        QString pasted;
        QString expected;
    } rows[] = {
        {"L1 20,000 pasted, cloud on", true, QStringLiteral("s1"), QString(20000, QLatin1Char('x')),
         QStringLiteral("s1") + QString(14998, QLatin1Char('x'))},
        // Characters as the cloud counts them: a character of two halves is
        // one, kept or held back whole.
        {"L2 a character of two halves as the last one", true, QString(14999, QLatin1Char('a')),
         smile + QStringLiteral("b"), QString(14999, QLatin1Char('a')) + smile},
        {"L2 a character of two halves past the limit", true, QString(14999, QLatin1Char('a')),
         QStringLiteral("b") + smile, QString(14999, QLatin1Char('a')) + QStringLiteral("b")},
        {"L3 cloud off: no limit", false, QStringLiteral("s1"), QString(20000, QLatin1Char('x')),
         QStringLiteral("s1") + QString(20000, QLatin1Char('x'))},
        {"L4 notes already longer keep their whole text", true, QString(16000, QLatin1Char('n')), QStringLiteral("!"),
         QString(16000, QLatin1Char('n'))},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app->Prefs->WinPrefSyncCloud = r.cloud;
        auto s = noted(QStringLiteral("s1"));
        auto other = noted(QStringLiteral("s2"));
        ASSERT_TRUE(s && other);
        const QString uid = s->GetUID();
        s->SetComment(r.notes);
        deliver();
        QPointer<ReportWin> report = new ReportWin(false, false);
        report->show();
        deliver();
        auto* box = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        auto* field = report->ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f"));
        ASSERT_TRUE(box && field);
        ASSERT_TRUE(selectSessions(box, {s}));
        deliver();
        ASSERT_EQ(field->CurrentSession(), s);
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(r.pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(selectSessions(box, {other}));
        deliver();
        EXPECT_EQ(s->Comment().size(), r.expected.size());
        EXPECT_TRUE(s->Comment() == r.expected);
        delete report.data();
        // The file is opened again as without cloud sync (which would sign
        // in first); the limit is the field's, the file keeps what it got.
        app->Prefs->WinPrefSyncCloud = false;
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->Comment() == r.expected) << back->Comment().size() << " units";
        back->SetComment(QStringLiteral("s1"));
        deliver();
    }
}

}  // namespace
