// One account on two computers, and what the project manager's OK on one of
// them makes of the other's menus: the order the user gave the rows, a
// divider, a project sent to the archive, a tick cleared; then, from the
// other computer, a Sort and a project brought back from the archive. Each
// copy's project manager, opened afresh, shows the same rows as the one
// where the change was made, and the menus agree, also after a restart.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/support/QtPrinters.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

namespace {

class ProjectManagerArrangementOnTwoComputers : public TwoComputers {
protected:
    // A project manager window over the store as it stands now.
    static ProjectManager_w* openManager() {
        auto* w = new ProjectManager_w;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->ActiveBoxFocus = true;
        return w;
    }
    // The rows as the user sees them: "*" before a ticked project of the
    // active list, the archived list after "|".
    static QString shown(const ProjectManager_w* w) {
        QStringList out;
        for (const ManagerBox* list : {w->ActiveBox, w->ArchiveBox}) {
            if (list == w->ArchiveBox)
                out << "|";
            for (int i = 0; i < list->RowCount(); ++i) {
                const ManagerRow* row = list->Row(i);
                const bool ticked = list == w->ActiveBox && !row->isDivider() && row->checkState(0) == Qt::Checked;
                out << (ticked ? "*" : "") + row->text(1);
            }
        }
        return out.join(' ');
    }
    static void select(ManagerBox* list, const QString& name) {
        list->clearSelection();
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Row(i)->text(1) == name)
                list->setCurrentItem(list->topLevelItem(i));
    }
    // A fresh window's rows, closed with Cancel; then each project menu,
    // dividers included, after "/".
    QString describeManager() {
        ProjectManager_w* w = openManager();
        QString out = shown(w);
        w->PushButton2->click();
        delete w;
        for (auto kind : {ProjectKeeper_o::MenuKind::Regular, ProjectKeeper_o::MenuKind::Favorites,
                          ProjectKeeper_o::MenuKind::Archive}) {
            QStringList names = app->ProjectKeeper->GetNameList(kind).mid(1);
            names.removeAll(QString());
            out += " / " + names.join(' ');
        }
        return out;
    }
    // B's turn in the manager: the whole active list sorted, the named
    // project brought back from the archive, OK.
    QStringList sortAndBringBack(const QString& name) {
        ProjectManager_w* w = openManager();
        w->ActiveBox->clearSelection();
        w->Alphabetize_Action();
        w->ActiveBoxFocus = false;
        select(w->ArchiveBox, name);
        w->MoveBut_Action();
        const QString before = shown(w);
        w->OKBut->click();
        delete w;
        flush();
        return {before};
    }
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "describe-manager")
            return {describeManager()};
        if (f[0] == "launched") {
            // What a start does once the records are in: the menus in menu
            // order (the harness's restart loads them without it).
            app->ProjectKeeper->ReorderMenuByMenuOrder();
            return {};
        }
        if (f[0] == "sort-and-bring-back")
            return sortAndBringBack(f.value(1));
        return carryOut(line);
    }
};

TEST_F(ProjectManagerArrangementOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ProjectManagerArrangementOnTwoComputers";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C4, C5, B2, A2: the arrangement OK writes on one computer is the
// arrangement the other computer's manager and menus show.
TEST_F(ProjectManagerArrangementOnTwoComputers, TheOtherCopyShowsWhatOKArranged) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    int order = 0;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Old"}) {
        auto p = newProject(QString::fromLatin1(name));
        p->SetMenuOrder(order++);
        p->SetMenuFavorite(true);
    }
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ProjectManagerArrangementOnTwoComputers.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    const QString first = "*Alpha *Beta *Gamma *Delta *Old | / Alpha Beta Gamma Delta Old / "
                          "Alpha Beta Gamma Delta Old / ";
    ASSERT_EQ(describeManager(), first) << "on A";
    ASSERT_EQ(onOther({"describe-manager"}), QStringList{first}) << "on B";

    // A: Delta to the top, a divider below Alpha, Old to the archive, Beta
    // unticked; OK.
    at(200);
    {
        ProjectManager_w* w = openManager();
        select(w->ActiveBox, "Delta");
        w->MoveTop_Action();
        select(w->ActiveBox, "Alpha");
        w->DividerBut_Action();
        select(w->ActiveBox, "Old");
        w->MoveBut_Action();
        w->ActiveBox->clearSelection();
        for (int i = 0; i < w->ActiveBox->RowCount(); ++i)
            if (w->ActiveBox->Row(i)->text(1) == "Beta")
                w->ActiveBox->Row(i)->setCheckState(0, Qt::Unchecked);
        ASSERT_EQ(shown(w), "*Delta *Alpha --- Beta *Gamma | Old");
        w->OKBut->click();
        delete w;
        flush();
    }
    const QString arranged = "*Delta *Alpha --- Beta *Gamma | Old / Delta Alpha --- Beta Gamma / "
                             "Delta Alpha --- Gamma / Old";
    EXPECT_EQ(describeManager(), arranged) << "on A";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(onOther({"at|250", "sync", "describe-manager"}), (QStringList{"synced", arranged})) << "on B";
    EXPECT_EQ(onOther({"quit-and-start", "launched", "describe-manager"}), QStringList{arranged}) << "on B after a restart";

    // B: Sort (the divider goes to the top, where it is not kept: only the
    // menu OK wrote begins with it) and Old back, ticked, at the end; OK;
    // then A, whose menus follow the projects' new order.
    EXPECT_EQ(onOther({"at|300", "sort-and-bring-back|Old", "sync"}),
              (QStringList{"--- *Alpha Beta *Delta *Gamma *Old |", "synced"}));
    const QString sorted =
        "*Alpha Beta *Delta *Gamma *Old | / Alpha Beta Delta Gamma Old / "
                           "Alpha Delta Gamma Old / ";
    EXPECT_EQ(onOther({"describe-manager"}), QStringList{"*Alpha Beta *Delta *Gamma *Old | / --- Alpha Beta Delta Gamma Old / "
                                                         "Alpha Delta Gamma Old / "})
        << "on B";
    at(400);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(describeManager().toStdString(), sorted.toStdString()) << "on A";
    stopOther();
}

}  // namespace
