// What a user types into the project dialog and the notes window, read back
// from the store and from the data file: tidied names, the rules a name and a
// job number must pass (letter case, characters outside the BMP, same-named
// projects), budgets typed in another locale, and notes kept exactly as
// written when the window closes without typing, after the project changed or
// went away meanwhile, and at a quit; and what the dialog leaves as it was
// when the user didn't touch it.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/ScopedLocale.h"
#include "ui/controls/ColorPicker.h"
#include "ui/main/CatChanger_o.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/ClientPopup.h"

#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <cmath>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ProjectFormRulesAndNotesText : public ProjectWindowsFixture {
protected:
    NewProjectDialog* open(const std::shared_ptr<Project>& p = nullptr) {
        auto* d = new NewProjectDialog(nullptr, p);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        return d;
    }
    ProjectNotes* notesFor(const std::shared_ptr<Project>& p) { return notesOn(p); }
    int named(const QString& name) const {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            n += p->Name() == name ? 1 : 0;
        return n;
    }
};

// A new project's name and job number: what is stored, or the one message
// shown and nothing stored.
TEST_F(ProjectFormRulesAndNotesText, NewProjectNamesAndJobNumbers) {
    add("Design");
    add("Alpha", "J-17");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString tooLong = QStringLiteral("That's a very descriptive project. Please make the name a bit shorter.");
    struct Case {
        const char* id;
        QString name, job;
        QString stored;   // empty: refused
        QString message;  // the message shown, empty when none
    } cases[] = {
        {"35-1", QString::fromUtf8("  Web \xE2\x80\x94 Site  "), "", "Web - Site", ""},
        // "Add to Project Name" is on for a new project: the job number leads the name.
        {"35-2 49", "Forty-nine", QString(49, 'J'), "[" + QString(49, 'J') + "] Forty-nine", ""},
        {"35-2 50", "Fifty", QString(50, 'K'), "",
         "Please choose a job number less than 50 characters long."},
        {"35-3", "design", "", "",
         "You already have a project called design.\n\nTry 'design - Project 2' instead.\n\n"
         "If you have recently deleted a project with this name, you may need to restart Bellwick."},
        {"35-6", "Beta", "j-17", "",
         "You already have a project with that job number. The other project is Alpha."},
        {"35-7 &", "A & B", "", "", "Sorry.  You can't use '&' in your project name. Try 'and' instead."},
        {"35-7 ###", "###x", "", "", "Sorry.  You can't have a project that starts with \"###\"."},
        {"35-7 ^R", "a^Rb", "", "", QString::fromUtf8("Sorry.  You can't use the reserved words ^r, \\n or \xE2\x88\x82 in your name.")},
        {"35-7 \\n", "a\\nb", "", "", QString::fromUtf8("Sorry.  You can't use the reserved words ^r, \\n or \xE2\x88\x82 in your name.")},
        {"35-8 100", QString(99, 'a') + emoji, "", QString(99, 'a') + emoji, ""},
        {"35-8 101", QString(100, 'b') + emoji, "", "", tooLong},
        // The field's own limit of 100 passes; the job number put into it does not.
        {"35-8 tag", QString(95, 'c'), "J-17", "", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = app->ProjectKeeper->GetAllProjects().size();
        NewProjectDialog* d = open();
        d->Name_f->setText(c.name);
        d->JobNumberField->setText(c.job);
        dialogs.asked.clear();
        const bool stored = d->CreateOrModifyProject();
        const QStringList shown = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        EXPECT_EQ(dialogs.asked.join("|").replace("\r\n", "\n"), shown.join("|"));
        EXPECT_EQ(stored, !c.stored.isEmpty());
        if (c.stored.isEmpty()) {
            EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before);
            continue;
        }
        EXPECT_EQ(named(c.stored), 1);
        auto p = app->ProjectKeeper->FindProject(c.stored, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->JobNumber(), c.job);
    }
}

