// What the user chose in the export windows, opened from the report window
// of the real program: the export window shows its last choices again when
// it is opened after a Cancel, after its close button and after a quit and a
// new start; the presets window starts from its own first settings every
// time and leaves the export window's choices as they were.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"

#include "core/text/Globals.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "ui/controls/CanvasRetina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

class ExportChoicesKept : public InvoiceWindowsProgram {
protected:
    void TearDown() override {
        Globals::gShowBonusFeatures = false;
        InvoiceWindowsProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return InvoiceWindowsProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) != nullptr ||
               qobject_cast<ReportWin*>(w) != nullptr;
    }
    // The export window of this year's report. Call under ASSERT_NO_FATAL_FAILURE.
    template <class W = ExportReport>
    void openExport(W*& out) {
        if (!report) {
            app->mReportsThisYear();
            report = newest<ReportWin>();
        }
        ASSERT_NE(report, nullptr);
        ASSERT_TRUE(report->FileExportReport_Action());
        out = qobject_cast<W*>(newest<ExportReport>());
        ASSERT_NE(out, nullptr);
    }
    static void gone(QPointer<ExportReport> w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (w)
            delete w.data();
    }
    // "mark/combine/uid/format row/note shown" as the window shows them.
    static std::string shown(const ExportReport& w) {
        return QStringLiteral("%1/%2/%3/%4/%5")
            .arg(w.MarkReported->isChecked())
            .arg(w.cbCombineDateAndTime->isChecked())
            .arg(w.cbUID->isChecked())
            .arg(w.pmFormat->currentIndex())
            .arg(!w.stExcelWarning->isHidden() && !w.cExcelWarning->isHidden())
            .toStdString();
    }
    QPointer<ReportWin> report;
};

}  // namespace

// D1, D2: each set of choices, left by Cancel or by the close button, comes
// back in the next export window, and again after a quit and a new start.
TEST_F(ExportChoicesKept, TheExportWindowOpensOnItsLastChoices) {
    const struct {
        const char* name;
        bool mark, combine, uid;
        int format;
        bool byCancel;
        const char* shown;
    } rows[] = {
        {"colon, cancelled", true, false, true, 1, true, "1/0/1/1/0"},
        {"hours and minutes, closed", false, true, false, 0, false, "0/1/0/0/1"},
        {"decimal, cancelled", true, true, false, 2, true, "1/1/0/2/0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
        ExportReport* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(openExport(w));
        // Away from the row's values first, so that every control changes.
        w->MarkReported->setChecked(!row.mark);
        w->cbCombineDateAndTime->setChecked(!row.combine);
        w->cbUID->setChecked(!row.uid);
        w->pmFormat->setCurrentIndex((row.format + 1) % 3);
        w->MarkReported->setChecked(row.mark);
        w->cbCombineDateAndTime->setChecked(row.combine);
        w->cbUID->setChecked(row.uid);
        w->pmFormat->setCurrentIndex(row.format);
        ASSERT_EQ(shown(*w), row.shown);
        if (row.byCancel)
            w->PushButton2->click();
        else
            w->close();
        gone(w);

        ASSERT_NO_FATAL_FAILURE(openExport(w));
        EXPECT_EQ(shown(*w), row.shown) << "reopened";
        gone(w);

        // A quit: the preferences written as the quit writes them, then a new
        // start reading them.
        ASSERT_TRUE(app->Prefs->WriteForUser());
        closeWindows();
        File::CloseWithoutSaving(false);
        startAgain();
        report = nullptr;
        File::FileLoaded = false;
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_NO_FATAL_FAILURE(openExport(w));
        EXPECT_EQ(shown(*w), row.shown) << "after a new start";
        gone(w);
        closeWindows();
        report = nullptr;
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// D3: the presets window keeps nothing: chosen away from every first
// setting and closed, it opens again on the first row of each popup with
// every box off, and the export window's own choices are as they were.
TEST_F(ExportChoicesKept, ThePresetsWindowStartsAfreshAndLeavesTheExportChoices) {
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    app->Prefs->ExportMarkSessionsAsReported = false;
    app->Prefs->ExportCombineDateAndTime = false;
    app->Prefs->ExportIncludeUID = true;
    app->Prefs->ExportDefaultFormat = 1;
    Globals::gShowBonusFeatures = true;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
        ExportReportBonus* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(openExport(w));
        EXPECT_EQ(w->DateFormatPop->currentIndex(), 0);
        EXPECT_EQ(w->TextSeparatorPop->currentIndex(), 0);
        EXPECT_EQ(w->FormatPop->currentIndex(), 0);
        EXPECT_FALSE(w->CombineDateTimeCheckBox->isChecked());
        EXPECT_FALSE(w->HeaderCheckBox->isChecked());
        EXPECT_FALSE(w->TotalCheckBox->isChecked());
        EXPECT_FALSE(w->MarkReported->isChecked());
        w->MarkReported->setChecked(true);
        w->BevelText->click();
        w->TextSeparatorPop->setCurrentIndex(1);
        w->DateFormatPop->setCurrentIndex(1);
        w->close();
        gone(w);
        EXPECT_FALSE(app->Prefs->ExportMarkSessionsAsReported.load());
        EXPECT_FALSE(app->Prefs->ExportCombineDateAndTime.load());
        EXPECT_TRUE(app->Prefs->ExportIncludeUID.load());
        EXPECT_EQ(app->Prefs->ExportDefaultFormat.load(), 1);
    }
    Globals::gShowBonusFeatures = false;
    ExportReport* plain = nullptr;
    ASSERT_NO_FATAL_FAILURE(openExport(plain));
    EXPECT_EQ(shown(*plain), "0/0/1/1/0");
}
