// The invoice window's money, time, period and done marks over real session
// lists as the main window shows them: plain sessions, summaries by project
// and by category, two subtotal levels and a selection, with and without
// expenses whose amount includes tax, with none, one or two taxes.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/ActivateAgain.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"

#include "core/utils/UtilsDates.h"
#include "model/client/Contact.h"
#include "model/session/Expense.h"
#include "platform/Clock.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Project "Website" (billed to Ann Lee) in February 2026; Design work at
// 50.00 an hour, Support at 30.00.
class InvoiceMoney : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        website = newProject(QStringLiteral("Website"));
        website->Contact->NameOfPerson = QStringLiteral("Ann Lee");
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        support = newCategory(QStringLiteral("Support"), Currency::fromUnits(30));
        view().SetProjects({website}, false, false);
        view().SetLowDate(Date::fromLocalFields(2026, 2, 1));
        view().SetHighDate(Date::fromLocalFields(2026, 2, 28, 23, 59, 59));
        app->Prefs->MsgInvoiceShowHowEdit = false;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        delete win.data();
        SessionListFixture::TearDown();
    }
    std::shared_ptr<Session> expense(int day, int64_t cents, bool taxIncluded, const QString& notes,
                                     const std::shared_ptr<Category>& cat = nullptr) {
        auto e = website->AddExpense(Date::fromLocalFields(2026, 2, day, 12), 0, notes, cat, Currency::fromCents(cents),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
        e->SetExpenseIncludesTax(taxIncluded);
        return e;
    }
    // The main window's list as its view shows it: session lines, subtotals
    // of these kinds, or both.
    void fill(bool details, std::vector<int64_t> kinds) {
        view().SetShowDetails(details);
        view().ShowSubtotals = !kinds.empty();
        view().ReportSubtotals = std::move(kinds);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
    // Selects exactly these lines.
    void select(const std::vector<int>& rows) {
        list->clearSelection();
        for (const int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->RowSession(row) == s)
                return row;
        return -1;
    }
    int subtotalRow(const QString& label) const {
        for (int row = 0; row < list->ListCount(); ++row)
            if (std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row)) &&
                list->Cell(row, int(list->ColumnList->Project)).trimmed() == label)
                return row;
        return -1;
    }
    InvoiceGenerator& open() {
        win = new InvoiceGenerator;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
        win->Constructor(list.get(), nullptr);
        win->Invoice->setText(QStringLiteral("7"));
        return *win;
    }
    // Makes the invoice from this template; its text, "<missing>" when
    // nothing was written.
    QString make(const QByteArray& text) {
        TestFiles::writeFile(tpl, text);
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(++made));
        dialogs.files << FolderItem(path);
        if (!win->GenerateInvoice())
            return QStringLiteral("<missing>");
        return QString::fromUtf8(TestFiles::readFile(path));
    }
    static QString money(int64_t cents) {
        return Number::Shared().FormatMoney(Currency::fromCents(cents), true, true);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QString tpl;
    int made = 0;
    std::shared_ptr<Project> website;
    std::shared_ptr<Category> design, support;
    QPointer<InvoiceGenerator> win;
};

}  // namespace

