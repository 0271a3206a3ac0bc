// The Edit commands of a session list on the rows the user selected: delete
// (asked, cancelled, with a subtotal row among the rows), cut and paste,
// copy and paste between lists of two projects whose names differ only in
// letter case, ticking a subtotal row, rounding on and off, the money of a
// group against its lines, and the rows as delimited text.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/session/Expense.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/QtPrinters.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>

namespace {

class CommandsOnTheSelectedRows : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        asked.clear();
        view().ShowZeroDurationSubtotals = false;
        rate = newCategory(QStringLiteral("Design work"), Currency::fromUnits(100));
        upper = newProject(QStringLiteral("Design"));
        lower = newProject(QStringLiteral("design"));
        one = sessionAt(upper, 2026, 3, 9, 9, 1200, QStringLiteral("one"), rate);
        two = sessionAt(upper, 2026, 3, 9, 10, 1200, QStringLiteral("two"), rate);
        three = sessionAt(upper, 2026, 3, 10, 9, 1200, QStringLiteral("three"), rate);
        other = sessionAt(lower, 2026, 3, 10, 11, 1800, QStringLiteral("other"), rate);
        list = showing({upper, lower});
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.title + QStringLiteral(" / ") + m.text;
            return answer;
        });
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        SessionListFixture::TearDown();
    }

    // A list set up as a window does, showing these projects by project
    // with the session lines.
    std::unique_ptr<SessionBox_o> showing(const std::vector<std::shared_ptr<Project>>& projects) {
        auto l = makeList(true);
        l->ShowAllProjects = false;
        l->myProjects = {nullptr};
        for (const auto& p : projects)
            l->myProjects.push_back(p);
        l->SubtotalList = {1};
        l->SubTotalShowDetails = true;
        l->UpdateSessions();
        return l;
    }
    // Selects exactly the rows named: a session's notes, or "=Name" for the
    // project subtotal row of that name (letter case kept).
    static void select(SessionBox_o& l, const QStringList& names) {
        const ColumnList& c = *l.ColumnList;
        for (int i = 0; i < l.ListCount(); ++i) {
            bool want = false;
            if (std::dynamic_pointer_cast<RowDataEmpty>(l.RowTag(i)))
                want = names.contains(QStringLiteral("-"));
            else if (std::dynamic_pointer_cast<RowSubtotal>(l.RowTag(i)))
                want = names.contains(QLatin1Char('=') + l.Cell(i, int(c.Project)).trimmed());
            else if (const auto s = l.GetSession(i))
                want = names.contains(s->Comment());
            l.SetRowSelected(i, want);
        }
    }
    // The notes of the store's visible, undeleted sessions of the project,
    // sorted.
    QStringList notesOf(const std::shared_ptr<Project>& p) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->myProject() == p)
                out << s->Comment();
        out.sort();
        return out;
    }

    std::shared_ptr<Category> rate;
    std::shared_ptr<Project> upper, lower;
    std::shared_ptr<Session> one, two, three, other;
    QStringList asked;
    bool answer = true;
};

// C1-C3: what is deleted, and what the question says, by the rows selected
// and the answer given.
TEST_F(CommandsOnTheSelectedRows, DeleteTakesTheSelectedSessionsOnlyAndOnlyWhenAskedOK) {
    struct Case {
        const char* id;
        QStringList rows;
        bool ok;
        const char* askedPrefix;
        QStringList leftInDesign;
        int64_t listSecondsAfter;
    };
    const Case cases[] = {
        {"C1 one session, OK", {"two"}, true, "Delete Session / Delete the selected session?",
         {"one", "three"}, 1200 * 2 + 1800},
        {"C2 one session, Cancel", {"two"}, false, "Delete Session / Delete the selected session?",
         {"one", "three", "two"}, 1200 * 3 + 1800},
        {"C3 a subtotal row and two of its sessions", {"=Design", "one", "three"}, true,
         "Delete Sessions / Delete 2 sessions? ", {"two"}, 1200 + 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        answer = c.ok;
        select(*list, c.rows);
        EXPECT_EQ(list->mEditDelete(true), c.ok);
        deliver();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(QString::fromUtf8(c.askedPrefix))) << asked[0].toStdString();
        EXPECT_EQ(notesOf(upper), c.leftInDesign);
        EXPECT_EQ(notesOf(lower), QStringList{QStringLiteral("other")});
        EXPECT_EQ(list->GetTotalTime(true, false), c.listSecondsAfter);
        EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list))), "");
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
}

