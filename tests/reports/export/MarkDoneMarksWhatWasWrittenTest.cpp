// "Mark Sessions as Done" marks the sessions the report holds: the export's
// text is built before the save dialog opens, and a session that reaches the
// list while the dialog is open (a sync, a phone, another window) was never
// written, so it stays open for the next report and the next invoice.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {

class MarkDoneMarksWhatWasWritten : public ExportFixture {
protected:
    int subtotalRow(const QString& label) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->IsRowASubtotal(i) && list->Cell(i, int(list->ColumnList->Project)).trimmed() == label)
                return i;
        ADD_FAILURE() << "no subtotal row " << label.toStdString();
        return -1;
    }
};

// E33-R3-C8 (added after the first cases ran).
TEST_F(MarkDoneMarksWhatWasWritten, ASessionArrivingDuringTheSaveDialogIsNotMarked) {
    const struct {
        const char* what;
        bool presets;
        bool wholeList;  // "Export All", else the day's subtotal row selected
    } rows[] = {
        {"export window, every row", false, true},
        {"export window, a subtotal row", false, false},
        {"presets window, every row", true, true},
        {"presets window, a subtotal row", true, false},
    };
    deliver();  // the list as the setup's changes leave it
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& s : {sketch, brief, big, call, taxi})
            s->SetTicked(false);
        SaveDialogsWithWork work;
        ScopedUserDialogs installedHere(&work);
        std::shared_ptr<Session> late;
        const QByteArray uid = "late-" + QByteArray::number(n);
        // 9 March, under the day's subtotal row "Yesterday" with Design's
        // morning sessions.
        work.whileSaveDialogOpen = [&] {
            const int before = list->ListCount();
            late = add(design, 9, 17, 1800, uid.constData(),
                       QStringLiteral("Arrived while the dialog was open %1").arg(n), Currency());
            deliver();
            EXPECT_GT(list->ListCount(), before) << "the list shows the new session at once";
        };
        if (!row.wholeList)
            select({subtotalRow(QStringLiteral("Yesterday"))});
        else
            select({});
        const QString name = QStringLiteral("marked-%1").arg(++n);
        work.files << FolderItem(out.filePath(name));
        work.answers = {UserDialogs::Answer::No};
        if (row.presets) {
            auto& w = open<ExportReportBonus>();
            w.MarkReported->setChecked(true);
            (row.wholeList ? w.ExportAll : w.ExportSelected)->setChecked(true);
            w.PushButton1->click();
        } else {
            app->Prefs->ExportMarkSessionsAsReported = true;
            ExportReport& w = open();
            (row.wholeList ? w.ExportAll : w.ExportSelected)->setChecked(true);
            w.pExport->click();
        }
        ASSERT_TRUE(late);
        const QByteArray bytes = TestFiles::readFile(out.filePath(name + ".txt"));
        const QString written = bytes.startsWith("\xff\xfe")
                                    ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                         (bytes.size() - 2) / 2)
                                    : QString::fromUtf8(bytes);
        EXPECT_FALSE(written.isEmpty());
        EXPECT_FALSE(written.contains(late->Comment())) << "the file was built before the dialog";
        EXPECT_FALSE(late->GetTicked()) << "a session the report does not hold is left open";
        EXPECT_TRUE(sketch->GetTicked() && brief->GetTicked()) << "the exported ones are marked";
        if (row.wholeList)
            EXPECT_TRUE(big->GetTicked() && call->GetTicked() && taxi->GetTicked());
        else
            EXPECT_FALSE(call->GetTicked()) << "a session of another day is left open";
        design->RemoveSession(late);
        deliver({late});
    }
}

}  // namespace

namespace {

// E33-R3-C3: a list that shows one project of two. Exporting every row
// (the day subtotals included) marks the shown project's sessions done and
// leaves the other project's open, after a save and as the list shows them.
TEST_F(MarkDoneMarksWhatWasWritten, SessionsTheListDoesNotShowStayOpen) {
    for (const bool presets : {false, true}) {
        SCOPED_TRACE(presets ? "presets window" : "export window");
        for (const auto& s : {sketch, brief, big, call, taxi})
            s->SetTicked(false);
        deliver();
        list->myProjects = {nullptr, design};
        list->UpdateSessions();
        for (int i = 0; i < list->ListCount(); ++i)
            ASSERT_NE(list->GetSession(i), big) << "the list shows Design alone";
        const QString path = saveAs(QStringLiteral("shown-%1").arg(presets));
        dialogs.answers = {UserDialogs::Answer::No};
        if (presets) {
            auto& w = open<ExportReportBonus>();
            w.MarkReported->setChecked(true);
            w.PushButton1->click();
        } else {
            app->Prefs->ExportMarkSessionsAsReported = true;
            ExportReport& w = open();
            ASSERT_TRUE(w.ExportAll->isChecked());
            w.pExport->click();
        }
        EXPECT_TRUE(QFileInfo::exists(path + ".txt"));
        EXPECT_TRUE(sketch->GetTicked() && brief->GetTicked() && taxi->GetTicked());
        EXPECT_FALSE(big->GetTicked()) << "Smith, Jones is not in the list";
        EXPECT_FALSE(call->GetTicked()) << "Smith, Jones is not in the list";
    }
}

}  // namespace