TEST_F(InvoiceMoney, EveryTotalTaxAndDoneMarkOverListShapesExpensesAndTaxes) {
    // A 1h 30m and B 30m of Design (75.00, 25.00), C 1h of Support (30.00).
    const auto a = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("A"), design);
    const auto b = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("B"), design);
    const auto c = sessionAt(website, 2026, 2, 12, 10, 3600, QStringLiteral("C"), support);
    // The expense kinds: none; 20.00 of Design without tax in it; 11.90 of
    // Support with its tax included.
    enum ExpenseKind { None, Untaxed, TaxIncluded };
    struct Shape {
        const char* name;
        bool details;
        std::vector<int64_t> kinds;
        bool selection;  // the Support row and A's line, under Design
    };
    const Shape shapes[] = {
        {"plain sessions", true, {}, false},
        {"summary by project", false, {1}, false},
        {"summary by category", false, {3}, false},
        {"project, then category", false, {1, 3}, false},
        {"a selected subtotal row and a session under another", true, {3}, true},
    };
    // By hand, in cents: all rows bill A + B + C = 130.00 of time (3h); the
    // selection bills A + C = 105.00 (2h 30m) and Support's expense only.
    // Taxes of 19 % and 5 % on time fees plus the expenses without tax in
    // them: on 130.00 24.70 and 6.50; on 150.00 28.50 and 7.50; on 105.00
    // 19.95 and 5.25.
    struct Money {
        ExpenseKind expense;
        int taxes;  // 0 none, 1 19 %, 2 19 % and 5 %
        bool selection;
        int64_t timeFees, expenses, total, tax, tax2, totalPlusTax;
    };
    const Money sums[] = {
        {None, 0, false, 13000, 0, 13000, 0, 0, 13000},
        {None, 1, false, 13000, 0, 13000, 2470, 0, 15470},
        {None, 2, false, 13000, 0, 13000, 2470, 650, 16120},
        {Untaxed, 0, false, 13000, 2000, 15000, 0, 0, 15000},
        {Untaxed, 1, false, 13000, 2000, 15000, 2850, 0, 17850},
        {Untaxed, 2, false, 13000, 2000, 15000, 2850, 750, 18600},
        {TaxIncluded, 0, false, 13000, 1190, 14190, 0, 0, 14190},
        {TaxIncluded, 1, false, 13000, 1190, 14190, 2470, 0, 16660},
        {TaxIncluded, 2, false, 13000, 1190, 14190, 2470, 650, 17310},
        {None, 0, true, 10500, 0, 10500, 0, 0, 10500},
        {None, 1, true, 10500, 0, 10500, 1995, 0, 12495},
        {None, 2, true, 10500, 0, 10500, 1995, 525, 13020},
        {Untaxed, 0, true, 10500, 0, 10500, 0, 0, 10500},
        {Untaxed, 1, true, 10500, 0, 10500, 1995, 0, 12495},
        {Untaxed, 2, true, 10500, 0, 10500, 1995, 525, 13020},
        {TaxIncluded, 0, true, 10500, 1190, 11690, 0, 0, 11690},
        {TaxIncluded, 1, true, 10500, 1190, 11690, 1995, 0, 13685},
        {TaxIncluded, 2, true, 10500, 1190, 11690, 1995, 525, 14210},
    };
    const char* const expenseNames[] = {"no expense", "an expense without tax", "an expense with its tax"};
    for (const Shape& shape : shapes) {
        for (const Money& m : sums) {
            if (m.selection != shape.selection)
                continue;
            SCOPED_TRACE(testing::Message() << shape.name << ", " << expenseNames[m.expense] << ", " << m.taxes
                                            << " taxes");
            std::shared_ptr<Session> spent;
            if (m.expense == Untaxed)
                spent = expense(5, 2000, false, QStringLiteral("E"), design);
            else if (m.expense == TaxIncluded)
                spent = expense(20, 1190, true, QStringLiteral("E"), support);
            std::vector<std::shared_ptr<Session>> all = {a, b, c};
            if (spent)
                all.push_back(spent);
            for (const auto& s : all)
                s->SetTicked(false);
            fill(shape.details, shape.kinds);
            std::vector<std::shared_ptr<Session>> billed = all;
            if (shape.selection) {
                select({subtotalRow(QStringLiteral("Support")), rowOf(a)});
                billed = {a, c};
                if (m.expense == TaxIncluded)
                    billed.push_back(spent);
            }
            InvoiceGenerator& w = open();
            ASSERT_EQ(w.ShowWhat->currentIndex(), shape.selection ? 1 : 0);
            ASSERT_FALSE(w.MultiProjects);
            w.TaxRate->setText(m.taxes >= 1 ? QStringLiteral("19") : QStringLiteral("0"));
            w.TaxRate2->setText(m.taxes == 2 ? QStringLiteral("5") : QStringLiteral("0"));
            EXPECT_EQ(w.Total->text(), money(m.total)) << "the window's total";
            const QString notesBefore = website->Notes();
            clearRecorders();

            const QString text = make("[total]|[timefees]|[expenses]|[tax]|[tax2]|[totalplustax]|[totaltime]\n"
                                      "[>][<]");
            EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0),
                      QStringList({money(m.total), money(m.timeFees), money(m.expenses), money(m.tax), money(m.tax2),
                                   money(m.totalPlusTax), QLatin1String(shape.selection ? "2h 30m" : "3h")})
                          .join(QLatin1Char('|')));
            EXPECT_EQ(website->Notes(), QStringLiteral("3/2/26 Invoice #7 (") + money(m.totalPlusTax) +
                                            QStringLiteral(") made. Status: UNPAID\n") + notesBefore)
                << "the note names what the invoice asks for";
            flush();
            for (const auto& s : all) {
                const bool wanted = std::find(billed.begin(), billed.end(), s) != billed.end();
                EXPECT_EQ(s->Ticked(), wanted) << "done mark of " << s->Comment().toStdString();
                EXPECT_EQ(onBus.posted.count(s->UID), wanted ? 1 : 0)
                    << "changes announced for " << s->Comment().toStdString();
            }
            delete win.data();
            if (spent)
                spent->Delete(false, nullptr, false, false);
            flush();
        }
    }
}

