#pragma once

#include "core/bus/BroadcastListener.h"

#include <QComboBox>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Project;
class ProjectMenuResponder;
class Session;

// The popup menu with which a window picks one project: the active projects
// in the user's menu order (a separator wherever the user put a divider),
// the project store's extra entries when asked for, then "New Project..."
// and "Edit Menu...". With ShowMultiple the row "Multiple Projects..." heads
// it. A project the user chooses goes to the responder; bound to a session,
// the popup shows that session's project; it follows the project store.
//
// Every project row carries its project and every command row its command,
// set where the row is made: a choice acts on the row's own project (two
// projects of one name stay apart) and a project named like a command row is
// still a project. Looking a row up by text (SetPopupToThis, Choose) compares
// without regard to letter case. The user's choice arrives as the combo box's
// activation; a selection made by code counts as a choice only while
// DontChange is clear (the popup sets it around its own rebuilding and
// selecting). Main thread only; works without being shown.
class ProjectsMenu_o : public QComboBox {
    Q_OBJECT
public:
    static const QString kMultiple;    // "Multiple Projects..."
    static const QString kNewProject;  // "New Project..."
    static const QString kEditMenu;    // "Edit Menu..."
    // What a row carries: its project (Qt::UserRole) or its command.
    enum Command { kNoCommand = 0, kMultipleCommand, kNewCommand, kEditCommand, kAllCommand };
    static constexpr int kProjectRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    explicit ProjectsMenu_o(QWidget* parent = nullptr);
    ~ProjectsMenu_o() override;

    // Sets the responder and whether extras show, selects the named project
    // (when given), follows the project store and builds the rows.
    void Init(ProjectMenuResponder* responder, bool showExtras, const QString& projectName);
    void Init(ProjectMenuResponder* responder, bool showExtras, const std::shared_ptr<Project>& project);
    void SetResponder(ProjectMenuResponder* responder);
    // Selects the named project: a new name (letter case aside) becomes the
    // selection, clears ShowMultiple and rebuilds; the same name does nothing.
    // The flag has no effect.
    void SetCurrent(const QString& name, bool flag = false);
    // Selects this very project: another one than shown becomes the
    // selection, clears ShowMultiple and rebuilds.
    void SetCurrent(const std::shared_ptr<Project>& project);
    // Binds the popup to the session (follows it and shows its project), or
    // unbinds it (none), keeping the shown project.
    void SetSession(const std::shared_ptr<Session>& session);
    // Rebuilds the rows and selects the row to show.
    void Update();
    // Selects the first row with that text; on no match the last row stays
    // selected and the answer is false. Never counts as a choice.
    bool SetPopupToThis(const QString& text);
    // Selects the row of this very project; false when it has none.
    bool SetPopupToThis(const std::shared_ptr<Project>& project);
    // Selects the first row of the command; false when there is none.
    bool SetPopupToCommand(int command);
    // Selects the row to show after a rebuild: "Multiple Projects..." when
    // ShowMultiple, else the shown project, else the bound session's
    // project, else the default project.
    void SetShowExisting();

    // The row's project (none for a command or separator) and command.
    std::shared_ptr<Project> ProjectAt(int row) const;
    int CommandAt(int row) const;
    std::shared_ptr<Project> SelectedProject() const { return ProjectAt(currentIndex()); }
    // The project the popup shows (set by SetCurrent and each choice).
    std::shared_ptr<Project> Shown() const { return mShown; }

    virtual void AddExtras();
    virtual void AddHeaders();
    // A command row chosen: true when handled.
    virtual bool ChangedCheckHeaders();
    // A project row chosen.
    virtual void ChangedCheckBody();
    // Posts of the project store (rebuild) and of the bound session (show its
    // project).
    virtual bool ReceiveBC(const QVariant& value);
    virtual void ReceiveBCDelete(const QVariant& value);

    // The host closes the popup: unbinds, forgets the responder, leaves the
    // store's bus, raises MyClose and refuses posts from then on. Also run on
    // destruction.
    void Event_Close();
    // The host's close was cancelled: the popup takes posts again (Init
    // binds it once more).
    void Reopen() { mKilled = false; }
    // Keys and clicks are the combo box's own.
    bool Event_KeyDown(int key) { return (void)key, false; }
    bool Event_MouseDown() { return false; }

