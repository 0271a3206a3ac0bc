// Where the session list's commands put sessions and what they act on, in
// the real program on the hand-worked file: Duplicate, Paste and New Session
// into the project meant (the twin named alike but for letter case is
// another), Select All and Duplicate, Mark Done and Delete on a selection
// that changed in another window meanwhile, Cut and Paste, and drops.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "ui/main/DisplayTotalV2.h"

#include <QDrag>
#include <QMimeData>

#include <set>

namespace {

class SessionListCommandsByHand : public HandWorkedList {
protected:
    std::set<QString> liveUIDs() const {
        std::set<QString> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out.insert(s->GetUID());
        return out;
    }
    // The one live session whose UID is not among those; none when there
    // is no such session or more than one.
    std::shared_ptr<Session> madeSince(const std::set<QString>& before) const {
        std::shared_ptr<Session> made;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && !before.contains(s->GetUID())) {
                if (made)
                    return nullptr;
                made = s;
            }
        return made;
    }
    QStringList doneNotes() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->GetTicked())
                out << s->Comment();
        out.sort();
        return out;
    }
    // The notes of the list's session rows, sorted, a done one marked "(done)".
    static QStringList sessionRows(SessionBox_o* box) {
        QStringList out;
        for (int row = 0; row < box->ListCount(); ++row)
            if (auto s = box->GetSession(row))
                out << s->Comment() + (s->GetTicked() ? QStringLiteral(" (done)") : QString());
        out.sort();
        return out;
    }
    // What a real drag of the rows carries, dropped on the list.
    static void dragAndDrop(SessionBox_o* from, std::initializer_list<std::shared_ptr<Session>> sessions,
                            SessionBox_o* onto, const std::function<void()>& meanwhile = {}) {
        ASSERT_TRUE(selectSessions(from, sessions));
        QDrag drag(from);
        ASSERT_TRUE(from->Event_DragRow(&drag, rowOf(from, *sessions.begin())));
        if (meanwhile)
            meanwhile();
        onto->Event_DropObject(drag.mimeData(), Qt::MoveAction, from);
        deliver();
    }
};

// T18-09, T18-10, T18-13: a copy or a new session goes into the project
// meant, which its twin named "Design" never stands in for. The steps add up.
TEST_F(SessionListCommandsByHand, CopiesAndNewSessionsLandInTheProjectMeant) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    app->Prefs->SetDefaultProject(named(QStringLiteral("Design")));
    struct Row {
        const char* name;
        std::function<void()> act;
        const char* notes;
        int64_t seconds;  // unrounded
        Date start;
        const char* category;
        QStringList design, lowercase;  // the notes of "Design" and of "design" afterwards
    };
    const Date nine = Date::fromLocalFields(2026, 3, 10, 9, 0);
    const Date eleven = Date::fromLocalFields(2026, 3, 10, 11, 0);
    const Row rows[] = {
        {"Duplicate of s3 in the list of every project",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s3"))}));
             ASSERT_TRUE(choose("EditDuplicateSession"));
         },
         "s3", 7 * 60, eleven, "Drafting", {"s1", "s2"}, {"s3", "s3"}},
        {"s1 copied, pasted into a list of design only",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             showOnly(ui, {named(QStringLiteral("design"))});
             ASSERT_TRUE(choose("EditPaste"));
         },
         "s1", 50 * 60, nine, "Drafting", {"s1", "s2"}, {"s1", "s3", "s3"}},
        {"New Session in a list of design only, Design the default project",
         [&] {
             showOnly(ui, {named(QStringLiteral("design"))});
             ASSERT_TRUE(list->CreateNewSession(nullptr, nullptr));
         },
         "", 0, Date::now(), "", {"s1", "s2"}, {"", "s1", "s3", "s3"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        showByProject(ui);
        deliver();
        const auto before = liveUIDs();
        r.act();
        deliver();
        const auto made = madeSince(before);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->myProject(), named(QStringLiteral("design")));
        EXPECT_EQ(text(made->Comment()), r.notes);
        EXPECT_EQ(made->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(made->TheDate(), r.start);
        if (*r.category)
            EXPECT_EQ(text(made->TheCategory()->Name()), r.category);
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.design);
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), r.lowercase);
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList({"s1", "s2"}));
    EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList({"", "s1", "s3", "s3"}));
}

