/*
 * Keeps one shared notes window behind a static QPointer: Shared fills it, while Existing and
 * HideShared only read it.
 */
#include "ui/main/ProjectNotes.h"

#include <QPointer>

ProjectNotes::ProjectNotes() : QWidget(nullptr) {
    setObjectName(QStringLiteral("ProjectNotes"));
    setWindowTitle(QStringLiteral("Project Notes"));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

namespace {
// Turns null by itself when the window is destroyed, so the next Shared makes a new one.
QPointer<ProjectNotes>& sharedPointer() {
    static QPointer<ProjectNotes> shared;
    return shared;
}
}  // namespace

ProjectNotes* ProjectNotes::sharedWindow() {
    return sharedPointer();
}

ProjectNotes* ProjectNotes::Shared() {
    if (!sharedPointer())
        sharedPointer() = new ProjectNotes();
    return sharedPointer();
}

ProjectNotes* ProjectNotes::Existing() {
    return sharedWindow();
}

void ProjectNotes::HideShared() {
    if (ProjectNotes* notes = sharedWindow())
        notes->setVisible(false);
}

void ProjectNotes::setVisible(bool visible) {
    // Counts each call, even one that leaves the visibility as it was.
    ++VisibilitySets;
    LastVisibility = visible;
    QWidget::setVisible(visible);
}
