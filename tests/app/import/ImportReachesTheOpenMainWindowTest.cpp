// Sessions brought in by the text import while the main window is open: the
// window's list and its totals line show them, as a fresh build of them
// does, for an import of a few lines and for one large enough to be
// delivered in bulk.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "ui/main/DisplayTotalV2.h"
#include "windows/import/Import.h"

#include <QComboBox>
#include <QPushButton>

namespace {

class ImportReachesTheOpenMainWindow : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
    }
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        ModuleMsgBoxThreadSafe::setPresenter({});
        MainWindowProgram::TearDown();
    }
    QStringList shown;
};

// Case G2 (kind 7): n lines of Design, ten minutes each, the day before.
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

        QByteArray text;
        for (int i = 0; i < c.lines; ++i)
            text += "Design\t\t0:10\t2026-03-09 " + QByteArray::number(8 + i / 60).rightJustified(2, '0') + ":" +
                    QByteArray::number(i % 60).rightJustified(2, '0') + "\tNo Category\timported " +
                    QByteArray::number(i) + "\n";
        const QString path = dir->path() + QStringLiteral("/import.txt");
        writeText(path, text);
        {
            Import w;
            w.show();
            w.pmDateFormat->setCurrentIndex(1);
            w.FileChosen = FolderItem(path);
            w.pbOK->click();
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
