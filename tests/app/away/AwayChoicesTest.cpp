// What the away window does with the time away: Subtract takes it off the
// session, Move books it as a new session of the chosen project with the
// comment as typed, and nothing is lost when the session or the chosen
// project changes while the window is open, or when the absence is
// answered on another computer.

#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/support/LocalTimeText.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QRadioButton>

#include <functional>

namespace {

class AwayChoicesTest : public AwayFixture {
public:
    // Visible sessions of the project, other than `except`.
    std::vector<std::shared_ptr<Session>> sessionsOf(const std::shared_ptr<Project>& p,
                                                     const std::shared_ptr<Session>& except = nullptr) const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s != except)
                out.push_back(s);
        return out;
    }
    // The comment field gets the focus and the text is typed (pasted) in.
    static void typeComment(Away_win& w, const QString& text) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w.Comment_f, &in);
        w.Comment_f->insertPlainText(text);
    }
    // A cloud row of the session as another computer sends it, with this
    // value for the moment its away question was answered there. A row the
    // sync refuses changes nothing.
    static void answeredElsewhere(const std::shared_ptr<Session>& s, const QVariant& value) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), s->UID);
        row->AddDataPrivate(QStringLiteral("Away_Dialog_Last_Closed"), value);
        try {
            s->SyncImport(row);
        } catch (const std::exception&) {
        }
    }
    std::shared_ptr<Category> category(const QString& name, int64_t rate) {
        auto c = Category::make(name, Currency::fromUnits(rate), 0x336699, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
};

// A42-14, A42-15: Subtract takes the minutes off, never below nothing, and
// the file keeps the result.
TEST_F(AwayChoicesTest, SubtractTakesTheMinutesAwayOffTheSession) {
    const struct {
        const char* name;
        qint64 workedBefore;  // seconds timed before the user left
        qint64 away;          // seconds away
        qint64 startsAfter;   // the session starts this long into the absence (-1: before)
        int64_t minutes;      // the window counts
        int64_t keeps;        // seconds the session holds afterwards
    } cases[] = {
        {"A42-14 40 minutes worked, 20 minutes 30 seconds away", 2400, 1230, -1, 20, 3630 - 1200},
        {"A42-15 a session started 5 minutes before the return", 0, 1800, 1500, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::shared_ptr<Session> s;
        if (c.startsAfter < 0) {
            s = timing(web, 0);
            work(c.workedBefore);
            absence(double(c.away));
        } else {
            tick(0, 0);
            tick(double(c.startsAfter), double(c.startsAfter));
            s = timing(web, 0);
            tick(double(c.away), double(c.away - c.startsAfter));
            tick(0, 0);
        }
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->UpdateText();
        EXPECT_EQ(w->myMinutes, c.minutes);
        ASSERT_TRUE(w->SubtractRadio->isChecked());
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), c.keeps);
        const QString uid = s->UID;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetTimeUnrounded(), c.keeps);
    }
}

// A42-16, A42-17, A42-18, A42-21: Move books the minutes as a new session
// of the project chosen, with its category's rate and the comment exactly
// as typed.
TEST_F(AwayChoicesTest, MoveBooksTheMinutesInTheChosenProjectWithTheTypedComment) {
    const QString typed = QString::fromUtf8("call with Dana\nfollow-up\xE2\x80\xA8" "done\tok &<b> 10\xC2\xA0" "am");
    const struct {
        const char* name;
        const char* chosen;        // the project chosen in the popup
        const char* twin;          // another project of that name in other letters, or none
        const char* renamedTo;     // the chosen project renamed while the window is open, or none
        bool typeAComment;
    } cases[] = {
        {"A42-16 the comment and the money of a Move", "Research", nullptr, nullptr, true},
        {"A42-17 no comment typed", "Research", nullptr, nullptr, false},
        {"A42-18 of Design and design, design is chosen", "design", "Design", nullptr, true},
        {"A42-21 the chosen project renamed in letter case meanwhile", "Research", nullptr, "RESEARCH", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto layout = category(QStringLiteral("Layout"), 60);
        auto chosen = project(QString::fromUtf8(c.chosen));
        chosen->SetDefaultCategory(layout);
        std::shared_ptr<Project> twin = c.twin ? project(QString::fromUtf8(c.twin)) : nullptr;
        if (twin)
            twin->SetDefaultCategory(layout);
        auto s = timedThenAway(3600, 1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->SetCurrentProject(chosen);
        EXPECT_TRUE(w->PutRadio->isChecked()) << "choosing a project chooses Move";
        if (c.typeAComment)
            typeComment(*w, typed);
        if (c.renamedTo) {
            chosen->SetName(QString::fromUtf8(c.renamedTo));
            deliver();
        }
        const qint64 clickedAt = clock->nowMSecsSinceEpoch() / 1000;
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600 + 1200 - 1200);
        const QString webUID = s->UID, chosenUID = chosen->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto target = app->ProjectKeeper->FindProjectByUID(chosenUID);
        ASSERT_TRUE(target);
        const auto moved = sessionsOf(target);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0]->GetTimeUnrounded(), 1200);
        EXPECT_EQ(qint64(moved[0]->TheDate().UnixSeconds()), clickedAt - 1200);
        EXPECT_EQ(moved[0]->Comment().toStdString(), (c.typeAComment ? typed : QString()).toStdString());
        ASSERT_TRUE(moved[0]->TheCategory());
        EXPECT_EQ(moved[0]->TheCategory()->Name(), QStringLiteral("Layout"));
        EXPECT_EQ(moved[0]->GetMoney(true, true), Currency::fromUnits(20));
        if (twin) {
            auto twinAgain = app->ProjectKeeper->FindProjectByUID(twin->UID());
            ASSERT_TRUE(twinAgain);
            EXPECT_TRUE(sessionsOf(twinAgain).empty()) << "the other project is billed nothing";
        }
        auto webAgain = app->SessionKeeper->GetSession(webUID);
        ASSERT_TRUE(webAgain);
        EXPECT_EQ(webAgain->GetTimeUnrounded(), 3600);
    }
}

