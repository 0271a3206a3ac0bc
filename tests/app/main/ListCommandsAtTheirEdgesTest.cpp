// The session list's commands and its search at their edges, in the real
// program on the hand-worked file: a search typed with marks, accents and
// characters beyond the BMP; Delete on a selection that mixes a subtotal row,
// a running timer and plain rows; a paste of session data naming a session
// that exists nowhere; Mark Done through a subtotal row of a summary that
// hides done work. What the file holds afterwards is checked after a reopen.
#include "tests/app/main/HandWorkedList.h"

#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "reports/ReportWin.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/Updater.h"

#include "tests/support/ReadBack.h"

#include <QApplication>
#include <QFile>
#include <QDrag>
#include <QJsonArray>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

class ListCommandsAtTheirEdges : public HandWorkedList {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return HandWorkedList::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr;
    }
    // The notes of the list's session rows, sorted.
    static QStringList rowNotes(SessionBox_o* box) {
        QStringList out;
        for (int row = 0; row < box->ListCount(); ++row)
            if (auto s = box->GetSession(row))
                out << s->Comment();
        out.sort();
        return out;
    }
    void search(const QString& text) {
        ViewData* view = ui->GetCurrentState()->ViewData();
        view->SetSearchText(text);
        view->SetSessionReloadNeeded(true);
        ui->Update(true);
        deliver();
    }
    std::shared_ptr<Session> addTo(const char* project, const QString& notes, int hour) {
        auto s = named(QString::fromLatin1(project))
                     ->AddSession(Date::fromLocalFields(2026, 3, 11, hour, 0), 30 * 60, notes, nullptr, Currency(),
                                  Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        if (s)
            s->SetDoNotRound(false);
        return s;
    }
};

// C24: the search finds what the user typed, as typed: marks are no pattern,
// letter case is ignored beyond ASCII too, and a client's name counts only
// for projects that have that client.
TEST_F(ListCommandsAtTheirEdges, TheSearchFindsWhatWasTyped) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    ASSERT_TRUE(addTo("Web", QStringLiteral("CAFÉ. meeting"), 9));
    ASSERT_TRUE(addTo("Web", QStringLiteral("fix a(b) [x]"), 10));
    ASSERT_TRUE(addTo("Web", QStringLiteral("party \U0001F389 time"), 11));
    ASSERT_TRUE(addTo("Web", QStringLiteral("ÅNGSTRÖM units"), 12));
    named(QStringLiteral("design"))->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Ölmann & Söhne")));
    deliver();
    const struct {
        const char* name;
        QString typed;
        QStringList shown;
    } rows[] = {
        {"accented, in the other case, with a dot", QStringLiteral("café."), {"CAFÉ. meeting"}},
        {"a dot is no wildcard", QStringLiteral("a.b"), {}},
        {"brackets and parentheses", QStringLiteral("a(b) [x"), {"fix a(b) [x]"}},
        {"a backslash", QStringLiteral("\\"), {}},
        {"a character beyond the BMP", QStringLiteral("\U0001F389"), {"party \U0001F389 time"}},
        {"Å and Ö in lower case", QStringLiteral("ångström"), {"ÅNGSTRÖM units"}},
        {"a client's name, lower case", QStringLiteral("ölmann & söhne"), {"s3"}},
        {"a category's name", QStringLiteral("REVIEW"), {"s2", "s4"}},
        {"a project's name: Design and design both", QStringLiteral("DESIGN"), {"s1", "s2", "s3"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        search(r.typed);
        EXPECT_EQ(rowNotes(list), r.shown) << shown(list).toStdString();
    }
}

// C1, C2, C3: Delete on the row of Design, s1 and a running s3 asks about
// the two sessions; Cancel keeps everything; OK deletes s1 and s3 (stopped
// first) and keeps s2, the other session of the selected subtotal row. The
// file opened again holds the same.
TEST_F(ListCommandsAtTheirEdges, DeleteTakesTheSelectedSessionsOnly) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    noted(QStringLiteral("s3"))->StartTiming(false);
    deliver();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        showByProject(ui);
        deliver();
        const int design = subtotalRow(list, QStringLiteral("Design"));
        const int s1 = rowOf(list, noted(QStringLiteral("s1")));
        const int s3 = rowOf(list, noted(QStringLiteral("s3")));
        ASSERT_TRUE(design >= 0 && s1 >= 0 && s3 >= 0) << shown(list).toStdString();
        selectRows(list, {design, s1, s3});
        told.clear();
        answerOK = ok;
        ASSERT_TRUE(choose("EditDelete"));
        deliver();
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], QStringLiteral("Delete 2 sessions? \n\nThis cannot be undone."));
        if (!ok) {
            EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList({"s1", "s2"}));
            EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList({"s3"}));
            EXPECT_TRUE(noted(QStringLiteral("s3"))->IsTiming());
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after the delete" : "after a reopen");
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList({"s2"}));
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList());
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            EXPECT_FALSE(s && !s->Deleted() && s->IsTiming()) << text(s->Comment());
        EXPECT_EQ(rowNotes(list), QStringList({"s2", "s4", "taxi"}));
        EXPECT_EQ(list->GetTotalTime(true, false), (30 + 105) * 60);
        EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), 3000 + 10500 + 2500);
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

