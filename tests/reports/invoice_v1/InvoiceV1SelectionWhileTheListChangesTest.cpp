// "Only selected sessions and expenses" while the report's list changes
// under the open window (a sync deleting, adding or changing sessions): the
// invoice bills the sessions the user selected, as they stand at the press,
// and marks those done and no others.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "settings/Preferences_o.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

namespace {

class InvoiceV1SelectionWhileTheListChanges : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        list = makeList(true);  // hears the session bus, as the report's list does
        app->Prefs->MsgInvoiceShowHowEdit = false;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total]|[totaltime]\n[>][notes] [hours] [amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        acme = newProject(QStringLiteral("Acme"));
    }
    std::shared_ptr<Session> work(int day, int64_t seconds, const char* notes) {
        auto s = sessionAt(acme, 2026, 3, day, 9, seconds, QString::fromLatin1(notes));
        s->SetRate(Currency::fromUnits(50));
        return s;
    }
    void show() {
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, acme};
        list->ShowAllProjects = false;
        list->UpdateSessions();
    }
    void select(const std::vector<std::shared_ptr<Session>>& sessions) {
        for (int row = 0; row < list->RowCount(); ++row)
            if (const auto s = list->GetSession(row))
                if (std::find(sessions.begin(), sessions.end(), s) != sessions.end())
                    list->SetRowSelected(row, true);
    }
    void settle() {
        deliver();
        QCoreApplication::processEvents();
        flush();
    }

    QString tpl;
    std::shared_ptr<Project> acme;
};

}  // namespace

// Case C10 (added after reading the tests): b (1h 30m) and c (2h) at 50.00
// are selected, 175.00; then, while the window is open, another session
// comes or goes or b changes. Only b and c are billed and marked done.
TEST_F(InvoiceV1SelectionWhileTheListChanges, BillsAndMarksOnlyTheSelectedSessions) {
    const struct {
        const char* what;
        int change;  // 0 a deleted; 1 e added; 2 b made 2h; 3 d deleted; 4 a project added
        const char* invoice;
    } rows[] = {
        {"a session added above", 1, "$175.00|3h 30m\nc 2h $100.00\nb 1h 30m $75.00\nend"},
        {"a session above deleted", 0, "$175.00|3h 30m\nc 2h $100.00\nb 1h 30m $75.00\nend"},
        {"a selected session made longer", 2, "$200.00|4h\nc 2h $100.00\nb 2h $100.00\nend"},
        {"a session below deleted", 3, "$175.00|3h 30m\nc 2h $100.00\nb 1h 30m $75.00\nend"},
        {"a project added", 4, "$175.00|3h 30m\nc 2h $100.00\nb 1h 30m $75.00\nend"},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto a = work(10, 3600, "a");
        auto b = work(11, 5400, "b");
        auto c = work(12, 7200, "c");
        auto d = work(13, 1800, "d");
        show();
        settle();  // the report as the user sees it before selecting
        select({b, c});
        ASSERT_EQ(list->SelectedRowCount(), 2);
        win = new InvoiceGeneratorV1;
        win->Constructor(true, true, true, list.get(), acme, nullptr);
        ASSERT_EQ(win->ShowWhat->currentIndex(), 1);
        win->MakeNotes->setChecked(false);
        win->MarkBilled->setChecked(true);
        win->IncludingNotes->setChecked(true);
        win->IncludingCat->setChecked(false);
        win->show();
        std::shared_ptr<Session> e;
        if (r.change == 0)
            a->Delete(false, nullptr, false, false);
        else if (r.change == 1)
            e = work(9, 600, "e");
        else if (r.change == 2)
            b->SetDurationNotIncludingRunningTimer(7200);
        else if (r.change == 3)
            d->Delete(false, nullptr, false, false);
        else
            newProject(QStringLiteral("Other %1").arg(n));
        settle();
        const QString path = out.filePath(QStringLiteral("sel-%1.txt").arg(n++));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), r.invoice);
        EXPECT_TRUE(b->Ticked());
        EXPECT_TRUE(c->Ticked());
        for (const auto& other : {a, d, e})
            if (other && !other->Deleted())
                EXPECT_FALSE(other->Ticked()) << other->Comment().toStdString() << " was never selected";
        settle();
        delete win.data();
        for (const auto& s : {a, b, c, d, e})
            if (s && !s->Deleted())
                s->Delete(false, nullptr, false, false);
        settle();
    }
}

