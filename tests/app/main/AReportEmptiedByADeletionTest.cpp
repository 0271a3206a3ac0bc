// A stand-alone report on Web with done work hidden, in the real program on
// the hand-worked file (see HandWorkedList.h): it lists the taxi alone, s4
// being done. When its last listed item leaves it, however it leaves (deleted
// or cut in the main window, moved, marked done), the report says that what
// it holds is hidden as done, as a report opened afresh on it does.
#include "tests/app/main/HandWorkedList.h"

#include "reports/ReportWin.h"
#include "reports/ProjectsMenuRep_o.h"

#include <QCheckBox>
#include <QPointer>

namespace {

class AReportEmptiedByADeletion : public HandWorkedList {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return HandWorkedList::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr;
    }
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    // A report narrowed to Web by its project popup, done work hidden.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openReportOnWeb(QPointer<ReportWin>& report, SessionBox_o*& box) {
        report = new ReportWin(false, false);
        report->show();
        deliver();
        auto* popup = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
        box = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_TRUE(popup && box);
        int web = -1;
        for (int i = 0; i < popup->count(); ++i)
            if (popup->itemText(i) == QStringLiteral("Web"))
                web = i;
        ASSERT_GE(web, 0);
        popup->setCurrentIndex(web);
        Q_EMIT popup->activated(web);
        deliver();
        report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"))->setChecked(false);
        deliver();
        ASSERT_EQ(box->GetTotalProjects(), 1);
    }
    static bool panelShown(ReportWin* report) { return report->Control(QStringLiteral("NotShownRect"))->isVisible(); }
};

// C34
TEST_F(AReportEmptiedByADeletion, SaysItsWorkIsHiddenAsDone) {
    struct Row {
        const char* id;
        std::function<void()> act;  // on the taxi, in the main window or elsewhere
    };
    const Row rows[] = {
        {"deleted in the main window",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("taxi"))}));
             ASSERT_TRUE(choose("EditDelete"));
         }},
        {"cut in the main window",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("taxi"))}));
             ASSERT_TRUE(choose("EditCut"));
         }},
        {"moved to Design", [&] { noted(QStringLiteral("taxi"))->SetProject(named(QStringLiteral("Design")), false); }},
        {"marked done in the main window",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("taxi"))}));
             ASSERT_TRUE(choose("EditTickSelected"));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        QPointer<ReportWin> report;
        SessionBox_o* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openReportOnWeb(report, box));
        ASSERT_GE(rowOf(box, noted(QStringLiteral("taxi"))), 0) << text(shown(box));
        ASSERT_FALSE(panelShown(report));
        ASSERT_NO_FATAL_FAILURE(r.act());
        deliver();
        EXPECT_EQ(box->ListCount(), 0) << text(shown(box));
        EXPECT_TRUE(panelShown(report)) << "the empty report says its work is hidden as done";
        QPointer<ReportWin> fresh;
        SessionBox_o* freshBox = nullptr;
        ASSERT_NO_FATAL_FAILURE(openReportOnWeb(fresh, freshBox));
        EXPECT_EQ(freshBox->ListCount(), 0);
        EXPECT_TRUE(panelShown(fresh)) << "as a report opened afresh says";
    }
}

// C35: the other way round: the report shows its panel, every item of Web
// being done; an item coming back to it (marked not done in the main window,
// pasted back after a cut, moved into Web) lists it and takes the panel away.
TEST_F(AReportEmptiedByADeletion, TakesItsWordBackWhenAnItemReturns) {
    struct Row {
        const char* id;
        std::function<void()> before;  // in the main window, before the report opens
        std::function<void()> act;
        const char* listed;  // the notes of the item the report lists afterwards
    };
    const auto take = [&](const char* notes, const char* item) {
        ASSERT_TRUE(selectSessions(list, {noted(QString::fromLatin1(notes))}));
        ASSERT_TRUE(choose(item));
    };
    const Row rows[] = {
        {"the taxi marked not done", [&] { take("taxi", "EditTickSelected"); },
         [&] { take("taxi", "EditTickSelected"); }, "taxi"},
        {"the taxi pasted back after a cut", [&] { take("taxi", "EditCut"); },
         [&] {
             list->clearSelection();
             ASSERT_TRUE(choose("EditPaste"));
         },
         "taxi"},
        {"s2 moved into Web", [&] { take("taxi", "EditTickSelected"); },
         [&] { noted(QStringLiteral("s2"))->SetProject(named(QStringLiteral("Web")), false); }, "s2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        ASSERT_NO_FATAL_FAILURE(r.before());
        deliver();
        QPointer<ReportWin> report;
        SessionBox_o* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openReportOnWeb(report, box));
        ASSERT_EQ(box->ListCount(), 0) << text(shown(box));
        ASSERT_TRUE(panelShown(report));
        ASSERT_NO_FATAL_FAILURE(r.act());
        deliver();
        EXPECT_GE(rowOf(box, noted(QString::fromLatin1(r.listed))), 0) << text(shown(box));
        EXPECT_FALSE(panelShown(report));
    }
}

}  // namespace