    // Chooses the row of that text as the user does (tests and hosts that
    // drive the popup); false when no row has it.
    bool Choose(const QString& text);
    // Chooses the row as the user does; false for no row.
    bool Choose(int row);
    QString Text() const { return currentText(); }

    QString CurrentSelection;
    bool DontChange = false;
    bool ShowExtras = false;
    bool ShowMultiple = false;
    bool Killed() const { return mKilled; }
    // A row chosen (Event_Change) is being handed to the responder: false
    // while the popup falls back on another project by itself, after the
    // project it showed went.
    bool PassingOnAChoice() const { return mPassingOnAChoice; }
    ProjectMenuResponder* myResponder() const { return mResponder; }
    std::shared_ptr<Session> theSession() const { return mSession; }

Q_SIGNALS:
    void MyClose();
    void TabPressed(bool shift);

protected:
    // The user's choice (or a selection by code while DontChange is clear).
    void Event_Change();
    const std::shared_ptr<FunctionListener>& Listener() const { return mListener; }
    // Adds a command row at the end.
    void addCommandRow(const QString& text, int command);

private:
    void indexChanged(int index);
    void activatedRow(int index);
    // The first row whose text matches (letter case ignored), or -1.
    int findRow(const QString& text);
    // The row of this very project, or -1.
    int findRow(const std::shared_ptr<Project>& project);
    // Counts the changes of the rows made since the popup last built them.
    void watchRows();
    bool rowsRemembered() const { return mRowsMadeAt == mRowChanges && mWatched == model(); }
    // Where the rows Update made from the store's menu stand while they are
    // remembered: from head ("Multiple Projects..." and its separator come
    // before it) up to end; both 0 otherwise.
    struct MadeRows {
        int head = 0;
        int end = 0;
    };
    MadeRows madeRows() const;
    // Selects the row without it counting as a choice.
    void selectQuietly(int row);

    ProjectMenuResponder* mResponder = nullptr;
    std::shared_ptr<Session> mSession;
    std::shared_ptr<Project> mShown;
    // The command row shown in place of a project ("All Projects" say), 0
    // while a project is shown: a rebuild shows it again.
    int mShownCommand = kNoCommand;
    bool mKilled = false;
    bool mOnStoreBus = false;
    // Set while a change of the selection was handled and its activation
    // (the same user action) has not arrived yet.
    bool mChangeHandled = false;
    bool mPassingOnAChoice = false;
    std::shared_ptr<FunctionListener> mListener;
    std::shared_ptr<ProjectsMenu_o*> mSelf;
    // The rows as Update last made them: "Multiple Projects..." and its
    // separator when mMadeMultiple, a row for each entry of the store's menu
    // mMadeMenu after its first (a separator for a divider), then the rows of
    // AddExtras and AddHeaders. They hold while mRowsMadeAt equals
    // mRowChanges, which counts every change of the rows: a rebuild over an
    // unchanged menu keeps the project rows instead of making them again, and
    // looking a text up reads the menu instead of every row's data.
    QStringList mMadeMenu;
    // The project of each entry of mMadeMenu (nullptr at a divider).
    std::vector<std::shared_ptr<Project>> mMadeProjects;
    bool mMadeMultiple = false;
    // The store's mark (ProjectKeeper_o::MenuMark) when mMadeMenu was read
    // or last found the same: while it stands, the menu is not read again.
    uint64_t mMadeMark = 0;
    quint64 mRowChanges = 0;
    quint64 mRowsMadeAt = ~quint64(0);
    const QAbstractItemModel* mWatched = nullptr;
    QList<QMetaObject::Connection> mWatches;
    // Counts the times Update made the rows before the extras anew; with
    // it, the first of those rows that matched a text (or -1), so showing
    // the same text again after a rebuild that kept them looks nothing up.
    quint64 mMadeCount = 0;
    struct Found {
        QString text;
        int row = -1;
        quint64 made = 0;
    } mFound;
};
