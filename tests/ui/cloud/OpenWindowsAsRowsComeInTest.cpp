// Windows open with typed changes while a cycle brings the other computer's
// change of the same record, of its project or category, or its deletion:
// the rate and amount sheets, the expense window, the category and project
// editors and the team window. Which value stands, what the user is told,
// and what the local sync database (all the other computer will get) holds
// after. Rows arrive as a cycle delivers them: later, on the main loop.
// Figures worked out by hand: Dev is $60.00/h; "one" is 2:00 ($120.00),
// "two" 1:00 ($60.00) and the expense "cab" $40.00, all on Design.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"
#include "model/category/CatKeeper_o.h"
#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "reports/ReportWin.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/cloud/FocusClearingOver.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Expense_Win.h"
#include "ui/main/wBudgetChooser.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/projects/NewProjectDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class OpenWindowsAsRowsComeIn : public TeamWindow {
protected:
    void SetUp() override {
        TeamWindow::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        dev = newCategory(QStringLiteral("Dev"), Currency::fromCents(6000));
        design = newProject(QStringLiteral("Design"));
        web = newProject(QStringLiteral("Web"));
        one = newSession(design, 7200, QStringLiteral("one"), dev);
        two = newSession(design, 3600, QStringLiteral("two"), dev);
        cab = design->AddExpense(Date::now(), 0, QStringLiteral("cab"), nullptr, Currency::fromCents(4000),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(one && two && cab);
        written();
        ASSERT_EQ(money(design), Currency::fromCents(22000));
    }
    void TearDown() override {
        for (const auto& w : opened)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TeamWindow::TearDown();
    }
    void written() {
        flush();
        ASSERT_TRUE(dravik->FlushOutboundQueue()) << newWarnings().toStdString();
    }
    // The cycle's inbound half: the rows the helper writes, gathered, the
    // observers told and the records' delivery left to the main loop.
    void comeIn(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        dravik->SyncInProgress = true;
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        dravik->SyncInProgress = false;
    }
    static bool gone(const std::shared_ptr<Session>& s) { return s->Deleted() || s->Invisible(); }
    static Currency money(const std::shared_ptr<Project>& p) {
        Currency sum;
        for (const auto& s : p->GetAllSessions())
            if (!gone(s))
                sum = sum + s->GetMoney(true, true);
        return sum;
    }
    QString row(const QString& columns, const QString& table, const QString& guid) {
        return peek->one(QStringLiteral("SELECT %1 FROM %2 WHERE guid = '%3'").arg(columns, table, guid));
    }
    QString count(const QString& table, const QString& where) {
        return peek->one(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where));
    }
    // Something was said to the user: a question, a message or a box.
    bool told() const { return !dialogs.asked.isEmpty() || !boxes.isEmpty(); }
    std::string said() const { return (dialogs.asked + boxes).join(" / ").toStdString(); }
    template <class W>
    W* keep(W* w) {
        opened << w;
        return w;
    }
    static QString at(qint64 seconds) { return QString::number(kNow + seconds); }
    // The other computer's statements for the project p: "%P" its guid, "%W"
    // Web's, "%T" the moment of the change.
    QString there(const char* sql, const std::shared_ptr<Project>& p) {
        return QString::fromLatin1(sql).replace("%P", p->UID()).replace("%W", web->UID()).replace("%T", at(60));
    }
    template <class W>
    W* shown(W* w) {
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->show();
        return keep(w);
    }

    std::shared_ptr<Category> dev;
    std::shared_ptr<Project> design, web;
    std::shared_ptr<Session> one, two, cab;
    QList<QPointer<QWidget>> opened;
};