// C4: a running session that is deleted stops first; no timer is left
// running on a session that is gone.
TEST_F(CommandsOnTheSelectedRows, DeletingARunningSessionStopsItsTimer) {
    two->StartTiming(false);
    deliver();
    ASSERT_TRUE(two->IsTiming());
    select(*list, {QStringLiteral("two")});
    EXPECT_TRUE(list->mEditDelete(false));
    deliver({two});
    EXPECT_FALSE(two->IsTiming());
    EXPECT_TRUE(two->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSession(two->GetUID()), nullptr);
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(s->IsTiming()) << s->Comment().toStdString();
    EXPECT_EQ(notesOf(upper), (QStringList{"one", "three"}));
}

// C5: cut and paste into the same one-project list gives back the sessions
// themselves, with their UIDs and times.
TEST_F(CommandsOnTheSelectedRows, CutThenPasteBringsBackTheSameSessions) {
    list = showing({upper});
    const QString uidOne = one->GetUID(), uidTwo = two->GetUID();
    select(*list, {QStringLiteral("one"), QStringLiteral("two")});
    ASSERT_TRUE(list->_EditCut_Action());
    deliver({one, two});
    EXPECT_EQ(notesOf(upper), QStringList{QStringLiteral("three")});
    list->RemoveSelections();
    EXPECT_TRUE(list->mEditPaste());
    deliver({one, two});
    EXPECT_EQ(notesOf(upper), (QStringList{"one", "three", "two"}));
    for (const QString& uid : {uidOne, uidTwo}) {
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_NE(s, nullptr) << uid.toStdString();
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(s->myProject(), upper);
        EXPECT_EQ(s->GetTimeDisplay(), 1200);
        EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << "a sync would delete it again on every copy";
    }
    EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list))), "");
}

// C6, C7: a paste lands in the receiving list's one project (found as that
// project, not by a name its twin shares), or, where the list shows two
// projects, in the copied session's own project.
TEST_F(CommandsOnTheSelectedRows, PasteLandsInTheProjectTheReceivingListShows) {
    struct Case {
        const char* id;
        bool targetShowsBoth;
        QStringList inDesign;
        QStringList inLowerDesign;
    };
    const Case cases[] = {
        {"C6 the list shows only the twin \"design\"", false, {"one", "three", "two"}, {"one", "other"}},
        {"C7 the list shows both", true, {"one", "one", "three", "two"}, {"other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        auto source = showing({upper});
        auto target = c.targetShowsBoth ? showing({upper, lower}) : showing({lower});
        select(*source, {QStringLiteral("one")});
        ASSERT_TRUE(source->mEditCopy());
        EXPECT_TRUE(target->mEditPaste());
        deliver();
        EXPECT_EQ(notesOf(upper), c.inDesign);
        EXPECT_EQ(notesOf(lower), c.inLowerDesign);
        int copies = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s != one && !s->Deleted() && s->Comment() == QLatin1String("one")) {
                ++copies;
                EXPECT_NE(s->GetUID(), one->GetUID());
                EXPECT_EQ(s->GetTimeDisplay(), 1200);
                EXPECT_EQ(s->TheCategory(), rate);
                EXPECT_TRUE(target->HaveSession(s));
            }
        EXPECT_EQ(copies, 1);
        EXPECT_EQ(one->myProject(), upper) << "the copied session stays where it was";
        source.reset();
        target.reset();
    }
}

// C9: ticking a selected subtotal row marks every session it counts, and
// nothing of the twin project.
TEST_F(CommandsOnTheSelectedRows, TickingASubtotalRowMarksEverySessionItCounts) {
    select(*list, {QStringLiteral("=Design")});
    list->SetTicked(true, true);
    deliver();
    for (const auto& s : {one, two, three})
        EXPECT_TRUE(s->GetTicked()) << s->Comment().toStdString();
    EXPECT_FALSE(other->GetTicked());
    EXPECT_EQ(list->GetTotalTime(false, false), 1800) << "all items but the done ones";
    EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list))), "");
}

