// The session list's commands as a user chains them in one run of the real
// program on the hand-worked file: on a session whose timer runs (Mark Done,
// Duplicate, Delete, a drop), and on a selection that other windows change
// between the choice of rows and the command (rows coming above it, a row
// deleted, the copied session deleted before its paste, a cut pasted twice).
// Each row checks the stores, then the data file at the next open.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"

#include <QDrag>
#include <QMimeData>

#include <set>

namespace {

class ListCommandsChainedInOneRun : public HandWorkedList {
protected:
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    // "project: notes" of every live item, a done one marked, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() +
                           (s->GetTicked() ? QStringLiteral(" (done)") : QString());
        out.sort();
        return out;
    }
    int timing() const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->IsTiming())
                ++n;
        return n;
    }
    std::set<QString> uidsNoted(const QString& notes) const {
        std::set<QString> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->Comment() == notes)
                out.insert(s->GetUID());
        return out;
    }
    // s5 in Design, Drafting, timing since 25 min 40 s.
    std::shared_ptr<Session> startS5() {
        auto s5 = named(QStringLiteral("Design"))
                      ->AddSession(Date::now(), 0, QStringLiteral("s5"), noted(QStringLiteral("s1"))->TheCategory(),
                                   Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                   false);
        s5->StartTiming(false);
        advance(25 * 60 + 40);
        deliver();
        return s5;
    }
};

