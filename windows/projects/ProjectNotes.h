#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class HeldFields;
class Project;
class QPushButton;
class TextAreaWithSpellCheckingAndCopyPasteMenu;

// The window in which the user edits one project's notes. Closing it with
// OK, its close box or Escape (also at quit) writes the text into the project
// when the text was edited; Cancel drops it. Escape keeps the edit as the
// close box does: a stray key never throws typing away. Its bounds are kept in four
// preferences while it was last in its normal state. Main thread only.
class ProjectNotes : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNotes(QWidget* parent = nullptr);
    ~ProjectNotes() override;

    // The open notes window, or a new one without a project.
    static ProjectNotes* Instance();

    void Init(const std::shared_ptr<Project>& project);

    std::shared_ptr<Project> TheProject;
    bool DontSave = false;
    bool NormallySized = true;

    TextAreaWithSpellCheckingAndCopyPasteMenu* taNotes = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    void pbOK_Action();
    void pbCancel_Action();
    // Answers whether to keep the window open (never).
    bool Event_CancelClose(bool appQuitting);
    // Called on every open window before the data file is saved and closed
    // (a quit included): the edit goes into the project now, while a save
    // still follows, and the window closes.
    Q_INVOKABLE void PrepareToClose();
    // Writes what was typed into the project now and goes on with the window
    // open (another data file is about to be opened: the save made before
    // it must hold the typing).
    void WriteTyped();
    // What the user is told when the edit replaced a change of the same
    // notes made elsewhere while the window was open.
    static QString OverwroteNotice();
    static QString MergedNotice(const QString& gone, const QString& kept);
    static QString DeletedNotice(const QString& gone);
    // Keeps notes typed for a project deleted or merged away while they were
    // being edited: a merge's receiver takes them (in the place of the
    // paragraph the merge brought), a deleted project's go to the clipboard;
    // the answer is what the user is to be told. Every editor of project
    // notes goes through it.
    static QString KeepNotesOfAGoneProject(const std::shared_ptr<Project>& gone, const QString& text);
    // What the user is told when typing reaches the cloud's limit.
    static QString CloudLimitNotice();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Put away from code (the segment bar hides the notes window when the
    // user goes to another segment): nothing shows it again, so the window
    // closes as its close box would, and what was typed reaches the project
    // now rather than at the quit.
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    // The notes as the area holds them (HeldFields): while nobody typed,
    // the area shows the notes as they are now, which others may change
    // meanwhile; an unedited window leaves them so, and an edit changes only
    // what was typed.
    HeldFields* m_held = nullptr;
    // Holds typing at what the cloud keeps of the notes while cloud sync is
    // on; notes already longer, or shown longer from elsewhere, stay whole.
    void holdAtTheCloudLimit();
    qsizetype m_lastLength = 0;
    bool m_showingStored = false;
    bool m_holding = false;
    static QPointer<ProjectNotes> s_instance;
};