// C10: rounding off, then on again, on the selected sessions; the list's
// totals follow.
TEST_F(CommandsOnTheSelectedRows, RoundingOffAndOnChangesTheSelectedSessionsAndTheTotals) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    for (const auto& s : {one, two, three}) {
        s->SetDoNotRound(false);
        s->Update(false, false, std::nullopt, true);
    }
    deliver();
    list->UpdateAllRows();
    ASSERT_EQ(one->GetTimeDisplay(), 1800);
    struct Step {
        const char* id;
        bool unrounded;
        int64_t selectedSeconds;
        int64_t listSeconds;
    };
    const Step steps[] = {
        {"C10 rounding removed", true, 2400, 2400 + 1800 + 1800},
        {"C10 rounding applied again", false, 3600, 3600 + 1800 + 1800},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        select(*list, {QStringLiteral("one"), QStringLiteral("two")});
        list->mEditReapplyRounding();
        deliver();
        select(*list, {QStringLiteral("one"), QStringLiteral("two")});
        EXPECT_EQ(one->DoNotRound(), s.unrounded);
        EXPECT_EQ(two->DoNotRound(), s.unrounded);
        EXPECT_FALSE(three->DoNotRound()) << "not selected";
        EXPECT_EQ(list->GetTotalTime(true, true), s.selectedSeconds);
        list->RemoveSelections();
        EXPECT_EQ(list->GetTotalTime(true, false), s.listSeconds);
    }
}

// C11: three 20-minute sessions at $100.00 an hour are $33.33 each; the
// group, the list and the selection of the group all say $99.99.
TEST_F(CommandsOnTheSelectedRows, TheMoneyOfAGroupIsTheSumOfItsLines) {
    const Currency expected = Currency::fromCents(9999);
    const Currency lowerAmount = Currency::fromCents(5000);
    EXPECT_EQ(one->GetMoney(true, true), Currency::fromCents(3333));
    EXPECT_EQ(list->GetTotalMoney(true, true, true, false), expected + lowerAmount);
    select(*list, {QStringLiteral("=Design")});
    EXPECT_EQ(list->GetSelectionTotalMoney(true, true, false), expected);
    EXPECT_EQ(list->GetSubTotal(list->RowOf(rowLabelled(QStringLiteral("Design")).get()), QStringLiteral("amount"),
                                QString(), -1)
                  .trimmed(),
              QStringLiteral("$99.99"));
}

