// Notes typed in the notes window, and session notes beside them, that look
// like the data file's own marks (a line end code, a comment line, a
// backslash and an n) or are long, right-to-left or outside the BMP: after a
// save and a reopen each text is the one typed, whatever the project dialog
// did to the project meanwhile. And the names the dialog refuses are judged
// when it is confirmed, against projects made or renamed while it was open.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class NotesAndNamesAcrossASave : public ProjectWindowsFixture {
protected:
    // Closes a notes window with OK and waits for it to go.
    void ok(ProjectNotes* window) {
        QPointer<ProjectNotes> w = window;
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        flush();
    }
};

// C1, C2, C3, C4: each text typed as a project's notes in its window and
// given to one of its sessions; the project then renamed, or only recoloured,
// in its dialog; saved and opened again.
TEST_F(NotesAndNamesAcrossASave, TypedNotesComeBackAsTyped) {
    const QString longNote = QString(19998, QLatin1Char('n')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* what;
        QString text;
    } rows[] = {
        {"a backslash and an n", QStringLiteral("C:\\new\\notes.txt")},
        {"a backslash, n, at the end", QStringLiteral("ends in \\n")},
        {"the line end code", QStringLiteral("a^rb")},
        {"the line end code in capitals", QStringLiteral("a^Rb")},
        {"a comment mark at the start", QStringLiteral("### heading")},
        {"only the comment mark", QStringLiteral("###")},
        {"a comment mark on the second line", QStringLiteral("first\n### second")},
        {"line ends", QStringLiteral("one\ntwo\n\nfour")},
        {"a leading and a trailing line end", QStringLiteral("\nmiddle\n")},
        {"blanks around", QStringLiteral("  spaced  ")},
        {"a spreadsheet formula", QStringLiteral("=SUM(A1:A3)")},
        {"markup", QStringLiteral("<b>bold</b> &amp; R&D")},
        {"right to left", QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D world")},
        {"outside the BMP at both ends",
         QString::fromUtf8("\xF0\x9F\x98\x80 middle \xF0\x9F\x98\x80")},
        {"20,000 characters ending outside the BMP", longNote},
    };
    struct Kept {
        QString project, session;
    };
    std::vector<Kept> kept;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const bool rename = (n % 2) == 0;
        auto p = add(QStringLiteral("Notes %1").arg(++n));
        auto s = p->AddSession(Date::now(), 1800, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(s);
        s->SetComment(row.text);
        ProjectNotes* w = notesOn(p);
        w->taNotes->setPlainText(row.text);
        ok(w);
        ASSERT_EQ(p->Notes(), row.text);

        NewProjectDialog* d = dialogOn(p);
        if (rename)
            d->Name_f->setText(QStringLiteral("Renamed %1").arg(n));
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(p->Notes(), row.text);
        kept.push_back({p->UID(), s->GetUID()});
    }
    saveAndReopen();
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        auto p = byUID(kept[i].project);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Notes(), rows[i].text);
        auto s = app->SessionKeeper->GetSession(kept[i].session);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Comment(), rows[i].text);
        EXPECT_EQ(p->Name(), (i % 2) == 0 ? QStringLiteral("Renamed %1").arg(i + 1) : QStringLiteral("Notes %1").arg(i + 1));
    }
}

// B1, B2: a window left untouched never writes back what it loaded, neither
// over a change made elsewhere nor over another window's edit closed before it.
TEST_F(NotesAndNamesAcrossASave, AnUntouchedWindowClosedLastWritesNothing) {
    auto p = add(QStringLiteral("Website"));
    p->SetNotes(QStringLiteral("a"));
    ProjectNotes* edited = notesOn(p);
    ProjectNotes* untouched = notesOn(p);
    edited->taNotes->setPlainText(QStringLiteral("b"));
    ok(edited);
    EXPECT_EQ(p->Notes(), QStringLiteral("b"));
    ok(untouched);
    EXPECT_EQ(p->Notes(), QStringLiteral("b"));

    ProjectNotes* open = notesOn(p);
    p->SetNotes(QStringLiteral("changed elsewhere"));
    ok(open);
    EXPECT_EQ(p->Notes(), QStringLiteral("changed elsewhere"));
    saveAndReopen();
    auto back = byUID(p->UID());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Notes(), QStringLiteral("changed elsewhere"));
}