// 35-28: a job number typed while "Add to Project Name" is on goes into the
// name as typed, characters a pattern or a replacement would read included,
// and what is saved is what the fields show.
TEST_F(ProjectFormRulesAndNotesText, JobNumbersTypedIntoTheNameAsTyped) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* id;
        QString name, job;
        bool atEnd;
        QString shown;
    } cases[] = {
        {"35-28 $1", "Web", "$1", false, "[$1] Web"},
        {"35-28 $0", "Web", "$0", true, "Web [$0]"},
        {"35-28 backslash", "Web", "a\\1b", false, "[a\\1b] Web"},
        {"35-28 pattern", "Web", "(.*)+?", false, "[(.*)+?] Web"},
        {"35-28 brackets", "Web", "A]B[", false, "[AB] Web"},
        {"35-28 non-BMP", "Web", emoji + "7", true, "Web [" + emoji + "7]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NewProjectDialog* d = open();
        d->Name_f->setText(c.name);
        d->JobAddToName->setChecked(true);
        d->JobAddToEnd->setChecked(c.atEnd);
        d->JobNumberField->setText(c.job);
        EXPECT_EQ(d->Name_f->text(), c.shown);
        EXPECT_EQ(d->JobNumberField->text(), c.job);
        ASSERT_TRUE(d->CreateOrModifyProject());
        auto p = app->ProjectKeeper->FindProject(c.shown, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->JobNumber(), c.job);
    }
    // The other way: a bracketed part typed into the name is the job number.
    const std::pair<QString, QString> typedNames[] = {
        {"Plan [$2]", "$2"},
        {"[a\\b] Shop", "a\\b"},
        {"Site [" + emoji + "]", emoji},
        {"Blog [x] [y]", "x"},
    };
    for (const auto& [name, job] : typedNames) {
        SCOPED_TRACE(name.toStdString());
        NewProjectDialog* d = open();
        d->Name_f->setText(name);
        EXPECT_EQ(d->JobNumberField->text(), job);
        EXPECT_EQ(d->Name_f->text(), name);
    }
}

// 35-4, 35-5, 35-9: an existing project keeps its own name in another letter
// case, the second of two projects whose names differ only in case can be
// edited, and the last job number follows only a job number given.
TEST_F(ProjectFormRulesAndNotesText, EditingKeepsItsOwnNameAndTheLastJobNumber) {
    auto upper = add("Design");
    auto lower = add("design");
    auto web = add("Web");
    struct Case {
        const char* id;
        std::shared_ptr<Project> project;
        QString name, job;
        QString lastJob;
    } cases[] = {
        {"35-5", lower, "design", "J-9", "J-9"},
        {"35-4", web, "WEB", "", "J-9"},
        {"35-9", upper, "Design", "", "J-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NewProjectDialog* d = open(c.project);
        d->Name_f->setText(c.name);
        d->JobNumberField->setText(c.job);
        dialogs.asked.clear();
        EXPECT_TRUE(d->CreateOrModifyProject());
        EXPECT_EQ(dialogs.asked, QStringList());
        EXPECT_EQ(c.project->Name(), c.name);
        EXPECT_EQ(c.project->JobNumber(), c.job);
        EXPECT_EQ(app->Prefs->LastJobNumber, c.lastJob);
    }
    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->FindProject("Design", true)->JobNumber(), "");
    EXPECT_EQ(app->ProjectKeeper->FindProject("design", true)->JobNumber(), "J-9");
    EXPECT_EQ(named("WEB"), 1);
}

// 35-21: an existing project confirmed without typing keeps its name and
// job number, brackets in the name included.
TEST_F(ProjectFormRulesAndNotesText, ConfirmingWithoutTypingKeepsNameAndJobNumber) {
    struct Case {
        const char* id;
        QString name, job;
    } cases[] = {
        {"35-21 tag", "[J-1] Web", "J-1"},
        {"35-21 end tag", "Site [J-2]", "J-2"},
        {"35-21 brackets, no job", "[draft] Plan", ""},
        {"35-21 brackets, other job", "Shop [2024]", "J-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = add(c.name, c.job);
        NewProjectDialog* d = open(p);
        EXPECT_TRUE(d->CreateOrModifyProject());
        EXPECT_EQ(p->Name(), c.name);
        EXPECT_EQ(p->JobNumber(), c.job);
    }
}

// 35-26, 35-27: the project changed or deleted elsewhere while its dialog is
// open; the user changes only the budget and confirms.
TEST_F(ProjectFormRulesAndNotesText, ChangesMadeElsewhereWhileTheDialogIsOpen) {
    auto web = add("Web", "J-1");
    const QString webUID = web->UID();
    NewProjectDialog* d = open(web);
    web->SetName("Web Site");
    web->SetJobNumber("J-2");
    flush();
    d->tfBudget->setText("5");
    EXPECT_TRUE(d->CreateOrModifyProject());
    EXPECT_EQ(web->Name(), "Web Site");
    EXPECT_EQ(web->JobNumber(), "J-2");
    EXPECT_DOUBLE_EQ(web->BudgetedHours(), 5);

    auto gone = add("Gone");
    const QString goneUID = gone->UID();
    NewProjectDialog* e = open(gone);
    app->ProjectKeeper->Delete(gone);
    flush();
    e->tfBudget->setText("7");
    e->CreateOrModifyProject();
    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(goneUID), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject("Gone", true), nullptr);
    auto back = app->ProjectKeeper->FindProjectByUID(webUID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "Web Site");
    EXPECT_DOUBLE_EQ(back->BudgetedHours(), 5);
}

