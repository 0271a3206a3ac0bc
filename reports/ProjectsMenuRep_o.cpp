#include "reports/ProjectsMenuRep_o.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "ui/main/Updater.h"

const QString ProjectsMenuRep_o::kAll = QStringLiteral("All Projects");

ProjectsMenuRep_o::ProjectsMenuRep_o(QWidget* parent)
    : ProjectsMenu_o(parent), Updater(std::make_shared<UpdaterProjects>()) {
    // Posts of the window's bus come through a listener of our own: it is
    // also the sender the bus leaves out when the popup posts.
    QPointer<ProjectsMenuRep_o> self(this);
    mBusListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        });
    connect(this, &ProjectsMenu_o::MyClose, this, &ProjectsMenuRep_o::Event_MyClose);
    Update();
}

ProjectsMenuRep_o::~ProjectsMenuRep_o() {
    if (!Killed())
        Event_Close();
    if (Broadcaster)
        Broadcaster->DeRegister(mBusListener.get());
}

void ProjectsMenuRep_o::SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus) {
    if (!bus)
        throw NilObjectException(QStringLiteral("ProjectsMenuRep_o.SetBroadcaster given no bus"));
    Broadcaster = bus;
    Broadcaster->Register(mBusListener);
}

void ProjectsMenuRep_o::SetShowAll(bool post) {
    if (!SetPopupToCommand(kAllCommand)) {
        Debug::Warning(QStringLiteral("ProjectsMenurep.SetShowAll failed to set to All Projects"), 3);
        return;
    }
    mNarrowedTo.reset();
    Updater->SetShowAll();
    if (post)
        Broadcast();
}

void ProjectsMenuRep_o::SetShowMultiple() {
    if (!SetPopupToCommand(kMultipleCommand))
        Debug::Warning(QStringLiteral("ProjectsMenuRep_o.SetShowMultiple failed to set to Multiple Projects..."), 3);
}

void ProjectsMenuRep_o::Broadcast() {
    if (!Broadcaster)
        throw NilObjectException(QStringLiteral("ProjectsMenuRep_o.Broadcast without a bus"));
    if (!Broadcaster->BroadcastNow(QVariant::fromValue(Updater), mBusListener.get()))
        Debug::Warning(QStringLiteral("Report Project menu sent a broadcast but nobody is listening. <sniff>"), 1);
}

bool ProjectsMenuRep_o::OKToAcceptUpdater(const std::shared_ptr<::Updater>& message) const {
    return std::dynamic_pointer_cast<UpdaterProjects>(message) != nullptr;
}

void ProjectsMenuRep_o::AddExtras() {
    ProjectsMenu_o::AddExtras();
    // A project merged away is named by the one that took its sessions,
    // which may itself be in the archive and so have no row of its own.
    if (mNarrowedTo && !LiveRecord::IsLive(mNarrowedTo))
        mNarrowedTo = LiveRecord::Of(mNarrowedTo);
    if (!mNarrowedTo)
        return;
    for (int row = 0; row < count(); ++row)
        if (ProjectAt(row) == mNarrowedTo)
            return;
    insertSeparator(count());
    addItem(mNarrowedTo->Name(), QVariant::fromValue(mNarrowedTo));
}

void ProjectsMenuRep_o::AddHeaders() {
    insertSeparator(count());
    addCommandRow(kAll, kAllCommand);
    addCommandRow(kMultiple, kMultipleCommand);
    insertSeparator(count());
    addCommandRow(kNewProject, kNewCommand);
    addCommandRow(kEditMenu, kEditCommand);
}

bool ProjectsMenuRep_o::ChangedCheckHeaders() {
    const int command = CommandAt(currentIndex());
    if (command == kAllCommand) {
        SetShowAll(true);
        return true;
    }
    if (command == kMultipleCommand) {
        Q_EMIT SetMultiple();
        return true;
    }
    return ProjectsMenu_o::ChangedCheckHeaders();
}

void ProjectsMenuRep_o::ChangedCheckBody() {
    const auto project = SelectedProject();
    if (!project) {
        Debug::Msg(QStringLiteral("Selected nil project on project menu: ") + currentText());
        return;
    }
    mNarrowedTo = project;
    Updater->RemoveDataAll();
    Updater->AddData(project);
    Broadcast();
}

bool ProjectsMenuRep_o::ReceiveBC(const QVariant& value) {
    const auto message = value.value<std::shared_ptr<::Updater>>();
    if (!message || !OKToAcceptUpdater(message))
        return false;
    const auto chosen = Updater;  // the choice the popup shows before this post
    Updater = message;
    DontChange = true;
    if (message->Action == Updater::kAll) {
        SetShowAll(false);
    } else if (message->Action == Updater::kRefresh) {
        // The project the report shows, or every one of several chosen in
        // the drawer, deleted meanwhile (not merged: a merge's survivor
        // stands for it): the rebuilt face would name the default project,
        // or "Multiple Projects...", over a list that holds none. The report
        // shows every project instead, as a main window's filter does, and
        // says so.
        // Several chosen of which all but one were merged into it, or into
        // one another, or deleted: the report holds that one project, and
        // the face names it rather than "Multiple Projects...".
        const auto shown = SelectedProject();
        bool allGone = shown && !LiveRecord::Of(shown);
        std::shared_ptr<Project> alone;
        if (!shown && CommandAt(currentIndex()) == kMultipleCommand && chosen && chosen->Count() > 0) {
            const auto live = chosen->LiveProjects();
            allGone = live.empty();
            if (live.size() == 1 && chosen->Count() > 1 && chosen->Action == Updater::kItems)
                alone = live.front();
        }
        if (alone)
            mNarrowedTo = alone;
        Update();
        if (allGone) {
            Updater = std::make_shared<UpdaterProjects>();
            SetShowAll(true);
        } else if (alone && !SetPopupToThis(alone)) {
            Debug::Warning(QStringLiteral("ProjectsMenuRep_o.ReceiveBC failed to set ") + alone->Name(), 2);
        }
    } else if (message->Count() == 1) {
        // The post may have been made before its project was merged away:
        // the face shows the project that stands for it now.
        const auto project = LiveRecord::Of(std::dynamic_pointer_cast<Project>(message->DataList->front()));
        mNarrowedTo = project;
        if (!project && message->DataList->front()) {
            // Deleted outright since it was posted: the list shows every
            // project for a choice of none left, and the face says so.
            SetPopupToCommand(kAllCommand);
            DontChange = false;
            return true;
        }
        bool shown = SetPopupToThis(project);
        if (!shown && project) {
            // An archived project has no row until the rows are made again.
            Update();
            shown = SetPopupToThis(project);
        }
        if (!shown)
            Debug::Warning(QStringLiteral("ProjectsMenuRep_o.ReceiveBC failed to set ") + message->GetName(0), 2);
    } else {
        mNarrowedTo.reset();
        SetShowMultiple();
    }
    DontChange = false;
    return true;
}

void ProjectsMenuRep_o::ReceiveBCDelete(const QVariant&) {}

void ProjectsMenuRep_o::Event_MyClose() {
    try {
        if (!Broadcaster)
            throw NilObjectException(QStringLiteral("no bus"));
        Broadcaster->DeRegister(mBusListener.get());
        Broadcaster.reset();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenuRep_o.MyClose"), 3, &e);
    }
}
