// The project chooser opens the very project of the row chosen: one of two
// whose names differ only in letter case, and one renamed, merged or
// deleted while the chooser was open, also while its list was open.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/support/NothingOpen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

namespace {

class ProjectChooserRecords : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->ProjectKeeper->EraseAll();
        File::FileLoaded = true;
    }
    void TearDown() override {
        closeAll();
        LifeCycleFixture::TearDown();
    }
    static void closeAll() {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NothingOpen*>(w) || qobject_cast<MainWindow*>(w))
                windows << w;
        for (const auto& w : windows)
            delete w.data();
    }
    std::shared_ptr<Project> add(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    static QStringList rows(QComboBox* popup) {
        QStringList list;
        for (int i = 0; i < popup->count(); ++i)
            list << popup->itemText(i);
        return list;
    }
    // The projects the open main windows show.
    static QList<std::shared_ptr<Project>> shown() {
        QList<std::shared_ptr<Project>> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<MainWindow*>(w); m && m->isVisible())
                list << m->MainProjectsMenu()->Shown();
        return list;
    }
};

// P1: "Design" and "design" are two projects; each row opens its own.
TEST_F(ProjectChooserRecords, EachOfTwoNamesInLetterCaseOpensItsOwnProject) {
    auto upper = add(QStringLiteral("Design"));
    auto lower = add(QStringLiteral("design"));
    for (const auto& wanted : {lower, upper}) {
        SCOPED_TRACE(wanted->Name().toStdString());
        QPointer<NothingOpen> w = new NothingOpen;
        w->show();
        const int row = rows(w->PopupMenu1).indexOf(wanted->Name());
        ASSERT_GE(row, 0) << rows(w->PopupMenu1).join('|').toStdString();
        w->Choose(row);
        ASSERT_EQ(shown().size(), 1);
        EXPECT_EQ(shown().first(), wanted);
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        closeAll();
    }
}

// P2: while the chooser is open a project is renamed, another merged into a
// third and one deleted: the rows follow, and the renamed row opens the
// project it names now.
TEST_F(ProjectChooserRecords, RowsFollowRecordsChangedWhileItIsOpen) {
    add(QStringLiteral("Alpha"));
    auto beta = add(QStringLiteral("Beta"));
    auto delta = add(QStringLiteral("Delta"));
    auto omega = add(QStringLiteral("Omega"));
    auto zeta = add(QStringLiteral("Zeta"));
    QPointer<NothingOpen> w = new NothingOpen;
    w->show();
    ASSERT_TRUE(rows(w->PopupMenu1).contains("Beta"));
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(delta, QStringLiteral("Gamma")));
    app->ProjectKeeper->MergeProjects(omega, beta);
    app->ProjectKeeper->Delete(zeta);
    app->ProjectKeeper->Update();
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList r = rows(w->PopupMenu1);
            return r.contains("Gamma") && !r.contains("Delta") && !r.contains("Beta") && !r.contains("Zeta") &&
                   r.contains("Omega") && r.contains("Alpha");
        },
        5000))
        << rows(w->PopupMenu1).join('|').toStdString();
    w->Choose(rows(w->PopupMenu1).indexOf("Gamma"));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown().first(), delta);
    EXPECT_EQ(delta->Name(), "Gamma");
}

// PC2-PC4: the change (a sync, another window) lands while the list is
// open, before the click: the click opens the project the row showed, or
// where it was merged, never another row's project, and nothing for a
// project deleted.
TEST_F(ProjectChooserRecords, ARowClickedInTheOpenListOpensTheProjectItShowed) {
    enum class Change { SwapNames, Delete, MergeAway };
    struct Row {
        const char* name;
        Change change;
        const char* opens;  // the name the opened project bears now; null: nothing opens
    };
    const Row rows[] = {
        // "Delta" renamed "Gamma", then "Beta" renamed "Delta": the row the
        // user saw as Delta is the project now called Gamma.
        {"PC2 renamed, and its name given to another", Change::SwapNames, "Gamma"},
        {"PC3 deleted", Change::Delete, nullptr},
        // Delta's sessions went to Omega; Delta is gone.
        {"PC4 merged into another", Change::MergeAway, "Omega"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->ProjectKeeper->EraseAll();
        auto beta = add(QStringLiteral("Beta"));
        auto delta = add(QStringLiteral("Delta"));
        auto omega = add(QStringLiteral("Omega"));
        QPointer<NothingOpen> w = new NothingOpen;
        w->show();
        int row = -1;
        for (int i = 0; i < w->PopupMenu1->count(); ++i)
            if (w->PopupMenu1->itemText(i) == QStringLiteral("Delta"))
                row = i;
        ASSERT_GE(row, 0);
        w->PopupMenu1->showPopup();
        QAbstractItemView* list = w->PopupMenu1->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        switch (r.change) {
        case Change::SwapNames:
            ASSERT_TRUE(app->ProjectKeeper->RenameProject(delta, QStringLiteral("Gamma")));
            ASSERT_TRUE(app->ProjectKeeper->RenameProject(beta, QStringLiteral("Delta")));
            break;
        case Change::Delete:
            app->ProjectKeeper->Delete(delta);
            break;
        case Change::MergeAway:
            app->ProjectKeeper->MergeProjects(omega, delta);
            break;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        const auto opened = shown();
        if (!r.opens) {
            EXPECT_TRUE(opened.isEmpty()) << opened.first()->Name().toStdString();
            ASSERT_FALSE(w.isNull()) << "the chooser stays for another choice";
            // Once the list has closed, its rows catch up with the store.
            EXPECT_TRUE(waitUntil([&] { return w->PopupMenu1->findText(QStringLiteral("Delta")) < 0; }, 5000));
            EXPECT_GE(w->PopupMenu1->findText(QStringLiteral("Beta")), 0);
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.first()->Name(), QString::fromUtf8(r.opens));
            EXPECT_NE(opened.first(), r.change == Change::SwapNames ? beta : delta);
            EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(opened.first()->GetUID()) != nullptr)
                << "a project of the store";
        }
        closeAll();
    }
}

}  // namespace