// C06 and the same field: the rate sheet on "one", $75 typed; there "one"
// became 3:00 with the notes "from B" (different fields), or took a rate of
// $90 (the same field, earlier than the user's OK). At OK: 3:00 at $75 =
// $225.00 with B's notes; 2:00 at $75 = $150.00 (the user's rate, the later).
TEST_F(OpenWindowsAsRowsComeIn, RateSheetTypedWhileTheSessionChangesThere) {
    struct Case {
        const char* name;
        const char* there;
        int64_t seconds;
        const char* notes;
        int64_t rateThere;  // the rate the row brings, in cents
        int64_t cents;
    };
    const Case cases[] = {
        {"other fields", "duration = 10800, notes = 'from B'", 10800, "from B", 6000, 22500},
        {"the rate itself", "rate = 9000", 7200, "one", 9000, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = newSession(design, 7200, QStringLiteral("one"), dev);
        written();
        QWidget list;
        auto* sheet = new AdjustRate_w(&list);
        sheet->Init(s);
        shown(sheet);
        sheet->Rate_f->setText(QStringLiteral("75"));
        ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE session SET %1, last_modified = %2 WHERE guid = '%3'")
                                           .arg(QString::fromLatin1(c.there), at(60), s->UID)));
        ASSERT_TRUE(waitUntil(
            [&] {
                return s->Comment() == c.notes && s->DurationNotIncludingRunningTimer() == c.seconds &&
                       s->Rate() == Currency::fromCents(c.rateThere);
            },
            3000));
        advance(120);
        dialogs.asked.clear();
        sheet->pbOK_Action();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << said();
        EXPECT_EQ(s->Rate(), Currency::fromCents(7500));
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(c.cents));
        written();
        EXPECT_EQ(row("duration || '|' || CAST(rate AS INTEGER) || '|' || notes", "session", s->UID),
                  QStringLiteral("%1|7500|%2").arg(c.seconds).arg(QString::fromLatin1(c.notes)));
        s->Delete(false, nullptr, true, false);
        written();
    }
}

// C08 and the amount sheet's other fields: the sheet on "cab", $55.00 typed
// or nothing typed; there its notes became "taxi", or its amount $45.00.
// Typed: $55.00 stands with B's notes, and over B's $45.00 (later). Not
// typed: B's $45.00 stands at OK.
TEST_F(OpenWindowsAsRowsComeIn, AmountSheetWhileTheExpenseChangesThere) {
    struct Case {
        const char* name;
        const char* typed;  // nullptr: nothing typed
        const char* there;
        int64_t cents;
        const char* notes;
    };
    const Case cases[] = {
        {"typed, notes there", "55.00", "notes = 'taxi'", 5500, "taxi"},
        {"typed, amount there", "55.00", "expense = 4500", 5500, "cab"},
        {"not typed, amount there", nullptr, "expense = 4500", 4500, "cab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = design->AddExpense(Date::now(), 0, QStringLiteral("cab"), nullptr, Currency::fromCents(4000),
                                    Currency(), QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(e);
        written();
        QWidget list;
        auto* sheet = new AdjustMoney_w(&list);
        sheet->Init(e);
        shown(sheet);
        if (c.typed)
            sheet->Total_f->setText(QString::fromLatin1(c.typed));
        ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE session SET %1, last_modified = %2 WHERE guid = '%3'")
                                           .arg(QString::fromLatin1(c.there), at(60), e->UID)));
        ASSERT_TRUE(waitUntil(
            [&] { return e->Comment() != "cab" || e->ExpenseAmount() == Currency::fromCents(4500); }, 3000));
        advance(120);
        dialogs.asked.clear();
        sheet->pbOK_Action();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << said();
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(c.cents));
        EXPECT_EQ(e->Comment(), c.notes);
        written();
        EXPECT_EQ(row("expense || '|' || notes", "session", e->UID),
                  QStringLiteral("%1|%2").arg(c.cents).arg(QString::fromLatin1(c.notes)));
        e->Delete(false, nullptr, true, false);
        written();
    }
}

