// "Make an Invoice" on "Only selected items" while records change under it
// (from a sync or another window): what it bills, marks done and numbers is
// the selection the user made, less what no longer stands in the list.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include "settings/Preferences_o.h"

#include <QCoreApplication>

namespace {

class InvoiceSelectionWhileTheListChanges : public HarbourInvoice {
protected:
    std::shared_ptr<Session> expense(int day, int64_t cents, const QString& notes) {
        auto e = harbour->AddExpense(Date::fromLocalFields(2026, 3, day, 12), 0, notes, nullptr,
                                     Currency::fromCents(cents), Currency(), QString(), true, false, nullptr, false,
                                     QString(), true);
        e->SetExpenseIncludesTax(false);
        return e;
    }
};

}  // namespace

// Cases A1, A2, A3, A4, A5, A8. s1 1h 30m, s2 45m and s3 2h at 60.00, and an
// expense e1 of 25.00, done items left out, tax 7.5 %; s1, s3 and e1
// selected (235.00), then a change arrives before Make Invoice, or while its
// save dialog is open; Make Invoice marks what it bills done.
TEST_F(InvoiceSelectionWhileTheListChanges, BillsMarksAndNumbersWhatIsLeftOfTheSelection) {
    int written = 0;
    list = makeList(true);  // hears the buses, as the main window's list does
    view().SetShowComplete(false);
    enum Item { S1, S2, S3, E1 };
    const struct {
        const char* what;
        std::function<void(InvoiceSelectionWhileTheListChanges&, std::shared_ptr<Session>*)> change;
        const char* total;  // the window's Total once the change is heard
        const char* invoice;
        std::vector<bool> done;  // s1, s2, s3, e1 afterwards
        bool whileSaving = false;
    } rows[] = {
        {"nothing", [](auto&, auto*) {}, "$235.00",
         "7|$235.00|$210.00|$25.00|$17.63|$252.63|3h 30m\ne1  $25.00\ns3 2h $120.00\ns1 1h 30m $90.00\nend",
         {true, false, true, true}},
        {"a project added", [](auto& t, auto*) { t.newProject(QStringLiteral("Other")); }, "$235.00",
         "7|$235.00|$210.00|$25.00|$17.63|$252.63|3h 30m\ne1  $25.00\ns3 2h $120.00\ns1 1h 30m $90.00\nend",
         {true, false, true, true}},
        {"a category added",
         [](auto& t, auto*) { t.newCategory(QStringLiteral("Review"), Currency::fromUnits(70)); }, "$235.00",
         "7|$235.00|$210.00|$25.00|$17.63|$252.63|3h 30m\ne1  $25.00\ns3 2h $120.00\ns1 1h 30m $90.00\nend",
         {true, false, true, true}},
        {"the notes of s2, not selected, changed",
         [](auto&, auto* s) { s[S2]->SetComment(QStringLiteral("s2 again")); }, "$235.00",
         "7|$235.00|$210.00|$25.00|$17.63|$252.63|3h 30m\ne1  $25.00\ns3 2h $120.00\ns1 1h 30m $90.00\nend",
         {true, false, true, true}},
        // 7.5 % of 115.00 is 8.625: 8.63.
        {"s3 deleted", [](auto&, auto* s) { s[S3]->Delete(false, nullptr, false, false); }, "$115.00",
         "7|$115.00|$90.00|$25.00|$8.63|$123.63|1h 30m\ne1  $25.00\ns1 1h 30m $90.00\nend",
         {true, false, false, true}},
        // Billed elsewhere meanwhile: 145.00, tax 10.875 is 10.88.
        {"s1 marked done elsewhere", [](auto&, auto* s) { s[S1]->SetTickedAndRepost(true); }, "$145.00",
         "7|$145.00|$120.00|$25.00|$10.88|$155.88|2h\ne1  $25.00\ns3 2h $120.00\nend", {true, false, true, true}},
        {"a project added while the save dialog is open", [](auto& t, auto*) { t.newProject(QStringLiteral("Late")); },
         "$235.00",
         "7|$235.00|$210.00|$25.00|$17.63|$252.63|3h 30m\ne1  $25.00\ns3 2h $120.00\ns1 1h 30m $90.00\nend",
         {true, false, true, true}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::shared_ptr<Session> made[4];
        const int64_t seconds[] = {5400, 2700, 7200};
        for (int i = 0; i < 3; ++i) {
            made[i] = sessionAt(harbour, 2026, 3, 10 + i, 9, seconds[i], QStringLiteral("s%1").arg(i + 1));
            made[i]->SetRate(Currency::fromUnits(60));
        }
        made[E1] = expense(13, 2500, QStringLiteral("e1"));
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(true);
        w.TaxRate->setText(QStringLiteral("7.5"));
        deliver();
        QCoreApplication::processEvents();
        for (int row = 0; row < list->RowCount(); ++row) {
            const auto s = list->GetSession(row);
            list->SetRowSelected(row, s && s != made[S2]);
        }
        ASSERT_EQ(list->SelectedRowCount(), 3);
        w.ShowWhat->setCurrentIndex(1);
        const auto change = [&] {
            r.change(*this, made);
            deliver({made[S3]});
            QCoreApplication::processEvents();
        };
        if (!r.whileSaving) {
            change();
            w.SetDatesandTotal();  // as when the window is next activated
            EXPECT_EQ(w.Total->text().toStdString(), r.total);
        }
        SaveDialogsWithWork saving;
        ScopedUserDialogs installedHere(&saving);
        if (r.whileSaving)
            saving.whileSaveDialogOpen = change;
        const QString tpl = out.filePath(QStringLiteral("tpl%1.txt").arg(++written));
        TestFiles::writeFile(tpl, "[number]|[total]|[timefees]|[expenses]|[tax]|[totalplustax]|[totaltime]\n"
                                  "[>][notes] [hours] [amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(written));
        saving.files << FolderItem(path);
        ASSERT_TRUE(w.GenerateInvoice()) << saving.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), r.invoice);
        // The next number is offered only after an invoice of what was chosen.
        EXPECT_EQ(app->Prefs->InvoiceNumber.toStdString(), "8");
        std::vector<bool> done;
        for (const auto& s : made)
            done.push_back(s->Ticked() && !s->Deleted());
        EXPECT_EQ(done, r.done);
        delete win.data();
        for (const auto& s : made)
            if (!s->Deleted())
                s->Delete(false, nullptr, false, false);
        deliver({made[S3]});
    }
}
