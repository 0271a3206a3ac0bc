// What a second press of Make Invoice bills once the first has marked its
// items done: with "Don't invoice items marked Done" ticked the window stays
// open over the main window's list, and neither that list nor the window's
// total may still offer the sessions just billed.
#include "tests/reports/invoice/WebsiteInvoiceFixture.h"

#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class InvoiceAfterDone : public WebsiteInvoiceFixture {
protected:
    void fill(bool details, std::vector<int64_t> kinds) {
        view().SetShowDetails(details);
        view().ShowSubtotals = !kinds.empty();
        view().ReportSubtotals = std::move(kinds);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
};

// Layout 1h 30m (75.00) and Review 30m
// (25.00) are billed and marked done by the first invoice; Fonts 1h (50.00),
// added afterwards, is all the second invoice may bill. In every list
// shape: session lines, a summary by project, both.
TEST_F(InvoiceAfterDone, ASecondInvoiceBillsOnlyWhatTheFirstLeftOpen) {
    struct Shape {
        const char* name;
        bool details;
        std::vector<int64_t> kinds;
        QString first, second;
    };
    const Shape shapes[] = {
        {"session lines", true, {}, "$100.00|2h\nReview $25.00\nLayout $75.00\n\nend", "$50.00|1h\nFonts $50.00\n\nend"},
        {"summary by project", false, {1}, "$100.00|2h\n $100.00\n\nend", "$50.00|1h\n $50.00\n\nend"},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto layout = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
        const auto review = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
        view().SetShowComplete(false);
        fill(shape.details, shape.kinds);
        auto* w = new InvoiceGenerator;
        win = w;
        w->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
        w->Constructor(list.get(), nullptr);
        w->Invoice->setText(QStringLiteral("7"));
        w->MakeNotes->setChecked(false);
        w->MarkBilled->setChecked(true);
        w->show();
        ASSERT_TRUE(w->DontIncludeComplete->isChecked());
        ASSERT_EQ(w->ShowWhat->currentIndex(), 0);

        EXPECT_EQ(make(w), shape.first);
        settle();
        EXPECT_TRUE(layout->Ticked());
        EXPECT_TRUE(review->Ticked());
        EXPECT_TRUE(w->isVisible()) << "all visible items: the window stays open";
        EXPECT_EQ(w->Total->text(), QStringLiteral("$0")) << "nothing is left to bill";

        const auto fonts = sessionAt(website, 2026, 2, 12, 10, 3600, QStringLiteral("Fonts"), design);
        settle();
        EXPECT_EQ(make(w), shape.second) << "billed again: the done sessions are still listed";
        settle();
        EXPECT_TRUE(fonts->Ticked());

        delete win.data();
        for (const auto& s : {layout, review, fonts})
            s->Delete(false, nullptr, false, false);
        settle();
    }
}

}  // namespace