// C07, C08: the rate sheet on "one" ($75 typed) and the amount sheet on
// "cab" ($55.00 typed) while there the record is deleted. OK stores nothing,
// brings nothing back and says why; Design keeps the rest: $60 + $40 =
// $100.00 without "one", $120 + $60 = $180.00 without "cab".
TEST_F(OpenWindowsAsRowsComeIn, SheetsOnARecordDeletedThere) {
    QWidget list;
    auto* rate = new AdjustRate_w(&list);
    rate->Init(one);
    shown(rate);
    rate->Rate_f->setText(QStringLiteral("75"));
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM session WHERE guid = '%1'").arg(one->UID)));
    ASSERT_TRUE(waitUntil([&] { return gone(one); }, 3000));
    dialogs.asked.clear();
    boxes.clear();
    if (!rate->isHidden())
        rate->pbOK_Action();
    EXPECT_TRUE(told()) << "the typed rate went nowhere without a word";
    written();
    EXPECT_EQ(count("session", "guid = '" + one->UID + "'"), "0") << "the deleted session came back";
    EXPECT_TRUE(gone(one));
    EXPECT_EQ(money(design), Currency::fromCents(10000));

    auto* amount = new AdjustMoney_w(&list);
    amount->Init(cab);
    shown(amount);
    amount->Total_f->setText(QStringLiteral("55.00"));
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM session WHERE guid = '%1'").arg(cab->UID)));
    ASSERT_TRUE(waitUntil([&] { return gone(cab); }, 3000));
    dialogs.asked.clear();
    boxes.clear();
    if (!amount->isHidden())
        amount->pbOK_Action();
    EXPECT_TRUE(told()) << "the typed amount went nowhere without a word";
    written();
    EXPECT_EQ(count("session", "guid = '" + cab->UID + "'"), "0") << "the deleted expense came back";
    EXPECT_EQ(money(design), Currency::fromCents(6000));
}

// Kinds 2 and 12: Design merged into Web there (its sessions' rows moved,
// its row deleted) while the rate sheet on "one" holds $75 typed and the
// amount sheet on "cab" $55.00. OK: both land on the records, now in Web:
// 2:00 at $75 = $150.00, 1:00 at $60 = $60.00, $55.00: Web $265.00; no row
// points at Design any more.
TEST_F(OpenWindowsAsRowsComeIn, SheetsFollowTheirRecordsMergedThere) {
    QWidget list;
    auto* rate = new AdjustRate_w(&list);
    rate->Init(one);
    shown(rate);
    rate->Rate_f->setText(QStringLiteral("75"));
    auto* amount = new AdjustMoney_w(&list);
    amount->Init(cab);
    shown(amount);
    amount->Total_f->setText(QStringLiteral("55.00"));
    ASSERT_NO_FATAL_FAILURE(
        comeIn(QStringLiteral("UPDATE session SET project_guid = '%1', last_modified = %2 WHERE project_guid = '%3';"
                              " DELETE FROM project WHERE guid = '%3';")
                   .arg(web->UID(), at(60), design->UID())));
    ASSERT_TRUE(waitUntil([&] { return one->myProject() == web && cab->myProject() == web; }, 3000));
    advance(120);
    dialogs.asked.clear();
    rate->pbOK_Action();
    amount->pbOK_Action();
    EXPECT_TRUE(dialogs.asked.isEmpty()) << said();
    EXPECT_EQ(one->GetMoney(true, true), Currency::fromCents(15000));
    EXPECT_EQ(cab->ExpenseAmount(), Currency::fromCents(5500));
    EXPECT_EQ(money(web), Currency::fromCents(26500));
    written();
    EXPECT_EQ(count("session", "project_guid = '" + design->UID() + "'"), "0");
    EXPECT_EQ(count("project", "guid = '" + design->UID() + "'"), "0") << "the merged project came back";
    EXPECT_EQ(peek->one(QStringLiteral("SELECT CAST(rate AS INTEGER) || '|' || project_guid FROM session WHERE "
                                       "guid = '%1'")
                            .arg(one->UID)),
              "7500|" + web->UID());
    EXPECT_EQ(row("expense || '|' || project_guid", "session", cab->UID), "5500|" + web->UID());
}