TEST_F(InvoiceMoney, AFixtureToCheckByHand) {
    // 3 February 9:00-10:30 at 50.00 (75.00), 10 February 13:00-13:30
    // (25.00); expenses 20.00 (tax not included) and 11.90 (tax included);
    // taxes 19 % and 5 %. Total 131.90; taxed are 100.00 + 20.00 = 120.00,
    // so the taxes are 22.80 and 6.00 and the total with tax 160.70.
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
    expense(12, 2000, false, QStringLiteral("Fonts"));
    expense(20, 1190, true, QStringLiteral("Lunch"));
    fill(true, {});
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("19"));
    w.TaxRate2->setText(QStringLiteral("5%"));
    EXPECT_EQ(w.Total->text(), "$131.90");
    EXPECT_EQ(w.WhenFrom->text(), QStringLiteral("Sunday, February 1, 2026 to"));
    EXPECT_EQ(w.WhenTo->text(), QStringLiteral("Saturday, February 28, 2026"));
    EXPECT_EQ(make("Invoice #[number] for [contactperson], [projectname]\n"
                   "Period [fromdate] - [todate]\n"
                   "[>][date] [hours] [notes] [amount][<]\n"
                   "Time [totaltime]: [timefees]; expenses [expenses]; total [total]\n"
                   "Tax [taxrate] [tax], [taxrate2] [tax2] ([totaltax]); to pay [totalplustax]"),
              "Invoice #7 for Ann Lee, Website\n"
              "Period 2/1/26 - 2/28/26\n"
              "2/20/26  Lunch $11.90\n"
              "2/12/26  Fonts $20.00\n"
              "2/10/26 30m Review $25.00\n"
              "2/3/26 1h 30m Layout $75.00\n"
              "\n"
              "Time 2h: $100.00; expenses $31.90; total $131.90\n"
              "Tax 19% $22.80, 5% $6.00 ($28.80); to pay $160.70");
    EXPECT_TRUE(website->Notes().startsWith("3/2/26 Invoice #7 ($160.70) made. Status: UNPAID\n"));
}

