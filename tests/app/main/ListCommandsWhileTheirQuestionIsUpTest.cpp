// The session list's commands in the real program on the hand-worked file
// (see HandWorkedList.h) where what they act on changes at an awkward moment:
// while Delete asks its question, other windows change, move, delete and add
// the sessions; and a Copy or Duplicate that carried no session follows an
// earlier Copy whose sessions are still on the clipboard. Each command acts on
// what the user took, now and at the next open.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

class ListCommandsWhileTheirQuestionIsUp : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    // "project: notes" of every live item, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment();
        out.sort();
        return out;
    }
};

// C27, C28: a Copy or Duplicate of subtotal rows alone writes only text; the
// sessions an earlier Copy left on the clipboard are not pasted by it, nor by
// a Paste after it.
TEST_F(ListCommandsWhileTheirQuestionIsUp, ACopyOfGroupsAloneLeavesNoEarlierSessionsToPaste) {
    struct Row {
        const char* id;
        const char* second;  // the command on Design's subtotal row alone
        bool pasteAfter;
    };
    const Row rows[] = {
        {"C27 Copy of s1, Copy of Design's row, Paste", "EditCopy", true},
        {"C28 Copy of s1, Duplicate of Design's row", "EditDuplicateSession", false},
        {"C28 Copy of s1, Cut of Design's row, Paste", "EditCut", true},
    };
    const QStringList before = holdings();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        QApplication::clipboard()->clear();
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
        ASSERT_TRUE(choose("EditCopy"));
        ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(SessionBox_o::SessionDataType()));
        const int design = subtotalRow(list, QStringLiteral("Design"));
        ASSERT_GE(design, 0);
        selectRows(list, {design});
        choose(r.second);
        deliver();
        EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Design")))
            << "the group's line is the text of the copy";
        if (r.pasteAfter) {
            list->clearSelection();
            choose("EditPaste");
            deliver();
        }
        EXPECT_EQ(holdings(), before);
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), before) << "at the next open";
}