// The same kind beside the sheets (added after reading): the budget chooser
// of a project, 20 hours typed, while there the project is deleted. Its
// close stores nothing, brings nothing back, and says why.
TEST_F(OpenWindowsAsRowsComeIn, BudgetChooserOnAProjectDeletedThere) {
    auto p = newProject(QStringLiteral("Budgeted"));
    written();
    QPointer<wBudgetChooser> w = new wBudgetChooser;
    opened << w.data();
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->SetProject(p);
    w->show();
    w->pmKind->setCurrentIndex(0);
    w->tfHours->setText(QStringLiteral("20"));
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM project WHERE guid = '%1'").arg(p->UID())));
    ASSERT_TRUE(waitUntil([&] { return p->Deleted(); }, 3000));
    dialogs.asked.clear();
    boxes.clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    written();
    EXPECT_TRUE(told()) << "the typed budget went nowhere without a word";
    EXPECT_EQ(count("project", "guid = '" + p->UID() + "'"), "0") << "the deleted project came back";
}

// C10: the expense window for a new expense on Design, $25.00 typed, while
// there Design is deleted with its sessions, or merged into Web. OK never
// files the expense under a project that is gone: it says so, or the
// expense lands on a project that stands; Design is not made again.
TEST_F(OpenWindowsAsRowsComeIn, ExpenseWindowWhoseProjectGoesThere) {
    struct Case {
        const char* name;
        const char* there;
    };
    const Case cases[] = {
        {"deleted", "DELETE FROM session WHERE project_guid = '%P'; DELETE FROM project WHERE guid = '%P';"},
        {"merged into Web",
         "UPDATE session SET project_guid = '%W', last_modified = %T WHERE project_guid = '%P';"
         " DELETE FROM project WHERE guid = '%P';"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = newProject(QStringLiteral("Going %1").arg(QString::fromLatin1(c.name)));
        newSession(p, 600, QStringLiteral("in going"), dev);
        written();
        QPointer<Expense_Win> w = Expense_Win::Open(p, std::nullopt);
        ASSERT_TRUE(w);
        opened << w.data();
        w->Amount_f->setText(QStringLiteral("25.00"));
        ASSERT_NO_FATAL_FAILURE(comeIn(there(c.there, p)));
        ASSERT_TRUE(waitUntil([&] { return p->Deleted(); }, 3000));
        dialogs.asked.clear();
        boxes.clear();
        if (w && !w->isHidden())
            w->OKBut->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        written();
        EXPECT_EQ(count("session", "project_guid = '" + p->UID() + "'"), "0") << said();
        EXPECT_EQ(count("project", "guid = '" + p->UID() + "'"), "0") << "the project came back";
        const QString filed = count("session", "expense = 2500");
        EXPECT_TRUE(told() || filed == "1") << "neither told nor filed: " << said();
        if (filed == "1")
            EXPECT_EQ(peek->one("SELECT project_guid FROM session WHERE expense = 2500"), web->UID());
        for (const auto& s : p->GetAllSessions())
            EXPECT_TRUE(gone(s)) << s->Comment().toStdString() << " still under the deleted project";
        peek->exec("DELETE FROM session WHERE expense = 2500");
    }
}

// C14 and the same field: the category editor on Dev, $70 typed; there
// Dev's colour changed (B's colour stands beside the user's rate), or its
// name became "Develop" (the name stands, the rate is the user's); the
// name typed "Development" while there the rate became $65 (the user's name,
// B's rate).
TEST_F(OpenWindowsAsRowsComeIn, CategoryEditorTypedWhileTheCategoryChangesThere) {
    struct Case {
        const char* name;
        const char* typedName;  // nullptr: left as shown
        const char* typedRate;  // nullptr: left as shown
        const char* there;
        const char* wantName;
        int64_t wantCents;
    };
    const Case cases[] = {
        {"rate typed, name there", nullptr, "70", "name = 'Develop'", "Develop", 7000},
        {"name typed, rate there", "Development", nullptr, "rate = 6500", "Development", 6500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cat = newCategory(QStringLiteral("Dev %1").arg(QString::fromLatin1(c.name)), Currency::fromCents(6000));
        written();
        EditCategoryDialog d;
        d.Init(nullptr, cat);
        d.setAttribute(Qt::WA_DontShowOnScreen);
        d.show();
        if (c.typedName)
            d.Name_f->setText(QString::fromLatin1(c.typedName));
        if (c.typedRate)
            d.Rate_f->setText(QString::fromLatin1(c.typedRate));
        ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE category SET %1, last_modified = %2 WHERE guid = '%3'")
                                           .arg(QString::fromLatin1(c.there), at(60), cat->UID())));
        ASSERT_TRUE(waitUntil([&] { return cat->Name() == "Develop" || cat->Rate() == Currency::fromCents(6500); },
                              3000));
        advance(120);
        dialogs.asked.clear();
        EXPECT_TRUE(d.ChangeCategory()) << said();
        EXPECT_EQ(cat->Name(), c.wantName);
        EXPECT_EQ(cat->Rate(), Currency::fromCents(c.wantCents));
        written();
        EXPECT_EQ(row("name || '|' || rate", "category", cat->UID()),
                  QStringLiteral("%1|%2").arg(QString::fromLatin1(c.wantName)).arg(c.wantCents));
    }
}