// Sessions changed elsewhere while the window is open: its Total is what
// the list and the invoice it makes bill, after a change heard on the
// session bus, after a refresh of every window and once it is activated.
TEST_F(InvoiceMoney, TheTotalFollowsSessionsChangedWhileTheWindowIsOpen) {
    list = makeList(true);  // hears the session bus, as a window's list does
    auto layout = sessionAt(website, 2026, 2, 3, 9, 3600, QStringLiteral("Layout"), design);
    auto review = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
    fill(true, {});
    InvoiceGenerator& w = open();
    w.show();
    EXPECT_EQ(w.Total->text(), "$75.00");
    const auto settle = [this] {
        flush();
        QCoreApplication::processEvents();
    };

    layout->SetDurationNotIncludingRunningTimer(7200);
    settle();
    EXPECT_EQ(w.Total->text(), "$125.00") << "a session's new duration";
    expense(12, 1234, false, QStringLiteral("Fonts"));
    settle();
    EXPECT_EQ(w.Total->text(), "$137.34") << "an expense added";
    review->Delete(false, nullptr, false, false);
    settle();
    EXPECT_EQ(w.Total->text(), "$112.34") << "a session deleted";

    // A change no post told, and the list read again.
    const auto unheard = [&](int64_t seconds) {
        layout->Freeze = true;
        layout->SetDurationNotIncludingRunningTimer(seconds);
        layout->Freeze = false;
        list->UpdateSessions();
    };
    unheard(5400);
    app->UpdateAllWindows();
    settle();
    EXPECT_EQ(w.Total->text(), "$87.34") << "a refresh of every window";
    unheard(3600);
    ASSERT_TRUE(ActivateAgain(&w));
    settle();
    EXPECT_EQ(w.Total->text(), "$62.34") << "the window activated again";
    EXPECT_EQ(w.GetTotalMoney(true, true, false), Currency::fromCents(6234)) << "what the invoice bills";
}

TEST_F(InvoiceMoney, ThePeriodIsTheListsDateRange) {
    const auto first = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("first"), design);
    const auto last = sessionAt(website, 2026, 2, 20, 9, 1800, QStringLiteral("last"), design);
    struct Row {
        const char* what;
        bool limited;
        bool lastDone;
        bool leaveOutDone;
        const char* from;
        const char* to;
    };
    const Row rows[] = {
        {"February", true, false, false, "2/1/26", "2/28/26"},
        {"February, the last session done and left out", true, true, true, "2/1/26", "2/28/26"},
        {"no limit: the earliest and latest session", false, false, false, "2/3/26", "2/20/26"},
        {"no limit, the latest done and left out", false, true, true, "2/3/26", "2/3/26"},
        {"no limit, the latest done and kept", false, true, false, "2/3/26", "2/20/26"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.limited) {
            view().SetLowDate(Date::fromLocalFields(2026, 2, 1));
            view().SetHighDate(Date::fromLocalFields(2026, 2, 28, 23, 59, 59));
        } else {
            view().SetDateByString(QStringLiteral("All Dates"));
        }
        view().SetShowComplete(!r.leaveOutDone);
        last->SetTicked(r.lastDone);
        fill(true, {});
        open().MarkBilled->setChecked(false);
        EXPECT_EQ(make("[fromdate] - [todate][>][<]").section(QLatin1Char('\\'), 0, 0),
                  QString::fromLatin1(r.from) + " - " + QString::fromLatin1(r.to));
        delete win.data();
    }
}

