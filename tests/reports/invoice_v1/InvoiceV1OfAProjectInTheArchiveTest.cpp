// An invoice made from a report whose project popup, or project drawer,
// holds a project that went into the archive (or was merged into one) while
// the report stood narrowed to it: the invoice bills the project the report
// names and lists, and every session the list shows.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"

#include "core/WindowMakers.h"
#include "model/stores/ProjectKeeper_o.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include <functional>

namespace {

class InvoiceV1OfAProjectInTheArchive : public InvoiceV1ReportFixture {
public:
    // The application registers the window the report's Invoice button
    // opens; this executable has no application shell.
    void SetUp() override {
        InvoiceV1ReportFixture::SetUp();
        WindowMakers::Register(QStringLiteral("InvoiceGeneratorV1"), [](const WindowMakers::Request& r) {
            auto* w = new InvoiceGeneratorV1;
            w->Constructor(r.selectedOnly, r.showDetails, r.showDone, qobject_cast<SessionBox_o*>(r.sessionList),
                           r.project, qobject_cast<ReportWin*>(r.opener));
            return w;
        });
    }
    void TearDown() override {
        InvoiceV1ReportFixture::TearDown();
        WindowMakers::Unregister(QStringLiteral("InvoiceGeneratorV1"));
    }
    void settleReport() {
        for (int i = 0; i < 3; ++i) {
            settle();
            report->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // Projects changed: the report's message to its selectors.
    void refreshProjects() {
        settleReport();
        report->UpdateRefreshProjects();
        settleReport();
    }
    QComboBox* popup() { return report->ControlAs<QComboBox>(QStringLiteral("ProjectPop")); }
    int entries(const QString& text) {
        int n = 0;
        for (int i = 0; i < popup()->count(); ++i)
            n += popup()->itemText(i) == text;
        return n;
    }
    void choose(const QString& text) {
        QComboBox* p = popup();
        const int i = p->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        p->setCurrentIndex(i);
        Q_EMIT p->activated(i);
        settleReport();
    }
    void tick(const QString& name) {
        if (!report->MyProjectDrawer)
            report->PushProjectDrawerButton();
        ReportDrawerListBox* rows = report->MyProjectDrawer->ProjectBox;
        for (int r = 0; r < rows->RowCount(); ++r)
            if (rows->RowName(r) == name) {
                rows->CellClick(r, 0);
                settleReport();
                return;
            }
        ADD_FAILURE() << "no drawer row " << name.toStdString();
    }
    // The invoice as the report's Invoice button opens it.
    void invoiceFromTheButton() {
        invoice = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
        settle();
    }
    std::shared_ptr<Project> alpha, beta;
};

}  // namespace

// c06, c10, c13, c15: Alpha holds two hours at $60 ($120.00), Beta one hour
// at $30 ($30.00), Design (the default) half an hour at $100 ($50.00). The
// report is narrowed to Alpha by its popup, its drawer or by being opened
// for it; then Alpha changes and the report refreshes its projects. The
// popup's face, the hours the list shows and the invoice's project and
// total must all name the same project.
TEST_F(InvoiceV1OfAProjectInTheArchive, TheInvoiceBillsWhatTheReportNames) {
    enum class Narrow { Popup, Drawer, Opened };
    struct Case {
        const char* id;
        Narrow narrow;
        std::function<void(InvoiceV1OfAProjectInTheArchive&)> change;
        const char* face;  // the popup's face afterwards, and the project billed
        int64_t minutes;
        const char* total;
    };
    const Case cases[] = {
        {"c10 popup, archived", Narrow::Popup, [](auto& t) { t.alpha->SetArchived(true); }, "Alpha", 120,
         "$120.00"},
        {"c10 drawer, archived", Narrow::Drawer, [](auto& t) { t.alpha->SetArchived(true); }, "Alpha", 120,
         "$120.00"},
        {"c06 opened for it, archived", Narrow::Opened, [](auto& t) { t.alpha->SetArchived(true); }, "Alpha", 120,
         "$120.00"},
        {"c10 popup, merged into an archived Beta", Narrow::Popup,
         [](auto& t) {
             t.beta->SetArchived(true);
             t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha);
         },
         "Beta", 180, "$150.00"},
        {"c10 drawer, merged into an archived Beta", Narrow::Drawer,
         [](auto& t) {
             t.beta->SetArchived(true);
             t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha);
         },
         "Beta", 180, "$150.00"},
        {"c15 popup, archived and back", Narrow::Popup,
         [](auto& t) {
             t.alpha->SetArchived(true);
             t.refreshProjects();
             t.alpha->SetArchived(false);
         },
         "Alpha", 120, "$120.00"},
    };
    useTemplate("[projectname]|[total]|[totaltime]");
    addWork(design, QStringLiteral("d"), 1800, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        delete invoice.data();
        delete report.data();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        addWork(alpha, QStringLiteral("a1"), 3600, 60);
        addWork(alpha, QStringLiteral("a2"), 3600, 60);
        addWork(beta, QStringLiteral("b"), 3600, 30);
        settle();
        report = new ReportWin(false, false);
        report->show();
        settleReport();
        if (c.narrow == Narrow::Popup)
            ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Alpha")));
        else if (c.narrow == Narrow::Drawer)
            ASSERT_NO_FATAL_FAILURE(tick(QStringLiteral("Alpha")));
        else
            report->SetCurrentProject(alpha);
        settleReport();
        ASSERT_EQ(reportList()->GetTotalTime(true, false) / 60, 120);

        c.change(*this);
        refreshProjects();

        EXPECT_EQ(popup()->currentText(), QLatin1String(c.face));
        EXPECT_EQ(entries(QLatin1String(c.face)), 1);
        EXPECT_EQ(reportList()->GetTotalTime(true, false) / 60, c.minutes);
        invoiceFromTheButton();
        ASSERT_TRUE(invoice);
        ASSERT_TRUE(invoice->CurrentProject);
        EXPECT_EQ(invoice->CurrentProject->Name(), QLatin1String(c.face));
        EXPECT_EQ(invoice->Total->text(), QLatin1String(c.total));
        // Alpha and Beta go, so the next case's names are free again.
        app->ProjectKeeper->Delete(beta);
        if (!alpha->Deleted())
            app->ProjectKeeper->Delete(alpha);
        settle();
    }
}