// C29: s1 and s2 are selected and Delete asks "Delete 2 sessions?"; while the
// question is up, another window (or the other computer's rows, which arrive
// the same way) changes what the list shows. OK deletes the two sessions the
// user was asked about, wherever they are now, and nothing else; Cancel
// deletes nothing.
TEST_F(ListCommandsWhileTheirQuestionIsUp, DeleteTakesTheSessionsItAskedAbout) {
    struct Row {
        const char* id;
        std::function<void(SessionBox_o* other)> meanwhile;
        bool ok;
        QStringList expected;
    };
    const auto inOther = [this](SessionBox_o* other, const char* notes, const char* item) {
        ASSERT_TRUE(selectSessions(other, {noted(QString::fromLatin1(notes))}));
        ASSERT_TRUE(choose(item, other));
    };
    const Row rows[] = {
        {"s2 cut in another window",
         [&](SessionBox_o* other) { inOther(other, "s2", "EditCut"); }, true,
         {"Web: s4", "Web: taxi", "design: s3"}},
        {"s2 moved to Web",
         [&](SessionBox_o*) { noted(QStringLiteral("s2"))->SetProject(named(QStringLiteral("Web")), false); }, true,
         {"Web: s4", "Web: taxi", "design: s3"}},
        {"s2's notes changed",
         [&](SessionBox_o*) { noted(QStringLiteral("s2"))->SetComment(QStringLiteral("s2 edited")); }, true,
         {"Web: s4", "Web: taxi", "design: s3"}},
        {"s3 duplicated in another window (the list gains a row above the taken ones)",
         [&](SessionBox_o* other) { inOther(other, "s3", "EditDuplicateSession"); }, true,
         {"Web: s4", "Web: taxi", "design: s3", "design: s3"}},
        {"s4 duplicated into Design (a row between the taken ones)",
         [&](SessionBox_o*) {
             ASSERT_TRUE(named(QStringLiteral("Design"))->CopySession(noted(QStringLiteral("s4"))->GetUID(), false,
                                                                     false, false));
         },
         true, {"Design: s4", "Web: s4", "Web: taxi", "design: s3"}},
        {"the list searched for s1 (s2 leaves the list)",
         [&](SessionBox_o*) {
             ViewData* view = ui->GetCurrentState()->ViewData();
             view->SetSearchText(QStringLiteral("s1"));
             view->SetSessionReloadNeeded(true);
             ui->Update(true);
         },
         true, {"Web: s4", "Web: taxi", "design: s3"}},
        {"Cancel while s3 is cut in another window",
         [&](SessionBox_o* other) { inOther(other, "s3", "EditCut"); }, false,
         {"Design: s1", "Design: s2", "Web: s4", "Web: taxi"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        SessionBox_o* other = openAnotherWindow();
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s2"))}));
        QStringList asked;
        SessionBoxMessages::setPresenter([&](const SessionBoxMessages::Message& m) {
            asked << m.text;
            if (m.question && asked.size() == 1) {
                r.meanwhile(other);
                deliver();
                return r.ok;
            }
            return true;
        });
        choose("EditDelete");
        deliver();
        SessionBoxMessages::setPresenter({});
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(text(asked.first()), "Delete 2 sessions? \n\nThis cannot be undone.");
        EXPECT_EQ(holdings(), r.expected);
        other->window()->close();
        deliver();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

// C33: the Edit menu is opened over s1 (rounded) and s3; its rounding item
// reads "&Remove Rounding" (or "&Round Sessions"). While it is open another
// window or computer changes the sessions; the item chosen then does what it
// said, on the sessions still selected.
TEST_F(ListCommandsWhileTheirQuestionIsUp, TheRoundingItemDoesWhatItsCaptionSaid) {
    struct Row {
        const char* id;
        bool s1Unrounded;  // before the menu opens
        bool s3Unrounded;
        const char* caption;
        std::function<void()> meanwhile;
        bool s3Expected;  // s3's DoNotRound afterwards
        int s1Expected;   // s1's DoNotRound afterwards; -1: s1 is gone
    };
    const Row rows[] = {
        {"rounding removed from s1 elsewhere meanwhile", false, true, "&Remove Rounding",
         [&] { noted(QStringLiteral("s1"))->SetDoNotRound(true); }, true, 1},
        {"s1 deleted elsewhere meanwhile", false, true, "&Remove Rounding",
         [&] { noted(QStringLiteral("s1"))->Delete(true, nullptr, true, false); }, true, -1},
        {"rounding put back on s1 elsewhere meanwhile", true, false, "&Round Sessions",
         [&] { noted(QStringLiteral("s1"))->SetDoNotRound(false); }, false, 0},
        {"nothing meanwhile", false, true, "&Remove Rounding", [] {}, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        auto s1 = noted(QStringLiteral("s1"));
        auto s3 = noted(QStringLiteral("s3"));
        s1->SetDoNotRound(r.s1Unrounded);
        s3->SetDoNotRound(r.s3Unrounded);
        deliver();
        ASSERT_TRUE(selectSessions(list, {s1, s3}));
        ASSERT_EQ(text(caption("EditReapplyRounding")), r.caption);
        r.meanwhile();
        deliver();
        MenuBar1::Route(QStringLiteral("EditReapplyRounding"), -1, list, list->window());
        deliver();
        EXPECT_EQ(s3->DoNotRound(), r.s3Expected);
        if (r.s1Expected >= 0)
            EXPECT_EQ(s1->DoNotRound(), r.s1Expected == 1);
        const QString uid3 = s3->GetUID();
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_TRUE(app->SessionKeeper->GetSession(uid3));
        EXPECT_EQ(app->SessionKeeper->GetSession(uid3)->DoNotRound(), r.s3Expected) << "at the next open";
    }
}

}  // namespace