TEST_F(InvoiceMoney, SubtotalLinesTakeTheInvoicesTimeFormat) {
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
    fill(true, {3});
    struct Row {
        int format;
        const char* subtotal;
        const char* layout;  // 1h 30m on 3 February
        const char* review;  // 30m on 10 February
    };
    const Row rows[] = {
        {0, "2h", "1h 30m", "30m"},
        // The list gives its subtotal's time trimmed.
        {1, "2:00", "   1:30", "   0:30"},
        {2, "2", "1.5", "0.5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        InvoiceGenerator& w = open();
        w.pmFormat->setCurrentIndex(r.format);
        w.MarkBilled->setChecked(false);
        EXPECT_EQ(make("[>][date]|[hours]|[amount][<]"),
                  QStringLiteral("Design|%1|$100.00\n2/10/26|%2|$25.00\n2/3/26|%3|$75.00")
                      .arg(QString::fromLatin1(r.subtotal), QString::fromLatin1(r.review),
                           QString::fromLatin1(r.layout)));
        delete win.data();
    }
}

TEST_F(InvoiceMoney, TotalTimeIsTheRoundedTimeOfItsLines) {
    // Rounded up to 15 minutes, six sessions of 10 minutes are six lines of
    // 15 minutes: 1h 30m, not the hour they were.
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    // Rounding applies to timed sessions, not to durations typed in.
    for (int day = 2; day < 8; ++day)
        sessionAt(website, 2026, 2, day, 9, 600, QStringLiteral("call"), support)->SetDoNotRound(false);
    struct Shape {
        const char* name;
        bool details;
        std::vector<int64_t> kinds;
        int selected;  // lines selected from the top; all visible items unless two or more
    };
    const Shape shapes[] = {
        {"session lines", true, {}, 0},
        {"session lines, one of them selected", true, {}, 1},
        {"summary by category", false, {3}, 0},
        {"every session line selected", true, {}, 6},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        fill(s.details, s.kinds);
        std::vector<int> lines;
        for (int row = 0; row < s.selected; ++row)
            lines.push_back(row);
        select(lines);
        InvoiceGenerator& w = open();
        ASSERT_EQ(w.ShowWhat->currentIndex(), s.selected > 1 ? 1 : 0);
        w.MarkBilled->setChecked(false);
        const QString text = make("[totaltime]|[>][hours],[<]");
        EXPECT_EQ(text.section(QLatin1Char('|'), 0, 0), "1h 30m") << text.toStdString();
        if (s.details)
            EXPECT_EQ(text.count(QStringLiteral("15m,")), 6);
        delete win.data();
    }
}

TEST_F(InvoiceMoney, ASummaryOfSeveralProjectsNamesThemInTheOrderOfTheirRows) {
    const auto shop = newProject(QStringLiteral("Shop"));
    website->SetMenuOrder(1);
    shop->SetMenuOrder(2);
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    sessionAt(shop, 2026, 2, 4, 9, 3600, QStringLiteral("Stock"), support);
    view().SetProjects({website, shop}, false, false);
    fill(false, {1});
    InvoiceGenerator& w = open();
    w.MarkBilled->setChecked(false);
    ASSERT_TRUE(w.MultiProjects);
    EXPECT_EQ(w.DefaultFileName(w.GatheredProjects()), "Website, Shop Invoice #7");
    EXPECT_EQ(make("[projectname]: [total][>][<]").section(QLatin1Char('\\'), 0, 0), "Website, Shop: $105.00");
}

// R7: a summary whose group holds the work of two projects names both, in
// the order of their work in the group, as it bills both: one of category
// Design (Website, then Shop) and, with the group selected alone, the same.
TEST_F(InvoiceMoney, AGroupOfTwoProjectsNamesBothOfThem) {
    const auto shop = newProject(QStringLiteral("Shop"));
    website->SetJobNumber(QStringLiteral("W-1"));
    shop->SetJobNumber(QStringLiteral("S-1"));
    website->SetMenuOrder(1);
    shop->SetMenuOrder(2);
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    sessionAt(shop, 2026, 2, 4, 9, 3600, QStringLiteral("Banner"), design);
    view().SetProjects({website, shop}, false, false);
    fill(false, {3});
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "the group selected" : "all visible items");
        if (selected)
            select({subtotalRow(QStringLiteral("Design"))});
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(false);
        w.MakeNotes->setChecked(false);
        w.ShowWhat->setCurrentIndex(selected ? 1 : 0);
        ASSERT_TRUE(w.MultiProjects);
        EXPECT_EQ(w.DefaultFileName(w.GatheredProjects()), "Website, Shop Invoice #7");
        EXPECT_EQ(make("[projectname] ([job]): [total][>][<]").section(QLatin1Char('\\'), 0, 0),
                  "Website, Shop (W-1, S-1): $125.00");
        delete win.data();
    }
}

