// A second main window's list narrowed to one project, Web, whose project is
// merged into another, deleted or archived while the list still shows it;
// then Paste, a drop or New Session on that list. Whatever lands goes into
// a project that lives on (the merge's survivor), nothing lands in a
// project that is gone, a cut session is never lost, and the data file at
// the next open holds what the run held.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/LiveRecord.h"
#include "model/stores/cSessionKeeper.h"

#include <QDrag>
#include <QMimeData>

#include <map>

namespace {

class CommandsOnAListWhoseProjectWent : public HandWorkedList {
protected:
    // "project: notes" of every live item, sorted; an item in a project that
    // is gone is marked.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (!s || s->Deleted() || s->Invisible())
                continue;
            const auto p = s->myProject();
            QString line = (p ? p->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") + s->Comment();
            if (!p || !LiveRecord::IsLive(p) || p->Deleted())
                line += QStringLiteral(" (project gone)");
            out << line;
        }
        out.sort();
        return out;
    }
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    void dropOnto(SessionBox_o* from, const std::shared_ptr<Session>& s, SessionBox_o* onto,
                  const std::function<void()>& meanwhile) {
        ASSERT_TRUE(selectSessions(from, {s}));
        QDrag drag(from);
        ASSERT_TRUE(from->Event_DragRow(&drag, rowOf(from, s)));
        meanwhile();
        deliver();
        onto->Event_DropObject(drag.mimeData(), Qt::MoveAction, from);
        deliver();
    }
};

// F4, F5, G5, N3 and the archived row: see the file's head. The hand-worked
// file: Design s1 s2, design s3, Web s4 and the taxi.
TEST_F(CommandsOnAListWhoseProjectWent, WhatLandsGoesWhereAProjectLivesOn) {
    struct Row {
        const char* id;
        // Acts with the main window's list of every project and the other
        // window's list of Web.
        std::function<void(SessionBox_o* other)> act;
        QStringList expected;  // holdings() afterwards and after the next open
        // The notes of the other list's session rows afterwards: a list whose
        // one project is deleted shows every project, one whose project is
        // merged away shows the survivor.
        QStringList otherShows;
        bool told;  // a beep says the command brought nothing in
    };
    const auto mergeWebIntoDesign = [&] {
        app->ProjectKeeper->MergeProjects(named(QStringLiteral("design")), named(QStringLiteral("Web")));
    };
    const auto deleteWeb = [&] {
        ASSERT_TRUE(app->ProjectKeeper->Delete(named(QStringLiteral("Web"))));
    };
    const Row rows[] = {
        {"F4 s1 copied, Web merged into design, Paste on Web's list",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             mergeWebIntoDesign();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s1", "Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"},
         {"s1", "s3", "s4", "taxi"}, false},
        {"F4 s1 cut, Web merged into design, Paste on Web's list",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             mergeWebIntoDesign();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, {"s1", "s3", "s4", "taxi"}, false},
        {"G5 s1 dragged, Web merged into design before the drop on Web's list",
         [&](SessionBox_o* other) {
             dropOnto(list, noted(QStringLiteral("s1")), other, [&] { mergeWebIntoDesign(); });
         },
         {"Design: s2", "design: s1", "design: s3", "design: s4", "design: taxi"}, {"s1", "s3", "s4", "taxi"}, false},
        {"N3 Web merged into design, New Session on Web's list",
         [&](SessionBox_o* other) {
             mergeWebIntoDesign();
             deliver();
             other->CreateNewSession(nullptr, nullptr);
         },
         {"Design: s1", "Design: s2", "design: ", "design: s3", "design: s4", "design: taxi"},
         {"", "s3", "s4", "taxi"}, false},
        {"F5 s1 copied, Web deleted, Paste on what was Web's list: a copy in Design",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             deleteWeb();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s1", "Design: s1", "Design: s2", "design: s3"}, {"s1", "s1", "s2", "s3"}, false},
        {"F5 s1 cut, Web deleted, Paste on what was Web's list: s1 back in Design",
         [&](SessionBox_o* other) {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCut"));
             deliver();
             deleteWeb();
             deliver();
             ASSERT_TRUE(choose("EditPaste", other));
         },
         {"Design: s1", "Design: s2", "design: s3"}, {"s1", "s2", "s3"}, false},
        {"G5 s1 dragged, Web deleted before the drop on Web's list",
         [&](SessionBox_o* other) {
             dropOnto(list, noted(QStringLiteral("s1")), other, [&] { deleteWeb(); });
         },
         {"Design: s1", "Design: s2", "design: s3"}, {"s1", "s2", "s3"}, true},
        {"N3 Web deleted, New Session on what was Web's list: in Design, shown",
         [&](SessionBox_o* other) {
             deleteWeb();
             deliver();
             other->CreateNewSession(nullptr, nullptr);
         },
         {"Design: ", "Design: s1", "Design: s2", "design: s3"}, {"", "s1", "s2", "s3"}, false},
        {"Web archived, s1 dropped on Web's list",
         [&](SessionBox_o* other) {
             dropOnto(list, noted(QStringLiteral("s1")), other,
                        [&] { named(QStringLiteral("Web"))->SetArchived(true); });
         },
         {"Design: s2", "Web: s1", "Web: s4", "Web: taxi", "design: s3"}, {"s1", "s4", "taxi"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        SessionBox_o* other = openAnotherWindow();
        showOnly(other->TheUIState.data(), {named(QStringLiteral("Web"))});
        ASSERT_GE(subtotalRow(other, QStringLiteral("Web")), 0) << shown(other).toStdString();
        const QString s1 = noted(QStringLiteral("s1"))->GetUID();
        const int beeps = dialogs.beeps;
        r.act(other);
        deliver();
        EXPECT_EQ(holdings(), r.expected);
        QStringList otherShows;
        for (int row = 0; row < other->ListCount(); ++row)
            if (const auto s = other->GetSession(row))
                otherShows << s->Comment();
        otherShows.sort();
        EXPECT_EQ(otherShows, r.otherShows) << shown(other).toStdString();
        if (r.told)
            EXPECT_GT(dialogs.beeps, beeps) << "nothing came in, and the user is told";
        if (r.expected.contains(QStringLiteral("design: s1")) && !std::string(r.id).starts_with("F4 s1 copied"))
            EXPECT_EQ(noted(QStringLiteral("s1"))->GetUID(), s1) << "the session itself, not a copy";
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

}  // namespace
