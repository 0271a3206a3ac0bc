// The Window menu's list of open windows as the user changes them: a
// minimized window stays listed, a closed one goes, a project renamed while
// its window is open shows its new name, two projects whose names differ in
// letter case each keep their own entry; the menu's own seven items stay.

#include "tests/app/MainWindowProgramFixture.h"

#include "app/WindowMenu.h"
#include "app/menubar/MenuBar1.h"
#include "tests/support/MenuText.h"
#include "tests/support/TopLevelWindows.h"
#include "windows/projectwin/ProjectWin.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace {

class WindowMenuListAsWindowsChange : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
    MenuBar1* bar() const { return MenuBar1::OfApp(app.get()); }
    QMenu* windowMenu() const { return bar()->MenuNamed(QStringLiteral("theWindowMenu")); }
    // The window entries as a fresh enabling pass lists them, backmost first.
    QList<WindowMenu*> entries() const {
        bar()->EnableMenuItems();
        QList<WindowMenu*> out;
        for (QAction* a : windowMenu()->actions())
            if (auto* entry = qobject_cast<WindowMenu*>(a))
                out << entry;
        return out;
    }
    WindowMenu* entryOf(const QWidget* w) const {
        for (WindowMenu* e : entries())
            if (e->Window() == w)
                return e;
        return nullptr;
    }
    QStringList fixedItems() const {
        QStringList out;
        for (QAction* a : windowMenu()->actions().mid(0, 7))
            out << (a->isSeparator() ? QStringLiteral("-") : shownText(a));
        return out;
    }
    ProjectWin* openProjectWindow(const std::shared_ptr<Project>& p) {
        auto* pw = new ProjectWin(p);
        pw->show();
        return pw;
    }
    const QStringList kFixed{QStringLiteral("Minimize to Notification Area"),
                             QStringLiteral("Minimize"),
                             QStringLiteral("Zoom"),
                             QStringLiteral("-"),
                             QStringLiteral("Bring All to Front"),
                             QStringLiteral("-"),
                             QStringLiteral("Back")};
};

// c16, c17, c14: a minimized window keeps its entry; the entry of a window
// minimized from full screen brings it back full screen; a closed window's
// entry goes and the menu's own items stay as built.
TEST_F(WindowMenuListAsWindowsChange, MinimizedStaysClosedGoes) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    QPointer<ProjectWin> pw = openProjectWindow(design);
    ASSERT_NO_FATAL_FAILURE(TopLevelWindows::Front(pw));
    ASSERT_EQ(entries().size(), 2);

    // c16
    pw->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return pw->isMinimized(); }));
    ASSERT_NO_FATAL_FAILURE(TopLevelWindows::Front(w));
    EXPECT_EQ(entries().size(), 2);
    EXPECT_NE(entryOf(pw), nullptr) << "c16: the minimized window is listed";

    // c14
    pw->showNormal();
    pw->showFullScreen();
    ASSERT_NO_FATAL_FAILURE(TopLevelWindows::Front(pw));
    pw->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return pw->isMinimized(); }));
    ASSERT_NO_FATAL_FAILURE(TopLevelWindows::Front(w));
    WindowMenu* entry = entryOf(pw);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(waitUntil([&] { return !pw->isMinimized() && pw->isFullScreen(); }))
        << "c14: state " << int(pw->windowState());

    // c17
    pw->showNormal();
    ASSERT_TRUE(pw->close());
    // The window goes once the event loop deletes it, as the program's does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(pw);
    const auto left = entries();
    ASSERT_EQ(left.size(), 1) << "c17";
    EXPECT_EQ(left.first()->Window(), w);
    EXPECT_EQ(fixedItems(), kFixed);
}

// c18, c19: a project renamed while its window is open shows its new name in
// the window's entry; two windows on "Design" and "design" each keep their
// own entry, and each entry brings its own window.
TEST_F(WindowMenuListAsWindowsChange, EntriesFollowTheirOwnProject) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    auto twin = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(twin, true, false);
    QPointer<ProjectWin> upper = openProjectWindow(design);
    QPointer<ProjectWin> lower = openProjectWindow(twin);

    auto shown = [&](QWidget* pw) {
        WindowMenu* e = entryOf(pw);
        return e ? shownText(e).trimmed() : QStringLiteral("(no entry)");
    };
    EXPECT_EQ(shown(upper), QStringLiteral("Design"));
    EXPECT_EQ(shown(lower), QStringLiteral("design"));

    // c18
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(design, QStringLiteral("Design & Co")));
    EXPECT_TRUE(waitUntil([&] { return shown(upper) == QStringLiteral("Design & Co"); })) << shown(upper).toStdString();
    EXPECT_EQ(shown(lower), QStringLiteral("design"));

    // c19
    for (QPointer<ProjectWin> which : {lower, upper}) {
        ASSERT_NO_FATAL_FAILURE(TopLevelWindows::Front(w));
        WindowMenu* e = entryOf(which);
        ASSERT_NE(e, nullptr);
        e->trigger();
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == which; }))
            << "c19: " << shown(which).toStdString();
    }
}

}  // namespace