// R2: a summary's row stands for the sessions it sums, not for every session
// of its project: January's unbilled work, outside the view's February, is
// neither billed nor marked done by a February invoice, whether the row is
// invoiced as one of all visible items or selected.
TEST_F(InvoiceMoney, ASummaryMarksDoneOnlyTheSessionsItsRowsSum) {
    const auto february = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    const auto january = sessionAt(website, 2026, 1, 20, 9, 3600, QStringLiteral("Earlier"), design);
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "the row selected" : "all visible items");
        february->SetTicked(false);
        january->SetTicked(false);
        fill(false, {1});
        if (selected)
            select({subtotalRow(QStringLiteral("Website"))});
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(true);
        w.MakeNotes->setChecked(false);
        w.ShowWhat->setCurrentIndex(selected ? 1 : 0);
        EXPECT_EQ(make("[total] [totaltime][>][<]").section(QLatin1Char('\\'), 0, 0).trimmed(), "$75.00 1h 30m");
        EXPECT_TRUE(february->Ticked());
        EXPECT_FALSE(january->Ticked()) << "work the invoice did not bill";
        delete win.data();
    }
}

// R3: with "Don't invoice items marked Done" ticked, work already billed is
// in no line and no total of the next invoice, whether the list shows a
// summary or its lines and whether they are invoiced as all visible items
// or selected (Select All).
TEST_F(InvoiceMoney, DoneWorkLeftOutIsLeftOutOfEveryFigure) {
    const auto billed = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Billed"), design);
    const auto unbilled = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Open"), design);
    struct Shape {
        const char* name;
        bool details;
        std::vector<int64_t> kinds;
        bool selectAll;
    };
    const Shape shapes[] = {
        {"lines, all visible", true, {}, false},
        {"lines, all selected", true, {}, true},
        {"summary, all visible", false, {1}, false},
        {"summary, all selected", false, {1}, true},
        {"summary and lines, all selected", true, {1}, true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        billed->SetTicked(true);
        unbilled->SetTicked(false);
        view().SetShowComplete(false);
        fill(shape.details, shape.kinds);
        if (shape.selectAll)
            list->selectAll();
        InvoiceGenerator& w = open();
        ASSERT_TRUE(w.DontIncludeComplete->isChecked());
        w.ShowWhat->setCurrentIndex(shape.selectAll ? 1 : 0);
        w.MarkBilled->setChecked(false);
        w.MakeNotes->setChecked(false);
        EXPECT_EQ(w.Total->text(), "$25.00");
        const QString text = make("[total] [totaltime]\n[>]<[amount] [notes]>[<]");
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), "$25.00 30m") << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("$75.00"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Billed"))) << text.toStdString();
        delete win.data();
    }
}

// L10: an invoice is read after the day it is made: a summary by day dates
// each line by its day, as every other date on the invoice is written, not
// "Today" or "Yesterday" as the list names its rows. Made on 11 February 2026
// with relative dates shown in the list.
TEST_F(InvoiceMoney, ASummaryByDayDatesItsLinesByTheCalendar) {
    auto clock = std::make_shared<ManualClock>(qint64(Date::fromLocalFields(2026, 2, 11, 10).UnixSeconds()) * 1000);
    clock->followSystemZone();
    ScopedClock scoped(clock);
    app->Prefs->ShowRelativeDates = true;
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
    sessionAt(website, 2026, 2, 11, 8, 3600, QStringLiteral("Fixes"), design);
    fill(false, {4});
    InvoiceGenerator& w = open();
    w.MarkBilled->setChecked(false);
    w.MakeNotes->setChecked(false);
    const QString text = make("[total]\n[>]<[date] [hours] [amount]>[<]");
    QStringList lines = text.split(QLatin1Char('\n')).mid(1);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"<2/10/26 30m $25.00>", "<2/11/26 1h $50.00>", "<2/3/26 1h 30m $75.00>"}))
        << text.toStdString();
}