// B3, D4, C3, G4: commands on a session whose timer runs. The hand-worked
// file: Design s1 s2, design s3, Web s4 (done) and the taxi; s5 timing.
TEST_F(ListCommandsChainedInOneRun, CommandsOnARunningTimer) {
    struct Row {
        const char* id;
        std::function<void(const std::shared_ptr<Session>& s5)> act;
        QStringList expected;  // holdings() afterwards and after the next open
        int timingAfter;       // live sessions timing afterwards
        int64_t s5Seconds;     // s5's unrounded seconds once stopped, -1 when s5 is gone
    };
    const Row rows[] = {
        {"B3 Mark Done on s5: done, still timing",
         [&](const std::shared_ptr<Session>& s5) {
             ASSERT_TRUE(selectSessions(list, {s5}));
             ASSERT_EQ(caption("EditTickSelected").toStdString(), "&Mark Done");
             ASSERT_TRUE(choose("EditTickSelected"));
         },
         {"Design: s1", "Design: s2", "Design: s5 (done)", "Web: s4 (done)", "Web: taxi", "design: s3"}, 1,
         25 * 60 + 40 + 60},
        {"D4 Duplicate s5 and s1: one timer, the copies stand still",
         [&](const std::shared_ptr<Session>& s5) {
             ASSERT_TRUE(selectSessions(list, {s5, noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditDuplicateSession"));
         },
         {"Design: s1", "Design: s1", "Design: s2", "Design: s5", "Design: s5", "Web: s4 (done)", "Web: taxi",
          "design: s3"},
         1, 25 * 60 + 40 + 60},
        {"C3 Delete s5 (OK): gone, no timer left",
         [&](const std::shared_ptr<Session>& s5) {
             ASSERT_TRUE(selectSessions(list, {s5}));
             told.clear();
             ASSERT_TRUE(choose("EditDelete"));
             EXPECT_EQ(told.size(), 1);
         },
         {"Design: s1", "Design: s2", "Web: s4 (done)", "Web: taxi", "design: s3"}, 0, -1},
        {"G4 s5 dropped on a list of Web: moved, still timing",
         [&](const std::shared_ptr<Session>& s5) {
             SessionBox_o* other = openAnotherWindow();
             showOnly(other->TheUIState.data(), {named(QStringLiteral("Web"))});
             ASSERT_TRUE(selectSessions(list, {s5}));
             QDrag drag(list);
             ASSERT_TRUE(list->Event_DragRow(&drag, rowOf(list, s5)));
             other->Event_DropObject(drag.mimeData(), Qt::MoveAction, list);
         },
         {"Design: s1", "Design: s2", "Web: s4 (done)", "Web: s5", "Web: taxi", "design: s3"}, 1,
         25 * 60 + 40 + 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        const auto s5 = startS5();
        ASSERT_GE(rowOf(list, s5), 0) << shown(list).toStdString();
        const QString uid = s5->GetUID();
        r.act(s5);
        deliver();
        EXPECT_EQ(holdings(), r.expected);
        EXPECT_EQ(timing(), r.timingAfter);
        if (r.s5Seconds >= 0) {
            ASSERT_TRUE(s5->IsTiming());
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && s != s5 && s->Comment() == QStringLiteral("s5") && !s->Deleted())
                    EXPECT_FALSE(s->IsTiming() || s->IsPaused()) << "a copy of a timer is a second timer";
            advance(60);
            s5->StopTiming(true, false);
            deliver();
            EXPECT_EQ(s5->GetTimeUnrounded(), r.s5Seconds);
        } else {
            EXPECT_TRUE(s5->Deleted());
        }
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
        EXPECT_EQ(timing(), 0);
        if (r.s5Seconds >= 0) {
            const auto back = app->SessionKeeper->GetSession(uid);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->GetTimeUnrounded(), r.s5Seconds);
        }
    }
}

// A2, A3, F6, F3: the selection or the clipboard changed by another window
// between the choice and the command.
TEST_F(ListCommandsChainedInOneRun, CommandsAfterOtherWindowsChangedTheirRows) {
    struct Row {
        const char* id;
        std::function<void()> act;
        QStringList expected;  // holdings() afterwards and after the next open
    };
    const Row rows[] = {
        {"A3 s3 selected, a new session comes above it from another window, Delete",
         [&] {
             SessionBox_o* other = openAnotherWindow();
             showOnly(other->TheUIState.data(), {named(QStringLiteral("Design"))});
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s3"))}));
             ASSERT_TRUE(other->CreateNewSession(nullptr, nullptr));
             deliver();
             told.clear();
             ASSERT_TRUE(choose("EditDelete"));
             ASSERT_EQ(told.size(), 1);
             EXPECT_TRUE(told[0].startsWith(QStringLiteral("Delete the selected session?")))
                 << told[0].toStdString();
         },
         {"Design: ", "Design: s1", "Design: s2", "Web: s4 (done)", "Web: taxi"}},
        {"A2 Select All on Design's list, s2 deleted in another window, Mark Done",
         [&] {
             SessionBox_o* other = openAnotherWindow();
             showOnly(ui, {named(QStringLiteral("Design"))});
             ASSERT_TRUE(choose("EditSelectAll"));
             ASSERT_TRUE(selectSessions(other, {noted(QStringLiteral("s2"))}));
             ASSERT_TRUE(other->mEditDelete(false));
             deliver();
             ASSERT_TRUE(choose("EditTickSelected"));
         },
         {"Design: s1 (done)", "Web: s4 (done)", "Web: taxi", "design: s3"}},
        {"F6 s1 copied, deleted, pasted: s1 itself back",
         [&] {
             const QString uid = noted(QStringLiteral("s1"))->GetUID();
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             ASSERT_TRUE(choose("EditDelete"));
             deliver();
             ASSERT_FALSE(noted(QStringLiteral("s1")));
             ASSERT_TRUE(choose("EditPaste"));
             deliver();
             EXPECT_EQ(uidsNoted(QStringLiteral("s1")), std::set<QString>{uid});
         },
         {"Design: s1", "Design: s2", "Web: s4 (done)", "Web: taxi", "design: s3"}},
        {"F3 s1 cut, pasted twice on a list of Web: s1 itself and one copy",
         [&] {
             const QString uid = noted(QStringLiteral("s1"))->GetUID();
             SessionBox_o* other = openAnotherWindow();
             showOnly(other->TheUIState.data(), {named(QStringLiteral("Web"))});
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
             deliver();
             const auto uids = uidsNoted(QStringLiteral("s1"));
             EXPECT_EQ(uids.size(), 2u);
             EXPECT_TRUE(uids.contains(uid));
             const int web = subtotalRow(other, QStringLiteral("Web"));
             ASSERT_GE(web, 0) << shown(other).toStdString();
             // s4 1:45 $105, the taxi $25, s1 twice 1:00 $90
             EXPECT_EQ(text(other->Cell(web, int(other->ColumnList->Duration)).trimmed()), "3:45");
             EXPECT_EQ(text(other->Cell(web, int(other->ColumnList->Money)).trimmed()), "$310.00");
         },
         {"Design: s2", "Web: s1", "Web: s1", "Web: s4 (done)", "Web: taxi", "design: s3"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        r.act();
        deliver();
        EXPECT_EQ(holdings(), r.expected);
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

}  // namespace
