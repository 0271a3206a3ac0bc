// The projects an invoice names (its "[projectname]" and "[job]", the name
// it offers to save under, the project it notes) are the projects of the
// work it bills: not those of rows left unselected, and not a project
// merged away while the save dialog was open.
#include "tests/reports/invoice/WebsiteInvoiceFixture.h"

#include "tests/support/QtPrinters.h"

#include "model/stores/ProjectKeeper_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

class InvoiceNamesTheProjects : public WebsiteInvoiceFixture {
protected:
    void SetUp() override {
        WebsiteInvoiceFixture::SetUp();
        website->SetJobNumber(QStringLiteral("W-1"));
        shop = newProject(QStringLiteral("Shop"));
        shop->SetJobNumber(QStringLiteral("S-1"));
        website->SetMenuOrder(1);
        shop->SetMenuOrder(2);
        TestFiles::writeFile(out.filePath(QStringLiteral("tpl.txt")),
                             "[projectname]|[job]|[total]\n[>][notes] [amount][<]\nend");
    }
    void show(const std::vector<std::shared_ptr<Project>>& projects) {
        view().SetProjects(projects, false, false);
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
    void select(const std::vector<std::shared_ptr<Session>>& sessions) {
        list->clearSelection();
        for (int row = 0; row < list->ListCount(); ++row)
            for (const auto& s : sessions)
                if (list->RowSession(row) == s)
                    list->selectionModel()->select(list->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    InvoiceGenerator* open(bool notes) {
        auto* w = new InvoiceGenerator;
        win = w;
        w->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
        w->Constructor(list.get(), nullptr);
        w->Invoice->setText(QStringLiteral("7"));
        w->MarkBilled->setChecked(false);
        w->MakeNotes->setChecked(notes);
        return w;
    }
    QString offeredName() const {
        return dialogs.saveRequests.isEmpty() ? QString() : dialogs.saveRequests.last().name;
    }

    std::shared_ptr<Project> shop;
};

// L4: Website's Layout (1h 30m, 75.00) and Shop's Stock and Banner (1h,
// 50.00 each) listed; only Shop's work selected and invoiced, as its two
// lines or as its summary line. The invoice bills 100.00 of Shop alone, so
// it names Shop alone.
TEST_F(InvoiceNamesTheProjects, OnlySelectedItemsNameOnlyTheProjectsOfTheSelectedRows) {
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    const auto stock = sessionAt(shop, 2026, 2, 4, 9, 3600, QStringLiteral("Stock"), design);
    const auto banner = sessionAt(shop, 2026, 2, 5, 9, 3600, QStringLiteral("Banner"), design);
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "Shop's summary line selected" : "Shop's two lines selected");
        show({website, shop});
        if (summary) {
            view().SetShowDetails(false);
            view().ShowSubtotals = true;
            view().ReportSubtotals = {1};
            view().SetSessionReloadNeeded(true);
            list->SetStateFromUI(state->GetCurrentState());
            list->clearSelection();
            for (int row = 0; row < list->ListCount(); ++row)
                if (list->Cell(row, int(list->ColumnList->Project)).trimmed() == QStringLiteral("Shop"))
                    list->selectionModel()->select(list->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else {
            select({stock, banner});
        }
        InvoiceGenerator* w = open(false);
        w->ShowWhat->setCurrentIndex(1);
        ASSERT_TRUE(w->MultiProjects);
        const QString text = make(w);
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), "Shop|S-1|$100.00") << text.toStdString();
        EXPECT_EQ(offeredName(), "Shop Invoice #7.txt");
        EXPECT_FALSE(text.contains(QStringLiteral("Layout"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("$75.00"))) << text.toStdString();
        delete win.data();
    }
}

// A4: the project is merged while the save dialog is open (a sync, another
// window). The invoice bills the merged work, so it names and notes the
// project the work now belongs to, and writes nothing into the one merged
// away. Website alone (Layout 1h 30m, 75.00) merged into Web; Website and
// Shop with Shop merged into Website.
TEST_F(InvoiceNamesTheProjects, AProjectMergedDuringTheSaveDialogIsNotNamed) {
    struct Case {
        const char* what;
        bool two;
        const char* firstLine;
    };
    const Case cases[] = {
        {"the one project merged into another", false, "Web|W-2|$75.00"},
        {"the second of two merged into the first", true, "Website|W-1|$125.00"},
    };
    for (const Case& c : cases)
      for (const bool delivered : {false, true}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(delivered ? "the merge heard during the dialog" : "the merge not heard yet");
        const auto layout = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
        std::shared_ptr<Session> stock;
        if (c.two)
            stock = sessionAt(shop, 2026, 2, 4, 9, 3600, QStringLiteral("Stock"), design);
        show(c.two ? std::vector{website, shop} : std::vector{website});
        InvoiceGenerator* w = open(true);
        w->MarkBilled->setChecked(true);
        ASSERT_EQ(w->MultiProjects, c.two);
        const auto web = newProject(QStringLiteral("Web"));
        web->SetJobNumber(QStringLiteral("W-2"));
        const auto gone = c.two ? shop : website;
        const auto kept = c.two ? website : web;
        dialogs.whileSaving = [&] {
            app->ProjectKeeper->MergeProjects(kept, gone);
            if (delivered)
                settle();
        };
        const QString text = make(w);
        settle();
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(c.firstLine)) << text.toStdString();
        EXPECT_EQ(gone->Notes(), QString()) << "nothing into the merged-away project";
        EXPECT_TRUE(layout->Ticked()) << "the work billed is marked done";
        if (stock)
            EXPECT_TRUE(stock->Ticked()) << "the work billed is marked done";
        if (!c.two)
            EXPECT_EQ(web->Notes().section(QLatin1Char(' '), 1, 2), QStringLiteral("Invoice #7"));
        delete win.data();
        for (const auto& s : {layout, stock})
            if (s)
                s->Delete(false, nullptr, false, false);
        settle();
        if (!c.two) {
            website = newProject(QStringLiteral("Website"));
            website->SetJobNumber(QStringLiteral("W-1"));
            website->SetMenuOrder(1);
        } else {
            shop = newProject(QStringLiteral("Shop"));
            shop->SetJobNumber(QStringLiteral("S-1"));
            shop->SetMenuOrder(2);
        }
    }
}

}  // namespace

