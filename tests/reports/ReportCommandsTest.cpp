// The report window's two launches: the export window and the older invoice
// window get the report's own list and what the report shows.
#include "tests/model/RecordsFixture.h"
#include "tests/support/QtPrinters.h"

#include "core/text/Globals.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "ui/controls/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"

#include <QComboBox>
#include <QCheckBox>

namespace {

// Launches the export and older invoice windows from a real report window and checks what they
// were handed. SetUp leaves three sessions in the report's list; a test then selects rows,
// launches, inspects the new window and deletes it before the next launch. The list is looked up
// inside the report window, so it must not be used once that window is gone.
class ReportCommands : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        design = newProject("Design");
        app->Prefs->SetDefaultProject(design);
        win = new ReportWin(false, false);
        list = win->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_NE(list, nullptr);
        // Rows the report loaded by itself are dropped, so the three added next are the whole list
        // and the selection counts are exact.
        list->DeleteAllRowsSafely();
        for (int i = 0; i < 3; ++i)
            list->AddRow({}, newSession(design, 600));
    }
    void TearDown() override {
        // Either pointer may be null here: a QPointer clears itself when its widget dies, and
        // deleting null does nothing.
        delete launched.data();
        delete win.data();
        RecordsFixture::TearDown();
    }
    void select(int count) {
        // The Select flag adds to what is selected, so without clearing, going from 2 rows to 0
        // would leave two selected. The count must not exceed the three rows.
        list->clearSelection();
        for (int row = 0; row < count; ++row)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::shared_ptr<Project> design;
    QPointer<ReportWin> win;
    SessionBox_o* list = nullptr;
    QPointer<QWidget> launched;
};

}  // namespace

TEST_F(ReportCommands, ExportWindowGetsTheReportsList) {
    struct Case {
        int selected;
        bool bonus;
        bool selectedOnly;
    };
    // The selected counts sit around the limit: 0 and 1 leave SelectedOnly off, 2 turns it on.
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{0, true, false}}) {
        select(c.selected);
        Globals::gShowBonusFeatures = c.bonus;
        launched = win->mExportReport();
        // Reset before the assertions, since a failing ASSERT returns at once and would leave the
        // global on for later tests.
        Globals::gShowBonusFeatures = false;
        auto* w = qobject_cast<ExportReport*>(launched.data());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(qobject_cast<ExportReportBonus*>(w) != nullptr, c.bonus);
        EXPECT_EQ(w->MySessionBox.data(), list) << "the report's list, not a main window's";
        EXPECT_EQ(w->SelectedOnly, c.selectedOnly) << c.selected << " selected";
        EXPECT_TRUE(w->isVisible());
        delete launched.data();
    }
}

TEST_F(ReportCommands, OlderInvoiceWindowGetsWhatTheReportShows) {
    auto* projectPop = win->ControlAs<QComboBox>(QStringLiteral("ProjectPop"));
    ASSERT_NE(projectPop, nullptr);
    for (const int selected : {1, 2}) {
        select(selected);
        launched = win->mInvoice();
        auto* w = qobject_cast<InvoiceGeneratorV1*>(launched.data());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ShowWhat->currentIndex(), selected > 1 ? 1 : 0) << "one selected row is not enough";
        EXPECT_EQ(w->MySessionBox.data(), list);
        ASSERT_NE(w->CurrentProject, nullptr) << projectPop->currentText().toStdString();
        EXPECT_EQ(w->MyReportWin.data(), win.data());
        EXPECT_TRUE(w->isVisible());
        delete launched.data();
    }
}
