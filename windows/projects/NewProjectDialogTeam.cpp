// The project dialog's client, "Copy from Contacts", sharing button and
// Cancel button.
#include "windows/projects/NewProjectDialog.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/client/Client.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/DravikBase.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"
#include "windows/team/AddEditProjectTeam.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

namespace {

// Why the project the sharing button made holds work of the user's: time or
// an expense recorded in it, or its notes written, while the dialog stayed
// open (the button hands the project to the window that asked, where the
// user can time it and open its notes), or its team saved by the sharing
// window: the account service has told the people invited, and the team rows
// go to every copy, where a deleted project would still be a team's. Empty
// when it holds nothing.
QString workHeldBy(Project& project) {
    for (const auto& s : project.GetAllSessions())
        if (s && !s->Deleted() && !s->Invisible())
            return QStringLiteral("time has been recorded in it");
    if (!project.Notes().isEmpty())
        return QStringLiteral("notes have been written in it");
    if (project.IsShared())
        return QStringLiteral("it has been shared with its team");
    return QString();
}

void setPauseSyncing(bool value) {
    App* app = App::instance();
    if (app && app->Dravik)
        app->Dravik->PauseSyncing = value;
}

bool pauseSyncingNow() {
    App* app = App::instance();
    return app && app->Dravik && app->Dravik->PauseSyncing;
}

void setAppFreeze(bool value) {
    if (App* app = App::instance())
        app->Freeze = value;
}

}  // namespace

void NewProjectDialog::SetClient(const std::shared_ptr<Client>& client) {
    if (!client)
        return;
    ClientPop->HideNewAndEdit = true;
    ClientPop->Update();
    ClientPop->SetPopupToThis(client);
}

void NewProjectDialog::CopyAddress_ContactChosen(const std::shared_ptr<cAddressBookContact>& contact) {
    try {
        if (!contact)
            return;
        FreezeUpdateJobNumber = true;
        Name_f->setText(contact->GetComboName());
        // With no job number there is no tag to put in, and a bracketed
        // word of the contact's name ("Acme [UK]") is the contact's, not a
        // tag to take out.
        if (JobAddToName->isChecked() && !JobNumberField->text().isEmpty())
            AddJobNumberToName(false);
        FreezeUpdateJobNumber = false;
    } catch (...) {
        FreezeUpdateJobNumber = false;
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.CopyAddress.ContactChosen"), 3, std::current_exception());
    }
}

void NewProjectDialog::btnAddEditTeam_Action() {
    try {
        EditTeam();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.btnAddEditTeam.Action"), 3, std::current_exception());
        UserDialogs::instance().Message(QStringLiteral("Bellwick was unable to share your project."));
    }
}

void NewProjectDialog::EditTeam() {
    // Syncing is held back from here until the sharing window closes. A pause
    // already in force (a newer server schema, items of another account, a
    // resync waiting for its cycle) is the program's own stop and outlasts
    // this one.
    const bool pausedBefore = pauseSyncingNow();
    try {
        if (!VerifyProjectName())
            return;
        if (!theProject)
            CancelShouldDeleteProject = true;
        setPauseSyncing(true);
        setAppFreeze(true);
        if (!CreateOrModifyProject()) {
            setPauseSyncing(pausedBefore);
            setAppFreeze(false);
            return;
        }
        setAppFreeze(false);
        // The form is the project's now, and the dialog stays open on it: a
        // change made elsewhere from here on is the later one, so a field is
        // the user's again only once it is typed again.
        holdSaved();
        if (!AddEditProjectTeam::isProjectValid(theProject)) {
            setPauseSyncing(pausedBefore);
            return;
        }
        // Modal within the dialog, waiting until it closes.
        QPointer<AddEditProjectTeam> team =
            new AddEditProjectTeam(QList<std::shared_ptr<Project>>{theProject}, CancelShouldDeleteProject, this);
        team->setWindowModality(Qt::WindowModal);
        team->exec();
        if (team)
            team->deleteLater();
        setPauseSyncing(pausedBefore);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.EditTeam"), 3, std::current_exception());
        setPauseSyncing(pausedBefore);
        setAppFreeze(false);
    }
}

void NewProjectDialog::Cancel_Action() {
    try {
        if (!CancelShouldDeleteProject) {
            close();
            return;
        }
        if (!theProject) {
            Debug::Warning(QStringLiteral("NewProjectDialog.Cancel.Action nil project"), 3);
            close();
            return;
        }
        // Cancel takes back the project the sharing button made, not the
        // work recorded or written in it meanwhile.
        if (const QString held = workHeldBy(*theProject); !held.isEmpty()) {
            Debug::Msg(QStringLiteral("NewProjectDialog.Cancel.Action kept ") + theProject->GetName() +
                       QStringLiteral(": ") + held);
            UserDialogs::instance().Message(QStringLiteral("The project ") + theProject->GetName() +
                                            QStringLiteral(" was kept because ") + held + QStringLiteral("."));
            close();
            return;
        }
        App* app = App::instance();
        if (!app || !app->ProjectKeeper || !app->ProjectKeeper->Delete(theProject, std::nullopt, true, nullptr))
            Debug::Warning(QStringLiteral("NewProjectDialog.Cancel.Action failed to delete project"), 3);
        close();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.Cancel.Action"), 4, std::current_exception());
        close();
    }
}
