/*
 * Builds the Dock menu on request, draws the timing badge on the Dock icon, and hands chosen rows
 * to the global menu. Event_applicationDockMenu makes a new menu each time; its rows carry their
 * caption and tag as action data, which Event_Action reads back. UpdateDockIcon works apart from
 * the menu and uses previousStatus to decide when the plain icon must be painted again under the
 * badge. Failures are logged unless rethrowIfEnding passes them on.
 */
#include "integrations/globalmenus/DockMenuCocoa.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsDrawing.h"
#include "integrations/globalmenus/MenuPictures.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/stores/Stores.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

namespace {

const char* const kIndentProperty = "bwIndent";

QPixmap picture(const char* name) {
    // Each picture is read once and kept by the picture cache.
    const QPixmap p = PictureFactory::GetPictureByRetina(QString::fromLatin1(name), false);
    // A missing picture becomes an exception, so UpdateDockIcon gives up and logs it instead of
    // drawing a blank.
    if (p.isNull())
        throw NilObjectException(QStringLiteral("missing picture ") + QString::fromLatin1(name));
    return p;
}

}  // namespace

DockMenuCocoa::DockMenuCocoa() : Item(std::make_unique<DockItem>()) {}

DockMenuCocoa::~DockMenuCocoa() = default;

QMenu* DockMenuCocoa::Event_applicationDockMenu() {
    App* app = App::instance();
    if (!app)
        return nullptr;
    try {
        // The list goes first, since replacing the menu deletes the old menu together with the
        // actions listed here. The returned pointer stays owned by this object and is valid until
        // the next request.
        menuItems.clear();
        menu = std::make_unique<QMenu>();
        std::shared_ptr<Session> session;
        const int state = Stores::TimingStatus(*app, session);
        QString name;
        if (session) {
            const auto project = session->myProject();
            // This ends the whole request: the catch below logs it and the caller gets null, not a
            // shorter menu.
            if (!project)
                throw NilObjectException(QStringLiteral("session without project"));
            name = project->Name();
        }
        const auto tag = [&session](const char* text) { return MenuTag::Of(QString::fromLatin1(text), session); };
        // With a project named Garden, state 1 gives "Stop Garden" and "Pause Garden", and state 2
        // gives "Stop Garden" and "Resume Garden". Other states offer "Start Garden" and "Resume
        // Garden", provided there is a name.
        if (state == 1) {
            AddMenuItem(QStringLiteral("Stop ") + name, tag("STOP"), 0, false);
            AddMenuItem(QStringLiteral("Pause ") + name, tag("PAUSE"), 0, false);
            AddDivider();
        } else if (state == 2) {
            AddMenuItem(QStringLiteral("Stop ") + name, tag("STOP"), 0, false);
            AddMenuItem(QStringLiteral("Resume ") + name, tag("RESUME"), 0, false);
            AddDivider();
        } else if (!name.isEmpty()) {
            AddMenuItem(QStringLiteral("Start ") + name, tag("START"), 0, false);
            AddMenuItem(QStringLiteral("Resume ") + name, tag("RESUME"), 0, false);
            AddDivider();
        }
        // AddRecent catches its own failures, so trouble with the recent projects still leaves the
        // start row and the favourites.
        AddRecent();
        AddMenuItem(QStringLiteral("Start..."), MenuTag::Of(QString()), 0, false);
        if (app->ProjectKeeper) {
            for (const auto& p : app->ProjectKeeper->GetFavoriteProjects()) {
                AddMenuItem(p->Name(), MenuTag::Of(p), 1, p->isTiming());
                if (p->dividerFollows())
                    AddDivider();
            }
        }
        return menu.get();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DockMenuCocoa.applicationDockMenu"), 3, std::current_exception());
        return nullptr;
    }
}

