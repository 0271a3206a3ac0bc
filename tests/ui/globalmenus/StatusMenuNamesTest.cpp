// The Pause, Resume and Stop items of the status menu and of the
// notification-area menu, for projects whose names are not plain words: the
// item chosen acts on the project it names, through the caption it was
// built with.
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/ui/ShellRecorder.h"

#include "ui/main/MainWindow.h"

#include <QMenu>

namespace {

class StatusMenuNames : public WithShellRecorder<GlobalMenuFixture> {
public:
    // The status menu as the coordinator builds it now; with trayMenu, the
    // notification-area menu instead.
    QMenu* menu(bool trayMenu) {
        app->Prefs->MenuLetShowIcon = !trayMenu;
        app->GlobalMenu->ClearCache();
        app->GlobalMenu->UpdateMenus();
        if (!trayMenu)
            return app->GlobalMenu->MenuLet ? app->GlobalMenu->MenuLet->menu.get() : nullptr;
        tray.Activate(TrayIcon::Reason::Context);
        return tray.ContextMenu;
    }
    // The item whose caption, its access key put aside, is that text.
    static QAction* itemReading(QMenu* m, const QString& caption) {
        for (QAction* a : m->actions()) {
            QString shown = a->text();
            if (shown.startsWith(QLatin1Char('&')))
                shown.remove(0, 1);
            if (shown == caption)
                return a;
        }
        return nullptr;
    }
};

// Cases 43r2-A3 (inner blanks) and kind 9 names: other scripts, characters
// beyond the basic plane, a name that begins with a command word.
TEST_F(StatusMenuNames, EachItemActsOnTheProjectItNames) {
    const char* names[] = {"Acme  Web", "Caf\u00e9 \U0001D11E Music", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
                           "Stop Watch", "Pause"};
    for (bool trayMenu : {false, true}) {
        for (const char* n : names) {
            const QString name = QString::fromUtf8(n);
            SCOPED_TRACE((trayMenu ? "tray: " : "status: ") + name.toStdString());
            auto p = project(name + (trayMenu ? QStringLiteral(" T") : QString()));
            auto other = project(QStringLiteral("Other ") + p->Name());
            auto s = timing(p);
            const QString shown = p->Name();

            // Each item chosen from the menu as it stands after the one before.
            const struct {
                const char* verb;
                bool timing, paused;
            } steps[] = {{"Pause ", false, true}, {"Resume ", true, false}, {"Stop ", false, false}};
            for (const auto& step : steps) {
                QMenu* m = menu(trayMenu);
                ASSERT_NE(m, nullptr);
                QAction* a = itemReading(m, QString::fromLatin1(step.verb) + shown);
                ASSERT_NE(a, nullptr) << step.verb << listing(m).join('\n').toStdString();
                a->trigger();
                flush();
                EXPECT_EQ(s->IsTiming(), step.timing) << step.verb;
                EXPECT_EQ(s->IsPaused(), step.paused) << step.verb;
            }
            EXPECT_FALSE(other->isTiming()) << "the project whose name holds this one stays idle";
        }
    }
}

}  // namespace
