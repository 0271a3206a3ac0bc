// The older invoice window's figures for the rows it bills, all of them or
// only the selected ones, billed rows and tax-inclusive expenses among them;
// and what its three follow-up boxes leave alone when unchecked.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/TestFiles.h"

#include "model/session/Expense.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class InvoiceV1SelectionFigures : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        p = newProject(QStringLiteral("Design"));
        // One hour at $100 not yet billed, two hours at $50 billed, an
        // expense of $20 and one of $10 whose amount includes its tax.
        open1 = sessionAt(p, 2026, 3, 10, 9, 3600, QStringLiteral("open"));
        open1->SetRate(Currency::fromUnits(100));
        billed = sessionAt(p, 2026, 3, 11, 9, 7200, QStringLiteral("billed"));
        billed->SetRate(Currency::fromUnits(50));
        billed->SetTicked(true);
        plain = p->AddExpense(Date::fromLocalFields(2026, 3, 12, 12), 0, QStringLiteral("taxi"), nullptr,
                              Currency::fromUnits(20), Currency(), QString(), true, false, nullptr, false, QString(),
                              true);
        taxed = p->AddExpense(Date::fromLocalFields(2026, 3, 13, 12), 0, QStringLiteral("meal"), nullptr,
                              Currency::fromUnits(10), Currency(), QString(), true, false, nullptr, false, QString(),
                              true);
        taxed->SetExpenseIncludesTax(true);
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[timefees]|[expenses]|[total]|[tax]|[tax2]|[totaltax]|[totalplustax]|"
                                  "[totaltime]\n[>][notes],[<]");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        view().SetShowDetails(true);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, p};
    }
    // Opened as from a report that shows billed rows, as one shows sessions.
    void open() {
        win = new InvoiceGeneratorV1;
        win->Constructor(false, true, true, list.get(), p, nullptr);
        win->pmFormat->setCurrentIndex(1);
        win->TaxRate->setText(QStringLiteral("10"));
        win->TaxRate2->setText(QStringLiteral("5"));
    }
    void select(const std::vector<std::shared_ptr<Session>>& sessions) {
        for (int row = 0; row < list->RowCount(); ++row) {
            const auto s = list->GetSession(row);
            list->SetRowSelected(row, s && std::find(sessions.begin(), sessions.end(), s) != sessions.end());
        }
    }
    QString make(const QString& name) {
        const QString path = out.filePath(name);
        dialogs.files << FolderItem(path);
        if (!win->GenerateInvoice()) {
            ADD_FAILURE() << dialogs.asked.join(QLatin1Char('|')).toStdString();
            return QString();
        }
        return QString::fromUtf8(TestFiles::readFile(path));
    }

    QString tpl;
    std::shared_ptr<Project> p;
    std::shared_ptr<Session> open1, billed, plain, taxed;
};

}  // namespace

// R34-4-M1, T2, T4: taxes are 10% and 5% of the fees and of the expenses
// whose amount leaves the tax out; a selection bills its own rows, billed
// or not, and its hours are those rows' hours.
TEST_F(InvoiceV1SelectionFigures, EachChoiceOfRowsBillsItsOwnFigures) {
    struct Case {
        const char* what;
        bool onlySelected;
        std::vector<std::shared_ptr<Session>> selected;
        const char* shownTotal;
        const char* figures;
        // newest first; the list's blank divider rows are empty bold lines
        const char* lines;
    };
    const Case cases[] = {
        // fees 100 + 100, expenses 30, taxed 200 + 20
        {"every row", false, {}, "$230.00",
         "$200.00|$30.00|$230.00|$22.00|$11.00|$33.00|$263.00|   3:00",
         "\n,\nmeal,\n\n,\n\n,\ntaxi,\n\n,\n\n,\nbilled,\n\n,\n\n,\nopen,"},
        // fees 100, expenses 10 that carry their own tax: taxed 100
        {"the open hour and the meal", true, {open1, taxed}, "$110.00",
         "$100.00|$10.00|$110.00|$10.00|$5.00|$15.00|$125.00|   1:00", "meal,\nopen,"},
        // a billed row selected is billed again, with its hours
        {"the billed hours and the taxi", true, {billed, plain}, "$120.00",
         "$100.00|$20.00|$120.00|$12.00|$6.00|$18.00|$138.00|   2:00", "taxi,\nbilled,"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selected);
        open();
        win->ShowWhat->setCurrentIndex(c.onlySelected ? 1 : 0);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->IncludingNotes->setChecked(true);
        EXPECT_EQ(win->Total->text(), QString::fromLatin1(c.shownTotal));
        const QString text = make(QStringLiteral("inv%1.txt").arg(n++));
        EXPECT_EQ(text, QString::fromLatin1(c.figures) + QLatin1Char('\n') + QString::fromLatin1(c.lines))
            << text.toStdString();
        delete win.data();
    }
}

// R34-4-D1, D2, D3, M6: unchecked, "Mark invoiced items as Done" marks
// nothing and "Make a note" writes no note; the window closes only after it
// marked a selection.
TEST_F(InvoiceV1SelectionFigures, UncheckedFollowUpsLeaveTheRecordsAlone) {
    struct Case {
        const char* what;
        bool mark, note, onlySelected;
        bool openDone, taxiDone, closes;
        const char* noteStart;  // empty: the notes stay as they were
    };
    const Case cases[] = {
        {"neither, every row", false, false, false, false, false, false, ""},
        {"a note only, the selection", false, true, true, false, false, false,
         " Invoice #41 ($115.00) made. Status: UNPAID\n"},
        {"marks only, the selection", true, false, true, true, false, true, ""},
        {"both, every row", true, true, false, true, true, false, " Invoice #41 ($263.00) made. Status: UNPAID\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : {open1, plain, taxed})
            s->SetTicked(false);
        p->SetNotes(QStringLiteral("old notes"));
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        select({open1});
        open();
        win->ShowWhat->setCurrentIndex(c.onlySelected ? 1 : 0);
        win->MarkBilled->setChecked(c.mark);
        win->MakeNotes->setChecked(c.note);
        make(QStringLiteral("f%1.txt").arg(n++));
        EXPECT_EQ(open1->Ticked(), c.openDone);
        EXPECT_EQ(plain->Ticked(), c.taxiDone);
        EXPECT_TRUE(billed->Ticked()) << "a billed row stays billed";
        if (*c.noteStart) {
            // "<today> Invoice #41 (tax 1 + total) made...", the old notes after it
            const QString notes = p->Notes();
            EXPECT_TRUE(notes.contains(QString::fromLatin1(c.noteStart))) << notes.toStdString();
            EXPECT_TRUE(notes.endsWith(QStringLiteral("UNPAID\nold notes"))) << notes.toStdString();
        } else {
            EXPECT_EQ(p->Notes(), QStringLiteral("old notes"));
        }
        EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("42")) << "the number advances either way";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(win.isNull(), c.closes);
        delete win.data();
    }
}