// C13-C15: the selected rows as text: the notes as written, their double
// quotes doubled so that a reader of delimited text reads them back, the
// separator given, and the grand total of the lines.
TEST_F(CommandsOnTheSelectedRows, SelectedRowsAsTextKeepEveryFieldAndAddUp) {
    two->SetComment(QStringLiteral("say \"hi\"\r\n\tx & <b>, =1"));
    deliver();
    const QString who = me()->GetName();
    struct Case {
        const char* id;
        QStringList rows;
        bool total;
        QString expected;
    };
    const Case cases[] = {
        {"C13 C14 one row, notes with quotes, a line end, a tab and markup", {"say \"hi\"\r\n\tx & <b>, =1"}, false,
         QStringLiteral(",Design,%1,2026-03-09 10:00:00,2026-03-09 10:20:00,0:20,33.33,Design work,"
                        "\"say \"\"hi\"\"\r\n\tx & <b>, =1\"\n")
             .arg(who)},
        {"C15 two rows and the grand total", {"one", "three"}, true,
         QStringLiteral(",Design,%1,2026-03-10 09:00:00,2026-03-10 09:20:00,0:20,33.33,Design work,\"three\"\n"
                        ",Design,%1,2026-03-09 09:00:00,2026-03-09 09:20:00,0:20,33.33,Design work,\"one\"\n"
                        "Grand Total,,,,,0:40,66.66,,\n")
             .arg(who)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        select(*list, c.rows);
        EXPECT_EQ(list->GetSelectedAsText(false, c.total, false, 4, QStringLiteral(","), 0, true, false).toStdString(),
                  c.expected.toStdString());
    }
}

// C16: a session across midnight ends on the next day, in every zone.
TEST_F(CommandsOnTheSelectedRows, ASessionAcrossMidnightEndsOnTheNextDayInTheText) {
    const auto late = sessionAt(upper, 2026, 3, 28, 23, 3600, QStringLiteral("late"), rate);
    const auto newYear = sessionAt(upper, 2026, 12, 31, 23, 5400, QStringLiteral("new year"), rate);
    deliver();
    list->UpdateSessions();
    struct Case {
        const char* id;
        const char* notes;
        const char* expected;
    };
    const Case cases[] = {
        {"C16 the night before the spring change in Europe", "late",
         "\t2026-03-28 23:00:00\t2026-03-29 00:00:00\t1:00\t100.00\t"},
        {"C16 the year's turn", "new year", "\t2026-12-31 23:00:00\t2027-01-01 00:30:00\t1:30\t150.00\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        select(*list, {QString::fromUtf8(c.notes)});
        const QString text = list->GetSelectedAsText(false, false, false, 4, QString(), 0, true, false);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
    }
}

// C21, C22: the selection's totals are those of the sessions under every
// selected row, each counted once: a group and a day of another project, or
// groups with the blank line between them taken along (as a drag over the
// rows selects it).
TEST_F(CommandsOnTheSelectedRows, TheSelectionsTotalsCountEverySelectedGroup) {
    struct Case {
        const char* id;
        std::vector<int> kinds;
        bool blankLines;
        QStringList rows;  // "=Name" a group, "-" the blank lines, "@N" the row below group N
        int64_t seconds;
        int64_t cents;
    };
    const Case cases[] = {
        {"C21 a project and a day of the other project", {1, 4}, false, {"=Design", "@design"}, 3600 + 1800, 14999},
        {"C21 a project and the day inside it", {1, 4}, false, {"=Design", "@Design"}, 3600, 9999},
        {"C22 two groups and the blank line between them", {1}, true, {"=Design", "-", "=design"}, 5400, 14999},
        {"C22 a group and a session of the other group", {1}, true, {"=design", "one"}, 1800 + 1200, 5000 + 3333},
        {"C22 a group and a session inside it, counted once", {1}, true, {"=Design", "one"}, 3600, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = c.blankLines;
        list->BlankLinesFollowUserDividers = false;
        list->UpdateAllRows();
        const QStringList lines = listing(*list);
        if (c.blankLines)
            ASSERT_TRUE(lines.contains(QStringLiteral("-"))) << lines.join(QLatin1Char('\n')).toStdString();
        select(*list, c.rows);
        const ColumnList& col = *list->ColumnList;
        for (const QString& r : c.rows)
            if (r.startsWith(QLatin1Char('@')))
                for (int i = 0; i + 1 < list->ListCount(); ++i)
                    if (list->Cell(i, int(col.Project)).trimmed() == r.mid(1))
                        list->SetRowSelected(i + 1, true);
        EXPECT_EQ(list->GetTotalTime(true, true), c.seconds) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(list->GetSelectionTotalMoney(true, true, false), Currency::fromCents(c.cents));
        list->RemoveSelections();
    }
}

// C23: a running session's line shows its time unrounded; the grand total
// under the lines adds what the lines show.
TEST_F(CommandsOnTheSelectedRows, TheGrandTotalOfTheTextAddsTheLinesAbove) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    for (const auto& s : {one, two}) {
        s->SetDoNotRound(false);
        s->Update(false, false, std::nullopt, true);
    }
    two->StartTiming(false);
    clock->advanceMSecs(7 * 60 * 1000);
    deliver();
    list->UpdateAllRows();
    select(*list, {QStringLiteral("one"), QStringLiteral("two")});
    const QStringList lines =
        list->GetSelectedAsText(false, true, false, 4, QStringLiteral(","), 0, true, false).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0].section(QLatin1Char(','), 5, 5), QStringLiteral("0:27")) << lines[0].toStdString();
    EXPECT_EQ(lines[1].section(QLatin1Char(','), 5, 5), QStringLiteral("0:30")) << lines[1].toStdString();
    EXPECT_EQ(lines[2].section(QLatin1Char(','), 5, 6), QStringLiteral("0:57,95.00")) << lines[2].toStdString();
}