// C11: session data naming s1, a session that exists nowhere, then s3:
// s1 is copied into the list's one project, s3 is not, nothing is deleted.
// Two spaces between two UIDs only make an empty item: both are copied.
TEST_F(ListCommandsAtTheirEdges, PasteOfDataNamingAMissingSessionStopsThere) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    const QString s1 = noted(QStringLiteral("s1"))->GetUID();
    const QString s3 = noted(QStringLiteral("s3"))->GetUID();
    const struct {
        const char* name;
        QString payload;
        QStringList web;
    } rows[] = {
        {"a missing UID in the middle", s1 + QStringLiteral(" NO-SUCH-UID ") + s3, {"s1", "s4", "taxi"}},
        {"two spaces between", s1 + QStringLiteral("  ") + s3, {"s1", "s1", "s3", "s4", "taxi"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        showOnly(ui, {named(QStringLiteral("Web"))});
        auto* data = new QMimeData;
        data->setData(SessionBox_o::SessionDataType(), r.payload.toUtf8());
        QApplication::clipboard()->setMimeData(data);
        ASSERT_TRUE(choose("EditPaste"));
        deliver();
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.web);
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList({"s1", "s2"}));
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList({"s3"}));
        EXPECT_EQ(rowNotes(list), r.web) << shown(list).toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList({"s1", "s1", "s3", "s4", "taxi"}));
    EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList({"s3"}));
}

// C12, C14: a summary by project that hides done work; Mark Done on the row
// of Design alone marks s1 and s2, nothing else. The rows and the totals
// then leave them out; the marks are in the file opened again.
TEST_F(ListCommandsAtTheirEdges, MarkDoneThroughASubtotalRowOfASummary) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    showByProject(ui, false);
    ViewData* view = ui->GetCurrentState()->ViewData();
    view->SetShowComplete(false);
    view->SetSessionReloadNeeded(true);
    ui->Update(true);
    deliver();
    ASSERT_EQ(text(shown(list)), "Design | 1:30 | $120.00\ndesign | 0:15 | $22.50\nWeb | 0:00 | $25.00")
        << text(shown(list));
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    selectRows(list, {design});
    EXPECT_EQ(text(caption("EditTickSelected")).find("Not"), std::string::npos);
    ASSERT_TRUE(choose("EditTickSelected"));
    deliver();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "marked" : "after a reopen");
        QStringList done;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->GetTicked())
                done << s->Comment();
        done.sort();
        EXPECT_EQ(done, QStringList({"s1", "s2", "s4"}));
        if (pass == 0) {
            EXPECT_EQ(text(shown(list)), "design | 0:15 | $22.50\nWeb | 0:00 | $25.00");
            EXPECT_EQ(list->GetTotalTime(false, false), 15 * 60);
            EXPECT_EQ(cents(list->GetTotalMoney(false, true, true, false)), 2250 + 2500);
            ASSERT_NO_FATAL_FAILURE(reopen());
        }
    }
}