// c07, c13: the report is opened for a project that had already gone into
// the archive, been merged into an archived Beta or been deleted outright,
// while the window that opens it still held it (figures as above). A deleted
// project is no project: the report is of the default project, Design, as
// when it is opened for none.
TEST_F(InvoiceV1OfAProjectInTheArchive, OpenedForAProjectChangedBefore) {
    struct Case {
        const char* id;
        enum { Archived, Merged, Deleted } change;
        const char* face;
        int64_t minutes;
        const char* total;
    };
    const Case cases[] = {
        {"c07 archived", Case::Archived, "Alpha", 120, "$120.00"},
        {"c07 merged into an archived Beta", Case::Merged, "Beta", 180, "$150.00"},
        {"c13 deleted", Case::Deleted, "Design", 30, "$50.00"},
    };
    useTemplate("[projectname]|[total]|[totaltime]");
    addWork(design, QStringLiteral("d"), 1800, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        delete invoice.data();
        delete report.data();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        addWork(alpha, QStringLiteral("a1"), 3600, 60);
        addWork(alpha, QStringLiteral("a2"), 3600, 60);
        addWork(beta, QStringLiteral("b"), 3600, 30);
        if (c.change == Case::Merged) {
            beta->SetArchived(true);
            app->ProjectKeeper->MergeProjects(beta, alpha);
        } else if (c.change == Case::Deleted) {
            app->ProjectKeeper->Delete(alpha);
        } else {
            alpha->SetArchived(true);
        }
        settle();
        report = new ReportWin(false, false);
        report->show();
        settleReport();
        report->SetCurrentProject(alpha);
        settleReport();

        EXPECT_EQ(popup()->currentText(), QLatin1String(c.face));
        EXPECT_EQ(reportList()->GetTotalTime(true, false) / 60, c.minutes);
        invoiceFromTheButton();
        ASSERT_TRUE(invoice);
        ASSERT_TRUE(invoice->CurrentProject);
        EXPECT_EQ(invoice->CurrentProject->Name(), QLatin1String(c.face));
        EXPECT_EQ(invoice->Total->text(), QLatin1String(c.total));
        app->ProjectKeeper->Delete(beta);
        if (!alpha->Deleted())
            app->ProjectKeeper->Delete(alpha);
        settle();
    }
}