// C24: a row dropped on a list of the twin "design" moves the session there,
// with its UID, and nothing of "Design" else.
TEST_F(CommandsOnTheSelectedRows, ADropMovesTheSessionIntoTheListsOwnProject) {
    auto source = showing({upper});
    auto target = showing({lower});
    const QString uid = one->GetUID();
    select(*source, {QStringLiteral("one")});
    QDrag drag(source.get());
    ASSERT_TRUE(source->Event_DragRow(&drag, 0));
    target->Event_DropObject(drag.mimeData(), Qt::MoveAction, source.get());
    deliver();
    EXPECT_EQ(one->myProject(), lower);
    EXPECT_EQ(one->GetUID(), uid);
    EXPECT_FALSE(one->Deleted());
    EXPECT_EQ(notesOf(upper), (QStringList{"three", "two"}));
    EXPECT_EQ(notesOf(lower), (QStringList{"one", "other"}));
    EXPECT_TRUE(target->HaveSession(one));
    EXPECT_FALSE(source->HaveSession(one));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
}

// C25: a selected session deleted elsewhere (a sync, another window) before
// its deletion reached the list: the list's commands leave it deleted and
// touch nothing else.
TEST_F(CommandsOnTheSelectedRows, CommandsOnARowWhoseSessionWasDeletedMeanwhile) {
    struct Case {
        const char* id;
        std::function<void(SessionBox_o&)> command;
    };
    const Case cases[] = {
        {"C25 delete", [](SessionBox_o& l) { l.mEditDelete(false); }},
        {"C25 mark done", [](SessionBox_o& l) { l.SetTicked(true, true); }},
        {"C25 rounding", [](SessionBox_o& l) { l.mEditReapplyRounding(); }},
        {"C25 duplicate", [](SessionBox_o& l) { l.mDuplicateSession(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        select(*list, {QStringLiteral("two"), QStringLiteral("three")});
        const QString uid = two->GetUID();
        const bool doNotRound = two->DoNotRound();
        two->Delete(false, nullptr, true, false);
        c.command(*list);
        deliver({two});
        EXPECT_TRUE(two->Deleted());
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
        EXPECT_TRUE(app->DeletedItems->HaveUID(uid));
        EXPECT_FALSE(two->GetTicked());
        EXPECT_EQ(two->DoNotRound(), doNotRound);
        EXPECT_FALSE(list->HaveSession(two));
        EXPECT_FALSE(notesOf(upper).contains(QStringLiteral("two"))) << notesOf(upper).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(notesOf(lower), QStringList{QStringLiteral("other")});
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
}

// C26, C27: the export's grand total is there whenever it is asked for,
// also when the last notes or the last group's name say "Grand Total", and a
// list of every project heads its text as one of several projects.
TEST_F(CommandsOnTheSelectedRows, TheGrandTotalAndTheHeaderAreAlwaysWritten) {
    struct Case {
        const char* id;
        const char* lastNotes;
        const char* projectName;
        bool allProjects;
    };
    const Case cases[] = {
        {"C26 the last notes end in the words", "the grand total", "Design", false},
        {"C26 the last group is named so", "one", "GRAND TOTAL", false},
        {"C27 every project shown", "one", "Design", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        one->SetComment(QString::fromUtf8(c.lastNotes));
        lower->SetName(QString::fromUtf8(c.projectName));
        deliver();
        if (c.allProjects)
            list->AddAllProjects();
        list->UpdateSessions();
        list->mSelectAll();
        const QString text = list->GetSelectedAsText(true, true, false, 4, QStringLiteral(","), 0, true, false);
        QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3) << text.toStdString();
        EXPECT_EQ(lines.takeLast(), QString()) << "the text ends with a line end";
        EXPECT_EQ(lines.last(), QStringLiteral("Grand Total,,,,,1:30,149.99,,")) << text.toStdString();
        if (c.allProjects)
            EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Multiple Projects: "))) << text.toStdString();
    }
}

// C28: a running session cut and pasted back comes back stopped, with the
// time it had run.
TEST_F(CommandsOnTheSelectedRows, ARunningSessionCutAndPastedBackKeepsItsTime) {
    list = showing({upper});
    two->StartTiming(false);
    clock->advanceMSecs(7 * 60 * 1000);
    deliver();
    select(*list, {QStringLiteral("two")});
    ASSERT_TRUE(list->_EditCut_Action());
    deliver({two});
    EXPECT_FALSE(two->IsTiming());
    list->RemoveSelections();
    EXPECT_TRUE(list->mEditPaste());
    deliver({two});
    const auto back = app->SessionKeeper->GetSession(two->GetUID());
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Deleted());
    EXPECT_FALSE(back->IsTiming());
    EXPECT_EQ(back->GetTimeDisplay(), 27 * 60);
    EXPECT_TRUE(list->HaveSession(back));
    EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list))), "");
}

