// The duration editor beside the start-end field while its session changes
// elsewhere: a duration or an amount typed while the session is deleted is
// written into no session, and nothing is posted that could bring it back;
// a visit that leaves the text as shown keeps a length changed meanwhile.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include <QLineEdit>

namespace {

class DurationEditorWhileTheSessionChanges : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        arrows = new DurationAdjustmentArrows(window.get());
        arrows->hide();
        field = new MainDurationEditing(window.get());
        field->setGeometry(10, 10, 120, 22);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 60, 100, 22);
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DurationAdjustmentArrows* arrows = nullptr;
    MainDurationEditing* field = nullptr;
    QLineEdit* other = nullptr;
};

// P10 beside it (added after reading).
TEST_F(DurationEditorWhileTheSessionChanges, TypedIntoASessionDeletedMeanwhileWritesNothing) {
    for (const char* typed : {"2:00", "+15m", "-0:30", "0"}) {
        SCOPED_TRACE(typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(QString::fromLatin1(typed));
        s->Delete(false, nullptr, false, false);
        deliver(s);
        clearRecorders();
        field->UpdateSession();
        deliver(s);
        flush();
        EXPECT_TRUE(s->Deleted());
        EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_EQ(recorded.posted.count(s->UID), 0) << recorded.posted.join(',').toStdString();
        EXPECT_EQ(onBus.posted.count(s->UID), 0);
    }
}

// Added after reading: the editor has the focus when the session's length is
// changed elsewhere (a sync, another window); the user types a character and
// takes it back, and leaves. The text is what was shown: the other side's
// length stands. A length the user did type is the user's.
TEST_F(DurationEditorWhileTheSessionChanges, AVisitLeavingTheTextAsShownKeepsALengthChangedMeanwhile) {
    showActive();
    const struct {
        const char* what;
        const char* typed;  // replaces the text; nullptr: a character typed and taken back
        int64_t expected;
    } rows[] = {
        {"left as shown", nullptr, 7200},
        {"typed", "1:30", 5400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        const QString shown = field->text();
        s->AdjustTime(3600, false);
        deliver(s);
        ASSERT_EQ(s->GetTimeUnrounded(), 7200);
        if (row.typed) {
            field->selectAll();
            TypeText(field, QString::fromLatin1(row.typed));
        } else {
            field->end(false);
            TypeText(field, QStringLiteral("5"));
            QTest::keyClick(field, Qt::Key_Backspace);
            ASSERT_EQ(field->text(), shown);
        }
        other->setFocus();
        deliver(s);
        flush();
        EXPECT_EQ(s->GetTimeUnrounded(), row.expected) << "shown " << shown.toStdString();
    }
}

}  // namespace
