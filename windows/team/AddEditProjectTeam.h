#pragma once

#include "model/RecordsCloud.h"
#include "ui/controls/BWWindow.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CanvasRetina;
class HeldFields;
class ccAddEditTeam;
class Project;
class ProjectAvailableCategory;
class QLabel;
class QProgressBar;
class QPushButton;
class StaticURL;

// The project team window ("Edit Team"): shares one or more projects with
// team members. The project dialog and the project manager check each
// project with isProjectValid and then construct it with their projects and
// show it window-modal. OK saves the team: a changed team gets a sharing
// group per project from the cloud account service and is written as the
// projects' team rows, one project per write transaction; rates and the
// chosen category links are stored on every save. Main thread.
class AddEditProjectTeam : public BWWindow {
    Q_OBJECT
public:
    // projects must hold at least one project; the first is the one whose
    // team the container edits.
    AddEditProjectTeam(const QList<std::shared_ptr<Project>>& projects, bool isNewProject,
                       QWidget* parent = nullptr);
    ~AddEditProjectTeam() override;

    // Whether the project may be shared now; talks to the user when not
    // (and offers the sign-in when signed out).
    static bool isProjectValid(const std::shared_ptr<Project>& project);

    // Adds and updates the team list's rows from the project's team rows.
    void PrepopulateListBox(const std::shared_ptr<Project>& project);
    // The save (OK).
    void AddEmployees();
    // Shares one project with the team text; false when its rows could not
    // be written (they and its group id stay as they were).
    bool AddEmployeesToProject(const std::shared_ptr<Project>& project, const QString& teamText);
    void AddEmployeeRate(const std::shared_ptr<Project>& project, const QString& email, const QString& rateText);
    // Rebuilds the member table from the list; the team hash (lower-case hex
    // MD5 of the team text's UTF-8 bytes), "" for an empty table.
    QString GetMD5Hash();
    // The team text of the member table: "address:1:0;" per member.
    QString TeamText() const;
    static QString HashOf(const QString& teamText);

    // "Share Categories...".
    void pbCategories_Action();
    void pbCategories_MouseEnter();

    QList<std::shared_ptr<Project>> theProjects;
    QList<std::shared_ptr<ProjectAvailableCategory>> NewProjectCategories;
    QString savedHash;
    QString strResultGroupId;
    // The member table: the e-mail cell text (as it stands) and its entry
    // "address-lower-case:1:0", in the list's order.
    QList<QPair<QString, QString>> d;
    // What the window opened on: each project's team rows (by UID), and the
    // list's rows as they stood then (by lower-case address). A save merges
    // the changes a sync brought meanwhile with the user's from these.
    struct ListRow {
        bool member = false;
        bool seeTeam = false;
        bool seeRates = false;
        QString rate;
    };
    QHash<QString, std::vector<RecordsCloud::TeamRow>> RowsAtOpen;
    QHash<QString, ListRow> ListAtOpen;
    // Takes into the list what changed in the projects' team rows since the
    // window opened, field by field, where the user left the list's field as
    // it was: a member added or removed elsewhere, a permission or a rate.
    void TakeTeamChangesMadeElsewhere(const QList<std::shared_ptr<Project>>& projects);
    // While the window is open: takes the changes made elsewhere into the
    // list (as TakeTeamChangesMadeElsewhere), and what it took then counts
    // as what the window opened on, so that the list shows the team as it
    // is and a field the user leaves alone keeps following it.
    void FollowTeam();
    // Sets the container's two rights from the signed-in user's own team
    // rows as they stand now (the last of the projects that lists the user
    // decides, as when the list was filled): a right a sync took away while
    // the window was open is not offered, nor taken in at OK.
    void TakeOwnRights(const QList<std::shared_ptr<Project>>& projects);
    // True when the team rows could not be read while the window opened:
    // nothing of the team may be changed then.
    bool TeamUnreadable = false;
    // True once a save has written everything and closed the window.
    bool Saved = false;

    // How long a save waits for a running sync cycle before it gives up.
    static inline int SaveWaitMs = 15000;
    // Runs while the save waits (tests hook it); none by default.
    static inline std::function<void()> OnSaveWaiting;

    static inline const QString kHelpPath = QStringLiteral("/dev/help/how-do-i-see-others-time/");
    static inline const QString kTitle = QStringLiteral("Edit Team");

    ccAddEditTeam* ccAddEditTeam1 = nullptr;
    CanvasRetina* HelpTeamSharingInfoIcon = nullptr;
    StaticURL* lhelpTeamSharingLink = nullptr;
    QProgressBar* pwProgress = nullptr;
    QLabel* lSharing = nullptr;
    QPushButton* pbCategories = nullptr;
    QPushButton* pbClose = nullptr;
    QPushButton* pbOk = nullptr;

protected:
    void Event_Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBusy(bool busy);
    void endRefused();
    // Waits (bounded, taking no user input) for a running sync cycle to
    // end; false on time-out.
    bool waitForCycle();
    // The team rows of the window's projects as one text (none while they
    // can't be read now).
    QVariant teamRowsNow() const;
    QList<std::shared_ptr<Project>> liveProjects() const;
    // Whether the project is still the live record; tells the user when it
    // was deleted or merged while its team was open.
    bool stillHere(const std::shared_ptr<Project>& p);
    bool mSaveFailed = false;
    HeldFields* mHeld = nullptr;
};