// C15: the category editor on a category deleted there, a rate typed: OK
// says so and does not make the category again.
TEST_F(OpenWindowsAsRowsComeIn, CategoryEditorOnACategoryDeletedThere) {
    auto cat = newCategory(QStringLiteral("Brief"), Currency::fromCents(5000));
    written();
    EditCategoryDialog d;
    d.Init(nullptr, cat);
    d.setAttribute(Qt::WA_DontShowOnScreen);
    d.show();
    d.Rate_f->setText(QStringLiteral("70"));
    d.Name_f->setText(QStringLiteral("Briefing"));
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM category WHERE guid = '%1'").arg(cat->UID())));
    ASSERT_TRUE(waitUntil([&] { return cat->Deleted(); }, 3000));
    dialogs.asked.clear();
    boxes.clear();
    d.ChangeCategory();
    written();
    EXPECT_TRUE(told()) << "the typed name and rate went nowhere without a word";
    EXPECT_EQ(count("category", "guid = '" + cat->UID() + "'"), "0") << "the deleted category came back";
    EXPECT_FALSE(app->CatKeeper->FindCategory(QStringLiteral("Briefing"), true, nullptr));
}

// C11, C12, C13: the project editor on a project, a job number typed;
// there it is renamed (both stand), deleted, or merged into Web. Deleted or
// merged: OK says so and the project is not made again; the merged one's
// session stays in Web.
TEST_F(OpenWindowsAsRowsComeIn, ProjectEditorWhileTheProjectChangesOrGoesThere) {
    struct Case {
        const char* name;
        const char* there;
        bool goes;
        const char* job;  // typed: each case its own, so that none is found on another case's project
    };
    const Case cases[] = {
        {"renamed", "UPDATE project SET name = 'Renamed there', last_modified = %T WHERE guid = '%P';", false, "J-7"},
        {"deleted", "DELETE FROM session WHERE project_guid = '%P'; DELETE FROM project WHERE guid = '%P';", true,
         "J-8"},
        {"merged",
         "UPDATE session SET project_guid = '%W', last_modified = %T WHERE project_guid = '%P';"
         " DELETE FROM project WHERE guid = '%P';",
         true, "J-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = newProject(QStringLiteral("Edited %1").arg(QString::fromLatin1(c.name)));
        auto s = newSession(p, 600, QStringLiteral("of %1").arg(QString::fromLatin1(c.name)), dev);
        written();
        auto* d = keep(new NewProjectDialog(nullptr, p));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->setAttribute(Qt::WA_DontShowOnScreen);
        d->show();
        d->JobNumberField->setText(QString::fromLatin1(c.job));
        ASSERT_NO_FATAL_FAILURE(comeIn(there(c.there, p)));
        ASSERT_TRUE(waitUntil([&] { return p->Deleted() || p->Name() == "Renamed there"; }, 3000));
        advance(120);
        dialogs.asked.clear();
        boxes.clear();
        d->OK->click();
        flush();
        written();
        if (!c.goes) {
            EXPECT_FALSE(d->isVisible()) << said();
            EXPECT_EQ(p->Name(), "Renamed there");
            EXPECT_EQ(p->JobNumber(), "J-7");
            EXPECT_EQ(row("name || '|' || job_number", "project", p->UID()), "Renamed there|J-7");
            continue;
        }
        EXPECT_TRUE(told()) << "the typed job number went nowhere without a word";
        EXPECT_EQ(count("project", "guid = '" + p->UID() + "'"), "0") << "the project came back";
        EXPECT_EQ(count("project", QStringLiteral("job_number = '%1'").arg(QString::fromLatin1(c.job))), "0")
            << "made again under another guid";
        const auto live = app->ProjectKeeper->FindProjectByUID(p->UID());
        EXPECT_TRUE(!live || live->Deleted());
        if (QString::fromLatin1(c.name) == "merged") {
            EXPECT_EQ(s->myProject(), web);
            EXPECT_EQ(row("project_guid", "session", s->UID), web->UID());
        }
    }
}

// C19: the team window on a shared project, Bo's rate typed, while there
// the project is deleted. OK says so, asks the account service for no link
// and leaves no team rows for the project.
TEST_F(OpenWindowsAsRowsComeIn, TeamWindowOnAProjectDeletedThere) {
    auto p = newProject(QStringLiteral("Shared here"));
    shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "3000"}});
    p->SyncImportEmployeeRates();
    written();
    open({p});
    const int bo = team().FindRow(QStringLiteral("bo@example.org"));
    ASSERT_GE(bo, 0) << listRows().join(", ").toStdString();
    team().SetRate(bo, QStringLiteral("45"));
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM project WHERE guid = '%1';"
                                                  " DELETE FROM proj2emp WHERE project_guid = '%1';")
                                       .arg(p->UID())));
    ASSERT_TRUE(waitUntil([&] { return p->Deleted(); }, 3000));
    dialogs.asked.clear();
    boxes.clear();
    window->pbOk->click();
    flush();
    written();
    EXPECT_TRUE(told()) << "the typed rate went nowhere without a word";
    EXPECT_TRUE(linkRequests().isEmpty()) << "a team link asked for a deleted project";
    EXPECT_EQ(rows(p), QStringList()) << "team rows written for a deleted project";
    EXPECT_EQ(count("project", "guid = '" + p->UID() + "'"), "0") << "the project came back";
}