namespace {

// W6: the project and its work are deleted while the save dialog is open:
// there is nothing left to bill, so no invoice is written (neither a $0
// invoice of the project gone, nor one billed and noted to Shop, the one
// project the view falls back to showing), the invoice number is not used
// up, and the user is told.
TEST_F(InvoiceNamesTheProjects, AProjectDeletedDuringTheSaveDialogIsNotInvoiced) {
    sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    show({website});
    InvoiceGenerator* w = open(true);
    ASSERT_FALSE(w->MultiProjects);
    dialogs.whileSaving = [&] { app->ProjectKeeper->Delete(website); };
    const QString text = make(w);
    EXPECT_EQ(text, "<missing>") << text.toStdString();
    settle();
    EXPECT_EQ(website->Notes(), QString());
    EXPECT_EQ(shop->Notes(), QString()) << "a project the invoice is not for";
    EXPECT_EQ(w->Invoice->text().toStdString(), "7");
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("inv1.txt"))));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked.last().startsWith(QStringLiteral("Could not generate invoice because of an error.")))
        << dialogs.asked.last().toStdString();
}

}  // namespace

namespace {

// W3, W4: the note and the done marks reach only what the invoice billed.
// With Website and Shop listed (newest first: Shop's Stock, then Website's
// Layout) no project is noted (one note cannot name
// two projects' share); with Website listed alone it is noted, and Shop's
// work, kept out of the view, is neither noted nor marked done.
TEST_F(InvoiceNamesTheProjects, NotesAndDoneMarksReachOnlyWhatWasBilled) {
    const auto layout = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
    const auto stock = sessionAt(shop, 2026, 2, 4, 9, 3600, QStringLiteral("Stock"), design);
    struct Case {
        const char* what;
        bool both;
        const char* firstLine;
        bool websiteNoted;
        bool stockDone;
    };
    const Case cases[] = {
        {"both projects listed", true, "Shop, Website|S-1, W-1|$125.00", false, true},
        {"Website listed alone", false, "Website|W-1|$75.00", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        website->SetNotes(QStringLiteral("kept"));
        shop->SetNotes(QStringLiteral("kept"));
        layout->SetTicked(false);
        stock->SetTicked(false);
        show(c.both ? std::vector{website, shop} : std::vector{website});
        InvoiceGenerator* w = open(true);
        w->MarkBilled->setChecked(true);
        ASSERT_EQ(w->MultiProjects, c.both);
        const QString text = make(w);
        settle();
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(c.firstLine)) << text.toStdString();
        if (c.websiteNoted) {
            EXPECT_TRUE(website->Notes().endsWith(QStringLiteral(" Invoice #7 ($75.00) made. Status: UNPAID\nkept")))
                << website->Notes().toStdString();
        } else {
            EXPECT_EQ(website->Notes(), "kept");
        }
        EXPECT_EQ(shop->Notes(), "kept");
        EXPECT_TRUE(layout->Ticked());
        EXPECT_EQ(stock->Ticked(), c.stockDone);
        delete win.data();
    }
}

}  // namespace