// C29: a new session from a list goes to the project meant: the default
// project when the list shows it (not its twin), else the list's first.
TEST_F(CommandsOnTheSelectedRows, ANewSessionGoesToTheProjectMeant) {
    struct Case {
        const char* id;
        bool defaultIsLower;
        bool listShowsLower;
        bool lowerFirst;
        bool expectLower;
    };
    const Case cases[] = {
        {"C29 the default \"design\" shown second", true, true, false, true},
        {"C29 the default \"Design\" shown second", false, true, true, false},
        {"C29 the default not shown: the list's first", true, false, false, false},
    };
    deliver();  // the stores' posts of the projects made above
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->Prefs->SetDefaultProject(c.defaultIsLower ? lower : upper);
        if (!c.listShowsLower)
            list = showing({upper});
        else
            list = c.lowerFirst ? showing({lower, upper}) : showing({upper, lower});
        const auto made = list->CreateNewSession(nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        std::vector<std::shared_ptr<Session>> selectedAtOnce;
        list->GetSelectedSessions(selectedAtOnce);
        EXPECT_EQ(selectedAtOnce, std::vector<std::shared_ptr<Session>>{made}) << "before the bus delivers";
        deliver();
        EXPECT_EQ(made->myProject(), c.expectLower ? lower : upper);
        EXPECT_EQ(made->GetTimeDisplay(), 0);
        EXPECT_TRUE(list->HaveSession(made));
        std::vector<std::shared_ptr<Session>> selected;
        list->GetSelectedSessions(selected);
        EXPECT_EQ(selected, std::vector<std::shared_ptr<Session>>{made});
    }
}