// A11: the name and job number typed are checked against the store as it is
// at OK: a project given that name (in other letter case) or that job number
// after the dialog opened is a duplicate, and nothing is made or renamed.
TEST_F(NotesAndNamesAcrossASave, NamesTakenWhileTheDialogIsOpenAreRefused) {
    const auto duplicate = [](const QString& name) {
        return QStringLiteral("You already have a project called ") + name + QStringLiteral(".\n\nTry '") + name +
               QStringLiteral(" - Project 2' instead.\n\nIf you have recently deleted a project with this name, "
                              "you may need to restart Bellwick.");
    };
    const struct {
        const char* what;
        bool editing;      // the dialog edits a project rather than making one
        bool byRename;     // the other project is renamed rather than made
        bool byJobNumber;  // the clash is the job number rather than the name
    } rows[] = {
        {"new project, another made meanwhile", false, false, false},
        {"new project, another renamed meanwhile", false, true, false},
        {"rename, another made meanwhile", true, false, false},
        {"rename, another renamed meanwhile", true, true, false},
        {"new project, the job number given meanwhile", false, false, true},
        {"edit, the job number given meanwhile", true, false, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ++n;
        auto old = add(QStringLiteral("Old %1").arg(n));
        auto other = add(QStringLiteral("Other %1").arg(n));
        const QString typed = QStringLiteral("Design %1").arg(n);
        const QString job = QStringLiteral("J-9%1").arg(n);
        NewProjectDialog* d = dialogOn(row.editing ? old : nullptr);
        d->JobAddToName->setChecked(false);
        QString expected;
        if (row.byJobNumber) {
            d->Name_f->setText(QStringLiteral("Fresh %1").arg(n));
            d->JobNumberField->setText(job);
            other->SetJobNumber(job.toLower());
            expected = QStringLiteral("You already have a project with that job number. The other project is Other %1.")
                           .arg(n);
        } else {
            d->Name_f->setText(typed);
            if (row.byRename)
                app->ProjectKeeper->RenameProject(other, typed.toLower());
            else
                add(typed.toLower());
            expected = duplicate(typed);
        }
        flush();
        const auto before = app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder().size();
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | "), expected);
        EXPECT_EQ(app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder().size(), before);
        EXPECT_EQ(old->Name(), QStringLiteral("Old %1").arg(n));
        EXPECT_EQ(old->JobNumber(), QString());
        d->close();
    }
}

}  // namespace

namespace {

using SharingButtonThenChangesElsewhere = ProjectWindowsFixture;

// A13 (added after reading the dialog's code): the sharing button saves the
// form and leaves the dialog open. What it saved is the project's now; a
// change made elsewhere after it (another window, a sync) is the later one,
// and an OK with nothing typed since must not put the saved values back over
// it. A field typed again after the sharing button is the user's.
TEST_F(SharingButtonThenChangesElsewhere, OKWithNothingTypedSinceKeepsThem) {
    const struct {
        const char* what;
        bool existing;      // a project of the store, else one the button made
        bool retypeBudget;  // the budget typed again after the sharing button
    } rows[] = {
        {"an existing project", true, false},
        {"an existing project, the budget typed again", true, true},
        {"a project the button made", false, false},
    };
    int n = 0;
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ++n;
        std::shared_ptr<Project> p;
        if (row.existing) {
            p = add(QStringLiteral("Website %1").arg(n));
            p->SetBudgetedHours(10);
            p->SetIconColor(0x0000FF);
        }
        NewProjectDialog* d = dialogOn(p);
        d->show();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(QStringLiteral("Typed %1").arg(n));
        d->tfBudget->setText(QStringLiteral("25"));
        dialogs.asked.clear();
        d->btnAddEditTeam_Action();
        ASSERT_FALSE(dialogs.asked.isEmpty());
        if (!p)
            p = d->theProject;
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Name().toStdString(), QStringLiteral("Typed %1").arg(n).toStdString()) << "saved by the sharing button";
        EXPECT_EQ(p->BudgetedHours(), 25);

        // Elsewhere, after that save.
        app->ProjectKeeper->RenameProject(p, QStringLiteral("Renamed elsewhere %1").arg(n));
        p->SetBudgetedHours(40);
        p->SetIconColor(0xFF0000);
        flush();
        // The untouched colour shows the change: the dialog has looked.
        ASSERT_TRUE(waitUntil([&] { return (d->theColorPicker->MyColor.rgb() & 0xFFFFFF) == 0xFF0000u; }, 5000));
        if (row.retypeBudget)
            d->tfBudget->setText(QStringLiteral("30"));
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(p->Name().toStdString(), QStringLiteral("Renamed elsewhere %1").arg(n).toStdString());
        EXPECT_EQ(p->BudgetedHours(), row.retypeBudget ? 30 : 40);
        EXPECT_EQ(p->IconColor(), 0xFF0000u);
        uids << p->UID();
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name(), QStringLiteral("Renamed elsewhere %1").arg(i + 1));
        EXPECT_EQ(back->BudgetedHours(), rows[i].retypeBudget ? 30 : 40);
    }
}

}  // namespace