// 35-10, 35-11: the budget as the user typed it, in English, German, French
// and Indian English, and a project whose money the user may not see keeps
// its budget and client.
TEST_F(ProjectFormRulesAndNotesText, BudgetsAsTypedAndWithheldMoney) {
    struct Case {
        const char* id;
        const char* locale;
        int kind;  // 0 Hours, 1 Cost
        QString text;
        double hours;
        int64_t money;
    } cases[] = {
        {"35-10 hours", "en_US", 0, "12.5", 12.5, 0},
        {"35-10 cost", "en_US", 1, "$250", 0, 250},
        {"35-10 de hours", "de_DE", 0, "12,5", 12.5, 0},
        {"35-10 de thousands", "de_DE", 0, "1.234,5", 1234.5, 0},
        {"35-10 fr hours", "fr_FR", 0, "12,5", 12.5, 0},
        {"35-10 en_IN", "en_IN", 0, "1,234.5", 1234.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScopedLocale locale(QString::fromLatin1(c.locale));
        auto p = add(QString::fromLatin1(c.id).replace(' ', '-'));
        NewProjectDialog* d = open(p);
        d->pmKind->setCurrentIndex(c.kind);
        d->tfBudget->setText(c.text);
        EXPECT_TRUE(d->CreateOrModifyProject());
        EXPECT_DOUBLE_EQ(p->BudgetedHours(), c.hours);
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromUnits(c.money));
    }

    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    auto held = add("Held");
    held->SetBudgetedHours(8);
    held->SetClient(acme);
    held->AllowedToSeeMoney = false;
    NewProjectDialog* d = open(held);
    d->tfBudget->setText("99");
    d->ClientPop->setCurrentIndex(0);
    EXPECT_TRUE(d->CreateOrModifyProject());
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject("Held", true);
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->BudgetedHours(), 8);
    ASSERT_NE(back->Client(), nullptr);
    EXPECT_EQ(back->Client()->Name(), "Acme");
}

// 35-13: a notes window closed with OK without typing leaves every text as
// it was and records no change.
TEST_F(ProjectFormRulesAndNotesText, NotesClosedWithoutTypingStayAsWritten) {
    const QString texts[] = {
        "a\r\nb",
        "a\rb",
        QString::fromUtf8("x\xE2\x80\xA8y"),
        "\tt\t",
        QString::fromUtf8("no\xC2\xA0" "break"),
        QString(20000, 'n'),
        QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"),
        "<b>&amp;</b>",
        "=1+1",
        "  trailing  \n\n",
    };
    auto p = add("Notes");
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        p->SetNotes(text);
        flush();
        recorded.clear();
        ProjectNotes* w = notesFor(p);
        w->pbOK->click();
        EXPECT_EQ(p->Notes(), text);
        EXPECT_EQ(recordedFor(p), 0);
    }
}

