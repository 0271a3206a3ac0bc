#pragma once

#include "integrations/globalmenus/GlobalMenuLinks.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class Session;

// The tray's status face: the icon shows whether a session times, is paused
// or nothing runs; the tooltip carries the project's name and the elapsed
// time; the context menu stops, pauses and resumes the current session,
// starts recent and favourite projects, edits the favourites, sets a
// reminder, shows the program or quits. Rebuilt from scratch by each Update.
// Main thread.
class cMenuLet {
public:
    cMenuLet();
    ~cMenuLet();

    // Puts the face on the tray with the stopped icon and an empty menu;
    // stays invalid when there is no tray.
    void Constructor();
    // Rebuilds icon, tooltip and menu for the state (0 nothing, 1 timing,
    // 2 paused) and the current session. Nothing while invalid or while no
    // data file is loaded.
    void Update(int state, const std::shared_ptr<Session>& session);
    // Takes the face off the tray; the object stays invalid.
    void Remove();
    void UpdateIconAndTitle(int state, const QString& name, double seconds);
    // The icon of a state: "nssi_Stopped" (a template image), "nssi_Playing"
    // or "nssi_Pause", with "Dark" appended in the dark appearance or for
    // the alternate image. IconName receives the name chosen.
    QIcon ChangeIconTemplateImage(int state, bool alternate, QString* iconName = nullptr);

    QAction* AddMenuItem(const QString& title, bool enabled, QMenu* menu, const MenuTag* tag,
                         const QIcon& image, const QString& imageName);
    void AddDivider(QMenu* menu);
    void AddDividerUser(QMenu* menu);
    void AddRecent(QMenu* menu);

    // Chooses an item: nothing for a separator, else the dispatcher with
    // the built caption trimmed and the tag.
    static void Event_Action(const QAction* action);

    QIcon GreenPic;
    QIcon GreyPic;
    QIcon YellowPic;
    bool isValid = false;
    QList<QPointer<QAction>> Menus;
    std::unique_ptr<QMenu> menu;
    // The highlighted image, kept: panels show none.
    QIcon alternateImage;
    QString alternateImageName;
    QIcon image;
    QString imageName;
    // The styled title as built (one leading blank); the tooltip is the
    // same without it.
    QString Title;
};