// C23 and kind 10: a private value this version does not know ("x_future")
// comes in on Design beside one it knows; Design's notes edited here and
// sent: the unknown value is still in the database for the other copy.
// A project row's column this version does not know keeps its value too.
TEST_F(OpenWindowsAsRowsComeIn, ValuesThisCopyDoesNotKnowSurviveItsEdits) {
    peek->exec("ALTER TABLE project ADD COLUMN future_column TEXT");
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("INSERT INTO private_data (guid, prop_name, prop_value, zuser_id)"
                                                  " VALUES ('%1', 'x_future', '7', '77');"
                                                  " UPDATE project SET future_column = 'kept', notes = 'from B',"
                                                  " last_modified = %2 WHERE guid = '%1';")
                                       .arg(design->UID(), at(60))));
    ASSERT_TRUE(waitUntil([&] { return design->Notes() == "from B"; }, 3000)) << design->Notes().toStdString();
    advance(120);
    design->SetNotes(QStringLiteral("from B and A"));
    design->SetJobNumber(QStringLiteral("J-9"));
    written();
    EXPECT_EQ(row("notes || '|' || job_number", "project", design->UID()), "from B and A|J-9");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT prop_value FROM private_data WHERE guid = '%1' AND prop_name = "
                                       "'x_future'")
                            .arg(design->UID())),
              "7");
    EXPECT_EQ(row("future_column", "project", design->UID()), "kept");
}

// C24: a private value whose guid belongs to no record and starts with no
// kind's letter, in one cycle with "one" becoming 3:00: "one" takes it,
// nothing else changes, and no warning is raised.
TEST_F(OpenWindowsAsRowsComeIn, ARowOfNoKnownRecordBesideAChange) {
    const QString before = newWarnings();
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("INSERT INTO private_data (guid, prop_name, prop_value, zuser_id)"
                                                  " VALUES ('X-nothing', 'view_order', '3', '77');"
                                                  " UPDATE session SET duration = 10800, last_modified = %1"
                                                  " WHERE guid = '%2';")
                                       .arg(at(60), one->UID)));
    ASSERT_TRUE(waitUntil([&] { return one->DurationNotIncludingRunningTimer() == 10800; }, 3000));
    EXPECT_EQ(money(design), Currency::fromCents(28000));
    EXPECT_EQ(two->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(newWarnings(), before);
}

