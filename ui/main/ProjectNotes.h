#pragma once

#include <QWidget>

// The least form of the project notes window, until the project editor's
// notes are built: one shared window, made hidden on first use, that only
// remembers how its visibility was set. Main thread.
class ProjectNotes : public QWidget {
    Q_OBJECT
public:
    // The one window, made on first use.
    static ProjectNotes* Shared();
    // The window when it was made, else none.
    static ProjectNotes* Existing();
    // Hides the shared window when there is one (a window never made is
    // hidden already).
    static void HideShared();

    void setVisible(bool visible) override;
    // How often its visibility was set, and the last value.
    int VisibilitySets = 0;
    bool LastVisibility = false;

private:
    ProjectNotes();
    static ProjectNotes* sharedWindow();
};
