// Sessions brought in by the text import while the main window is open: the
// window's list and its totals line show them, as a fresh build of them
// does, for an import of a few lines and for one large enough to be
// delivered in bulk.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/import/ImportFixture.h"

#include "ui/main/DisplayTotalV2.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using ImportReachesTheOpenMainWindow = ImportFixture<MainWindowProgram>;

// Case G2: n lines of Design, ten minutes each, the day before.
TEST_F(ImportReachesTheOpenMainWindow, TheListAndItsTotalsShowTheImportedSessions) {
    const struct {
        int lines;
        const char* subtotal;  // Design's duration cell after the import
        const char* total;     // the totals line after it
    } cases[] = {
        {11, "1h 50m", "Total 1h 50m / $0"},
        {25, "4h 10m", "Total 4h 10m / $0"},
        {500, "83h 20m", "Total 83h 20m / $0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
        ASSERT_NE(list, nullptr);
        deliverPosts(*app);
        auto* totals = main->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        ASSERT_NE(totals, nullptr);

        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("Design\t\t0:10\t2026-03-09 %1:%2\tNo Category\timported %3")
                         .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(i);
        {
            Import w;
            w.show();
            w.pmDateFormat->setCurrentIndex(1);
            importLines(w, lines);
        }
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        shown.clear();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        deliverPosts(*app);

        const QString listed = listing(*list);
        const QString totalShown = totals->text();
        EXPECT_EQ(listed.count(QStringLiteral("| imported ")), c.lines);
        EXPECT_TRUE(listed.contains(QStringLiteral("S1 Design | ") + QString::fromLatin1(c.subtotal) +
                                    QStringLiteral(" |")))
            << listed.left(400).toStdString();
        EXPECT_EQ(totalShown.toStdString(), c.total);
        list->UpdateSessions();
        totals->Update();
        deliverPosts(*app);
        EXPECT_EQ(listed.toStdString(), listing(*list).toStdString()) << "as a fresh build shows it";
        EXPECT_EQ(totalShown.toStdString(), totals->text().toStdString());
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