// A selection that takes a group's row and lines of that same group, as
// Select All does in a summary with details: each session is billed, timed
// and marked done once, never once for its group and again for its line.
// A discount entered as a negative expense lowers the taxed base.
TEST_F(InvoiceMoney, AGroupSelectedWithItsOwnLinesBillsEachSessionOnce) {
    // A 1h 30m and B 30m of Design (75.00, 25.00), C 1h of Support (30.00).
    const auto a = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("A"), design);
    const auto b = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("B"), design);
    const auto c = sessionAt(website, 2026, 2, 12, 10, 3600, QStringLiteral("C"), support);
    struct Case {
        const char* name;
        int64_t discount;  // cents of a Support expense without tax in it, 0: none
        std::function<std::vector<int>()> rows;
        std::vector<std::shared_ptr<Session>> billed;
        const char* rate;
        // By hand, in cents: total, tax, total with tax; the time.
        int64_t total, tax, totalPlusTax;
        const char* time;
        bool nested = false;  // a summary by project, then category, without lines
    };
    auto everyRow = [this] {
        std::vector<int> rows;
        for (int row = 0; row < list->ListCount(); ++row)
            rows.push_back(row);
        return rows;
    };
    auto supportRows = [&] { return std::vector<int>{subtotalRow(QStringLiteral("Support")), rowOf(c)}; };
    const Case cases[] = {
        // 130.00 taxed 24.70.
        {"every row", 0, everyRow, {a, b, c}, "19", 13000, 2470, 15470, "3h"},
        // Design's row and A's line under it: A + B = 100.00, taxed 19.00.
        {"Design's row and A's line", 0,
         [&] { return std::vector<int>{subtotalRow(QStringLiteral("Design")), rowOf(a)}; }, {a, b}, "19", 10000, 1900,
         11900, "2h"},
        // Design's row, A's and B's lines: still 100.00.
        {"Design's row and both its lines", 0,
         [&] { return std::vector<int>{subtotalRow(QStringLiteral("Design")), rowOf(a), rowOf(b)}; }, {a, b}, "19",
         10000, 1900, 11900, "2h"},
        // 130.00 - 10.00 = 120.00, taxed 22.80.
        {"every row, with a discount", -1000, everyRow, {a, b, c}, "19", 12000, 2280, 14280, "3h"},
        // A credit: 30.00 - 40.00 = -10.00, taxed -1.90.
        {"Support's row and C's line, a larger discount", -4000, supportRows, {c}, "19", -1000, -190, -1190, "1h"},
        // 30.00 - 30.05 = -0.05; 10 % of it is -0.005, away from zero -0.01.
        {"a half cent of credit", -3005, supportRows, {c}, "10", -5, -1, -6, "1h"},
        // The project's row and the category rows under it: 130.00.
        {"every row of two summary levels", 0, everyRow, {a, b, c}, "19", 13000, 2470, 15470, "3h", true},
        {"the project's row and Design's row", 0,
         [&] { return std::vector<int>{subtotalRow(QStringLiteral("Website")), subtotalRow(QStringLiteral("Design"))}; },
         {a, b, c}, "19", 13000, 2470, 15470, "3h", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::shared_ptr<Session> off;
        if (k.discount)
            off = expense(14, k.discount, false, QStringLiteral("Discount"), support);
        for (const auto& s : {a, b, c})
            s->SetTicked(false);
        if (k.nested)
            fill(false, {1, 3});
        else
            fill(true, {3});
        select(k.rows());
        InvoiceGenerator& w = open();
        ASSERT_EQ(w.ShowWhat->currentIndex(), 1);
        w.TaxRate->setText(QLatin1String(k.rate));
        w.TaxRate2->setText(QStringLiteral("0"));
        EXPECT_EQ(w.Total->text(), money(k.total)) << "the window's total";
        const QString text = make("[total]|[tax]|[totalplustax]|[totaltime]\n[>][<]");
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0),
                  QStringList({money(k.total), money(k.tax), money(k.totalPlusTax), QLatin1String(k.time)})
                      .join(QLatin1Char('|')));
        flush();
        for (const auto& s : {a, b, c}) {
            const bool wanted = std::find(k.billed.begin(), k.billed.end(), s) != k.billed.end();
            EXPECT_EQ(s->Ticked(), wanted) << "done mark of " << s->Comment().toStdString();
        }
        delete win.data();
        if (off)
            off->Delete(false, nullptr, false, false);
        flush();
    }
}

