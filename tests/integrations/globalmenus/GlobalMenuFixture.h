#pragma once

// The records fixture with what the global menus need around them: a tray
// that keeps in memory what it shows, the time formatter, the coordinator,
// recording main-window stand-ins (frontmost first), an application object
// that writes down what the menus ask of the shell, and a QuickStart menu
// with the menu bar's four fixed entries.

#include "core/Hook.h"
#include "core/ShellRequests.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/MenuPictures.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "integrations/globalmenus/WindowsTrayItem.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/globalmenus/cMenuLet.h"
#include "model/money/Number.h"
#include "platform/desktop/TrayIcon.h"
#include "tests/sync/CloudRecordsFixture.h"

#include <QAction>
#include <QMenu>

#include <optional>

// A main window as the dispatcher sees it, writing what is asked of it.
class RecordingWindow : public MenuMainWindow {
public:
    RecordingWindow(QString name, std::shared_ptr<Project> project, QStringList* calls)
        : Name(std::move(name)), Shown(std::move(project)), Calls(calls) {}
    std::shared_ptr<Project> CurrentProject() const override { return Shown; }
    bool Running() const override { return IsRunning; }
    bool Paused() const override { return IsPaused; }
    std::shared_ptr<Session> CurrentSession() const override { return Holds; }
    void StartTiming() override { *Calls << Name + QStringLiteral(".StartTiming"); }
    void StopTiming() override { *Calls << Name + QStringLiteral(".StopTiming"); }
    void Show() override { *Calls << Name + QStringLiteral(".Show"); }

    QString Name;
    std::shared_ptr<Project> Shown;
    bool IsRunning = false;
    bool IsPaused = false;
    std::shared_ptr<Session> Holds;
    QStringList* Calls;
};

// The shell's stand-in, writing down each request the menus make of the
// shell (timing through a main window, the reminder, the project manager, a
// window when none is open) as "Shell.<request>".
class AskedShell : public ShellRequests {
public:
    explicit AskedShell(QStringList* calls) : Calls(calls), m_previous(Hook<ShellRequests>::Fill(this)) {}
    ~AskedShell() override { Hook<ShellRequests>::Fill(m_previous); }
    AskedShell(const AskedShell&) = delete;
    AskedShell& operator=(const AskedShell&) = delete;

    void QuickStartProject(const std::shared_ptr<Project>& project) override {
        *Calls << QStringLiteral("Shell.QuickStartProject project ") +
                      (project ? project->Name() : QStringLiteral("(none)"));
    }
    void QuickStartProject(const std::shared_ptr<Session>& session) override {
        *Calls << QStringLiteral("Shell.QuickStartProject session ") +
                      (session && session->myProject() ? session->myProject()->Name() : QStringLiteral("(none)"));
    }
    void mRemind() override { *Calls << QStringLiteral("Shell.mRemind"); }
    void mEditProjectMenu() override { *Calls << QStringLiteral("Shell.mEditProjectMenu"); }
    void ShowWindowIfNoneOpen() override { *Calls << QStringLiteral("Shell.ShowWindowIfNoneOpen"); }

    QStringList* Calls;

private:
    ShellRequests* m_previous;
};

class GlobalMenuFixture : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        TrayIcon::Install(&tray);
        app->TimeFormatter = std::make_shared<Number>();
        app->GlobalMenu = cGlobalMenu::Create();
        GlobalMenuLinks::MainWindows() = [this] { return windows; };
        for (const char* fixed : {"&Edit Menu...", "-", "&Remind Me...", "-"})
            QString::fromLatin1(fixed) == QLatin1String("-") ? quickStart.addSeparator()
                                                             : quickStart.addAction(QString::fromLatin1(fixed));
        GlobalMenuLinks::QuickStartMenu() = [this] { return &quickStart; };
    }
    void TearDown() override {
        flush();
        GlobalMenuLinks::MainWindows() = {};
        GlobalMenuLinks::QuickStartMenu() = {};
        app->GlobalMenu.reset();
        TrayIcon::Install(nullptr);
        CloudRecordsFixture::TearDown();
    }

    std::shared_ptr<RecordingWindow> window(const QString& name, const std::shared_ptr<Project>& shown) {
        auto w = std::make_shared<RecordingWindow>(name, shown, &calls);
        windows.push_back(w);
        return w;
    }
    // A regular project; favourites are listed in the order they are made.
    std::shared_ptr<Project> project(const QString& name, bool favourite = false) {
        auto p = newProject(name);
        p->SetMenuFavorite(favourite);
        p->SetMenuOrder(++order);
        return p;
    }
    std::shared_ptr<Session> timing(const std::shared_ptr<Project>& p, int64_t secondsSoFar = 0) {
        auto s = newSession(p, 0);
        s->StartTiming(false);
        advance(secondsSoFar);
        return s;
    }

    static QString tagText(const MenuTag& tag) {
        switch (tag.kind) {
        case MenuTag::Kind::Text:
            return tag.text;
        case MenuTag::Kind::Project: {
            const auto p = tag.project.lock();
            return QStringLiteral("project ") + (p ? p->Name() : QStringLiteral("(gone)"));
        }
        case MenuTag::Kind::Session: {
            const auto s = tag.session.lock();
            return QStringLiteral("session ") + (s && s->myProject() ? s->myProject()->Name() : QStringLiteral("?"));
        }
        case MenuTag::Kind::None:
            break;
        }
        return QString();
    }
    // One line per item: displayed text | tag | enabled | picture (a check
    // mark shows as "[x]"); a separator is "---".
    static QStringList listing(const QMenu* menu) {
        QStringList lines;
        if (!menu)
            return {QStringLiteral("(no menu)")};
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                lines << QStringLiteral("---");
                continue;
            }
            QString line = a->text() + QLatin1Char('|') + tagText(GlobalMenuText::DataOf(a).tag) +
                           (a->isEnabled() ? QStringLiteral("|on") : QStringLiteral("|off"));
            const QString picture = a->property(MenuPictures::kPictureProperty).toString();
            if (!picture.isEmpty())
                line += QLatin1Char('|') + picture;
            if (a->isCheckable() && a->isChecked())
                line += QStringLiteral("|[x]");
            lines << line;
        }
        return lines;
    }
    // The action of that displayed text.
    static QAction* item(const QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    MemoryTrayIcon tray;
    std::vector<std::shared_ptr<MenuMainWindow>> windows;
    // What the main-window stand-ins and the shell were asked.
    QStringList calls;
    AskedShell shell{&calls};
    QMenu quickStart;
    int64_t order = 0;
};
