// The keys that end the typing of a rate in the team list: Return takes the
// typed rate, as it does in any list cell, and Escape drops only that cell's
// typing. Neither may close the window with the rate the cell held before:
// the window would say the team is saved while the member bills the old rate.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using TeamRateCellKeys = TeamWindow;

// C26: Bo's stored rate is 10.00; "75" is typed into his
// rate cell and the typing ends with the key; then OK, if the window is
// still open. What Bo's team row stores afterwards.
TEST_F(TeamRateCellKeys, TheKeyThatEndsTheTypingKeepsWhatItMeans) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    member("78", "bo@example.org");
    const struct {
        const char* id;
        Qt::Key key;
        const char* stored;  // Bo's rate in hundredths after the save
    } cases[] = {
        {"Return takes the typed rate", Qt::Key_Return, "7500"},
        {"Enter takes the typed rate", Qt::Key_Enter, "7500"},
        {"Escape drops the typing", Qt::Key_Escape, "1000"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        auto p = newProject(QStringLiteral("Keys %1").arg(k));
        shareRows(p, 700 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "1000"}});
        p->SyncImportEmployeeRates();
        open({p});
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        ASSERT_FALSE(team().lbTeam_CellClick(r, ccAddEditTeam::kRate));
        auto* editor = team().lbTeam->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "the rate cell is not being edited";
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("75"));
        QTest::keyClick(editor, c.key);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->isVisible()) << "the key closed the window";
        if (window->isVisible())
            window->pbOk->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = '%1' AND "
                                           "email = 'bo@example.org'")
                                .arg(p->UID()))
                      .toStdString(),
                  c.stored);
        window.reset();
    }
}

}  // namespace