// A reload the window itself asks for (leaving out items marked done,
// another level of detail) after a selection was made: the selection keeps
// the rows still shown, and the invoice bills and marks what is left of it,
// nothing unselected.
TEST_F(InvoiceMoney, AReloadOfTheWindowsOwnKeepsWhatIsLeftOfTheSelection) {
    // A 1h 30m and B 30m of Design (75.00, 25.00), C 1h of Support (30.00);
    // A is done already.
    const auto a = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("A"), design);
    const auto b = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("B"), design);
    const auto c = sessionAt(website, 2026, 2, 12, 10, 3600, QStringLiteral("C"), support);
    enum Change { LeaveOutDone, SummaryAndDetails };
    struct Case {
        const char* name;
        bool summary;  // a summary by category, else session lines
        std::function<std::vector<int>()> rows;
        Change change;
        const char* before;
        const char* invoice;  // [total]|[totaltime], then the item lines
        std::vector<std::shared_ptr<Session>> marked;
    };
    // The list shows its newest items first.
    const Case cases[] = {
        {"lines A and B, done left out", false, [&] { return std::vector<int>{rowOf(a), rowOf(b)}; }, LeaveOutDone,
         "$100.00", "$25.00|30m\nB;", {b}},
        // Design now holds B alone: 25.00 + 30.00.
        {"both groups, done left out", true,
         [&] { return std::vector<int>{subtotalRow(QStringLiteral("Design")), subtotalRow(QStringLiteral("Support"))}; },
         LeaveOutDone, "$130.00", "$55.00|1h 30m\n;\n;", {b, c}},
        {"lines A and C, then groups with their lines", false, [&] { return std::vector<int>{rowOf(a), rowOf(c)}; },
         SummaryAndDetails, "$105.00", "$105.00|2h 30m\nC;\nA;", {a, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const auto& s : {a, b, c})
            s->SetTicked(s == a);
        view().SetShowComplete(true);
        fill(!k.summary, k.summary ? std::vector<int64_t>{3} : std::vector<int64_t>{});
        select(k.rows());
        InvoiceGenerator& w = open();
        ASSERT_EQ(w.ShowWhat->currentIndex(), 1);
        w.TaxRate->setText(QStringLiteral("0"));
        w.TaxRate2->setText(QStringLiteral("0"));
        EXPECT_EQ(w.Total->text(), QLatin1String(k.before));
        if (k.change == LeaveOutDone) {
            ASSERT_FALSE(w.DontIncludeComplete->isChecked());
            w.DontIncludeComplete->click();
        } else {
            w.pmDetails->setCurrentIndex(2);
        }
        flush();
        EXPECT_EQ(w.ShowWhat->currentIndex(), 1);
        const QString invoice = make("[total]|[totaltime]\n[>][notes];[<]");
        EXPECT_EQ(invoice, QLatin1String(k.invoice));
        flush();
        for (const auto& s : {a, b, c}) {
            const bool wanted = s == a || std::find(k.marked.begin(), k.marked.end(), s) != k.marked.end();
            EXPECT_EQ(s->Ticked(), wanted) << "done mark of " << s->Comment().toStdString();
        }
        delete win.data();
        flush();
    }
}