// A42-19, A42-20: the chosen project goes away while the window is open;
// the time away is never lost, and never booked in a project that is gone.
TEST_F(AwayChoicesTest, MoveToAProjectThatWentAwayLosesNoTime) {
    const struct {
        const char* name;
        std::function<void(AwayChoicesTest&, const std::shared_ptr<Project>& chosen)> goAway;
        const char* survivor;  // where the minutes may land instead, or none
    } cases[] = {
        {"A42-19 deleted",
         [](AwayChoicesTest& t, const std::shared_ptr<Project>& chosen) { t.app->ProjectKeeper->Delete(chosen); },
         nullptr},
        {"A42-20 merged into Archive",
         [](AwayChoicesTest& t, const std::shared_ptr<Project>& chosen) {
             t.app->ProjectKeeper->MergeProjects(t.app->ProjectKeeper->FindProject(QStringLiteral("Archive")), chosen);
         },
         "Archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto research = project(QStringLiteral("Research"));
        auto archive = project(QStringLiteral("Archive"));
        auto s = timedThenAway(3600, 1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->SetCurrentProject(research);
        c.goAway(*this, research);
        deliver();
        w->OK_Action();
        deliver();
        if (!awayWindows().isEmpty())
            awayWindows().first()->OK_Action();  // the user presses OK again
        deliver();
        s->StopTiming(true, true);
        const int64_t webKeeps = s->GetTimeUnrounded();
        int64_t bookedElsewhere = 0;
        for (const auto& other : app->SessionKeeper->GetAllSessions())
            if (!other->Invisible() && other != s && other->myProject() != web &&
                other->myProject() != nullptr)
                bookedElsewhere += other->GetTimeUnrounded();
        EXPECT_EQ(webKeeps + bookedElsewhere, 3600 + 1200) << "no minute lost";
        EXPECT_TRUE(webKeeps == 4800 || webKeeps == 3600) << webKeeps << " reduced once at most";
        for (const auto& other : app->SessionKeeper->GetAllSessions())
            if (!other->Invisible() && other != s && other->myProject() != web) {
                ASSERT_TRUE(other->myProject());
                EXPECT_EQ(other->myProject()->Name(), QString::fromUtf8(c.survivor ? c.survivor : "(none)"));
            }
        for (Away_win* open : awayWindows())
            open->pbKeep_Action();
    }
}

struct CrossingCase {
    const char* name;  // with its case id
    std::function<void(AwayChoicesTest&, const std::shared_ptr<Session>&)> meanwhile;
    bool windowCloses;
    std::function<void(AwayChoicesTest&, Away_win*)> answer;  // when it stays open
    int64_t keeps;  // seconds the session holds at the end; -1: deleted
};

// A42-22 to A42-26: changes that reach the session while its window is open.
TEST_F(AwayChoicesTest, ChangesToTheSessionWhileTheWindowIsOpen) {
    // The window is shown 60 minutes into the session, after 20 away.
    const CrossingCase cases[] = {
        {"A42-22 paused from the main window",
         [](AwayChoicesTest&, const std::shared_ptr<Session>& s) { s->Pause(true, false); }, true, nullptr, 3600},
        {"A42-23 deleted", [](AwayChoicesTest&, const std::shared_ptr<Session>& s) { s->Delete(false, nullptr, true, false); },
         true, nullptr, -1},
        {"A42-24 its stored time set to 2 hours, then Subtract",
         [](AwayChoicesTest&, const std::shared_ptr<Session>& s) { s->SetDurationNotIncludingRunningTimer(7200); },
         false, [](AwayChoicesTest&, Away_win* w) { w->OK_Action(); }, 7200 + 3600 - 1200},
        {"A42-25 answered on the other computer a second after the window showed",
         [](AwayChoicesTest& t, const std::shared_ptr<Session>& s) {
             t.advance(5);
             const Away_win* w = awayWindows().first();
             answeredElsewhere(s, qint64(w->DateWindowShown().UnixSeconds()) + 1);
         },
         true, nullptr, 3600 + 5},
        {"A42-25 answered there in the same second",
         [](AwayChoicesTest& t, const std::shared_ptr<Session>& s) {
             t.advance(5);
             const Away_win* w = awayWindows().first();
             answeredElsewhere(s, qint64(w->DateWindowShown().UnixSeconds()));
         },
         false, [](AwayChoicesTest&, Away_win* w) { w->pbKeep_Action(); }, 3600 + 5},
        {"A42-25 answered there a minute before",
         [](AwayChoicesTest& t, const std::shared_ptr<Session>& s) {
             t.advance(5);
             const Away_win* w = awayWindows().first();
             answeredElsewhere(s, qint64(w->DateWindowShown().UnixSeconds()) - 60);
         },
         false, [](AwayChoicesTest&, Away_win* w) { w->pbKeep_Action(); }, 3600 + 5},
        {"A42-26 moments from outside that are no moment",
         [](AwayChoicesTest&, const std::shared_ptr<Session>& s) {
             for (const QString& v : {QString(), QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("1e300"),
                                      QStringLiteral("NaN"), QStringLiteral("99999999999999999999"),
                                      QStringLiteral("-inf")})
                 answeredElsewhere(s, v);
         },
         false, [](AwayChoicesTest&, Away_win* w) { w->pbKeep_Action(); }, 3600},
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto s = timedThenAway(2400, 1200);
        const QString uid = s->UID;
        ASSERT_EQ(awayWindows().size(), 1);
        QPointer<Away_win> w = awayWindows().first();
        c.meanwhile(*this, s);
        deliver();
        EXPECT_EQ(awayWindows().isEmpty(), c.windowCloses);
        if (!c.windowCloses && w && c.answer)
            c.answer(*this, w);
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        if (s->IsTiming() || s->IsPaused())
            s->StopTiming(true, true);
        if (c.keeps >= 0)
            EXPECT_EQ(s->GetTimeUnrounded(), c.keeps);
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->SessionKeeper->GetSession(uid);
        if (c.keeps < 0) {
            EXPECT_FALSE(again) << "the deleted session stays deleted";
        } else {
            ASSERT_TRUE(again);
            EXPECT_EQ(again->GetTimeUnrounded(), c.keeps);
        }
    }
}

// A42-27, A42-28: the words of the message and of the choices.
TEST_F(AwayChoicesTest, TheWindowSaysHowLongTheUserWasAwayAndFromWhat) {
    const struct {
        const char* name;
        const char* projectName;
        qint64 away;
        const char* message;
        const char* subtract;
    } cases[] = {
        {"A42-27 59 seconds", "Web", 59, "You've been away for 0 minutes (and counting) while timing Web.",
         "&Subtract 0 minutes."},
        {"A42-27 65 minutes", "Web", 65 * 60, "You've been away for 1 hour and 5 minutes (and counting) while timing Web.",
         "&Subtract 1 hour and 5 minutes."},
        {"A42-27 150 minutes", "Web", 150 * 60,
         "You've been away for 2 hours and 30 minutes (and counting) while timing Web.",
         "&Subtract 2 hours and 30 minutes."},
        {"A42-28 a project name with markup", "<b>Acme</b> & Co", 600,
         "You've been away for 10 minutes (and counting) while timing <b>Acme</b> & Co.", "&Subtract 10 minutes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        app->Prefs->WarnIdleTicks = 60;  // one second
        web->SetName(QString::fromUtf8(c.projectName));
        auto s = timing(web, 3600 * 3);
        absence(double(c.away));
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->UpdateText();
        EXPECT_EQ(w->lMainMessage->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(w->lMainMessage->textFormat(), Qt::PlainText) << "shown as the characters it holds";
        EXPECT_EQ(w->SubtractRadio->text(), QString::fromUtf8(c.subtract));
        w->pbKeep_Action();
        s->StopTiming(true, true);
    }
}

}  // namespace
