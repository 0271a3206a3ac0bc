// One project changed on both of the owner's computers: on one in the project
// dialog or its notes window, on the other by any path. Each field ends
// holding the one change made to it, on both computers, whether the change of
// the other computer reached this one while its dialog was open or only after
// it was confirmed.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ProjectDialogOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        for (const auto& d : made)
            delete d.data();
        scoped.reset();
        TwoComputers::TearDown();
    }
    NewProjectDialog* dialogOn(const QString& name) {
        auto* d = new NewProjectDialog(nullptr, projectNamed(name));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->setAttribute(Qt::WA_DontShowOnScreen);
        d->show();
        made << d;
        return d;
    }
    // "saved", or what the dialog said.
    QString confirm(NewProjectDialog* d) {
        dialogs.asked.clear();
        d->OK->click();
        flush();
        return d->isVisible() ? "not saved: " + dialogs.asked.join(" / ") : QStringLiteral("saved");
    }
    // The commands of this test beside carryOut's:
    //   dialog-hours|<project>|<text>    the dialog: the hours budget typed, OK
    //   notes-typed|<project>|<text>     the notes window: the text typed at
    //                                    the end, OK
    //   fields|<project>                 "<name>|<hours>|<client>|<colour>|<notes>"
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "fields") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            return {fields(p)};
        }
        if (f[0] == "dialog-hours") {
            NewProjectDialog* d = dialogOn(f.value(1));
            d->pmKind->setCurrentIndex(0);
            d->tfBudget->setText(f.value(2));
            return {confirm(d)};
        }
        if (f[0] == "notes-typed") {
            auto* w = new ProjectNotes;
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->Init(projectNamed(f.value(1)));
            w->show();
            w->taNotes->moveCursor(QTextCursor::End);
            w->taNotes->insertPlainText(f.value(2));
            w->pbOK->click();
            flush();
            return {};
        }
        return carryOut(line);
    }
    QString fields(const std::shared_ptr<Project>& p) {
        return QStringList{p->Name(), QString::number(p->BudgetedHours()),
                           p->Client() ? p->Client()->Name() : QStringLiteral("-"),
                           QString::number(p->IconColor(), 16), p->Notes()}
            .join('|');
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    QList<QPointer<NewProjectDialog>> made;
};

// The other computer: started by EachFieldHoldsItsOneChangeOnBoth only.
TEST_F(ProjectDialogOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectDialogOnTwoComputers.EachFieldHoldsItsOneChangeOnBoth";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// D24 (added after reading the existing tests): A's dialog and notes window
// against B's changes of other fields of the same projects.
TEST_F(ProjectDialogOnTwoComputers, EachFieldHoldsItsOneChangeOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    at(100);
    EXPECT_EQ(onThis({"client|T Acme", "project|T Open client", "project|T Open rename", "project|T Open hours",
                      "project|T Open notes", "project|T Later client", "project|T Later hours"}),
              QStringList());
    for (const char* name : {"T Open client", "T Open rename", "T Open hours", "T Open notes", "T Later client",
                             "T Later hours"}) {
        projectNamed(name)->SetIconColor(0x102030);
        projectNamed(name)->SetNotes(QStringLiteral("start"));
    }
    flush();
    ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});

    startOther(QStringLiteral("ProjectDialogOnTwoComputers.OtherComputer"));
    // B's changes, synced before A opens anything.
    EXPECT_EQ(onOther({"sync", "at|200", "project-client|T Open client|T Acme",
                       "rename-project|T Open rename|T Open renamed", "dialog-hours|T Open hours|20",
                       "notes-typed|T Open notes| and B's", "project-client|T Later client|T Acme",
                       "dialog-hours|T Later hours|30", "sync"}),
              QStringList({"synced", "saved", "saved", "synced"}));

    // A, at 300: four dialogs and a notes window opened before A's sync; the
    // sync brings B's changes while they are open; then the user changes one
    // field in each and confirms.
    at(300);
    NewProjectDialog* openClient = dialogOn("T Open client");
    NewProjectDialog* openRename = dialogOn("T Open rename");
    NewProjectDialog* openHours = dialogOn("T Open hours");
    auto* notes = new ProjectNotes;
    notes->setAttribute(Qt::WA_DontShowOnScreen);
    notes->Init(projectNamed("T Open notes"));
    notes->show();
    // The two "Later" projects: A's change is made before B's reaches A.
    NewProjectDialog* laterClient = dialogOn("T Later client");
    laterClient->pmKind->setCurrentIndex(0);
    laterClient->tfBudget->setText("7");
    EXPECT_EQ(confirm(laterClient), "saved");
    NewProjectDialog* laterHours = dialogOn("T Later hours");
    laterHours->theColorPicker->MyColor = QColor(0xAA, 0xBB, 0xCC);
    EXPECT_EQ(confirm(laterHours), "saved");

    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    at(400);
    openClient->pmKind->setCurrentIndex(0);
    openClient->tfBudget->setText("12");
    EXPECT_EQ(confirm(openClient), "saved");
    openRename->theColorPicker->MyColor = QColor(0x11, 0x22, 0x33);
    EXPECT_EQ(confirm(openRename), "saved");
    openHours->theColorPicker->MyColor = QColor(0x44, 0x55, 0x66);
    EXPECT_EQ(confirm(openHours), "saved");
    QPointer<ProjectNotes> closing = notes;
    notes->pbOK->click();  // closed without typing
    ASSERT_TRUE(waitUntil([&] { return closing.isNull() || !closing->isVisible(); }, 5000));
    flush();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList want = {
        "T Open client|12|T Acme|102030|start",
        "T Open renamed|0|-|112233|start",
        "T Open hours|20|-|445566|start",
        "T Open notes|0|-|102030|start and B's",
        "T Later client|7|T Acme|102030|start",
        "T Later hours|30|-|aabbcc|start",
    };
    QStringList here;
    for (const QString& row : want) {
        const auto p = projectNamed(row.section('|', 0, 0));
        here << (p ? fields(p) : "no project " + row.section('|', 0, 0));
    }
    EXPECT_EQ(here, want) << "on A";
    QStringList ask{"sync"};
    for (const QString& row : want)
        ask << "fields|" + row.section('|', 0, 0);
    EXPECT_EQ(onOther(ask), QStringList{"synced"} + want) << "on B";
    stopOther();
}

}  // namespace
