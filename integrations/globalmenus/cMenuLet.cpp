#include "integrations/globalmenus/cMenuLet.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SystemVersion.h"
#include "integrations/globalmenus/MenuPictures.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/TrayIcon.h"

#include <QAction>
#include <QMenu>

namespace {

MenuTag textTag(const char* text) {
    return MenuTag::Of(QString::fromLatin1(text));
}

}  // namespace

cMenuLet::cMenuLet() = default;

cMenuLet::~cMenuLet() {
    if (isValid)
        Remove();
}

void cMenuLet::Constructor() {
    try {
        isValid = false;
        TrayIcon& tray = TrayIcon::instance();
        if (!tray.Available()) {
            Debug::Warning(QStringLiteral("cMenuLet.Constructor unable to create menu"), 3);
            return;
        }
        menu = std::make_unique<QMenu>();
        tray.SetContextMenu(menu.get());
        GreyPic = ChangeIconTemplateImage(0, false);
        GreenPic = ChangeIconTemplateImage(1, false);
        YellowPic = ChangeIconTemplateImage(2, false);
        image = GreyPic;
        imageName = QStringLiteral("nssi_Stopped");
        tray.SetIcon(GreyPic);
        tray.SetToolTip(QString());
        tray.SetVisible(true);
        Title.clear();
        isValid = true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cMenuLet.Constructor"), 4, std::current_exception());
    }
}

void cMenuLet::Remove() {
    isValid = false;
    TrayIcon* tray = TrayIcon::current();
    if (tray && tray->Available())
        tray->SetContextMenu(nullptr);
}

void cMenuLet::Update(int state, const std::shared_ptr<Session>& session) {
    if (!isValid || !File::FileLoaded)
        return;
    try {
        menu->clear();
        GreyPic = ChangeIconTemplateImage(0, false);
        GreenPic = ChangeIconTemplateImage(1, false);
        YellowPic = ChangeIconTemplateImage(2, false);
        Menus.clear();
        const auto nameOf = [&session]() -> QString {
            if (!session)
                return QString();
            const auto project = session->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("session without project"));
            return project->Name();
        };
        if (state == 1) {
            const QString name = nameOf();
            UpdateIconAndTitle(1, name, session ? double(session->GetTimeUnrounded()) : -1);
            const MenuTag stop = MenuTag::Of(QStringLiteral("STOP"), session),
                          pause = MenuTag::Of(QStringLiteral("PAUSE"), session);
            AddMenuItem(QStringLiteral("Stop ") + name, true, menu.get(), &stop, {}, {});
            AddMenuItem(QStringLiteral("Pause ") + name, true, menu.get(), &pause, {}, {});
            AddDivider(menu.get());
        } else if (state == 2) {
            const QString name = nameOf();
            const MenuTag stop = MenuTag::Of(QStringLiteral("STOP"), session),
                          resume = MenuTag::Of(QStringLiteral("RESUME"), session);
            AddMenuItem(QStringLiteral("Stop ") + name, true, menu.get(), &stop, {}, {});
            AddMenuItem(QStringLiteral("Resume ") + name, true, menu.get(), &resume, {}, {});
            AddDivider(menu.get());
            UpdateIconAndTitle(2, name, session ? double(session->GetTimeUnrounded()) : -1);
        } else {
            UpdateIconAndTitle(0, QString(), -1);
        }
        AddRecent(menu.get());
        const MenuTag placeholder = textTag("PLACEHOLDER");
        AddMenuItem(QStringLiteral("QUICKSTART:"), false, menu.get(), &placeholder, {}, {});
        App* app = App::instance();
        if (app && app->ProjectKeeper) {
            for (const auto& p : app->ProjectKeeper->GetFavoriteProjects()) {
                const MenuTag tag = MenuTag::Of(p);
                AddMenuItem(QStringLiteral("  ") + p->Name(), true, menu.get(), &tag, MenuPictures::ProjectIcon(*p),
                            QStringLiteral("project"));
                if (p->dividerFollows())
                    AddDividerUser(menu.get());
            }
        }
        AddDivider(menu.get());
        const MenuTag edit = textTag("EDIT"), remind = textTag("REMIND"), open = textTag("OPEN"),
                      quit = textTag("QUIT");
        AddMenuItem(QStringLiteral("Edit Menu..."), true, menu.get(), &edit, {}, {});
        AddMenuItem(QStringLiteral("Remind Me..."), true, menu.get(), &remind, {}, {});
        AddDivider(menu.get());
        AddMenuItem(QStringLiteral("Show Bellwick..."), true, menu.get(), &open, {}, {});
        AddMenuItem(QStringLiteral("Quit"), true, menu.get(), &quit, {}, {});
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cMenuLet.Update"), 3, std::current_exception());
    }
}