// C30: a session put between two rows fills the gap between them, across
// midnight and the year's turn, in the one project the list shows or else
// in "No Project".
TEST_F(CommandsOnTheSelectedRows, ASessionBetweenTwoRowsFillsTheirGap) {
    const auto late = sessionAt(upper, 2026, 12, 31, 23, 3600, QStringLiteral("late"), rate);
    const auto early = sessionAt(upper, 2027, 1, 1, 0, 3600, QStringLiteral("early"), rate);
    early->SetDate(wallClockDate(QDate(2027, 1, 1), QTime(0, 30)));
    deliver();
    struct Case {
        const char* id;
        bool oneProject;
        bool lowerFirst;
    };
    const Case cases[] = {
        {"C30 a list of one project", true, false},
        {"C30 a list of two, the rows given the other way round", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        list = c.oneProject ? showing({upper}) : showing({upper, lower});
        const auto visible = [this] {
            int n = 0;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                n += !s->Invisible() && !s->Deleted();
            return n;
        };
        const int before = visible();
        if (c.lowerFirst)
            list->AddSessionBetween(early, late);
        else
            list->AddSessionBetween(late, early);
        deliver();
        std::shared_ptr<Session> made;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment().isEmpty() && !s->Deleted())
                made = s;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(visible(), before + 1);
        EXPECT_EQ(made->TheDate().UnixSeconds(), wallClockDate(QDate(2027, 1, 1), QTime(0, 0)).UnixSeconds());
        EXPECT_EQ(made->GetTimeDisplay(), 1800);
        EXPECT_EQ(made->myProject(), c.oneProject ? upper : app->ProjectKeeper->GetNoProject());
        made->Delete(false, nullptr, false, false);
        deliver({made});
    }
}

// C31: sessions copied, then one of them deleted (here or by a sync) before
// the paste: the paste brings the deleted one back as it was, with its UID,
// off the list of deletions a sync would send again, and copies the other.
TEST_F(CommandsOnTheSelectedRows, APasteOfCopiedSessionsDeletedSinceBringsThemBack) {
    list = showing({upper});
    const QString uid = two->GetUID();
    select(*list, {QStringLiteral("two"), QStringLiteral("three")});
    ASSERT_TRUE(list->mEditCopy());
    two->Delete(false, nullptr, true, false);
    deliver({two});
    ASSERT_TRUE(app->DeletedItems->HaveUID(uid));
    list->RemoveSelections();
    EXPECT_TRUE(list->mEditPaste());
    deliver({two});
    EXPECT_FALSE(two->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), two);
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
    EXPECT_EQ(two->myProject(), upper);
    EXPECT_EQ(two->GetTimeDisplay(), 1200);
    EXPECT_EQ(notesOf(upper), (QStringList{"one", "three", "three", "two"}));
    EXPECT_TRUE(list->HaveSession(two));
    EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*freshBuildOf(*list))), "");
}

// C32: an expense copied into the twin project is an expense of the same
// amount there, and the list's money counts it once.
TEST_F(CommandsOnTheSelectedRows, ACopiedExpenseKeepsItsAmount) {
    const auto taxi = upper->AddExpense(wallClockDate(QDate(2026, 3, 9), QTime(12, 0)), 0, QStringLiteral("taxi"),
                                        nullptr, Currency::fromCents(1234), Currency(), QString(), true, false, nullptr,
                                        false, QString(), true);
    ASSERT_NE(taxi, nullptr);
    deliver();
    auto source = showing({upper});
    auto target = showing({lower});
    select(*source, {QStringLiteral("taxi")});
    ASSERT_TRUE(source->mEditCopy());
    EXPECT_TRUE(target->mEditPaste());
    deliver();
    std::shared_ptr<Session> copy;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s != taxi && !s->Deleted() && s->Comment() == QLatin1String("taxi"))
            copy = s;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Expense>(copy), nullptr);
    EXPECT_EQ(copy->myProject(), lower);
    EXPECT_EQ(copy->GetMoney(true, true), Currency::fromCents(1234));
    EXPECT_EQ(copy->GetTimeDisplay(), 0);
    EXPECT_EQ(target->GetTotalMoney(true, true, true, false), Currency::fromCents(5000 + 1234));
    EXPECT_EQ(target->GetTotalMoney(true, true, false, false), Currency::fromCents(5000));
}