// Needs a menu in place, as the action is created as its child and is deleted with it. Indent 1
// puts three blanks before the text.
QAction* DockMenuCocoa::AddMenuItem(const QString& caption, const MenuTag& tag, int indent, bool marked) {
    // Indentation shows as leading blanks in the displayed text only.
    auto* action = new QAction(QString(3 * indent, QLatin1Char(' ')) + GlobalMenuText::Display(caption), menu.get());
    action->setEnabled(true);
    // The data holds the caption without blanks or display changes, because Event_Action passes it
    // on to the global menu as it is.
    action->setData(QVariant::fromValue(MenuItemData{caption, tag}));
    action->setProperty(kIndentProperty, indent);
    if (marked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    // The action is sender and context at once, so the captured pointer cannot outlive the
    // connection.
    QObject::connect(action, &QAction::triggered, action, [action] { Event_Action(action); });
    menuItems << action;
    menu->addAction(action);
    return action;
}

void DockMenuCocoa::AddDivider() {
    // Dividers are recorded too, which keeps menuItems in step with the menu, row for row.
    menuItems << menu->addSeparator();
}

void DockMenuCocoa::AddRecent() {
    try {
        App* app = App::instance();
        if (!app || !app->RecentProjects)
            return;
        const auto recent = app->RecentProjects->GetRecent(-1);
        if (recent.empty())
            return;
        // The heading is an ordinary enabled row; its tag text is what sets it apart when it is
        // clicked.
        AddMenuItem(QStringLiteral("RECENT:"), MenuTag::Of(QStringLiteral("PLACEHOLDER")), 0, false);
        for (const auto& p : recent) {
            // Only a timing project's row is marked.
            if (const auto row = MenuPictures::RecentRowOf(p, QStringLiteral("DockMenuCocoa")))
                AddMenuItem(row->caption, row->tag, 1, row->state == MenuPictures::RecentRow::State::Timing);
        }
        AddDivider();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DockMenuCocoa.AddRecent"), 3, std::current_exception());
    }
}

void DockMenuCocoa::ResetIconForced() {
    QImage& g = Item->Graphics();
    QPainter painter(&g);
    // Source mode makes the transparent fill replace the old pixels. In SourceOver mode a
    // transparent fill changes nothing, and the old badge would show through the icon's clear
    // parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(g.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, g.width(), g.height()), picture("icon1024"), QRect(0, 0, 1024, 1024));
    ++ForcedRepaints;
}

void DockMenuCocoa::UpdateDockIcon(int status, const std::shared_ptr<Session>& session) {
    if (!Item) {
        Debug::Warning(QStringLiteral("Dock icon had no graphics associated with it."), 3);
        return;
    }
    // After a failure the status is as it was before the call, so the next try repaints. If going
    // from 0 to 1 fails, it is still 0, and the next call with 1 resets the icon again.
    const int before = previousStatus;
    try {
        if (status == 0) {
            if (previousStatus != 0) {
                Item->ResetIcon();
                previousStatus = 0;
            }
            return;
        }
        // Without a session there are no hours to show; the icon and previousStatus stay
        // untouched.
        if (!session)
            return;
        QImage& g = Item->Graphics();
        // Positions are laid out for an icon 256 wide and multiplied by this whole number: a width
        // of 512 gives 2 and a text size of 68. The division drops the remainder, so the image
        // must be at least 256 wide to give 1.
        const int s = g.width() / 256;
        const int textSize = 34 * s;
        // The window icon is small beside a Dock icon: the badges are drawn
        // at twice their own size, as before the larger Dock icons.
        const int k = 2;
        if (status == 2) {
            // Fetched before anything is painted, so a missing badge leaves the current icon as it
            // is.
            const QPixmap badge = picture("DockNotificationPaused.png");
            if (previousStatus != 2)
                ResetIconForced();
            Item->UpdateNow();
            QPainter painter(&g);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            LastBadgeRect = QRect(96 * s, 150 * s, k * badge.width(), k * badge.height());
            painter.drawPixmap(LastBadgeRect, badge, badge.rect());
            // Painting has to be finished before the image is handed on by UpdateNow.
            painter.end();
            Item->UpdateNow();
            previousStatus = 2;
            return;
        }
        const QPixmap badge = picture("DockNotification.png");
        // While the status stays the same, just the badge is painted again, over the previous
        // badge and its hours. ResetIconForced ends its own painter on return, which matters
        // because an image takes one painter at a time.
        if (previousStatus != status)
            ResetIconForced();
        QPainter painter(&g);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::TextAntialiasing);
        LastBadgeRect = QRect(130 * s, 150 * s, k * badge.width(), k * badge.height());
        painter.drawPixmap(LastBadgeRect, badge, badge.rect());
        painter.setPen(QColor(255, 255, 255));
        QFont font = QGuiApplication::font();
        font.setPointSize(textSize);
        font.setBold(true);
        painter.setFont(font);
        const QString t = MenuPictures::Hours(session->GetTimeUnrounded());
        // Measured as plain text, although drawn bold.
        const int m = Utils::GetStringWidth(t, font.family(), textSize, false, false, false);
        // Centres the text on the drawn badge. With s = 2, a badge 100 wide and text 60 wide, the
        // badge spans 260 to 460 and x is 100 + 260 - 30 = 330, so the text spans 330 to 390.
        const int x = int(k * badge.width() / 2.0 + 130 * s - m / 2.0);
        // drawText takes the baseline, not the top of the text: with s = 2 this is 300 + 84 = 384.
        const int baseline = 150 * s + 42 * s;
        painter.drawText(x, baseline, t);
        painter.end();
        LastTextSize = textSize;
        LastTextX = x;
        LastBaseline = baseline;
        Item->UpdateNow();
        previousStatus = status;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        previousStatus = before;
        Debug::WarningFor(QStringLiteral("DockMenuCocoa.UpdateDockIcon"), 3, std::current_exception());
    }
}

void DockMenuCocoa::Event_Action(const QAction* action) {
    try {
        const MenuItemData data = GlobalMenuText::DataOf(action);
        Debug::Msg(data.caption + QStringLiteral(" selected."));
        App* app = App::instance();
        // Without an app or a global menu the choice is logged and nothing more happens.
        if (app && app->GlobalMenu)
            app->GlobalMenu->MenuItemAction(data.caption, data.tag);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("DockMenuItem.Action"), 3, std::current_exception());
    }
}