// 35-14, 35-15, 35-17, 35-18, 35-19: what each way of closing writes, and
// which project it writes to.
TEST_F(ProjectFormRulesAndNotesText, WhatClosingTheNotesWindowWrites) {
    auto twin = add("Design");
    twin->SetNotes("twin's");
    auto p = add("design");
    enum class Close { OK, Cancel, Quit };
    struct Case {
        const char* id;
        QString before;
        QString typed;          // typed at the end
        QString elsewhere;      // notes set elsewhere while open; empty: none
        QString renamed;        // the project renamed while open; empty: none
        Close close;
        QString after;
    } cases[] = {
        {"35-14", "Call", "zzz", "", "", Close::Cancel, "Call"},
        {"35-15", "Call", " more", "", "", Close::OK, "Call more"},
        {"35-17", "old", "", "synced", "", Close::OK, "synced"},
        {"35-18", "x", "y", "", "DESIGN", Close::OK, "xy"},
        {"35-22", QString(20000, 'n'), "x", "", "", Close::OK, QString(20000, 'n') + "x"},
        {"35-19", "", "late", "", "", Close::Quit, "late"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        p->SetNotes(c.before);
        ProjectNotes* w = notesFor(p);
        if (!c.typed.isEmpty()) {
            w->taNotes->setFocus();
            QTest::keyClick(w->taNotes, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(w->taNotes, c.typed);
        }
        if (!c.elsewhere.isEmpty())
            p->SetNotes(c.elsewhere);
        if (!c.renamed.isEmpty())
            p->SetName(c.renamed);
        switch (c.close) {
        case Close::OK: w->pbOK->click(); break;
        case Close::Cancel: w->pbCancel->click(); break;
        case Close::Quit:
            EXPECT_FALSE(w->Event_CancelClose(true));
            delete w;
            break;
        }
        EXPECT_EQ(p->Notes(), c.after);
        EXPECT_EQ(twin->Notes(), "twin's");
    }
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject("DESIGN", true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Notes(), "late");
    EXPECT_EQ(app->ProjectKeeper->FindProject("Design", true)->Notes(), "twin's");
}

// 35-23: of two notes windows on one project, the one closed last without
// typing leaves the other's typing in place.
TEST_F(ProjectFormRulesAndNotesText, AnUntouchedSecondNotesWindowKeepsTheOthersTyping) {
    auto p = add("Plan");
    p->SetNotes("start");
    ProjectNotes* typed = notesFor(p);
    ProjectNotes* untouched = notesFor(p);
    typed->taNotes->setFocus();
    QTest::keyClick(typed->taNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(typed->taNotes, " done");
    typed->pbOK->click();
    untouched->pbOK->click();
    EXPECT_EQ(p->Notes(), "start done");
}

// 35-24: budgets no one can mean are stored as a finite number that the data
// file gives back.
TEST_F(ProjectFormRulesAndNotesText, BudgetsFromOddTextReadBackFinite) {
    const QString texts[] = {"NaN", "inf", "-inf", "1e300", "abc"};
    QStringList names;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        auto p = add("Budget " + text);
        names << p->Name();
        NewProjectDialog* d = open(p);
        d->pmKind->setCurrentIndex(0);
        d->tfBudget->setText(text);
        d->CreateOrModifyProject();
        EXPECT_TRUE(std::isfinite(p->BudgetedHours()));
    }
    std::vector<double> before;
    for (const QString& name : names)
        before.push_back(app->ProjectKeeper->FindProject(name, true)->BudgetedHours());
    saveAndReopen();
    for (size_t i = 0; i < before.size(); ++i) {
        auto back = app->ProjectKeeper->FindProject(names[int(i)], true);
        ASSERT_NE(back, nullptr) << names[int(i)].toStdString();
        EXPECT_EQ(back->BudgetedHours(), before[i]) << names[int(i)].toStdString();
    }
}

// 35-25: a notes window held while its project is merged into another: the
// receiving project keeps its own notes, and what was typed goes after them,
// said so, rather than away with the merged project.
TEST_F(ProjectFormRulesAndNotesText, NotesTypedForAMergedProjectGoAfterTheReceiversOwn) {
    auto alpha = add("Alpha");
    alpha->SetNotes("Alpha's own");
    auto beta = add("Beta");
    beta->SetNotes("Beta's");
    ProjectNotes* w = notesFor(beta);
    app->ProjectKeeper->MergeProjects(alpha, beta);
    dialogs.asked.clear();
    w->taNotes->setPlainText("Beta's, and typed after the merge");
    w->pbOK->click();
    flush();
    EXPECT_EQ(alpha->Notes(), "Alpha's own\n\nBeta's, and typed after the merge");
    EXPECT_EQ(dialogs.asked, QStringList{ProjectNotes::MergedNotice("Beta", "Alpha")});
    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->FindProject("Beta", true), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject("Alpha", true)->Notes(),
              "Alpha's own\n\nBeta's, and typed after the merge");
}

// 35-16, 35-20: a notes window whose project was deleted, and one made by the
// shared accessor, bring nothing back and record nothing; what was typed for
// the deleted project is put on the clipboard, and the user is told.
TEST_F(ProjectFormRulesAndNotesText, NotesOfAGoneProjectStayGone) {
    auto web = add("Web");
    const QString uid = web->UID();
    ProjectNotes* w = notesFor(web);
    app->ProjectKeeper->Delete(web);
    dialogs.asked.clear();
    QTest::keyClicks(w->taNotes, "after");
    w->pbOK->click();
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "after");
    EXPECT_EQ(dialogs.asked, QStringList{ProjectNotes::DeletedNotice("Web")});

    ProjectNotes* shared = ProjectNotes::Instance();
    flush();
    recorded.clear();
    shared->close();
    flush();
    EXPECT_TRUE(recorded.isEmpty());

    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject("Web", true), nullptr);
}