// Case C10 with the days' lines selected, not the sessions': the two days of
// b and c stay selected over a reload and are billed, a's day is not.
TEST_F(InvoiceV1SelectionWhileTheListChanges, SelectedDaysStaySelectedOverAReload) {
    auto a = work(10, 3600, "a");
    auto b = work(11, 5400, "b");
    auto c = work(12, 7200, "c");
    view().SetShowDetails(true);
    view().ShowSubtotals = true;
    view().ReportSubtotals = {4};
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    list->myProjects = {nullptr, acme};
    list->ShowAllProjects = false;
    list->UpdateSessions();
    settle();
    for (int row = 0; row < list->RowCount(); ++row)
        if (const auto day = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row))) {
            const auto sessions = day->GetSessions();
            if (sessions.size() == 1 && (sessions[0] == b || sessions[0] == c))
                list->SetRowSelected(row, true);
        }
    ASSERT_EQ(list->SelectedRowCount(), 2);
    TestFiles::writeFile(tpl, "[total]|[totaltime]\n[>][<]end");
    win = new InvoiceGeneratorV1;
    win->Constructor(true, true, true, list.get(), acme, nullptr);
    win->MakeNotes->setChecked(false);
    win->MarkBilled->setChecked(true);
    win->ShowDetail->setChecked(false);
    win->show();
    newProject(QStringLiteral("Other"));
    settle();
    EXPECT_EQ(list->SelectedRowCount(), 2);
    const QString path = out.filePath(QStringLiteral("days.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), "$175.00|3h 30m\nend");
    EXPECT_FALSE(a->Ticked());
    EXPECT_TRUE(b->Ticked());
    EXPECT_TRUE(c->Ticked());
}

namespace {

class InvoiceV1ReportSelectionWhileRecordsChange : public InvoiceV1ReportFixture {
protected:
    void settle() {
        flush();
        QCoreApplication::processEvents();
        flush();
    }
};

}  // namespace

// Case C10 through the report window itself: "b" and "c" of Design are
// selected in the report (75.00 + 100.00); while the invoice window is open
// a project, a category or a session of another project comes in. The
// invoice still bills b and c and marks them, and a, the one not selected,
// stays to bill.
TEST_F(InvoiceV1ReportSelectionWhileRecordsChange, BillsTheSelectedSessions) {
    const struct {
        const char* what;
        std::function<void(InvoiceV1ReportSelectionWhileRecordsChange&)> change;
    } rows[] = {
        {"nothing", [](auto&) {}},
        {"a project added", [](auto& t) { t.newProject("Other"); }},
        {"a category added", [](auto& t) { t.newCategory(QStringLiteral("Review"), Currency::fromUnits(70)); }},
        {"a session of another project added",
         [](auto& t) { addWork(t.newProject("Elsewhere"), QStringLiteral("x"), 600, 10); }},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto a = addWork(design, QStringLiteral("a"), 3600, 50);
        auto b = addWork(design, QStringLiteral("b"), 5400, 50);
        auto c = addWork(design, QStringLiteral("c"), 7200, 50);
        settle();
        useTemplate("[total]\n[>][notes] [amount]\n[<]end");
        report = new ReportWin(false, false);
        settle();
        SessionBox_o* list = reportList();
        for (int row = 0; row < list->RowCount(); ++row) {
            const auto s = list->GetSession(row);
            list->SetRowSelected(row, s == b || s == c);
        }
        ASSERT_EQ(list->SelectedRowCount(), 2);
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(true, true, reportBox()->isChecked(), list, design, report);
        ASSERT_EQ(invoice->ShowWhat->currentIndex(), 1);
        invoice->MakeNotes->setChecked(false);
        invoice->MarkBilled->setChecked(true);
        invoice->IncludingNotes->setChecked(true);
        invoice->show();
        r.change(*this);
        settle();
        EXPECT_EQ(list->SelectedRowCount(), 2) << "the report keeps the user's selection";
        const QString path = out.filePath(QStringLiteral("rsel-%1.txt").arg(n++));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_TRUE(text.startsWith(QStringLiteral("$175.00\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nb $75.00\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nc $100.00\n"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\na "))) << text.toStdString();
        EXPECT_TRUE(b->Ticked());
        EXPECT_TRUE(c->Ticked());
        EXPECT_FALSE(a->Ticked());
        delete invoice.data();
        delete report.data();
        for (const auto& s : {a, b, c})
            s->Delete(false, nullptr, false, false);
        settle();
    }
}

// Case C11 (added after reading the tests): two invoice windows open on one
// report that hides billed rows. The first bills a (50.00) and b (75.00)
// and marks them done; the second, opened before, then bills nothing again.
TEST_F(InvoiceV1ReportSelectionWhileRecordsChange, ASecondWindowDoesNotBillWhatTheFirstMarked) {
    auto a = addWork(design, QStringLiteral("a"), 3600, 50);
    auto b = addWork(design, QStringLiteral("b"), 5400, 50);
    settle();
    useTemplate("[total]\n[>][notes] [amount]\n[<]end");
    report = new ReportWin(false, false);
    settle();
    ASSERT_FALSE(reportBox()->isChecked());
    QPointer<InvoiceGeneratorV1> windows[2];
    for (auto& w : windows) {
        w = new InvoiceGeneratorV1;
        w->Constructor(false, true, reportBox()->isChecked(), reportList(), design, report);
        w->MakeNotes->setChecked(false);
        w->MarkBilled->setChecked(true);
        w->IncludingNotes->setChecked(true);
        w->show();
        EXPECT_EQ(w->Total->text(), QStringLiteral("$125.00"));
    }
    const char* expected[] = {"$125.00\na $50.00\nb $75.00\nend", "$0\nend"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString path = out.filePath(QStringLiteral("two-%1.txt").arg(i));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(windows[i]->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), expected[i]);
        settle();
    }
    EXPECT_TRUE(a->Ticked());
    EXPECT_TRUE(b->Ticked());
    for (auto& w : windows)
        delete w.data();
}

// Case C12 (added after reading the code): the report hides billed rows and
// b (75.00) and c (100.00) are selected; while the window is open c is
// marked done elsewhere (another computer billed it). The invoice, leaving
// previously billed items out, bills b alone.
TEST_F(InvoiceV1ReportSelectionWhileRecordsChange, ARowBilledElsewhereMeanwhileIsNotBilledAgain) {
    auto a = addWork(design, QStringLiteral("a"), 3600, 50);
    auto b = addWork(design, QStringLiteral("b"), 5400, 50);
    auto c = addWork(design, QStringLiteral("c"), 7200, 50);
    settle();
    useTemplate("[total]\n[>][notes] [amount]\n[<]end");
    report = new ReportWin(false, false);
    settle();
    ASSERT_FALSE(reportBox()->isChecked());
    SessionBox_o* list = reportList();
    for (int row = 0; row < list->RowCount(); ++row) {
        const auto s = list->GetSession(row);
        list->SetRowSelected(row, s == b || s == c);
    }
    invoice = new InvoiceGeneratorV1;
    invoice->Constructor(true, true, reportBox()->isChecked(), list, design, report);
    ASSERT_EQ(invoice->ShowWhat->currentIndex(), 1);
    ASSERT_TRUE(invoice->HideHidden->isChecked());
    invoice->MakeNotes->setChecked(false);
    invoice->MarkBilled->setChecked(true);
    invoice->IncludingNotes->setChecked(true);
    invoice->show();
    c->SetTicked(true);
    settle();
    // The report's list takes the tick in on its own time (a loaded machine
    // may need more than one turn of the event loop): the user invoices once
    // the row has gone from view.
    const auto listed = [list](const std::shared_ptr<Session>& s) {
        for (int row = 0; row < list->RowCount(); ++row)
            if (list->GetSession(row) == s)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return !listed(c); })) << "the row marked done elsewhere is still shown";
    const QString path = out.filePath(QStringLiteral("elsewhere.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), "$75.00\nb $75.00\nend");
    EXPECT_TRUE(b->Ticked());
    EXPECT_FALSE(a->Ticked());
}
