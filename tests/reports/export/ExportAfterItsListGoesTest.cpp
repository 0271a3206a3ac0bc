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

namespace {

// E33-R3-C6: a session deleted in another window while the export
// window stays open is not exported, not counted in the Grand Total, and not
// brought back by marking the export done. Left: Sketch 1 h 30 min at $40
// ($60.00), the 45 s session (0 h, $0) and the call (1 h, $0), and the taxi
// ($12.34): 2.5 hours and $72.34.
TEST_F(ExportFixture, ASessionDeletedWhileTheWindowIsOpenIsLeftOut) {
    deliver();
    app->Prefs->ExportMarkSessionsAsReported = true;
    app->Prefs->ExportDefaultFormat = 2;  // decimal hours
    ExportReport& w = open();
    big->Delete(false, nullptr, true, false);
    deliver({big});
    w.PushButton3->click();
    const QString text = QApplication::clipboard()->text();
    EXPECT_FALSE(text.contains(QStringLiteral("Smith work"))) << text.toStdString();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QStringList total = lines.last().split(QLatin1Char('\t'));
    ASSERT_GE(total.size(), 4);
    EXPECT_EQ(total[0], "Grand Total");
    EXPECT_EQ(total[total.size() - 4], "2.5");
    EXPECT_EQ(total[total.size() - 3], "72.34");
    EXPECT_TRUE(big->Deleted());
    EXPECT_FALSE(big->GetTicked()) << "the deleted session is not marked";
    EXPECT_TRUE(sketch->GetTicked() && call->GetTicked() && taxi->GetTicked());
}

}  // namespace
