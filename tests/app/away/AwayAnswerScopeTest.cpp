// What one away window's answer reaches: only its own session (another
// session's window stays open and its time whole), and a Move's new session
// holds the comment exactly as typed, whatever characters it has.

#include "tests/app/away/AwayFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QFocusEvent>
#include <QLabel>
#include <QRadioButton>

namespace {

class AwayAnswerScope : public AwayFixture {
public:
    // The comment field gets the focus and the text is pasted in.
    static void typeComment(Away_win& w, const QString& text) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w.Comment_f, &in);
        w.Comment_f->insertPlainText(text);
    }
    // The window that asks about this session; null when none is open.
    static Away_win* windowOf(const std::shared_ptr<Session>& s) {
        for (Away_win* w : awayWindows())
            if (w->mySession() == s)
                return w;
        return nullptr;
    }
    static std::vector<std::shared_ptr<Session>> visibleSessionsOf(const std::shared_ptr<Project>& p) {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out.push_back(s);
        return out;
    }
};

// S1, S2: two sessions timing through one absence of 20 minutes; the answer
// given in one window changes that session alone.
TEST_F(AwayAnswerScope, AnAnswerChangesOnlyItsOwnSession) {
    const struct {
        const char* name;
        bool move;  // Move to Research, else Subtract
    } cases[] = {
        {"S1 Subtract in Web's window", false},
        {"S2 Move in Web's window", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto print = project(QStringLiteral("Print"));
        auto research = project(QStringLiteral("Research"));
        auto webSession = timing(web, 0);
        auto printSession = timing(print, 0);
        work(1800);
        absence(1200);
        ASSERT_EQ(awayWindows().size(), 2);
        Away_win* w = windowOf(webSession);
        ASSERT_TRUE(w);
        if (c.move)
            w->SetCurrentProject(research);
        w->OK_Action();
        deliver();
        Away_win* other = windowOf(printSession);
        ASSERT_TRUE(other) << "Print's window stays open";
        EXPECT_EQ(awayWindows().size(), 1);
        webSession->StopTiming(true, true);
        printSession->StopTiming(true, true);
        EXPECT_EQ(webSession->GetTimeUnrounded(), 1800 + 1200 - 1200);
        EXPECT_EQ(printSession->GetTimeUnrounded(), 1800 + 1200);
        EXPECT_EQ(visibleSessionsOf(research).size(), c.move ? 1u : 0u);
        EXPECT_EQ(visibleSessionsOf(print).size(), 1u) << "nothing new booked in Print";
    }
}

// C1: the comment of a Move reaches the new session, and the data file,
// character for character.
TEST_F(AwayAnswerScope, MoveKeepsTheCommentAsTyped) {
    const QString longText = QString(19998, QChar(0x00E9)) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        QString typed;
    } cases[] = {
        {"C1 characters outside the BMP", QString::fromUtf8("\xF0\x9F\x98\x80 call \xF0\x9D\x90\x80")},
        {"C1 20,000 characters ending in a non-BMP one", longText},
        {"C1 a leading =", QStringLiteral("=SUM(A1:A3)")},
        {"C1 a leading + and @", QStringLiteral("+1 @Dana")},
        {"C1 right-to-left text", QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D meeting")},
        {"C1 only spaces", QStringLiteral("   ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto research = project(QStringLiteral("Research"));
        auto s = timedThenAway(3600, 600);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->SetCurrentProject(research);
        typeComment(*w, c.typed);
        w->OK_Action();
        deliver();
        s->StopTiming(true, true);
        const QString uid = research->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->ProjectKeeper->FindProjectByUID(uid);
        ASSERT_TRUE(again);
        const auto moved = visibleSessionsOf(again);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0]->Comment().size(), c.typed.size());
        EXPECT_TRUE(moved[0]->Comment() == c.typed) << moved[0]->Comment().left(40).toStdString();
        EXPECT_EQ(moved[0]->GetTimeUnrounded(), 600);
    }
}

// H1 to H3: the project of the window's session goes away while the window
// is open; the answer still reaches the session where it now is, and a
// session that went with its project takes its window along.
TEST_F(AwayAnswerScope, TheWindowFollowsItsSessionWhenItsProjectGoesAway) {
    const struct {
        const char* name;
        bool deleteWeb;     // else Web is merged into Archive
        int merges;         // merged once, or Archive then merged into Attic too
        const char* timesIn;  // where the session is afterwards, or none
    } cases[] = {
        {"H1 Web merged into Archive, then Subtract", false, 1, "Archive"},
        {"H2 Web merged into Archive and Archive into Attic, then Subtract", false, 2, "Attic"},
        {"H3 Web deleted", true, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto archive = project(QStringLiteral("Archive"));
        auto attic = project(QStringLiteral("Attic"));
        auto s = timedThenAway(3600, 1200);
        const QString uid = s->UID;
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        if (c.deleteWeb) {
            app->ProjectKeeper->Delete(web);
        } else {
            app->ProjectKeeper->MergeProjects(archive, web);
            if (c.merges > 1) {
                deliver();
                app->ProjectKeeper->MergeProjects(attic, archive);
            }
        }
        deliver();
        if (!c.timesIn) {
            EXPECT_TRUE(awayWindows().isEmpty()) << "the window of a deleted session closes";
            for (const auto& other : app->SessionKeeper->GetAllSessions())
                EXPECT_TRUE(other->Invisible() || other->Deleted()) << "nothing booked anywhere";
            continue;
        }
        ASSERT_EQ(awayWindows().size(), 1) << "the session lives on in " << c.timesIn;
        w = awayWindows().first();
        w->UpdateText();
        EXPECT_TRUE(w->lMainMessage->text().contains(QString::fromUtf8(c.timesIn)))
            << w->lMainMessage->text().toStdString();
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again) << "the session keeps its UID through the merge";
        ASSERT_TRUE(again->myProject());
        EXPECT_EQ(again->myProject()->Name(), QString::fromUtf8(c.timesIn));
        again->StopTiming(true, true);
        EXPECT_EQ(again->GetTimeUnrounded(), 3600 + 1200 - 1200);
    }
}

}  // namespace
