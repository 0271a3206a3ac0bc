#include "ui/main/ProjectNotes.h"

#include <QPointer>

ProjectNotes::ProjectNotes() : QWidget(nullptr) {
    setObjectName(QStringLiteral("ProjectNotes"));
    setWindowTitle(QStringLiteral("Project Notes"));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

ProjectNotes* ProjectNotes::Shared() {
    static QPointer<ProjectNotes> shared;
    if (!shared)
        shared = new ProjectNotes();
    return shared;
}

void ProjectNotes::HideShared() {
    Shared()->setVisible(false);
}

void ProjectNotes::setVisible(bool visible) {
    ++VisibilitySets;
    LastVisibility = visible;
    QWidget::setVisible(visible);
}