// The dialog confirmed with a field the user never touched: a name that
// came from a phone or the cloud in a form the dialog would not let anyone
// type, a budget of both kinds, a project merged away while the dialog was
// open, a client and category beside their case twins. What the user didn't
// change stays as it was, after a save and a reopen too.

// P2-P5: the user picks another colour and presses OK; the name and job
// number are accepted as they stand and come back unchanged.
TEST_F(ProjectFormRulesAndNotesText, ANameFromElsewhereIsKeptWhenOnlyTheColourChanges) {
    const struct {
        QString name;
        QString job;
    } rows[] = {
        {QStringLiteral("Tom & Jerry"), QString()},                                  // P2
        {QString(150, QLatin1Char('n')), QString()},                                 // P3
        {QString(99, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9D\x84\x9E"), QString()},  // P4
        {QString::fromUtf8("Q1 \xE2\x80\x94 Review"), QString()},                     // P5: em dash
        {QString::fromUtf8("Q1\xC2\xA0Review"), QString()},                           // P5: no-break space
        {QStringLiteral("Q1  Review"), QString()},                                   // P5: two blanks
        {QStringLiteral("###Ops"), QStringLiteral("###7")},                          // P2: the frame's mark
    };
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.left(30).toStdString());
        auto p = add(row.name, row.job);
        uids << p->UID();
        NewProjectDialog* d = open(p);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_FALSE(d->isVisible()) << "the dialog closed";
        EXPECT_EQ(p->Name(), row.name);
        EXPECT_EQ(p->JobNumber(), row.job);
        EXPECT_EQ(p->IconColor(), 0x123456u);
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = app->ProjectKeeper->FindProjectByUID(uids[i]);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(back->Name(), rows[i].name);
    }
}

// P6: a project that holds a budget of hours and one of money (a phone or an
// older copy set both) keeps both when the dialog is confirmed untouched.
TEST_F(ProjectFormRulesAndNotesText, BothBudgetsStayWhenTheBudgetIsNotTouched) {
    auto p = add(QStringLiteral("Both"));
    p->SetBudgetedHours(10);
    p->SetBudgetedMoney(Currency::fromUnits(500));
    NewProjectDialog* d = open(p);
    d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
    d->OK->click();
    EXPECT_DOUBLE_EQ(p->BudgetedHours(), 10);
    EXPECT_EQ(p->BudgetedMoney(), Currency::fromUnits(500));
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject(QStringLiteral("Both"), true);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->BudgetedHours(), 10);
    EXPECT_EQ(back->BudgetedMoney(), Currency::fromUnits(500));
}

// Q4: the dialog's project is merged into another while the dialog is open;
// OK brings the merged project back under no name, and the receiver keeps
// its own name.
TEST_F(ProjectFormRulesAndNotesText, AProjectMergedAwayWhileItsDialogIsOpenStaysGone) {
    auto web = add(QStringLiteral("Web"));
    auto site = add(QStringLiteral("Site"));
    const QString webUID = web->UID();
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed in the dialog" : "only the colour");
        if (renamed) {
            web = add(QStringLiteral("Web"));
        }
        const QString uid = web->UID();
        NewProjectDialog* d = open(web);
        app->ProjectKeeper->MergeProjects(site, web);
        flush();
        if (renamed)
            d->Name_f->setText(QStringLiteral("Web 2"));
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        d->OK->click();
        flush();
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web 2"), true), nullptr);
        EXPECT_EQ(site->Name(), QStringLiteral("Site"));
    }
    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(webUID), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web 2"), true), nullptr);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Site"), true));
}

