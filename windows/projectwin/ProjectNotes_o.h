#pragma once

#include <QPlainTextEdit>

#include <memory>

class HeldFields;
class Project;

// The project notes area, in the version-1 project window's drawer and in
// the main window's notes panel. It shows the notes of one project and
// writes typed text back when it loses the focus or is hidden (never while
// the user types). While it is shown and untouched it follows the
// project's notes as they change elsewhere. With no notes it shows a grey
// placeholder; whether the placeholder is up is kept as a flag, so that an
// area emptied by the user clears the project's notes instead of being
// taken for "untouched".
// Main thread.
class ProjectNotes_o : public QPlainTextEdit {
    Q_OBJECT
public:
    static const QString& Placeholder();

    explicit ProjectNotes_o(QWidget* parent = nullptr);

    // Writes text typed for the project shown so far back to it, then
    // shows the new project's notes.
    void SetProject(const std::shared_ptr<Project>& project);
    void Show();
    void Hide();
    // Writes what is typed back to the project while the user stays in the
    // area (a save asked for from the keyboard).
    void WriteBack();

    std::shared_ptr<Project> MyProject;
    // Caret position kept at the last loss of focus.
    double Cursor = 0;
    bool ShowsPlaceholder() const { return mShowsPlaceholder; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void GetTextFromProject();
    // Shows the notes as the project's own (not typing): the ground what is
    // typed next is measured against.
    void showNotes(const QString& notes);
    void Update();
    void showPlaceholder();
    // Empties the area of its placeholder, ready for typing.
    void clearPlaceholder();
    void setColour(const QColor& colour);

    bool mShowsPlaceholder = false;
    // Writing back the previous project's typing during SetProject.
    bool mSwitching = false;
    // The project's notes as last shown or written, and the area's form of
    // them: what differs from that is what was typed.
    QString mLoadedNotes;
    QString mShownNotes;
    HeldFields* mHeld = nullptr;
};
