// The current session's range, day and notes fields while a paired phone's
// document changes or deletes that session: a range the user is typing when
// the phone's newer copy lands is written when the user leaves the field, on
// the day the phone gave it, beside the phone's notes; the fields nobody
// types in show the phone's copy; a range typed into a session the phone
// deleted brings nothing back.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class CurrentSessionFieldsWhileThePhoneSyncs : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
        window->resize(600, 200);
        range = new StartEndTimeTextField(window.get());
        range->setGeometry(10, 10, 200, 24);
        range->Init(&state);
        day = new DateTextField(window.get());
        day->setGeometry(220, 10, 150, 24);
        notes = new MainComment(window.get());
        notes->setGeometry(10, 50, 400, 23);
        editor = new MainCommentEditing(window.get());
        notes->Init(editor, &state);
    }
    void TearDown() override {
        range->SetSession(nullptr);
        day->SetSession(nullptr);
        notes->SetSession(nullptr);
        app->SyncKeyKeeper.reset();
        SessionFieldsFixture::TearDown();
    }
    void bind(const std::shared_ptr<Session>& s) {
        range->SetSession(s);
        day->SetSession(s);
        notes->SetSession(s);
    }
    void applyPhone(const QByteArray& sessions, const QByteArray& deletions = {}) {
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(nowUnix()) + "\"><categories></categories><projects></projects>"
                               "<sessions>" + sessions + "</sessions><expenses></expenses><deleted-objects>" +
                               deletions + "</deleted-objects></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(xml, nullptr, nullptr, 0);
        reader->RunHere();
        flush();
    }
    static qint64 nowUnix() { return qint64(std::floor(Date::now().UnixSeconds())); }
    // The phone's copy of the session: its notes, its start as a wall-clock
    // time here, its length, changed at that unix second.
    QByteArray phoneCopy(const std::shared_ptr<Session>& s, const QString& text, const QDate& d, const QTime& t,
                         int64_t seconds, qint64 edited) const {
        return "<s uid=\"" + s->UID.toUtf8() + "\"><notes>" + text.toHtmlEscaped().toUtf8() + "</notes><projectUID>" +
               project->UID().toUtf8() + "</projectUID><rate>0</rate><date>" +
               QByteArray::number(wallClockMs(d, t) / 1000) + "</date><duration>" + QByteArray::number(seconds) +
               "</duration><lastRound>0</lastRound><lastModified>" + QByteArray::number(edited) +
               "</lastModified></s>";
    }
    void startTyping(const QString& typed) {
        SendFocus(range, true);
        range->selectAll();
        QTest::keyClick(range, Qt::Key_Delete);
        TypeText(range, typed);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* range = nullptr;
    DateTextField* day = nullptr;
    MainComment* notes = nullptr;
    MainCommentEditing* editor = nullptr;
};

// C28: the phone's newer copy lands while "14-16" is typed and not yet read.
TEST_F(CurrentSessionFieldsWhileThePhoneSyncs, ARangeBeingTypedStandsBesideThePhonesCopy) {
    const struct {
        const char* id;
        QDate phoneDay;
        QTime phoneStart;
        int64_t phoneSeconds;
        int dayShown;           // the day field while the user types
        const char* spanAfter;  // after the user leaves the range
    } rows[] = {
        {"C28 the phone changed only the notes", QDate(2026, 12, 15), QTime(9, 0), 5400, 15, "15 14:00-15 16:00"},
        {"C28 the phone moved the session to the next day", QDate(2026, 12, 16), QTime(11, 0), 3600, 16,
         "16 14:00-16 16:00"},
        {"C28 the phone made it longer on its day", QDate(2026, 12, 15), QTime(8, 0), 4 * 3600, 15,
         "15 14:00-15 16:00"},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400, QStringLiteral("mine"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix() - 100, 0), true);
        deliver(s);
        bind(s);
        ASSERT_EQ(range->text(), QStringLiteral("09:00-10:30"));
        startTyping(QStringLiteral("14-16"));
        applyPhone(phoneCopy(s, QStringLiteral("from the phone"), row.phoneDay, row.phoneStart, row.phoneSeconds,
                             nowUnix() - 50));
        deliver(s);
        ASSERT_EQ(s->Comment(), QStringLiteral("from the phone")) << "the phone's newer copy was taken";
        EXPECT_EQ(range->text(), QStringLiteral("14-16")) << "typing is never replaced";
        EXPECT_TRUE(waitUntil([&] { return notes->toPlainText() == QStringLiteral("from the phone"); }))
            << notes->toPlainText().toStdString();
        EXPECT_TRUE(waitUntil([&] { return day->GetDate() && day->GetDate()->Day() == row.dayShown; }))
            << day->text().toStdString();
        SendFocus(range, false);
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.spanAfter);
        EXPECT_EQ(s->Comment(), QStringLiteral("from the phone"));
        EXPECT_EQ(range->text(), QStringLiteral("14:00-16:00"));
        EXPECT_GT(s->GetLastModified().UnixSeconds(), double(nowUnix() - 50)) << "the typed range is the newer copy";
        const QByteArray toPhone =
            myXMLDocSync(Date::fromUnixSeconds(nowUnix() - 60, 0), QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(toPhone.contains(s->UID.toUtf8())) << "the typed range goes to the phone";
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        bind(nullptr);
        s->Delete(false, nullptr, true, false);
    }
}