// R2: of two categories whose names differ only in letter case, a new
// project takes the one chosen in the dialog, after a save and reopen too.
TEST_F(ProjectFormRulesAndNotesText, ANewProjectTakesTheChosenOfTwoCaseTwinCategories) {
    auto upper = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    auto lower = Category::make(QStringLiteral("design"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(upper, false);
    app->CatKeeper->AddNewCategory(lower, false);
    for (const auto& chosen : {lower, upper}) {
        SCOPED_TRACE(chosen->GetName().toStdString());
        NewProjectDialog* d = open();
        const QString name = QStringLiteral("New ") + chosen->GetName() + QString::number(chosen == lower);
        d->Name_f->setText(name);
        d->CatPop->SetCurrent(chosen);
        d->OK->click();
        auto p = app->ProjectKeeper->FindProject(name, true);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->DefaultCategory(), chosen);
    }
    const QString lowerUID = lower->UID();
    saveAndReopen();
    auto p = app->ProjectKeeper->FindProject(QStringLiteral("New design1"), true);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->DefaultCategory());
    EXPECT_EQ(p->DefaultCategory()->UID(), lowerUID);
}

// The project's client and default category each have a twin whose name
// differs only in letter case; the dialog confirmed with only the colour
// changed keeps the project's own, after a save and reopen too.
TEST_F(ProjectFormRulesAndNotesText, TheProjectsOwnClientAndCategoryStayWhenTheyHaveCaseTwins) {
    auto upperClient = std::make_shared<Client>(QStringLiteral("Acme"));
    auto lowerClient = std::make_shared<Client>(QStringLiteral("acme"));
    app->ClientKeeper->AddClient(upperClient);
    app->ClientKeeper->AddClient(lowerClient);
    auto upperCat = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    auto lowerCat = Category::make(QStringLiteral("design"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(upperCat, false);
    app->CatKeeper->AddNewCategory(lowerCat, false);
    const struct {
        const char* name;
        std::shared_ptr<Client> client;
        std::shared_ptr<Category> category;
    } rows[] = {
        {"the second of each", lowerClient, lowerCat},
        {"the first of each", upperClient, upperCat},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = add(QString::fromLatin1(row.name));
        p->SetClient(row.client);
        p->SetDefaultCategory(row.category);
        NewProjectDialog* d = open(p);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        d->OK->click();
        EXPECT_EQ(p->Client(), row.client);
        EXPECT_EQ(p->DefaultCategory(), row.category);
        EXPECT_EQ(p->IconColor(), 0x123456u);
    }
    const QString clientUID = lowerClient->UID();
    const QString catUID = lowerCat->UID();
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject(QStringLiteral("the second of each"), true);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->Client());
    EXPECT_EQ(back->Client()->UID(), clientUID);
    ASSERT_TRUE(back->DefaultCategory());
    EXPECT_EQ(back->DefaultCategory()->UID(), catUID);
}

// Opening the dialog on a project whose name shows its job number in
// another way, or not at all, sets its boxes for that project and leaves
// the user's choice for new projects as it was.
TEST_F(ProjectFormRulesAndNotesText, OpeningAProjectLeavesTheChoiceForNewProjects) {
    const struct {
        const char* name;
        const char* job;
    } rows[] = {{"Web", "J-1"}, {"Site [J-2]", "J-2"}, {"[J-3] Shop", "J-3"}, {"Plain", ""}};
    for (const bool toName : {true, false})
        for (const bool toEnd : {false, true})
            for (const auto& row : rows) {
                SCOPED_TRACE(std::string(row.name) + (toName ? " to name" : "") + (toEnd ? " at end" : ""));
                app->Prefs->NewProjectWinAddJobNumberToName = toName;
                app->Prefs->NewProjectWinAddJobNumberToEnd = toEnd;
                auto p = add(QString::fromLatin1(row.name), QString::fromLatin1(row.job));
                NewProjectDialog* d = open(p);
                d->Cancel->click();
                NewProjectDialog* fresh = open();
                EXPECT_EQ(fresh->JobAddToName->isChecked(), toName);
                EXPECT_EQ(fresh->JobAddToEnd->isChecked(), toEnd);
                fresh->Cancel->click();
                app->ProjectKeeper->Delete(p);
            }
}

}  // namespace
