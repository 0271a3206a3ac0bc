// The other computer merges projects (once, and twice in one cycle) and
// archives one, while this computer has the rate sheet open on a session of
// a merged project and the project editor open on the archived one, each
// with a change typed. The cycle brings the merge and the archive; then the
// user confirms. Both computers end with the sessions in the project that
// took the merged ones' place, at the rate typed, the archived project
// still archived with the job number typed, and no merged project back.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/AdjustRate_w.h"
#include "windows/projects/NewProjectDialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class MergesAndArchivesReachOpenWindows : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        for (const auto& w : made)
            delete w.data();
        scoped.reset();
        TwoComputers::TearDown();
    }
    // The commands of this test beside carryOut's:
    //   job|<project>        the project's job number
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "job") {
            const auto p = projectNamed(f.value(1));
            return {p ? "job " + p->JobNumber() : "no project " + f.value(1)};
        }
        return carryOut(line);
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    QList<QPointer<QWidget>> made;
};

// The other computer: started by MergedAndArchivedWhileTheirWindowsAreOpen only.
TEST_F(MergesAndArchivesReachOpenWindows, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by MergesAndArchivesReachOpenWindows.MergedAndArchivedWhileTheirWindowsAreOpen";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C20, C21, C22: "M Design" merged into "M Web"; "N Design" into "N Web"
// and "N Web" into "N Site" in the same cycle; "M Site" archived. Dev is
// $60.00/h, every session ten minutes ($10.00); the rate sheets set $75
// ($12.50).
TEST_F(MergesAndArchivesReachOpenWindows, MergedAndArchivedWhileTheirWindowsAreOpen) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    at(100);
    EXPECT_EQ(onThis({"category|M Dev|6000", "project|M Design", "project|M Web", "project|M Site",
                      "session|M one|M Design|M Dev", "session|M two|M Design|M Dev", "session|M site|M Site|M Dev",
                      "project|N Design", "project|N Web", "project|N Site", "session|N one|N Design|M Dev",
                      "session|N web|N Web|M Dev", "sync"}),
              QStringList{"synced"});

    startOther(QStringLiteral("MergesAndArchivesReachOpenWindows.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "at|200", "merge-project|M Design|M Web", "merge-project|N Design|N Web",
                       "merge-project|N Web|N Site", "archive|M Site", "sync"}),
              QStringList({"synced", "synced"}));

    // A, at 300: the windows open and typed into before A's cycle.
    at(300);
    QWidget list;
    auto* rateM = new AdjustRate_w(&list);
    rateM->Init(sessionWithNotes("M one"));
    rateM->Rate_f->setText(QStringLiteral("75"));
    auto* rateN = new AdjustRate_w(&list);
    rateN->Init(sessionWithNotes("N one"));
    rateN->Rate_f->setText(QStringLiteral("75"));
    auto* editor = new NewProjectDialog(nullptr, projectNamed("M Site"));
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->setAttribute(Qt::WA_DontShowOnScreen);
    editor->show();
    made << editor;
    editor->JobNumberField->setText(QStringLiteral("J-7"));
    editor->JobAddToName->setChecked(false);

    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !projectNamed("M Design") && !projectNamed("N Web"); }, 5000));
    at(400);
    dialogs.asked.clear();
    rateM->pbOK_Action();
    rateN->pbOK_Action();
    editor->OK->click();
    flush();
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" / ").toStdString();
    EXPECT_FALSE(editor->isVisible());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Described without the prefix asked for ("M " and "N ").
    const QStringList want = {
        "category Dev 6000",
        "project Site archived",
        "project Web",
        "session one|Web|Dev|7500|open",
        "session site|Site|Dev|6000|open",
        "session two|Web|Dev|6000|open",
    };
    const QStringList wantN = {
        "project Site",
        "session one|Site|M Dev|7500|open",
        "session web|Site|M Dev|6000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("M "), want, 500));
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("N "), wantN, 510));
    ASSERT_TRUE(projectNamed("M Site"));
    EXPECT_EQ(projectNamed("M Site")->JobNumber(), "J-7");
    EXPECT_EQ(onOther({"job|M Site"}), QStringList{"job J-7"});
    stopOther();
}

}  // namespace
