// An export window whose session list went away while it stayed open (its
// report window was closed): every button still answers, nothing is written
// or marked, and the user is told there is nothing to export.
#include "tests/reports/export/ExportFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

namespace {

// E33-22
TEST_F(ExportFixture, AWindowWhoseListClosedExportsNothingAndSaysSo) {
    const struct {
        const char* name;
        bool presets;
    } rows[] = {
        {"the export window", false},
        {"the presets window", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, design, smith};
        list->UpdateSessions();
        ExportReport& w = row.presets ? static_cast<ExportReport&>(open<ExportReportBonus>()) : open();
        w.MarkReported->setChecked(true);
        list.reset();
        dialogs.asked.clear();
        QApplication::clipboard()->setText(QStringLiteral("before"));

        saveAs(QStringLiteral("gone.txt"));
        (row.presets ? static_cast<ExportReportBonus&>(w).PushButton1 : w.pExport)->click();
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("There was no data to export.")});
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

        w.PushButton3->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QString());
        for (const auto& s : {sketch, brief, big, call})
            EXPECT_FALSE(s->GetTicked()) << s->Comment().toStdString();
        EXPECT_FALSE(win.isNull()) << "the window stays open";
        delete win.data();
        dialogs.files.clear();
    }
}

}  // namespace
