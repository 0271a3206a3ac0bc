// An invoice that marks what it billed done, over lists of every size the
// list updates in a different way (one row at a time up to 21 changes, a
// whole refresh from 22): with "Don't invoice items marked Done" ticked
// the list and the window's total drop every billed session, and a second
// press bills nothing of them again.
#include "tests/reports/invoice/WebsiteInvoiceFixture.h"

#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class InvoiceMarksManySessionsDone : public WebsiteInvoiceFixture {};

}  // namespace

// 30 minutes at 50.00 an hour each: 25.00 a session.
TEST_F(InvoiceMarksManySessionsDone, TheListAndTheTotalDropEveryBilledSession) {
    const struct {
        int sessions;
        bool summary;
        const char* total;  // worked by hand: 25.00 a session
    } cases[] = {
        {1, false, "$25.00"},  {21, false, "$525.00"}, {22, false, "$550.00"},
        {23, true, "$575.00"}, {60, false, "$1,500.00"}, {60, true, "$1,500.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sessions) + (c.summary ? " sessions, a summary by day" : " session lines"));
        std::vector<std::shared_ptr<Session>> sessions;
        for (int i = 0; i < c.sessions; ++i)
            sessions.push_back(sessionAt(website, 2026, 2, 1 + i % 27, 9 + i / 27, 1800,
                                         QStringLiteral("item %1").arg(i + 1), design));
        view().SetShowComplete(false);
        view().SetShowDetails(!c.summary);
        view().ShowSubtotals = c.summary;
        view().ReportSubtotals = c.summary ? std::vector<int64_t>{4} : std::vector<int64_t>{};
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        settle();

        auto* w = new InvoiceGenerator;
        win = w;
        w->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
        w->Constructor(list.get(), nullptr);
        w->Invoice->setText(QStringLiteral("7"));
        w->MakeNotes->setChecked(false);
        w->MarkBilled->setChecked(true);
        w->show();
        ASSERT_TRUE(w->DontIncludeComplete->isChecked());
        EXPECT_EQ(w->Total->text(), QString::fromLatin1(c.total));

        const QString first = make(w);
        EXPECT_TRUE(first.startsWith(QString::fromLatin1(c.total) + QLatin1Char('|'))) << first.toStdString();
        settle();
        int done = 0;
        for (const auto& s : sessions)
            done += s->Ticked();
        EXPECT_EQ(done, c.sessions) << "every billed session is done";
        EXPECT_EQ(list->GetTotalMoney(true, true, true, false), Currency()) << "the list lists none of them";
        EXPECT_EQ(w->Total->text(), QStringLiteral("$0")) << "the window's total drops them";
        const QString second = make(w);
        EXPECT_TRUE(second.startsWith(QStringLiteral("$0|0m\n"))) << second.toStdString();
        EXPECT_FALSE(second.contains(QStringLiteral("item "))) << second.toStdString();

        delete win.data();
        for (const auto& s : sessions)
            s->Delete(false, nullptr, false, false);
        settle();
    }
}