// T18-11: Select All and Duplicate copies every item once, the done one
// done and the expense an expense.
TEST_F(SessionListCommandsByHand, SelectAllAndDuplicateDoublesEveryFigure) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    ASSERT_TRUE(choose("EditSelectAll"));
    ASSERT_TRUE(choose("EditDuplicateSession"));
    deliver();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as duplicated" : "after a save and reopen");
        EXPECT_EQ(liveUIDs().size(), 10u);
        EXPECT_EQ(doneNotes(), QStringList({"s4", "s4"}));
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList({"s4", "s4", "taxi", "taxi"}));
        int expenses = 0;
        for (const auto& s : named(QStringLiteral("Web"))->GetAllSessions())
            if (s && !s->Invisible() && s->IsExpense()) {
                ++expenses;
                EXPECT_EQ(cents(s->GetMoney(true, true)), 2500);
            }
        EXPECT_EQ(expenses, 2);
        list->clearSelection();
        EXPECT_EQ(list->GetTotalTime(true, false), 25200) << "7:00";
        EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), 54500);
        EXPECT_EQ(list->GetTotalTime(false, false), 12600) << "3:30 without the done ones";
        const int web = subtotalRow(list, QStringLiteral("Web"));
        ASSERT_GE(web, 0) << shown(list).toStdString();
        EXPECT_EQ(text(list->Cell(web, int(list->ColumnList->Duration)).trimmed()), "3:30");
        EXPECT_EQ(text(list->Cell(web, int(list->ColumnList->Money)).trimmed()), "$260.00");
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

// T18-16, T18-20, T18-21, T18-24: Mark Done and Delete act on the sessions
// the user selected, also when another window deleted or refiled one of them
// since, and every other window shows what they did.
TEST_F(SessionListCommandsByHand, MarkDoneAndDeleteActOnTheSelectedSessions) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    SessionBox_o* other = openAnotherWindow();
    struct Row {
        const char* name;
        std::function<void()> act;
        QStringList done;
        QStringList live;  // every live item's notes, sorted
    };
    const Row rows[] = {
        {"Design's row of a list of Design only, Mark Done",
         [&] {
             showOnly(ui, {named(QStringLiteral("Design"))});
             const int row = subtotalRow(list, QStringLiteral("Design"));
             ASSERT_GE(row, 0) << shown(list).toStdString();
             selectRows(list, {row});
             ASSERT_TRUE(choose("EditTickSelected"));
         },
         {"s1", "s2", "s4"}, {"s1", "s2", "s3", "s4", "taxi"}},
        {"s1 and s3 selected, s3 moved to Web elsewhere, Mark Done undone",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s3"))}));
             noted(QStringLiteral("s3"))->SetProject(named(QStringLiteral("Web")), false);
             deliver();
             ASSERT_TRUE(choose("EditTickSelected"));
             deliver();
             // s1 was done: the command now takes the mark off both.
         },
         {"s2", "s4"}, {"s1", "s2", "s3", "s4", "taxi"}},
        {"s1 and s2 selected, s2 deleted elsewhere, Delete",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s2"))}));
             noted(QStringLiteral("s2"))->Delete(false, nullptr, false, false);
             deliver();
             told.clear();
             ASSERT_TRUE(list->mEditDelete(true));
             deliver();
         },
         {"s4"}, {"s3", "s4", "taxi"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        showByProject(ui);
        deliver();
        r.act();
        deliver();
        EXPECT_EQ(doneNotes(), r.done);
        QStringList live;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                live << s->Comment();
        live.sort();
        EXPECT_EQ(live, r.live);
        showByProject(ui);
        deliver();
        EXPECT_EQ(sessionRows(other), sessionRows(list)) << "the other window";
    }
    delete other->window();
    deliver();
    EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(doneNotes(), QStringList({"s4"}));
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList());
    EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList({"s3", "s4", "taxi"}));
}