void cMenuLet::UpdateIconAndTitle(int state, const QString& name, double seconds) {
    try {
        const QString text = Utils::GetMenuIconTitle(name, state == 0 ? -1 : seconds);
        TrayIcon& tray = TrayIcon::instance();
        image = ChangeIconTemplateImage(state, false, &imageName);
        alternateImage = ChangeIconTemplateImage(state, true, &alternateImageName);
        tray.SetIcon(image);
        // Panels draw no text beside the icon: the title becomes the tooltip.
        // The text size preference has nothing to apply to here.
        Title = QStringLiteral(" ") + text;
        tray.SetToolTip(text);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        isValid = false;
        Debug::WarningFor(QStringLiteral("cMenuLet.UpdateIconAndTitle"), 3, std::current_exception());
    }
}

QIcon cMenuLet::ChangeIconTemplateImage(int state, bool alternate, QString* iconName) {
    try {
        const QString suffix = (alternate || Utils::isYosemiteDarkModeActive()) ? QStringLiteral("Dark") : QString();
        QString name;
        bool isTemplate = false;
        switch (state) {
        case 0:
            name = QStringLiteral("nssi_Stopped") + suffix;
            isTemplate = true;
            break;
        case 1:
            name = QStringLiteral("nssi_Playing") + suffix;
            break;
        case 2:
            name = QStringLiteral("nssi_Pause") + suffix;
            break;
        default:
            name = QStringLiteral("nssi_Stopped") + suffix;
            Debug::Warning(QStringLiteral("GlobalMenu called with bad value ") + QString::number(state), 3);
            break;
        }
        const QIcon icon = MenuPictures::Named(name);
        if (iconName)
            *iconName = icon.isNull() ? QString() : name + (isTemplate ? QStringLiteral(" (template)") : QString());
        return isTemplate ? MenuPictures::Template(icon) : icon;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cMenuLet.ChangeIconTemplateImage"), 3, std::current_exception());
        if (iconName)
            iconName->clear();
        return QIcon();
    }
}

QAction* cMenuLet::AddMenuItem(const QString& title, bool enabled, QMenu* target, const MenuTag* tag,
                               const QIcon& picture, const QString& pictureName) {
    try {
        auto* action = new QAction(GlobalMenuText::Display(title), target);
        action->setEnabled(enabled);
        action->setData(QVariant::fromValue(MenuItemData{title, tag ? *tag : MenuTag()}));
        if (!picture.isNull()) {
            action->setIcon(picture);
            action->setProperty(MenuPictures::kPictureProperty, pictureName);
        }
        QObject::connect(action, &QAction::triggered, action, [action] { Event_Action(action); });
        target->addAction(action);
        Menus << action;
        return action;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cMenuLet.AddMenuItem"), 3, std::current_exception());
        return nullptr;
    }
}

void cMenuLet::AddDivider(QMenu* target) {
    try {
        Menus << target->addSeparator();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cMenuLet.AddDivider"), 3, std::current_exception());
    }
}

void cMenuLet::AddDividerUser(QMenu* target) {
    auto* action = new QAction(QStringLiteral("  ") + QString(6, QChar(0x2500)), target);
    action->setEnabled(false);
    target->addAction(action);
    Menus << action;
}

void cMenuLet::AddRecent(QMenu* target) {
    try {
        App* app = App::instance();
        if (!app || !app->RecentProjects)
            return;
        const auto recent = app->RecentProjects->GetRecent(-1);
        if (recent.empty())
            return;
        const MenuTag placeholder = MenuTag::Of(QStringLiteral("PLACEHOLDER"));
        AddMenuItem(QStringLiteral("RECENT:"), false, target, &placeholder, {}, {});
        for (const auto& p : recent) {
            const auto row = MenuPictures::RecentRowOf(p, QStringLiteral("cMenuLet"));
            if (!row)
                continue;
            switch (row->state) {
            case MenuPictures::RecentRow::State::Idle:
                AddMenuItem(row->caption, true, target, &row->tag, MenuPictures::ProjectIcon(*p),
                            QStringLiteral("project"));
                break;
            case MenuPictures::RecentRow::State::Paused:
                AddMenuItem(row->caption, true, target, &row->tag, YellowPic, QStringLiteral("nssi_Pause"));
                break;
            case MenuPictures::RecentRow::State::Timing:
                AddMenuItem(row->caption, true, target, &row->tag, GreenPic, QStringLiteral("nssi_Playing"));
                break;
            }
        }
        AddDivider(target);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cMenuLet.AddRecent"), 3, std::current_exception());
    }
}

void cMenuLet::Event_Action(const QAction* action) {
    if (!action || action->isSeparator())
        return;
    App* app = App::instance();
    if (!app || !app->GlobalMenu)
        return;
    const MenuItemData data = GlobalMenuText::DataOf(action);
    app->GlobalMenu->MenuItemAction(data.caption.trimmed(), data.tag);
}
