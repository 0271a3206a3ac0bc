#pragma once

// The category and project menus of the session list over real records,
// opened for real and driven headless: categories Design, Writing (a divider
// after it), Meetings and the archived Old; projects Acme (a divider after
// it), Beta and Gamma in that menu order.

#include "tests/sync/CloudRecordsFixture.h"

#include "integrations/globalmenus/UtilsMenus.h"
#include "tests/support/MenuText.h"
#include "tests/support/NextMenu.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/CatPopup.h"
#include "ui/controls/MenuCommands.h"
#include "ui/controls/ProjectPopup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

// Waits for the menu to open, notes its entries as they show ("-" for a
// divider, "[x] " before a checked entry), then picks the first entry that
// shows the text, or dismisses the menu for an empty text.
struct MenuDriver {
    QStringList entries;
    bool done = false;

    void choose(const QString& text, const QString& shotName = QString()) {
        OnNextMenu([this, text, shotName](QMenu* menu) {
            for (QAction* a : menu->actions())
                entries << (a->isSeparator() ? QStringLiteral("-")
                                             : (a->isChecked() ? QStringLiteral("[x] ") : QString()) + shownText(a));
            if (!shotName.isEmpty()) {
                QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
                if (folder.isEmpty())
                    folder = TestHome::path() + QStringLiteral("/shots");
                QDir().mkpath(folder);
                menu->grab().save(folder + QLatin1Char('/') + shotName + QStringLiteral(".png"));
            }
            done = true;
            if (text.isEmpty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && shownText(a) == text) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            ADD_FAILURE() << "no entry " << text.toStdString();
            menu->close();
        });
    }
    bool waitClosed() {
        return waitUntil([this] { return done && !QApplication::activePopupWidget(); });
    }
};

class SessionMenus : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        MenuCommands::setObserver([this](const MenuCommands::Call& call) { calls.push_back(call); });
        app->CatKeeper->EraseAll();
        design = newCategory(QStringLiteral("Design"), Currency());
        writing = newCategory(QStringLiteral("Writing"), Currency());
        writing->SetDividerFollows(true);
        meetings = newCategory(QStringLiteral("Meetings"), Currency());
        archived = newCategory(QStringLiteral("Old"), Currency());
        archived->SetArchived(true);
        acme = newProject(QStringLiteral("Acme"));
        acme->SetMenuOrder(1);
        acme->SetdividerFollows(true);
        beta = newProject(QStringLiteral("Beta"));
        beta->SetMenuOrder(2);
        gamma = newProject(QStringLiteral("Gamma"));
        gamma->SetMenuOrder(3);
    }
    void TearDown() override {
        MenuCommands::setObserver({});
        CloudRecordsFixture::TearDown();
    }
    std::vector<std::shared_ptr<Session>> sessions(int count, const std::shared_ptr<Category>& cat,
                                                   const std::shared_ptr<Project>& project = nullptr) {
        std::vector<std::shared_ptr<Session>> out;
        for (int i = 0; i < count; ++i) {
            auto s = newSession(project ? project : acme, 600, QStringLiteral("s%1").arg(i));
            if (cat)
                s->SetTheCategory(cat);
            out.push_back(s);
        }
        return out;
    }
    QStringList openCat(const std::vector<std::shared_ptr<Session>>& chosen, const QString& pick,
                        const QString& shot = QString()) {
        MenuDriver driver;
        driver.choose(pick, shot);
        auto popup = CatPopup::Create();
        popup->ShowMenu(chosen, 200, 500);
        lastRise = 500 - popup->popAtY;
        popup.reset();  // the pending open keeps it alive
        EXPECT_TRUE(driver.waitClosed());
        return driver.entries;
    }
    QStringList openProject(const ProjectPopup::Sessions& chosen, const std::shared_ptr<Project>& given,
                            const QString& pick) {
        MenuDriver driver;
        driver.choose(pick);
        auto popup = ProjectPopup::Create(chosen, given, nullptr, 200, 500);
        EXPECT_TRUE(popup);
        if (popup)
            lastRise = 500 - popup->popAtY;
        popup.reset();  // the pending open keeps it alive
        EXPECT_TRUE(driver.waitClosed());
        return driver.entries;
    }

    std::vector<MenuCommands::Call> calls;
    std::shared_ptr<Category> design, writing, meetings, archived;
    std::shared_ptr<Project> acme, beta, gamma;
    int lastRise = 0;
};