// C29: the phone deletes the session while a range is being typed into it:
// leaving the field brings it back nowhere, in memory or in the next
// document to the phone.
TEST_F(CurrentSessionFieldsWhileThePhoneSyncs, ARangeTypedIntoASessionThePhoneDeletedBringsNothingBack) {
    showActive();
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400, QStringLiteral("mine"));
    s->Update(false, false, Date::fromUnixSeconds(nowUnix() - 100, 0), true);
    deliver(s);
    bind(s);
    startTyping(QStringLiteral("14-16"));
    applyPhone({}, "<o uid=\"" + s->UID.toUtf8() + "\" date=\"" + QByteArray::number(nowUnix() - 50) + "\"/>");
    deliver(s);
    ASSERT_TRUE(s->Deleted() || !app->SessionKeeper->GetSession(s->UID));
    SendFocus(range, false);
    deliver(s);
    EXPECT_TRUE(s->Deleted() || !app->SessionKeeper->GetSession(s->UID));
    const auto kept = app->SessionKeeper->GetSession(s->UID);
    EXPECT_TRUE(!kept || kept->Deleted()) << "the session came back";
    EXPECT_EQ(span(s).toStdString(), "15 09:00-15 10:30") << "nothing written into the deleted session";
}

// C25: the phone deletes the session while its notes are being typed: the
// keys typed after the deletion land in no session, and the session stays
// deleted; the notes typed before it are what the session was deleted with.
TEST_F(CurrentSessionFieldsWhileThePhoneSyncs, NotesTypedIntoASessionThePhoneDeletedBringNothingBack) {
    showActive();
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400, QStringLiteral("mine"));
    s->Update(false, false, Date::fromUnixSeconds(nowUnix() - 100, 0), true);
    deliver(s);
    bind(s);
    notes->TabInto();
    ASSERT_TRUE(editor->hasFocus());
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    editor->setTextCursor(c);
    TypeText(editor, QStringLiteral(" a"));
    deliver(s);
    ASSERT_EQ(s->Comment(), QStringLiteral("mine a"));
    applyPhone({}, "<o uid=\"" + s->UID.toUtf8() + "\" date=\"" + QByteArray::number(nowUnix() + 10) + "\"/>");
    deliver(s);
    ASSERT_TRUE(s->Deleted() || !app->SessionKeeper->GetSession(s->UID)) << "the phone's deletion was taken";
    clearRecorders();
    TypeText(editor, QStringLiteral("b"));
    deliver(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("mine a")) << "nothing written into the deleted session";
    const auto kept = app->SessionKeeper->GetSession(s->UID);
    EXPECT_TRUE(!kept || kept->Deleted()) << "the session came back";
    EXPECT_EQ(recorded.posted.count(s->UID), 0) << "handed on for the cloud again";
    for (const auto& other : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(other->Comment().endsWith(QLatin1Char('b'))) << other->Comment().toStdString();
}

// C30: a key that changes nothing (Shift+Down on a session of no length,
// the end at the start already) records no change: it posts nothing, hands
// nothing on and keeps the session's stamp, so that a change the phone made
// to the session before the key was pressed is still the newer copy and is
// taken at the next sync.
TEST_F(CurrentSessionFieldsWhileThePhoneSyncs, AStepThatChangesNothingLeavesThePhonesChangeTheNewer) {
    app->Prefs->Rounding = QStringLiteral("none");
    const struct {
        const char* id;
        int64_t seconds;
        int key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {"C30 Shift+Down at no length", 0, KeyCodes::Down, Qt::ShiftModifier},
        {"C30 Alt+Page Down at no length", 0, KeyCodes::PageDown, Qt::AltModifier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 9, 0, row.seconds, QStringLiteral("mine"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix() - 100, 0), true);
        deliver(s);
        bind(s);
        const double stamp = s->GetLastModified().UnixSeconds();
        clearRecorders();
        EXPECT_TRUE(range->KeyDown(row.key, row.modifiers));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), "15 09:00-15 09:00");
        EXPECT_EQ(s->GetTimeUnrounded(), 0);
        EXPECT_DOUBLE_EQ(s->GetLastModified().UnixSeconds(), stamp) << "stamped as changed";
        EXPECT_EQ(recorded.posted.count(s->UID), 0) << "handed on for the cloud";
        // The phone changed the notes 50 seconds ago, before the key.
        applyPhone(phoneCopy(s, QStringLiteral("from the phone"), QDate(2026, 12, 15), QTime(9, 0), 0,
                             nowUnix() - 50));
        deliver(s);
        EXPECT_EQ(s->Comment(), QStringLiteral("from the phone"));
        bind(nullptr);
        s->Delete(false, nullptr, true, false);
    }
}

}  // namespace
