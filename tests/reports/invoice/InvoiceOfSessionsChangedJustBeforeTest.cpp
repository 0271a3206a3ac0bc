// A session of the listed rows changed elsewhere (a sync, another window)
// in the same turn of the event loop as the press of Make Invoice, or while
// the save dialog waits, before the list has heard of it: the invoice (of
// either invoice window) bills, marks and notes what the records hold when
// it is written, not the row the list still shows.
#include "tests/reports/invoice/WebsiteInvoiceFixture.h"

#include "tests/support/QtPrinters.h"

#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

// Project "Other" beside Website, for a session moved away.
class InvoiceOfChangedSessions : public WebsiteInvoiceFixture {
protected:
    void SetUp() override {
        WebsiteInvoiceFixture::SetUp();
        other = newProject(QStringLiteral("Other"));
    }
    // Runs every case through a window that open() builds on the list.
    template <class Window>
    void billsAsTheRecordsHold(const std::function<Window*(bool selectedOnly, bool leaveOutDone)>& open);

    std::shared_ptr<Project> other;
};

template <class Window>
void InvoiceOfChangedSessions::billsAsTheRecordsHold(
    const std::function<Window*(bool selectedOnly, bool leaveOutDone)>& open) {
    struct Case {
        const char* name;
        bool leaveOutDone;
        std::function<void(const std::shared_ptr<Session>&)> change;
        bool reviewDone;  // Review's done mark afterwards
    };
    const Case cases[] = {
        {"deleted", false, [](const std::shared_ptr<Session>& s) { s->Delete(false, nullptr, false, false); }, false},
        {"moved to another project", false, [this](const std::shared_ptr<Session>& s) { s->SetProject(other, false); },
         false},
        {"marked done elsewhere, done items left out", true,
         [](const std::shared_ptr<Session>& s) { s->SetTicked(true); }, true},
    };
    for (const bool selectedOnly : {false, true}) {
        for (const bool duringTheDialog : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(duringTheDialog ? "while the save dialog waits" : "just before the press");
                SCOPED_TRACE(selectedOnly ? "only selected items" : "all visible items");
                const auto layout = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
                const auto review = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
                std::shared_ptr<Session> fonts;
                if (selectedOnly)
                    fonts = sessionAt(website, 2026, 2, 12, 10, 3600, QStringLiteral("Fonts"), design);
                view().SetShowComplete(!c.leaveOutDone);
                view().SetShowDetails(true);
                view().ShowSubtotals = false;
                view().SetSessionReloadNeeded(true);
                list->SetStateFromUI(state->GetCurrentState());
                settle();
                if (selectedOnly) {
                    list->clearSelection();
                    for (int row = 0; row < list->ListCount(); ++row)
                        if (list->RowSession(row) == layout || list->RowSession(row) == review)
                            list->selectionModel()->select(list->model()->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
                }
                Window* w = open(selectedOnly, c.leaveOutDone);
                win = w;
                w->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
                w->Invoice->setText(QStringLiteral("7"));
                w->MakeNotes->setChecked(false);
                w->MarkBilled->setChecked(true);
                ASSERT_EQ(w->ShowWhat->currentIndex(), selectedOnly ? 1 : 0);

                SCOPED_TRACE(c.name);
                if (duringTheDialog)
                    dialogs.whileSaving = [&] { c.change(review); };
                else
                    c.change(review);
                EXPECT_EQ(make(w), QStringLiteral("$75.00|1h 30m\nLayout $75.00\n\nend"));
                settle();
                EXPECT_TRUE(layout->Ticked());
                EXPECT_EQ(review->Ticked(), c.reviewDone);
                if (fonts)
                    EXPECT_FALSE(fonts->Ticked());

                delete win.data();
                for (const auto& s : {layout, review, fonts})
                    if (s && !s->Deleted())
                        s->Delete(false, nullptr, false, false);
                settle();
            }
        }
    }
}

// Layout 1h 30m (75.00) and Review 30m (25.00) of Website are listed; Review
// changes just before the press or while the save dialog waits. Each case
// by hand: only Layout's 75.00 and 1h 30m are Website's to bill, and only
// Layout is marked done; with Layout and Review selected ("Only selected
// items") Fonts, unselected, is neither billed nor marked.
TEST_F(InvoiceOfChangedSessions, AreBilledAsTheRecordsHoldThemAtThePress) {
    billsAsTheRecordsHold<InvoiceGenerator>([this](bool, bool leaveOutDone) {
        auto* w = new InvoiceGenerator;
        w->Constructor(list.get(), nullptr);
        EXPECT_EQ(w->DontIncludeComplete->isChecked(), leaveOutDone);
        return w;
    });
}

// The older invoice window, opened from a report on the same list, bills
// alike.
TEST_F(InvoiceOfChangedSessions, AreBilledAsTheRecordsHoldThemByTheOlderWindowToo) {
    billsAsTheRecordsHold<InvoiceGeneratorV1>([this](bool selectedOnly, bool leaveOutDone) {
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(selectedOnly, true, !leaveOutDone, list.get(), website, nullptr);
        return w;
    });
}

}  // namespace
