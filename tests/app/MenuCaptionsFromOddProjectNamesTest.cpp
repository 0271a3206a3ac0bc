// Menu rows made from a project's name: the Edit menu's project items, the
// QuickStart favourite and the Window menu entry of its project window. A
// name holding "&", a tab, a line end, right-to-left letters or characters
// outside the Basic Multilingual Plane shows as typed (shortened past twenty
// characters in the Edit items), and the Start item times that very project.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/MenuText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "app/WindowMenu.h"
#include "app/menubar/MenuBar1.h"
#include "core/App.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/QuickStartMenuItem.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

struct OddName {
    const char* id;
    QString name;
    QString shown;  // the name as the menu row shows it
};

class MenuCaptionsFromOddProjectNames : public MainWindowProgram, public ::testing::WithParamInterface<OddName> {};

// What a menu row shows as its label: Qt puts whatever follows a tab in the
// shortcut column, so the label is the text before the first tab.
QString labelOf(const QAction* action) {
    // A menu row is drawn on one line: a line end reads as a space.
    QString shown = shownText(action).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
    return tab < 0 ? shown : shown.left(tab);
}

TEST_P(MenuCaptionsFromOddProjectNames, EditAndStartItemsShowTheNameAndTimeThatProject) {
    const QString name = GetParam().name;
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    auto odd = std::make_shared<Project>(name, QString());
    app->ProjectKeeper->AddNewProject(odd, true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    odd = app->ProjectKeeper->FindProject(name);
    ASSERT_TRUE(odd);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState() && w->TheUIState()->MainAreaShowingNothingTiming(); }));
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(name));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    MenuBar1* bar = MenuBar1::OfApp(app.get());
    ASSERT_NE(bar, nullptr);
    bar->EnableMenuItems();
    QAction* edit = bar->Lookup(QStringLiteral("EditEditCurrentProject"));
    QAction* start = bar->Lookup(QStringLiteral("EditStartPause"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(start, nullptr);
    const QString flat = GetParam().shown;
    // The Edit item ends in one "...", a shortened name's own serving.
    EXPECT_EQ(labelOf(edit), QStringLiteral("Edit ") + flat +
                                 (flat.endsWith(QStringLiteral("...")) ? QString() : QStringLiteral("...")));
    EXPECT_EQ(labelOf(start), QStringLiteral("Start ") + flat + QStringLiteral("        space"));
    EXPECT_TRUE(start->isEnabled());

    // The QuickStart menu lists the (favourite) project by its whole name,
    // its shortcut column left to its Ctrl+digit.
    QuickStartMenuItem::UpdateQuickStartMenu();
    QMenu* quick = bar->MenuNamed(QStringLiteral("QuickStartMenu"));
    ASSERT_NE(quick, nullptr);
    QString whole = name;
    whole.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList favourites;
    for (QAction* a : quick->actions())
        if (a->data().value<MenuItemData>().caption == name)
            favourites << labelOf(a);
    EXPECT_EQ(favourites, QStringList{whole});

    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditStartPause"), -1, QApplication::focusWidget(), w));
    ASSERT_TRUE(waitUntil([&] { return w->Running(); }));
    ASSERT_TRUE(w->CurrentSession());
    EXPECT_EQ(w->CurrentSession()->myProject(), odd);

    bar->EnableMenuItems();
    QAction* stop = bar->Lookup(QStringLiteral("EditStop"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ(labelOf(stop), QStringLiteral("Stop ") + flat);
}

INSTANTIATE_TEST_SUITE_P(Names, MenuCaptionsFromOddProjectNames,
                         // Names past twenty characters are shortened to seventeen and "...",
                         // counted in characters, not UTF-16 units.
                         ::testing::Values(OddName{"c01", QStringLiteral("R&D"), QStringLiteral("R&D")},
                                           OddName{"c02", QStringLiteral("A&&B"), QStringLiteral("A&&B")},
                                           OddName{"c03", QStringLiteral("&Co"), QStringLiteral("&Co")},
                                           OddName{"c04", QStringLiteral("Tools&"), QStringLiteral("Tools&")},
                                           OddName{"c05", QStringLiteral("a\tb"), QStringLiteral("a b")},
                                           OddName{"c06", QStringLiteral("a\nb"), QStringLiteral("a b")},
                                           OddName{"c07", QString(300, QLatin1Char('x')),
                                                   QString(17, QLatin1Char('x')) + QStringLiteral("...")},
                                           OddName{"c08", QString::fromUtf8("مشروع"), QString::fromUtf8("مشروع")},
                                           OddName{"c09", QString::fromUtf8("🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀"),
                                                   QString::fromUtf8("🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀...")},
                                           OddName{"c10", QStringLiteral("R&D for Acme & Sons Ltd"),
                                                   QStringLiteral("R&D for Acme & So...")}),
                         [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.id); });

// A version-1 project window's title carries its project's name; the
// Window menu lists the window under that title as written: one entry, its
// label the whole title.
class WindowMenuEntriesOfOddTitles : public MainWindowProgram, public ::testing::WithParamInterface<OddName> {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
};

TEST_P(WindowMenuEntriesOfOddTitles, TheWindowsEntryShowsItsWholeTitle) {
    const QString name = GetParam().name;
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(name, QString()), true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    auto odd = app->ProjectKeeper->FindProject(name);
    ASSERT_TRUE(odd);
    QPointer<ProjectWin> w = new ProjectWin(odd);
    w->show();
    ASSERT_TRUE(w->windowTitle().contains(name)) << w->windowTitle().toStdString();

    MenuBar1* bar = MenuBar1::OfApp(app.get());
    ASSERT_NE(bar, nullptr);
    bar->EnableMenuItems();
    QMenu* menu = bar->MenuNamed(QStringLiteral("theWindowMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* a : menu->actions())
        if (auto* entry = qobject_cast<WindowMenu*>(a); entry && entry->Window() == w)
            labels << labelOf(entry);
    QString title = w->windowTitle();
    title.replace(QString(name), GetParam().shown);
    EXPECT_EQ(labels, QStringList{title});
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowMenuEntriesOfOddTitles,
                         ::testing::Values(OddName{"c11", QStringLiteral("R&D"), QStringLiteral("R&D")},
                                           OddName{"c12", QStringLiteral("&"), QStringLiteral("&")},
                                           OddName{"c13", QStringLiteral("Q1\tplan"), QStringLiteral("Q1 plan")},
                                           OddName{"c14", QStringLiteral("&&x"), QStringLiteral("&&x")},
                                           OddName{"c15", QString::fromUtf8("مشروع 🚀"), QString::fromUtf8("مشروع 🚀")}),
                         [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.id); });
}  // namespace
