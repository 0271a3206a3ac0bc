#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class Session;
class cEmployee;

// The menu of team members that a click on the team-member cell of a
// session list opens for the selected sessions. It lives for the call of its
// constructor: the constructor builds the menu (the team members' names in
// ascending order, then "Add Team Member to Project..." with cloud sync on,
// then "Edit Team..."), pops it up at the screen point, waits for the choice
// and carries it out before it returns. Choosing a member reassigns the
// sessions to them; for a project shared with a team only when the member
// was invited to it (or is the current user). Each member's item carries
// that member and each command item its command, so two members of one name
// stay apart and a member named like a command is a member. Main thread.
class EmployeePopup {
public:
    using SessionArray = std::vector<std::shared_ptr<Session>>;

    static const QString kAddTeamMember;  // "Add Team Member to Project..."
    static const QString kEditTeam;       // "Edit Team..."

    // The caller's array itself is kept while the menu acts (not a copy).
    EmployeePopup(SessionArray& sessions, int x, int y);

    enum class Command { None, AddTeamMember, EditTeam };

    // Carries out the choice of the item: its member or its command.
    void MenuAction(QAction* chosen);
    // Reassigns the sessions to the member (one the store no longer holds
    // beeps and changes nothing).
    void Assign(const std::shared_ptr<cEmployee>& member);
    void RunCommand(Command command);
    // Appends a separator item to the menu.
    static void AddSeperator(QMenu* menu);

    // The team-member names the menu offers (cloud sync on: the members of
    // the first session's project group the store knows; off: every member),
    // sorted as the menu shows them.
    static QStringList OfferedNames(const SessionArray& sessions);
    static std::vector<std::shared_ptr<cEmployee>> OfferedMembers(const SessionArray& sessions);

    // Tests replace how the menu pops up: given the built menu and the point,
    // it answers the chosen item (nullptr when dismissed).
    using Runner = std::function<QAction*(QMenu& menu, int x, int y)>;
    static void setRunner(Runner runner);

private:
    SessionArray* mySessions = nullptr;
};