namespace {

using ProjectMergedUnderItsDialog = ProjectWindowsFixture;

// A10: the project is merged into another (once, or on along a second
// merge) while its dialog is open. OK changes neither project, brings the
// merged one back under no name, and tells the user where the project's
// work went rather than that it was deleted.
TEST_F(ProjectMergedUnderItsDialog, OKChangesNothingAndNamesWhereItWent) {
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "merged twice" : "merged once");
        const QString tag = twice ? QStringLiteral("2") : QStringLiteral("1");
        auto gone = add(QStringLiteral("Gable ") + tag);
        auto into = add(QStringLiteral("Roof ") + tag);
        auto last = add(QStringLiteral("House ") + tag);
        into->SetIconColor(0x0000FF);
        last->SetIconColor(0x00FF00);
        NewProjectDialog* d = dialogOn(gone);
        d->show();
        app->ProjectKeeper->MergeProjects(into, gone);
        if (twice)
            app->ProjectKeeper->MergeProjects(last, into);
        flush();
        d->Name_f->setText(QStringLiteral("Gable renamed ") + tag);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        flush();
        const QString receiver = (twice ? QStringLiteral("House ") : QStringLiteral("Roof ")) + tag;
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(),
                  (QStringLiteral("\u201CGable ") + tag + QStringLiteral("\u201D was merged into \u201C") + receiver +
                   QStringLiteral("\u201D while you were editing it. Your changes were not saved."))
                      .toStdString());
        const auto kept = twice ? last : into;
        EXPECT_EQ(kept->Name().toStdString(), receiver.toStdString());
        EXPECT_EQ(kept->IconColor(), twice ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(gone->UID()), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Gable renamed ") + tag, false), nullptr);
        d->close();
    }
}

}  // namespace

namespace {

using CancelOnAProjectMergedMeanwhile = ProjectWindowsFixture;

// A14 (added after reading the dialog's code): the sharing button made the
// project; time was recorded in it and it was merged into another project
// elsewhere before the user pressed Cancel. Cancel takes back nothing of the
// receiver: its sessions (the one the merge brought included) stay live, its
// name and notes stay, and the merged project's UID still leads to it, after
// a save and reopen too.
TEST_F(CancelOnAProjectMergedMeanwhile, LeavesTheReceiverAndItsSessions) {
    auto barn = add(QStringLiteral("Barn"));
    barn->SetNotes(QStringLiteral("barn notes"));
    auto own = barn->AddSession(Date::now(), 600, QStringLiteral("barn work"), nullptr, Currency(), Currency(),
                                QString(), true, false, nullptr, false, QString(), true, false);
    NewProjectDialog* d = dialogOn();
    d->show();
    d->Name_f->setText(QStringLiteral("Shed"));
    d->btnAddEditTeam_Action();
    auto shed = d->theProject;
    ASSERT_TRUE(shed);
    ASSERT_EQ(app->ProjectKeeper->FindProjectByUID(shed->UID()), shed);
    auto moved = shed->AddSession(Date::now(), 1200, QStringLiteral("shed work"), nullptr, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(moved && own);
    const QString ownUID = own->GetUID();
    const QString shedUID = shed->UID();
    app->ProjectKeeper->MergeProjects(barn, shed);
    flush();
    dialogs.asked.clear();
    d->Cancel->click();
    flush();
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        auto kept = app->ProjectKeeper->FindProject(QStringLiteral("Barn"), true);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(kept->Deleted());
        QStringList notes;
        for (const auto& s : kept->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                notes << s->Comment();
        notes.sort();
        EXPECT_EQ(notes.join(" | ").toStdString(), "barn work | shed work");
        auto ownBack = app->SessionKeeper->GetSession(ownUID);
        ASSERT_TRUE(ownBack);
        EXPECT_FALSE(ownBack->Deleted());
        EXPECT_TRUE(kept->Notes().startsWith(QStringLiteral("barn notes"))) << kept->Notes().toStdString();
        EXPECT_EQ(LiveRecord::ProjectOf(shedUID), kept);
    };
    check("after Cancel");
    saveAndReopen();
    check("after a save and reopen");
}

}  // namespace