// C9: s3, running, dragged from the main window's list onto a second
// window's list of Web alone: it moves with its UID, keeps running and counts
// in Web's row of both windows, and nothing else runs. The file opened again
// holds it in Web.
TEST_F(ListCommandsAtTheirEdges, ARunningTimerDroppedOnAnotherProjectKeepsRunningThere) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto s3 = noted(QStringLiteral("s3"));
    const QString uid = s3->GetUID();
    s3->StartTiming(false);
    clock->advanceMSecs(10 * 60 * 1000);
    deliver();
    SessionBox_o* other = openAnotherWindow();
    showOnly(other->TheUIState, {named(QStringLiteral("Web"))});
    showByProject(ui);
    deliver();
    ASSERT_TRUE(selectSessions(list, {s3}));
    {
        QDrag drag(list);
        ASSERT_TRUE(list->Event_DragRow(&drag, rowOf(list, s3)));
        other->Event_DropObject(drag.mimeData(), Qt::MoveAction, list);
    }
    deliver();
    EXPECT_EQ(s3->myProject(), named(QStringLiteral("Web")));
    EXPECT_EQ(s3->GetUID(), uid);
    EXPECT_TRUE(s3->IsTiming());
    int running = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s && !s->Deleted() && s->IsTiming())
            ++running;
    EXPECT_EQ(running, 1);
    EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList());
    EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList({"s3", "s4", "taxi"}));
    // 7 minutes before and 10 running, unrounded while it runs; Drafting $90/h.
    for (SessionBox_o* box : {list, other}) {
        SCOPED_TRACE(box == list ? "the main window" : "the second window");
        const int web = subtotalRow(box, QStringLiteral("Web"));
        ASSERT_GE(web, 0) << shown(box).toStdString();
        EXPECT_EQ(text(box->Cell(web, int(box->ColumnList->Duration)).trimmed()), "2:02") << shown(box).toStdString();
        EXPECT_GE(rowOf(box, s3), 0) << shown(box).toStdString();
    }
    EXPECT_EQ(subtotalRow(list, QStringLiteral("design")), -1) << shown(list).toStdString();
    s3->StopTiming(true, false);
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList({"s3", "s4", "taxi"}));
    EXPECT_EQ(noted(QStringLiteral("s3"))->GetUID(), uid);
    EXPECT_EQ(noted(QStringLiteral("s3"))->GetTimeUnrounded(), 17 * 60);
}

// C4: Cut of a running s3 stops it with the time it ran; Paste brings the
// same session back, stopped, with that time, and the file opened again
// holds it once.
TEST_F(ListCommandsAtTheirEdges, ARunningTimerCutAndPastedComesBackWithItsTime) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto s3 = noted(QStringLiteral("s3"));
    const QString uid = s3->GetUID();
    s3->StartTiming(false);
    clock->advanceMSecs(10 * 60 * 1000);
    deliver();
    showOnly(ui, {named(QStringLiteral("design"))});
    ASSERT_TRUE(selectSessions(list, {s3}));
    ASSERT_TRUE(choose("EditCut"));
    deliver();
    EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList());
    ASSERT_TRUE(choose("EditPaste"));
    deliver();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "pasted" : "after a reopen");
        int held = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->GetUID() == uid) {
                ++held;
                EXPECT_FALSE(s->IsTiming());
                EXPECT_EQ(s->GetTimeUnrounded(), 17 * 60);
                EXPECT_EQ(s->myProject(), named(QStringLiteral("design")));
            }
        EXPECT_EQ(held, 1);
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), QStringList({"s3"}));
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

