// The menu bar over two report windows of two projects: a choice acts in the
// report window in front and in no other, and items no report window answers
// stay greyed and do nothing there.

#include "tests/app/MainWindowProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

class MenusOverTwoReportWindows : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr ||
               (w->isWindow() && w->isVisible() && !qobject_cast<MainWindow*>(w));
    }
    MenuBar1* bar() const { return MenuBar1::OfApp(app.get()); }

    // Design and Support with one session each, a main window and a report
    // window on each project, the second one in front. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void openTwoReports() {
        app->CreateDefaultData();
        for (const char* name : {"Design", "Support"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
        }
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        support = app->ProjectKeeper->FindProject(QStringLiteral("Support"));
        ASSERT_TRUE(support);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(main));
        for (const auto& p : {design, support}) {
            ASSERT_TRUE(p->AddSession(Date::now(), 1800, p->Name() + QStringLiteral(" work"), nullptr, Currency(),
                                      Currency(), QString(), true, false, nullptr, false, QString(), true, false));
        }
        onDesign = reportOn(design);
        onSupport = reportOn(support);
        ASSERT_TRUE(onDesign && onSupport && onDesign != onSupport);
    }
    // A new report window of the project's sessions by day.
    ReportWin* reportOn(const std::shared_ptr<Project>& p) {
        QList<ReportWin*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<ReportWin*>(w))
                before << r;
        app->mSummaryReport(QStringLiteral("day"), QStringLiteral("none"), p);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<ReportWin*>(w); r && r->isVisible() && !before.contains(r))
                return r;
        return nullptr;
    }
    void bringToFront(QWidget* w) {
        w->raise();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    int sessionsOf(const std::shared_ptr<Project>& p) const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && !s->Deleted() && s->myProject() == p ? 1 : 0;
        return n;
    }
    // The top-level windows shown now, of any kind but these three.
    QList<QWidget*> otherWindowsShown() const {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isVisible() && w != main && w != onDesign && w != onSupport &&
                !qobject_cast<QMenu*>(w))
                out << w;
        return out;
    }

    MainWindow* main = nullptr;
    std::shared_ptr<Project> support;
    QPointer<ReportWin> onDesign, onSupport;
};

// c10: Close Window, by the menu and by Ctrl+W, closes the report window in
// front, not the other report window or the main window.
TEST_F(MenusOverTwoReportWindows, CloseWindowClosesTheReportInFront) {
    struct Row {
        const char* id;
        bool byKey;
    };
    for (const Row row : {Row{"c10 menu", false}, Row{"c10 key", true}}) {
        SCOPED_TRACE(row.id);
        ASSERT_NO_FATAL_FAILURE(openTwoReports());
        ASSERT_NO_FATAL_FAILURE(bringToFront(onSupport));
        if (row.byKey) {
            QTest::keyClick(onSupport.data(), Qt::Key_W, Qt::ControlModifier);
        } else {
            bar()->EnableMenuItems();
            QAction* close = bar()->Lookup(QStringLiteral("Close"));
            ASSERT_TRUE(close && close->isEnabled());
            close->trigger();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(waitUntil([&] { return !onSupport || !onSupport->isVisible(); }));
        EXPECT_TRUE(onDesign && onDesign->isVisible());
        EXPECT_TRUE(main->isVisible());
        closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        File::CloseWithoutSaving(false);
    }
}

// c11: New Session with one report window in front adds one session to its
// project only, whichever of the two came to the front last.
TEST_F(MenusOverTwoReportWindows, NewSessionGoesToTheProjectOfTheReportInFront) {
    ASSERT_NO_FATAL_FAILURE(openTwoReports());
    struct Row {
        const char* id;
        ReportWin* front;
        int design;
        int support;
    };
    const Row rows[] = {{"c11 design", onDesign, 2, 1}, {"c11 support", onSupport, 2, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NO_FATAL_FAILURE(bringToFront(row.front));
        row.front->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->setFocus();
        bar()->EnableMenuItems();
        QAction* item = bar()->Lookup(QStringLiteral("FileNewSession"));
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(sessionsOf(design), row.design);
        EXPECT_EQ(sessionsOf(support), row.support);
        for (QWidget* w : otherWindowsShown())
            w->close();
    }
}

// c12: Make Invoice and Edit Project Notes have no handler over a report
// window: greyed, and chosen all the same (by the key) they open nothing.
TEST_F(MenusOverTwoReportWindows, MainWindowOnlyItemsDoNothingOverAReport) {
    ASSERT_NO_FATAL_FAILURE(openTwoReports());
    struct Row {
        const char* id;
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Row rows[] = {
        {"c12 invoice", "FileMakeInvoice", Qt::Key_I, Qt::ControlModifier},
        {"c12 notes", "EditEditProjectNotes", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NO_FATAL_FAILURE(bringToFront(onDesign));
        bar()->EnableMenuItems();
        QAction* item = bar()->Lookup(QString::fromLatin1(row.name));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        QTest::keyClick(onDesign.data(), row.key, row.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(otherWindowsShown(), QList<QWidget*>());
        for (QWidget* w : otherWindowsShown())
            w->close();
    }
}

// c19: New Session and New Expense over a report window whose project was
// deleted (by a phone's sync) or merged into Design meanwhile: no session
// lands in the project that went; a merged report adds to Design or nothing.
TEST_F(MenusOverTwoReportWindows, NewEntriesOverAReportWhoseProjectWent) {
    struct Row {
        const char* id;
        const char* name;
        bool merged;
    };
    const Row rows[] = {
        {"c19 session deleted", "FileNewSession", false},
        {"c19 expense deleted", "FileNewExpense", false},
        {"c19 session merged", "FileNewSession", true},
        {"c19 expense merged", "FileNewExpense", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NO_FATAL_FAILURE(openTwoReports());
        const QStringList strayed = strayedSessions();
        if (row.merged)
            app->ProjectKeeper->MergeProjects(design, support);
        else
            ASSERT_TRUE(app->ProjectKeeper->Delete(support));
        QCoreApplication::processEvents();
        const int designBefore = sessionsOf(design);
        if (onSupport) {
            ASSERT_NO_FATAL_FAILURE(bringToFront(onSupport));
            bar()->EnableMenuItems();
            QAction* item = bar()->Lookup(QString::fromLatin1(row.name));
            ASSERT_NE(item, nullptr);
            if (item->isEnabled())
                item->trigger();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(strayedSince(strayed), QString()) << "nothing lands in the project that went";
        EXPECT_LE(sessionsOf(design) - designBefore, 1);
        for (QWidget* w : otherWindowsShown())
            w->close();
        closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