// T18-23: Cut and Paste bring the session itself back, stopped where the
// cut stopped it.
TEST_F(SessionListCommandsByHand, CutAndPasteBringTheSessionItselfBack) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto running = named(QStringLiteral("Design"))
                       ->AddSession(Date::now(), 0, QStringLiteral("s5"), noted(QStringLiteral("s1"))->TheCategory(),
                                    Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                    false);
    ASSERT_TRUE(running);
    running->StartTiming(false);
    advance(25 * 60 + 40);
    ASSERT_TRUE(waitUntil([&] { return rowOf(list, running) >= 0; })) << shown(list).toStdString();
    const QString uid = running->GetUID();
    ASSERT_TRUE(selectSessions(list, {running, noted(QStringLiteral("s2"))}));
    ASSERT_TRUE(choose("EditCut"));
    deliver();
    EXPECT_TRUE(running->Deleted());
    advance(60);
    ASSERT_TRUE(choose("EditPaste"));
    deliver();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as pasted" : "after a save and reopen");
        auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->Deleted());
        EXPECT_FALSE(back->IsTiming());
        EXPECT_EQ(back->GetTimeUnrounded(), 25 * 60 + 40);
        EXPECT_EQ(back->myProject(), named(QStringLiteral("Design")));
        EXPECT_FALSE(app->SessionKeeper->GetDeletedSession(uid));
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList({"s1", "s2", "s5"}));
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

// T18-12, T18-22: a drop moves the sessions themselves into the one project
// of the list, brings back one deleted while the drag was held, and leaves
// everything as it was on a list of two projects.
TEST_F(SessionListCommandsByHand, ADropMovesTheSessionItself) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    SessionBox_o* other = openAnotherWindow();
    const QString s1 = noted(QStringLiteral("s1"))->GetUID();
    const QString s2 = noted(QStringLiteral("s2"))->GetUID();

    showOnly(other->TheUIState.data(), {named(QStringLiteral("Design")), named(QStringLiteral("Web"))});
    ASSERT_NO_FATAL_FAILURE(dragAndDrop(list, {noted(QStringLiteral("s1"))}, other));
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList({"s1", "s2"})) << "two projects: no move";

    showOnly(other->TheUIState.data(), {named(QStringLiteral("Web"))});
    ASSERT_NO_FATAL_FAILURE(dragAndDrop(list, {noted(QStringLiteral("s1"))}, other));
    ASSERT_NO_FATAL_FAILURE(dragAndDrop(list, {noted(QStringLiteral("s2"))}, other, [&] {
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s2"))}));
        ASSERT_TRUE(list->mEditDelete(false));
        deliver();
    }));
    const int web = subtotalRow(other, QStringLiteral("Web"));
    ASSERT_GE(web, 0) << shown(other).toStdString();
    // s4 1:45 $105, the taxi $25, s1 1:00 $90, s2 0:30 $30
    EXPECT_EQ(text(other->Cell(web, int(other->ColumnList->Duration)).trimmed()), "3:15");
    EXPECT_EQ(text(other->Cell(web, int(other->ColumnList->Money)).trimmed()), "$250.00");

    delete other->window();
    deliver();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as dropped" : "after a save and reopen");
        for (const QString& uid : {s1, s2}) {
            auto s = app->SessionKeeper->GetSession(uid);
            ASSERT_TRUE(s);
            EXPECT_FALSE(s->Deleted());
            EXPECT_EQ(s->myProject(), named(QStringLiteral("Web")));
            EXPECT_FALSE(app->SessionKeeper->GetDeletedSession(uid));
        }
        EXPECT_EQ(text(app->SessionKeeper->GetSession(s1)->TheCategory()->Name()), "Drafting");
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList());
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList({"s1", "s2", "s4", "taxi"}));
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

}  // namespace