// C20: notes as a phone or another program may have written them, copied
// from the list and pasted into a spreadsheet (Python's csv reads the
// clipboard's text): the notes come back whole in their own field, every
// line keeps its fields, and only a text a spreadsheet would run as a
// formula gains a leading apostrophe.
TEST_F(ListCommandsAtTheirEdges, CopiedNotesReadBackAsWritten) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    const struct {
        const char* name;
        QString notes;
        QString readBack;
    } rows[] = {
        {"double quotes", QStringLiteral("say \"hi\" twice"), QStringLiteral("say \"hi\" twice")},
        {"CR LF and a lone CR", QStringLiteral("one\r\ntwo\rthree"), QStringLiteral("one\r\ntwo\rthree")},
        {"a tab, U+2028 and a no-break space", QStringLiteral("a\tb\u2028c\u00A0d"),
         QStringLiteral("a\tb\u2028c\u00A0d")},
        {"beyond the BMP at both ends", QStringLiteral("\U0001F600 mid \U0001D11E"),
         QStringLiteral("\U0001F600 mid \U0001D11E")},
        {"markup and an ampersand", QStringLiteral("<b>bold</b> & co"), QStringLiteral("<b>bold</b> & co")},
        {"right-to-left", QStringLiteral("\u05E9\u05DC\u05D5\u05DD 12"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD 12")},
        {"a formula", QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("'=HYPERLINK(\"x\")")},
        {"20,000 characters", QString(20000, QLatin1Char('n')), QString(20000, QLatin1Char('n'))},
    };
    auto s1 = noted(QStringLiteral("s1"));
    const QString uid = s1->GetUID();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        s1->SetComment(r.notes);
        deliver();
        showByProject(ui);
        deliver();
        ASSERT_TRUE(selectSessions(list, {s1})) << shown(list).toStdString();
        ASSERT_TRUE(choose("EditCopy"));
        const QJsonArray lines = ReadBack::TabText(QApplication::clipboard()->mimeData()->text());
        ASSERT_EQ(lines.size(), 1);
        const QJsonArray fields = lines[0].toArray();
        ASSERT_EQ(fields.size(), 10);
        EXPECT_EQ(fields[1].toString(), QStringLiteral("Design"));
        EXPECT_EQ(fields[6].toString(), QStringLiteral("1:00"));
        EXPECT_EQ(fields[7].toString(), QStringLiteral("$90.00"));
        EXPECT_EQ(fields[8].toString(), QStringLiteral("Drafting"));
        EXPECT_EQ(fields[9].toString(), r.readBack);
        // The session itself is untouched by the copy.
        EXPECT_EQ(s1->Comment(), r.notes);
    }
}