// C35: a project whose owner lets this member see no money: its rows show
// no amounts, and neither do the rows' text, the grand total or the list's
// money totals.
TEST_F(CommandsOnTheSelectedRows, AmountsTheMemberMayNotSeeStayOutOfTheTextAndTotals) {
    upper->AllowedToSeeMoney = false;
    list->UpdateSessions();
    const ColumnList& col = *list->ColumnList;
    for (int i = 0; i < list->ListCount(); ++i)
        if (const auto s = list->GetSession(i); s && s->myProject() == upper)
            EXPECT_EQ(list->Cell(i, int(col.Money)).trimmed(), QString()) << s->Comment().toStdString();
    select(*list, {QStringLiteral("=Design"), QStringLiteral("one"), QStringLiteral("two")});
    const QString text = list->GetSelectedAsText(false, true, true, 4, QStringLiteral(","), 0, true, false);
    EXPECT_FALSE(text.contains(QStringLiteral("33.33"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("99.99"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("66.66"))) << text.toStdString();
    EXPECT_EQ(list->GetSelectionTotalMoney(true, true, false), Currency()) << listing(*list).join(QLatin1Char('\n')).toStdString();
    list->RemoveSelections();
    EXPECT_EQ(list->GetTotalMoney(true, true, true, false), Currency::fromCents(5000));
}

// C36, C38: a session of 50 minutes starting at each edge of the zone's clock
// (both passes of the repeated hour, after the skipped one, midnight, the
// year's turn, 29 February) writes its start and end as the wall clock reads
// them then, its duration 0:50, and a header of that day.
TEST_F(CommandsOnTheSelectedRows, SessionsAtTheClocksEdgesWriteTheirWallClockTimes) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty());
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const QString at = QString::fromUtf8(edge.at);
        const QDateTime start = localTextDateTime(at);
        const auto s = upper->AddSession(localDate(at), 3000, QStringLiteral("edge"), rate, Currency(), Currency(),
                                         QString(), true, false, nullptr, false, QString(), true, false);
        deliver();
        list->UpdateSessions();
        select(*list, {QStringLiteral("edge")});
        const QString text = list->GetSelectedAsText(false, false, false, 4, QStringLiteral(","), 0, true, false);
        const QString end = start.addSecs(3000).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(text.section(QLatin1Char(','), 3, 5), at.left(19) + QLatin1Char(',') + end + QStringLiteral(",0:50"))
            << text.toStdString();
        // C38: the header names the day of the exported session as the
        // wall clock reads it.
        const QDate day = QDate::fromString(at.left(10), Qt::ISODate);
        const QString header =
            list->GetSelectedAsText(true, false, false, 4, QStringLiteral(","), 0, true, false).section(QLatin1Char('\n'), 0, 0);
        const QString shortDay = QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year() % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(header, QStringLiteral("Design: %1 to %1").arg(shortDay));
        s->Delete(false, nullptr, false, false);
        deliver({s});
    }
}

// C37: Duplicate or Cut of a selection of subtotal rows only, after an
// earlier Copy of a session: the earlier copy is not pasted again, nothing is
// deleted.
TEST_F(CommandsOnTheSelectedRows, DuplicateOfSubtotalRowsOnlyPastesNoEarlierCopy) {
    struct Case {
        const char* id;
        std::function<void(SessionBox_o&)> command;
    };
    const Case cases[] = {
        {"C37 duplicate", [](SessionBox_o& l) { l.mDuplicateSession(); }},
        {"C37 cut", [](SessionBox_o& l) { l._EditCut_Action(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        list = showing({upper, lower});
        select(*list, {QStringLiteral("one")});
        ASSERT_TRUE(list->mEditCopy());
        select(*list, {QStringLiteral("=design")});
        c.command(*list);
        deliver();
        EXPECT_EQ(notesOf(upper), (QStringList{"one", "three", "two"}));
        EXPECT_EQ(notesOf(lower), QStringList{QStringLiteral("other")});
        EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("design")))
            << QApplication::clipboard()->text().toStdString();
    }
}

}  // namespace