// Kind 3 on one field (added after reading): the name typed in the project
// editor and in the category editor while there the same record was renamed
// at the same place (the end): the user's name, confirmed later, stands, in
// the records and in the rows the other computer gets. (Renames of
// different stretches of a name are merged by design, as in notes.)
TEST_F(OpenWindowsAsRowsComeIn, ANameTypedWhileTheSameNameChangesThere) {
    struct Case {
        const char* name;
        const char* typed;
        const char* there;
    };
    const Case cases[] = {
        {"words put at the end", "Site Old", "Site New"},
        {"the whole name replaced", "Venue", "Place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = newProject(QStringLiteral("Site"));
        auto cat = newCategory(QStringLiteral("Site"), Currency::fromCents(5000));
        written();
        auto* d = keep(new NewProjectDialog(nullptr, p));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->setAttribute(Qt::WA_DontShowOnScreen);
        d->show();
        d->Name_f->setText(QString::fromLatin1(c.typed));
        EditCategoryDialog e;
        e.Init(nullptr, cat);
        e.setAttribute(Qt::WA_DontShowOnScreen);
        e.show();
        e.Name_f->setText(QString::fromLatin1(c.typed));
        ASSERT_NO_FATAL_FAILURE(
            comeIn(QStringLiteral("UPDATE project SET name = '%1', last_modified = %2 WHERE guid = '%3';"
                                  " UPDATE category SET name = '%1', last_modified = %2 WHERE guid = '%4';")
                       .arg(QString::fromLatin1(c.there), at(60), p->UID(), cat->UID())));
        const QString there = QString::fromLatin1(c.there);
        ASSERT_TRUE(waitUntil([&] { return p->Name() == there && cat->Name() == there; }, 3000));
        advance(120);
        d->OK->click();
        flush();
        EXPECT_TRUE(e.ChangeCategory()) << said();
        written();
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(p->Name(), typed);
        EXPECT_EQ(cat->Name(), typed);
        EXPECT_EQ(row("name", "project", p->UID()), typed);
        EXPECT_EQ(row("name", "category", cat->UID()), typed);
        // Out of the way of the next case's names.
        app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
        app->CatKeeper->DeleteCategory(cat, nullptr);
        written();
        delete d;
    }
}

// A change made here a moment before a cycle's rows arrive, still on its way
// to the local database, meets a row that changed another field of the same
// record there: both stand, for a session, a project and a category alike,
// and the database gets both.
TEST_F(OpenWindowsAsRowsComeIn, AChangeMadeHereJustBeforeTheRowsComeStandsBesideTheirs) {
    struct Case {
        const char* name;
        std::function<void()> here;
        std::function<QString()> there;
        std::function<bool()> bothStand;
        std::function<QString()> written;
        const char* expectWritten;
    };
    const std::vector<Case> cases = {
        {"session notes here, its hours there", [&] { two->SetComment(QStringLiteral("two here")); },
         [&] {
             return QStringLiteral("UPDATE session SET duration = 5400, last_modified = %1 WHERE guid = '%2'")
                 .arg(at(60), two->UID);
         },
         [&] { return two->Comment() == "two here" && two->DurationNotIncludingRunningTimer() == 5400; },
         [&] { return row("notes || '|' || duration", "session", two->UID); }, "two here|5400"},
        {"project notes here, its name there", [&] { design->SetNotes(QStringLiteral("kept here")); },
         [&] { return there("UPDATE project SET name = 'Design B', last_modified = %T WHERE guid = '%P'", design); },
         [&] { return design->Notes() == "kept here" && design->GetName() == "Design B"; },
         [&] { return row("notes || '|' || name", "project", design->UID()); }, "kept here|Design B"},
        {"category rate here, its name there", [&] { dev->SetRate(Currency::fromCents(7000)); },
         [&] {
             return QStringLiteral("UPDATE category SET name = 'Dev B', last_modified = %1 WHERE guid = '%2'")
                 .arg(at(60), dev->GetUID());
         },
         [&] { return dev->Rate() == Currency::fromCents(7000) && dev->GetName() == "Dev B"; },
         [&] { return row("name", "category", dev->GetUID()); }, "Dev B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No event loop between the two: the change still waits for its
        // delivery step when the rows are gathered.
        c.here();
        ASSERT_NO_FATAL_FAILURE(comeIn(c.there()));
        EXPECT_TRUE(waitUntil(c.bothStand, 3000));
        written();
        EXPECT_EQ(c.written(), c.expectWritten);
    }
}

// C04 and C17: the main window on "one", its notes being typed, and a
// report open, while there Design is merged into Web. The notes stay as
// typed on "one", now in Web, and the main window names Web; the report
// lists all three under Web, 3:00 of time.
class MainWindowAndReportAsAMergeComesIn : public OpenWindowsAsRowsComeIn {
protected:
    void SetUp() override {
        OpenWindowsAsRowsComeIn::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        app->Prefs->ReportWinShowHidden = true;
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        if (main)
            delete main.data();
        if (report)
            delete report.data();
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        OpenWindowsAsRowsComeIn::TearDown();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    QPointer<MainWindow> main;
    QPointer<ReportWin> report;
};

TEST_F(MainWindowAndReportAsAMergeComesIn, NotesTypedAndTheReportFollowTheMerge) {
    main = new MainWindow(40, 40, 1100, 700, 1, 1, design);
    main->show();
    settle();
    report = new ReportWin(false, false);
    report->show();
    // The report's activation must be over before the main window's, or it
    // arrives while the notes are typed and ends their editing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(report));
    main->SetCurrentSession(one);
    settle();
    auto* display = main->ControlAs<MainComment>(QStringLiteral("taMainComment"));
    auto* editor = main->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(display && editor);
    main->activateWindow();
    ASSERT_TRUE(FocusClearingOver(main));
    display->TabInto();
    ASSERT_TRUE(waitUntil([&] { return editor->isVisible(); }));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" typed"));
    ASSERT_NO_FATAL_FAILURE(comeIn(there("UPDATE session SET project_guid = '%W', last_modified = %T"
                                         " WHERE project_guid = '%P'; DELETE FROM project WHERE guid = '%P';",
                                         design)));
    ASSERT_TRUE(waitUntil([&] { return one->myProject() == web && design->Deleted(); }, 3000));
    // The row left the notes as they were there: what was typed here, not
    // yet written for the cloud when the row came, stands.
    EXPECT_EQ(one->Comment(), "one typed");
    QTest::keyClicks(editor, QStringLiteral(" more"));
    settle();
    EXPECT_EQ(editor->toPlainText(), "one typed more");
    EXPECT_EQ(one->Comment(), "one typed more");
    auto* reportList = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    ASSERT_TRUE(reportList);
    const auto listed = [&] {
        QStringList out;
        for (const auto& s : reportList->GetActiveSessions())
            out << s->Comment().section(' ', 0, 0) + " " + (s->myProject() ? s->myProject()->Name() : "-");
        out.sort();
        return out;
    };
    const QStringList want{"cab Web", "one Web", "two Web"};
    EXPECT_TRUE(waitUntil(
        [&] {
            settle();
            return listed() == want && reportList->GetTotalTime(true, false) == 10800;
        },
        3000))
        << listed().join(", ").toStdString() << " " << reportList->GetTotalTime(true, false);
    waitUntil([&] { return main->MainProjectsMenu()->Text() == "Web"; }, 2000);
    EXPECT_EQ(main->MainProjectsMenu()->Text(), "Web");
    written();
    EXPECT_EQ(row("notes || '|' || project_guid", "session", one->UID), "one typed more|" + web->UID());
    EXPECT_EQ(count("project", "guid = '" + design->UID() + "'"), "0");
}

}  // namespace
