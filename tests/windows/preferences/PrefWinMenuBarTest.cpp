/*
 * Opens the preferences window on its menu-bar page and checks three things: the example label
 * built from the stored settings, the text size slider, and which controls each checkbox enables.
 * Settings are written straight into the preferences before a window opens, or changed through its
 * controls afterwards, and are then read back from the same preferences object. The fixture counts
 * the app's menu update requests, so a test sets the counter to zero just before the step it
 * measures.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinMenuBar : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbMenuBar");
        QObject::connect(app.get(), &App::menusAndDockUpdateRequested, [this] { ++menuUpdates; });
    }
    int menuUpdates = 0;
};

TEST_F(PrefWinMenuBar, ExampleTexts) {
    Preferences_o& p = *app->Prefs;
    struct Row {
        const char* name;
        std::function<void()> before;
        QString example;
    };
    // The limit cuts the name alone and the time follows whole. "Example Project" has 15
    // characters, so limits 15 and 17 leave it uncut, while 10 keeps "Example Pr" and adds three
    // dots. A limit of 0 leaves only the dots.
    const Row rows[] = {
        {"defaults", [] {}, QStringLiteral("Example Project 0:16")},
        {"limit 10", [&] { p.MenuLetNameMaxLength = 10; }, QStringLiteral("Example Pr... 0:16")},
        {"limit 15", [&] { p.MenuLetNameMaxLength = 15; }, QStringLiteral("Example Project 0:16")},
        {"limit 17", [&] { p.MenuLetNameMaxLength = 17; }, QStringLiteral("Example Project 0:16")},
        {"limit 0", [&] { p.MenuLetNameMaxLength = 0; }, QStringLiteral("... 0:16")},
        {"name off", [&] { p.MenuLetShowName = false; }, QStringLiteral("0:16")},
        {"name and time off",
         [&] {
             p.MenuLetShowName = false;
             p.MenuLetShowTime = false;
         },
         QString()},
        {"all four off",
         [&] {
             p.MenuLetShowIcon = false;
             p.MenuLetShowName = false;
             p.MenuLetShowTime = false;
             p.MenuLetNameMaxLengthEnabled = false;
         },
         QStringLiteral("Example Project Name [1:12]")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one preferences object, so every switch and the limit are put back before
        // a row changes its own; otherwise "name off" would carry over into the rows after it.
        p.MenuLetShowIcon = p.MenuLetShowName = p.MenuLetShowTime = p.MenuLetNameMaxLengthEnabled = true;
        p.MenuLetNameMaxLength = 17;
        row.before();
        Pref_win* w = open();
        EXPECT_EQ(w->GlobalIconText->text(), row.example);
        EXPECT_EQ(w->Menubar4->text(), QString::number(p.MenuLetNameMaxLength.load()));
        delete w;
    }
}

TEST_F(PrefWinMenuBar, TextSizeSlider) {
    struct Row {
        int64_t stored;
        int position;
        int64_t after;
    };
    // Opening shows the step of the stored size and stores nothing: a size
    // between the steps stays until the slider moves.
    const Row rows[] = {{9, 11, 9},   {10, 11, 10}, {11, 12, 11}, {12, 12, 12},
                        {13, 13, 13}, {17, 13, 17}, {18, 14, 18}, {40, 14, 40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        app->Prefs->MacMenuLetTextSize = row.stored;
        Pref_win* w = open();
        EXPECT_EQ(w->sTextSize->value(), row.position);
        EXPECT_EQ(app->Prefs->MacMenuLetTextSize, row.after);
        delete w;
    }
    // The last row left 40 stored, so this window starts at position 14 and the first setValue(11)
    // is a real move; a slider set to the value it already has signals no change.
    Pref_win* w = open();
    for (int position : {11, 12, 13, 14}) {
        w->sTextSize->setValue(position);
        EXPECT_EQ(w->GlobalIconText->font().pointSize(), app->Prefs->MacMenuLetTextSize.load());
    }
    EXPECT_EQ(app->Prefs->MacMenuLetTextSize, 18);
}

TEST_F(PrefWinMenuBar, EnablingAndMenuUpdates) {
    Pref_win* w = open();
    const QList<QWidget*> five = {w->MenuBar2, w->MenuBar3, w->Menubar4, w->Menubar4b, w->ShowTimeBox};
    for (QWidget* c : five)
        EXPECT_TRUE(c->isEnabled());
    menuUpdates = 0;
    w->MenuBar1->click();
    EXPECT_FALSE(app->Prefs->MenuLetShowIcon);
    EXPECT_EQ(menuUpdates, 1);
    for (QWidget* c : five)
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->GlobalIconText->isHidden());
    EXPECT_TRUE(w->GlobalIconExample->isHidden());
    EXPECT_TRUE(w->sTextSize->isEnabled());
    w->MenuBar1->click();
    for (QWidget* c : five)
        EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(w->GlobalIconText->isHidden());

    menuUpdates = 0;
    // Switching the name off disables the limit controls with it, but the time has its own switch
    // and stays available.
    w->MenuBar2->click();
    EXPECT_EQ(menuUpdates, 1);
    EXPECT_FALSE(w->MenuBar3->isEnabled());
    EXPECT_FALSE(w->Menubar4->isEnabled());
    EXPECT_TRUE(w->ShowTimeBox->isEnabled());
    EXPECT_EQ(w->GlobalIconText->text(), QStringLiteral("0:16"));

    // The characters field: two digits at most, stored key by key.
    w->MenuBar2->click();
    menuUpdates = 0;
    w->Menubar4->setFocus();
    w->Menubar4->selectAll();
    QTest::keyClick(w->Menubar4, Qt::Key_Backspace);
    EXPECT_EQ(app->Prefs->MenuLetNameMaxLength, 0);
    QTest::keyClicks(w->Menubar4, QStringLiteral("7x12"));
    EXPECT_EQ(w->Menubar4->text(), QStringLiteral("71"));
    EXPECT_EQ(app->Prefs->MenuLetNameMaxLength, 71);
    // Three edits reach the settings: the cleared field stores 0, then 7, then 71. The x and the 2
    // are refused and request no update.
    EXPECT_EQ(menuUpdates, 3);

    // Pictures of the page are saved only when this variable names a folder; nothing is checked
    // from here on.
    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    if (!dir.isEmpty()) {
        w->Menubar4->setText(QStringLiteral("17"));
        w->grab().save(QDir(dir).filePath(QStringLiteral("tbMenuBar.png")));
        w->MenuBar1->click();
        w->grab().save(QDir(dir).filePath(QStringLiteral("tbMenuBar-no-icon.png")));
    }
}

}  // namespace
