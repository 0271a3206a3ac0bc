// The QuickStart menu's entries for favourite projects through the real
// program: an entry starts its own project whatever the project is called,
// even when the name is that of a menu command, a separator's "-" or holds
// an "&", and every rebuild keeps the menu's own four entries in front.

#include "tests/app/globalmenus/TrayProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "windows/preferences/Pref_win.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

class QuickStartEntries : public TrayProgram {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Pref_win*>(w))
                delete w;
        TrayProgram::TearDown();
    }
    QMenu* quickStart() const { return MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("QuickStartMenu")); }
    // What the menu shows: "&&" reads "&", a lone "&" marks the access key.
    static QString shown(QString t) {
        t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        t.remove(u'&');
        t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return t;
    }
    QStringList shownEntries() const {
        QStringList out;
        for (QAction* a : quickStart()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : shown(a->text()));
        return out;
    }
    bool preferencesShown() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Pref_win*>(w) && w->isVisible())
                return true;
        return false;
    }
};

// Q1 to Q6: each favourite's entry shows the name as written and starts that
// project, never the command of that name.
TEST_F(QuickStartEntries, AnEntryStartsItsProjectWhateverItIsCalled) {
    const char* names[] = {
        "Preferences",   // Q1: an item of the Edit menu
        "FileQuit",      // Q2: the Quit item's own name
        "editdelete",    // Q3: Delete Session's name in other letters
        "Edit Menu...",  // Q4: the QuickStart menu's own first caption
        "R&D",           // Q5: an "&" in the name
        "-",             // Q6: a separator's caption
    };
    app->CreateDefaultData();
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        p->SetMenuFavorite(false);
    std::vector<std::shared_ptr<Project>> favourites;
    for (const char* name : names) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetMenuFavorite(true);
        favourites.push_back(p);
    }
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    app->BuildQuickStartMenu();
    ASSERT_NE(quickStart(), nullptr);
    const QStringList entries = shownEntries();
    ASSERT_GE(entries.size(), 4 + qsizetype(std::size(names)));
    EXPECT_EQ(entries.mid(0, 4), (QStringList{"Edit Menu...", "-", "Remind Me...", "-"}));
    for (size_t i = 0; i < favourites.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto& p = favourites[i];
        QAction* entry = nullptr;
        for (QAction* a : quickStart()->actions().mid(4))
            if (!a->isSeparator() && shown(a->text()) == QString::fromUtf8(names[i]))
                entry = a;
        ASSERT_NE(entry, nullptr) << "an entry one can choose, reading the name as written";
        MenuBar1::OfApp(&*app)->EnableMenuItems();
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        QCoreApplication::processEvents();
        const auto session = p->GetTimingSession();
        ASSERT_NE(session, nullptr) << "the project's own timer starts";
        EXPECT_TRUE(session->IsTiming());
        EXPECT_FALSE(app->IsQuiting());
        EXPECT_FALSE(preferencesShown());
        session->StopTiming(true, true);
        app->BuildQuickStartMenu();
    }
    EXPECT_EQ(shownEntries().mid(0, 4), (QStringList{"Edit Menu...", "-", "Remind Me...", "-"}))
        << "the rebuilds keep the fixed entries";
}

}  // namespace