// Kind 3 in the list itself: " late" typed at the end of s1's notes in its
// row's editor, still open when a command of the same list runs (a menu
// takes no focus, so the editor is never left). Whatever the command, s1
// keeps what was typed, also in the file opened again.
TEST_F(ListCommandsAtTheirEdges, NotesBeingTypedOutlastTheListsCommands) {
    struct Row {
        const char* name;
        std::function<void()> command;
        std::function<bool()> done;  // the command had its effect
    };
    const auto live = [&] {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s && !s->Deleted() && !s->Invisible();
        return n;
    };
    const Row rows[] = {
        {"Mark Done on s1", [&] { ASSERT_TRUE(choose("EditTickSelected")); },
         [&] { return noted(QStringLiteral("s1 late")) && noted(QStringLiteral("s1 late"))->GetTicked(); }},
        {"Remove Rounding on s1", [&] { choose("EditReapplyRounding"); },
         [&] { return noted(QStringLiteral("s1 late")) && noted(QStringLiteral("s1 late"))->DoNotRound(); }},
        {"Copy of s1, then Paste",
         [&] {
             ASSERT_TRUE(choose("EditCopy"));
             ASSERT_TRUE(choose("EditPaste"));
         },
         [&] { return live() == 6; }},
        {"Select All", [&] { ASSERT_TRUE(choose("EditSelectAll")); },
         [&] { return list->SelectedRowCount() == list->ListCount(); }},
        {"s2 deleted in a second window",
         [&] {
             SessionBox_o* other = openAnotherWindow();
             ASSERT_TRUE(selectSessions(other, {noted(QStringLiteral("s2"))}));
             ASSERT_TRUE(other->mEditDelete(false));
         },
         [&] { return !noted(QStringLiteral("s2")) && live() == 4; }},
        {"New Session in the list", [&] { ASSERT_TRUE(list->CreateNewSession(nullptr, nullptr)); },
         [&] { return live() == 6; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        const QString uid = s1->GetUID();
        ASSERT_TRUE(selectSessions(list, {s1}));
        deliver();
        ASSERT_TRUE(list->EditComments(rowOf(list, s1), -1));
        ASSERT_TRUE(list->CommentEditingTextArea);
        QPointer<QPlainTextEdit> typing = list->CommentEditingTextArea->taEdit();
        typing->moveCursor(QTextCursor::End);
        QTest::keyClicks(typing, QStringLiteral(" late"));
        ASSERT_EQ(typing->toPlainText(), QStringLiteral("s1 late"));
        r.command();
        deliver();
        if (typing && typing->isVisible())
            EXPECT_EQ(typing->toPlainText(), QStringLiteral("s1 late")) << "the editor still holds the typing";
        list->CloseCommentEditing();
        deliver();
        EXPECT_EQ(text(s1->Comment()), "s1 late");
        EXPECT_TRUE(r.done());
        ASSERT_NO_FATAL_FAILURE(reopen());
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(text(back->Comment()), "s1 late");
    }
}

// Kind 2: the main window's list shows the user's own sessions only (the
// preference that keeps others' hours out); at the first sign-in to the
// cloud the user's team member takes the account's UID. The list keeps
// showing the user's sessions: after a refresh of its sessions, after one of
// them changes, and in its totals.
TEST_F(ListCommandsAtTheirEdges, OwnSessionsStayListedWhenTheMembersUIDChanges) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    ASSERT_EQ(noted(QStringLiteral("s1"))->Employee(), me);
    ViewData* view = ui->GetCurrentState()->ViewData();
    view->SetShowAllEmployees(false);
    view->SetEmployees({me});
    view->SetSessionReloadNeeded(true);
    ui->Update(true);
    deliver();
    const QStringList all({"s1", "s2", "s3", "s4", "taxi"});
    ASSERT_EQ(rowNotes(list), all) << shown(list).toStdString();
    // A report window's list narrowed to the user by its team-member popup.
    auto* report = new ReportWin(false, false);
    report->show();
    deliver();
    auto* reportList = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    ASSERT_TRUE(reportList);
    auto onlyMe = std::make_shared<UpdaterEmployees>();
    onlyMe->SetData(me);
    reportList->UpdateByEmployees(onlyMe);
    deliver();
    const QStringList reported = rowNotes(reportList);
    ASSERT_FALSE(reported.isEmpty()) << shown(reportList).toStdString();
    const QString before = me->GetUID();
    app->EmployeeKeeper->ConvertLocalEmployeeToCloud(4242);
    deliver();
    ASSERT_NE(me->GetUID(), before);
    reportList->UpdateSessions();
    EXPECT_EQ(rowNotes(reportList), reported) << "the report window's list";
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList shown;
    } rows[] = {
        {"the list's sessions gathered again", [&] { list->UpdateSessions(); }, all},
        {"s1's notes changed", [&] { noted(QStringLiteral("s1"))->SetComment(QStringLiteral("s1 changed")); },
         {"s1 changed", "s2", "s3", "s4", "taxi"}},
        {"a new session of the user's", [&] { ASSERT_TRUE(addTo("Web", QStringLiteral("s5"), 9)); },
         {"s1 changed", "s2", "s3", "s4", "s5", "taxi"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.change();
        deliver();
        EXPECT_EQ(rowNotes(list), r.shown) << shown(list).toStdString();
    }
    // 3:30 of the hand-worked file and s5's half hour.
    EXPECT_EQ(list->GetTotalTime(true, false), 12600 + 1800);
}

// Kind 1 across files: s1, Dana Lee's (one of two team members of that
// name, each with other work in the file; its category one of two named
// "Drafting"), deleted by mistake and fetched back from a copy of the data file
// taken before: Copy there, Paste in the data file on Design's list or on
// the list of every project. The session comes back as Dana Lee's, the same Dana Lee, in its category at
// its rate, and the file opened again says the same.
TEST_F(ListCommandsAtTheirEdges, ASessionPastedFromABackupKeepsItsNamesakeMember) {
    const struct {
        const char* name;
        std::function<void()> show;
    } rows[] = {
        {"on Design's list", [&] { showOnly(ui, {named(QStringLiteral("Design"))}); }},
        // No project of the list to take it: it goes back to its own.
        {"on the list of every project", [&] {
             showByProject(ui);
             deliver();
         }},
    };
    for (const auto& where : rows) {
        SCOPED_TRACE(where.name);
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        auto danaOne = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        auto danaTwo = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(danaOne));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(danaTwo));
        ASSERT_TRUE(danaOne && danaTwo && danaOne != danaTwo);
        const QString twoUID = danaTwo->GetUID();
        ASSERT_NE(danaOne->GetUID(), twoUID);
        // A second "Drafting", at another rate, with work of its own (s3).
        auto otherDrafting = Category::make(QStringLiteral("Drafting"), Currency::fromUnits(70), 0x669933, QString());
        app->CatKeeper->AddNewCategory(otherDrafting, true);
        noted(QStringLiteral("s3"))->SetTheCategory(otherDrafting);
        // Each keeps work in the file besides s1: s2 is the other Dana's, s3 this one's.
        noted(QStringLiteral("s1"))->SetEmployee(danaTwo);
        noted(QStringLiteral("s2"))->SetEmployee(danaOne);
        noted(QStringLiteral("s3"))->SetEmployee(danaTwo);
        deliver();
        ASSERT_TRUE(File::SaveFile());
        const QString backup = dir->path() + QStringLiteral("/Copy of Bellwick Data.bwd");
        QFile::remove(backup);
        ASSERT_TRUE(QFile::copy(dataPath(), backup));
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
        ASSERT_TRUE(list->mEditDelete(false));
        deliver();
        ASSERT_TRUE(File::SaveFile());
        // The copy: s1 copied there.
        File::CloseWithoutSaving(false);
        deliver();
        app->Event_OpenDocument(FolderItem(backup));
        ASSERT_TRUE(File::FileLoaded);
        deliver();
        main = app->GetTopWindow();
        ASSERT_NE(main, nullptr);
        list = main->SessionBox();
        ui = main->TheUIState();
        showByProject(ui);
        deliver();
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))})) << shown(list).toStdString();
        ASSERT_TRUE(choose("EditCopy"));
        // Back in the data file, pasted.
        File::CloseWithoutSaving(false);
        deliver();
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        deliver();
        main = app->GetTopWindow();
        ASSERT_NE(main, nullptr);
        list = main->SessionBox();
        ui = main->TheUIState();
        ASSERT_FALSE(noted(QStringLiteral("s1")));
        where.show();
        ASSERT_TRUE(choose("EditPaste"));
        deliver();
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "pasted" : "after a reopen");
            const auto back = noted(QStringLiteral("s1"));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->myProject(), named(QStringLiteral("Design")));
            ASSERT_TRUE(back->Employee());
            EXPECT_EQ(text(back->Employee()->GetUID()), text(twoUID));
            EXPECT_EQ(text(back->TheCategory()->Name()), "Drafting");
            EXPECT_EQ(cents(back->TheCategory()->Rate()), 9000) << "the $90 Drafting, not the $70 one";
            EXPECT_EQ(back->GetTimeDisplay(), 3600);
            EXPECT_EQ(cents(back->GetMoney(true, true)), 9000);
            if (pass == 0)
                ASSERT_NO_FATAL_FAILURE(reopen());
        }
    }
}

}  // namespace
