// A report window the user closes goes, with its list: a day of reports
// opened and closed holds nothing until the quit. A window opened from it
// that reads its list (an export, the older invoice, the large chart) keeps
// it until that window is closed too, and goes on working meanwhile.
#include "tests/app/InvoiceWindowsProgramFixture.h"

#include "core/text/Globals.h"
#include "reports/ReportWin.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/export/ExportReport.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

namespace {

class AReportWindowClosed : public InvoiceWindowsProgram {
protected:
    void TearDown() override {
        Globals::gShowBonusFeatures = false;
        InvoiceWindowsProgram::TearDown();
    }
    static void deleteWhatWasClosed() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(AReportWindowClosed, GoesOnceNothingOpenedFromItIsLeft) {
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    using Open = std::function<QWidget*(ReportWin*)>;
    const struct {
        const char* name;
        Open open;  // the window opened from the report; none for none
    } rows[] = {
        {"nothing opened from it", [](ReportWin*) -> QWidget* { return nullptr; }},
        {"an export window",
         [](ReportWin* r) -> QWidget* {
             Globals::gShowBonusFeatures = false;
             return r->mExportReport();
         }},
        {"a presets export window",
         [](ReportWin* r) -> QWidget* {
             Globals::gShowBonusFeatures = true;
             return r->mExportReport();
         }},
        {"the older invoice window", [](ReportWin* r) { return r->mInvoice(); }},
        {"the large chart",
         [](ReportWin* r) -> QWidget* {
             r->PieMagnifyButton_ButtonPushed();
             return r->theGraphLargeWin;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<ReportWin> report;
        ASSERT_NE(yearReportOn(design, false, &report), nullptr);
        QPointer<QWidget> opened = row.open(report);
        ASSERT_TRUE(report->Close_Action());
        deleteWhatWasClosed();
        if (!opened) {
            EXPECT_TRUE(report.isNull()) << "the closed report window is deleted";
            continue;
        }
        ASSERT_FALSE(report.isNull()) << "the window opened from it still reads its list";
        EXPECT_FALSE(report->isVisible());
        if (auto* exporter = qobject_cast<ExportReport*>(opened.data())) {
            QApplication::clipboard()->clear();
            exporter->PushButton3->click();
            EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("three")))
                << "the export still copies the report's rows";
        }
        opened->close();
        deleteWhatWasClosed();
        EXPECT_TRUE(opened.isNull());
        EXPECT_TRUE(report.isNull()) << "the report goes with the last window opened from it";
        if (report)
            delete report.data();
    }
}

}  // namespace
