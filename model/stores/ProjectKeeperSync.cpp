// The project store's incoming cloud rows, duplicates of one name, new UIDs
// of demonstration projects, and its team and calendar questions.
#include "model/stores/ProjectKeeper_o.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsUID.h"
#include "model/RecordSyncLog.h"
#include "model/IncomingMerge.h"
#include "model/RecordsCloud.h"
#include "model/SyncKeeperState.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/IncomingRow.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

std::shared_ptr<ProjectKeeper_o> ProjectKeeper_o::Create() {
    auto store = std::make_shared<ProjectKeeper_o>();
    store->Register();
    return store;
}

void ProjectKeeper_o::Register() {
    App* app = App::instance();
    if (const auto bus = RecordsCloud::IncomingRowsOf(app))
        bus->Register(shared_from_this());
}

void ProjectKeeper_o::ReceiveBCDelete(const QVariant&) {
    Debug::Warning(QStringLiteral("Not implemented currently. ProjectKeeper_o.ReceiveBCDelete"), 3);
}

bool ProjectKeeper_o::ReceiveBC(const QVariant& value) {
    const auto row = IncomingRow::rowOfKind(value, QStringLiteral("Project"));
    if (!row)
        return false;
    try {
        const QString uid = row->GetUID();
        const auto held = FindProjectByUID(uid);
        if (row->Deleted) {
            if (!held) {
                Debug::Msg(QStringLiteral("Received deletion for project we don't have: ") + uid);
                return true;
            }
            ReceiveDeletion(*row, held);
            return true;
        }
        if (held) {
            held->SyncImport(row);
            return true;
        }
        // Merged into another here: built again from a row of the other
        // copy, the project would stand here empty beside the one its
        // sessions went to. The merge, naming its successor, takes the
        // project's sessions there on the other copy too; the row is dropped.
        // (A project only deleted here may come back: the other copy sends
        // it up again for sessions it holds that this copy never knew.)
        std::optional<Date> deletedHere;
        if (App* app = App::instance(); app && app->DeletedItems && app->DeletedItems->HaveUID(uid)) {
            if (const auto successor = FindReplacementProject(uid)) {
                RecordSyncLog::Append(QStringLiteral("Project ") + uid + QStringLiteral(" was merged here into ") +
                                      successor->UID() + QStringLiteral("; the other copy's change was dropped."));
                return true;
            }
            deletedHere = app->DeletedItems->GetDateChanged(uid);
        }
        auto project = std::make_shared<Project>();
        // The import sets both from the owner and the member's team rights.
        project->AllowedToSeeOthers = false;
        project->AllowedToSeeMoney = false;
        project->ConstructionInProgress = true;
        try {
            project->SyncImport(row);
        } catch (...) {
            project->ConstructionInProgress = false;
            throw;
        }
        project->ConstructionInProgress = false;
        // Deleted here after the other copy last changed it: the row is older
        // than the deletion. Built again, the project would stand empty here
        // and on every copy, its sessions gone with the deletion. The server
        // takes no deletion of a row changed since the version it was made
        // to, and hands that row back, as here: the deletion goes up again,
        // made to the version now held, so that it stands there too. (A copy
        // that keeps the project for sessions this one never knew sends it up
        // changed after the deletion.)
        if (deletedHere && project->LastModified < *deletedHere) {
            RecordSyncLog::Append(QStringLiteral("Project ") + project->Name() + QLatin1Char(' ') + uid +
                                  QStringLiteral(" was deleted here after the other copy's change; the change was "
                                                 "dropped and the deletion sent again."));
            // Not killed after: the change keeper hands the deletion to the
            // cloud writer later (and, while a cycle runs, the writer only
            // after it), and a killed project exports no row, so the
            // deletion would never go up. The deletion alone already lets go
            // of its sessions, client, category and calendar.
            project->DeleteMe(true);
            return true;
        }
        if (File::FileLoaded)
            RecordSyncLog::Append(QStringLiteral("New project created from incoming sync: ") +
                                  project->Name() + QLatin1Char(' ') + project->UID());

        std::shared_ptr<Project> sameName;
        if (File::FileLoaded) {
            // Another project of its name: the exact name first, letter case
            // ignored only without one; several answering alike settle
            // nothing, and the incoming project is added as it is.
            const auto named = ProjectNamed(project->Name(), project);
            if (named.Tie())
                RecordSyncLog::Append(QStringLiteral("Project ") + project->Name() + QLatin1Char(' ') +
                                      project->UID() +
                                      QStringLiteral(" kept apart: several projects have its name"));
            sameName = named.record;
            // Under two job numbers they are two projects (often of two
            // clients), whatever their names: a merge would bill the hours
            // of one on the other.
            if (sameName && sameName != project && !project->JobNumber().isEmpty() &&
                !sameName->JobNumber().isEmpty() &&
                project->JobNumber().toCaseFolded() != sameName->JobNumber().toCaseFolded()) {
                RecordSyncLog::Append(QStringLiteral("Project ") + project->Name() + QLatin1Char(' ') +
                                      project->UID() + QStringLiteral(" kept apart from ") + sameName->UID() +
                                      QStringLiteral(": another job number"));
                sameName = nullptr;
            }
            // Of two clients they are two projects too: the merge would put
            // one client's hours on the other's invoices.
            if (sameName && sameName != project && project->Client() && sameName->Client() &&
                project->Client() != sameName->Client()) {
                RecordSyncLog::Append(QStringLiteral("Project ") + project->Name() + QLatin1Char(' ') +
                                      project->UID() + QStringLiteral(" kept apart from ") + sameName->UID() +
                                      QStringLiteral(": another client"));
                sameName = nullptr;
            }
            // Built here from a row of the account itself: the account holds
            // both, as two records (twins in letter case, say, on the copy
            // that made them). Merged, this copy would move the one's sessions
            // to the other and send that up, changing every copy unasked; a
            // deletion of the one would then take the other's sessions along.
            if (sameName && sameName != project && mArrivedFromAccount.contains(uidKey(sameName->UID()))) {
                RecordSyncLog::Append(QStringLiteral("Project ") + project->Name() + QLatin1Char(' ') +
                                      project->UID() + QStringLiteral(" kept apart from ") + sameName->UID() +
                                      QStringLiteral(": both are records of the account"));
                sameName = nullptr;
            }
            if (sameName && sameName != project) {
                Debug::Warning(QStringLiteral("Dupe: ") + sameName->Name() + QLatin1Char(' ') +
                                   sameName->UID() + QStringLiteral(" Incoming: ") +
                                   project->Name() + QLatin1Char(' ') + project->UID(),
                               2);
                ReceiveDuplicate(sameName, project);
            }
        }
        if (project->Deleted() && sameName) {
            if (sameName->Deleted()) {
                Debug::Warning(QStringLiteral("ProjectKeeper_o.ReceiveBC") + project->UID() +
                                   QStringLiteral(" deleted and ") + sameName->UID(),
                               3);
                return true;
            }
            // The incoming project was merged into the held one, which is in
            // the store already: adding it again would list it twice. What
            // the add would bring is its menu entries in menu order and the
            // store's change notice.
            ReorderMenuByMenuOrder();
            Update();
            // Sessions that came before it go where the merge took its own,
            // and up so, as the merge's moves do.
            App* app = App::instance();
            for (const auto& waiting : mAwaiting.take(uidKey(project->UID())))
                if (const auto s = waiting.lock(); s && s->myProject() == GetNoProject()) {
                    s->TakeArrivedRecords(sameName, nullptr);
                    if (app && app->ChangeKeeper)
                        app->ChangeKeeper->AddChangedItem(s, true, nullptr, true, false);
                }
            return true;
        }
        project->UpdateForCloud = false;
        AddNewProject(project, false, false);
        project->UpdateForCloud = true;
        mArrivedFromAccount.insert(uidKey(project->UID()));
        // Sessions that came before it take it now.
        for (const auto& waiting : mAwaiting.take(uidKey(project->UID())))
            if (const auto s = waiting.lock(); s && s->myProject() == GetNoProject())
                s->TakeArrivedRecords(project, nullptr);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.ReceiveBC"), 5, &e);
        return false;
    }
}

namespace {

QString uidsOf(const std::vector<std::shared_ptr<Session>>& sessions) {
    QStringList uids;
    for (const auto& s : sessions)
        uids << s->GetUID();
    return uids.join(QStringLiteral(", "));
}

}  // namespace

void ProjectKeeper_o::ReceiveDeletion(const DataToFromSync& row, const std::shared_ptr<Project>& held) {
    // The rows of the other copy's sessions came first: what is still in
    // the project now is what that copy neither moved nor deleted, sessions
    // added or moved here that it never knew.
    std::vector<std::shared_ptr<Session>> left;
    for (const auto& s : held->GetAllSessions())
        if (s && !s->Invisible() && !s->Deleted())
            left.push_back(s);
    const auto successor = row.Successor.isEmpty() ? nullptr : LiveRecord::ProjectOf(*this, row.Successor);
    const QString what = QStringLiteral("Project ") + held->Name() + QLatin1Char(' ') + held->UID();
    const bool noSuccessor = !successor || successor == held;
    // Known before the sessions left here follow it: a window whose list
    // holds the project hears them move and must find the project's
    // successor then, not lose the project a moment before it is named.
    if (!noSuccessor)
        LiveRecord::NoteSuccessor(mReplacedProjects, held->UID(), successor->UID(), uidKey);
    if (!left.empty() && noSuccessor && held->Group_id() == 0) {
        // Deleting the project would delete them on every copy: it stays
        // for them, and goes up again so that the other copies have it back.
        RecordSyncLog::Append(what + QStringLiteral(" was deleted on the other copy; kept here for ") +
                              QString::number(left.size()) +
                              QStringLiteral(" sessions not deleted there: ") + uidsOf(left));
        QSet<QString>& keptFor = mKeptFor[uidKey(held->UID())];
        for (const auto& s : left)
            keptFor.insert(uidKey(s->GetUID()));
        // Changed after the deletion it answers, so that the deleting copy
        // takes it back rather than drop it as older news.
        held->LastModified = Date::now();
        if (App* app = App::instance(); app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(held, true, nullptr, true, false);
        return;
    }
    mKeptFor.remove(uidKey(held->UID()));
    IncomingMerge::LogDeletion(row, *held, held->LastModified, QStringLiteral("Project"));
    if (!left.empty() && noSuccessor) {
        // A team's project is its owner's to delete, not a member's to bring
        // back: the sessions stay, in "No Project".
        const auto none = GetNoProject();
        for (const auto& s : left)
            s->SetProject(none, false);
        RecordSyncLog::Append(what + QStringLiteral(" was deleted on the other copy; ") +
                              QString::number(left.size()) +
                              QStringLiteral(" sessions not deleted there moved to No Project: ") + uidsOf(left));
    } else if (!left.empty()) {
        // Merged there: these follow the others, as a change of this copy.
        for (const auto& s : left)
            s->SetProject(successor, false);
        RecordSyncLog::Append(what + QStringLiteral(" was merged into ") + successor->Name() + QLatin1Char(' ') +
                              successor->UID() + QStringLiteral(" on the other copy; ") +
                              QString::number(left.size()) +
                              QStringLiteral(" sessions not moved there moved with the others: ") + uidsOf(left));
    }
    // Merged there, the project's notes went to the successor as they stood
    // there; notes typed here since would go with the deleted project. They
    // follow as its sessions do, unless the successor holds them already.
    // Either way the successor holds them as a paragraph the merge brought,
    // which a notes window still open on the project replaces with what was
    // typed in it, as after a merge here; notes the successor held as its
    // very own whole notes stay its own.
    if (!noSuccessor && !held->Notes().isEmpty()) {
        if (!successor->HasNotesParagraph(held->Notes())) {
            held->NotesCarriedByMerge = successor->AddNotesParagraph(held->Notes());
            RecordSyncLog::Append(what + QStringLiteral(" was merged into ") + successor->Name() +
                                  QLatin1Char(' ') + successor->UID() +
                                  QStringLiteral(" on the other copy; its notes here were added to that project's"));
        } else {
            held->NotesCarriedByMerge = successor->Notes() != held->Notes();
        }
    }
    // The deletion came from the cloud: it is not sent back. A successor
    // stands for the project from now on, as after a merge here.
    Delete(held, std::nullopt, false, successor);
    RecordSyncLog::Append(QStringLiteral("Incoming project deletion ") + held->UID());
}

void ProjectKeeper_o::SessionDeletedElsewhere(const std::shared_ptr<Project>& project, const QString& sessionUID) {
    if (!project || mKeptFor.isEmpty())
        return;
    const auto kept = mKeptFor.find(uidKey(project->UID()));
    if (kept == mKeptFor.end() || !kept->remove(uidKey(sessionUID)) || !kept->isEmpty())
        return;
    mKeptFor.erase(kept);
    for (const auto& s : project->GetAllSessions())
        if (s && !s->Invisible() && !s->Deleted())
            return;  // it holds sessions of its own now
    // Kept for a session whose change crossed the project's deletion; that
    // session's deletion stood there after all. The project was sent up
    // again, so its deletion goes up too.
    RecordSyncLog::Append(QStringLiteral("Project ") + project->Name() + QLatin1Char(' ') + project->UID() +
                          QStringLiteral(" was kept for sessions the other copy has deleted since: deleted as it "
                                         "was there"));
    Delete(project, std::nullopt, true, nullptr);
}

void ProjectKeeper_o::AwaitProject(const QString& uid, const std::shared_ptr<Session>& session) {
    if (!uid.isEmpty() && session)
        mAwaiting[uidKey(uid)].push_back(session);
}

namespace {

bool blankContact(const Contact* c) {
    return !c || (c->Address.isEmpty() && c->City.isEmpty() && c->NameOfCompany.isEmpty() &&
                  c->NameOfPerson.isEmpty() && c->State.isEmpty() && c->Zip.isEmpty() && c->TaxRate == -1 &&
                  c->TaxRate2 == -1);
}

// Two private projects of one name made apart (a data file signed in for the
// first time to an account that holds a project of its name, or two copies
// each making one) become one. The one kept is the one changed last, but the
// other was never the user's choice to throw away: what the user entered in
// it and the kept one leaves empty (its client, billing address, rate,
// budgets, job number) is kept, or its hours would be billed to nobody at no
// rate. Where both hold a value, the kept project's stands.
void takeWhatTheKeptProjectLeavesEmpty(Project& keep, const Project& merged) {
    if (!keep.Client() && merged.Client())
        keep.SetClient(merged.Client());
    // A blank address the kept project shares with its client is the
    // client's: writing into it would rewrite that client's address.
    const bool sharedWithClient = keep.Client() && keep.Client()->Contact == keep.Contact;
    if (!sharedWithClient && blankContact(keep.Contact.get()) && !blankContact(merged.Contact.get())) {
        keep.Contact = std::make_shared<Contact>(*merged.Contact);
        keep.BillingContactModified(false);
    }
    if (keep.HourlyRate() == Currency() && merged.HourlyRate() != Currency())
        keep.SetHourlyRate(merged.HourlyRate());
    if (keep.BudgetedHours() == 0 && merged.BudgetedHours() != 0)
        keep.SetBudgetedHours(merged.BudgetedHours());
    if (keep.BudgetedMoney() == Currency() && merged.BudgetedMoney() != Currency())
        keep.SetBudgetedMoney(merged.BudgetedMoney());
    if (keep.JobNumber().isEmpty() && !merged.JobNumber().isEmpty())
        keep.SetJobNumber(merged.JobNumber());
}

}  // namespace

void ProjectKeeper_o::ReceiveDuplicate(const std::shared_ptr<Project>& held,
                                       const std::shared_ptr<Project>& incoming) {
    try {
        if (!held || !incoming)
            throw NilObjectException(QStringLiteral("ProjectKeeper_o.ReceiveDuplicate got no project"));
        const bool heldNewer = incoming->LastModified < held->LastModified;
        const bool heldShared = held->Group_id() != 0;
        const bool incomingShared = incoming->Group_id() != 0;
        const auto rename = [this](const std::shared_ptr<Project>& project, const QString& failure) {
            App* app = App::instance();
            const auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee()
                                                           : nullptr;
            if (!member)
                throw NilObjectException(QStringLiteral("No current team member for the initials"));
            if (!RenameProject(project, project->Name() + member->Initials()))
                Debug::Warning(failure, 3);
        };
        if (heldShared && incomingShared) {
            if (heldNewer)
                rename(incoming,
                       QStringLiteral("ProjectKeeper_o.ReceiveDuplicate failed to rename duplicate"));
            else
                rename(held, QStringLiteral("ProjectKeeper_o.ReceiveDuplicate failed to rename existing"));
        } else if (heldShared || (!incomingShared && heldNewer)) {
            if (!heldShared)
                takeWhatTheKeptProjectLeavesEmpty(*held, *incoming);
            MergeProjects(held, incoming);
        } else {
            if (!incomingShared)
                takeWhatTheKeptProjectLeavesEmpty(*incoming, *held);
            MergeProjects(incoming, held);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.ReceiveDuplicate"), 4, &e);
    }
}

void ProjectKeeper_o::RemoveSampleDataGUIDS() {
    try {
        for (const auto& p : GetAllProjects()) {
            if (SyncKeeper::IsGUIDPartOfSampleData(p->UID()))
                ChangeProjectUID(p, Utils::GetUID(QStringLiteral("P")));
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.RemoveSampleDataGUIDS"), 5, &e);
    }
}

void ProjectKeeper_o::ResynchAllWithiCal() {
    try {
        const ProjectList projects = mProjects;
        for (const auto& p : projects) {
            if (!p->Deleted())
                p->ResynchWithICal();
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.ResynchAllWithiCal"), 4, &e);
    }
}

std::shared_ptr<Project> ProjectKeeper_o::FirstProjectWhere(const ProjectList& projects,
                                                            const std::function<bool(Project&)>& test,
                                                            const QString& failure) {
    try {
        for (const auto& p : projects) {
            if (p && test(*p))
                return p;
        }
    } catch (const std::exception&) {
        // Only ordinary errors end here: the end of the program or of the
        // thread passes on like everywhere else.
        Debug::Warning(failure, 4);
    }
    return nullptr;
}

namespace {
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

std::shared_ptr<Project> ProjectKeeper_o::GetWhoReadsFromThisCalendar(
    const QString& calendarName, bool readAll, const std::shared_ptr<Project>& passOver) const {
    return FirstProjectWhere(
        mProjects,
        [&](Project& p) {
            return &p != passOver.get() && p.iCalRead() && p.iCalReadAll() == readAll &&
                   same(p.iCalName(), calendarName);
        },
        QStringLiteral("ProjectKeeper.GetWhoreadsfromthiscalendar failed"));
}

std::shared_ptr<Project> ProjectKeeper_o::GetWhoWritesToThisCalendar(
    const QString& calendarName, const std::shared_ptr<Project>& passOver) const {
    return FirstProjectWhere(
        mProjects,
        [&](Project& p) { return &p != passOver.get() && p.iCalWrite() && same(p.iCalName(), calendarName); },
        QStringLiteral("ProjectKeeper.GetWhoWritesfromthiscalendar failed"));
}

bool ProjectKeeper_o::IsCategoryUsedInProject(const QString& categoryUID, const QString& projectUID) {
    try {
        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);
        if (!dravik || !dravik->HasDB()) {
            Debug::Warning(QStringLiteral("ProjectKeeper_o.IsCategoryUsedInProject no database"), 5);
            return false;
        }
        const auto project = FindProjectByUID(projectUID);
        if (!project) {
            Debug::Warning(QStringLiteral("ProjectKeeper_o.IsCategoryUsedInProject nil project"), 3);
            return false;
        }
        const auto category = app->CatKeeper ? app->CatKeeper->FindCategoryByUID(categoryUID) : nullptr;
        if (category && project->DefaultCategory() == category)
            return true;
        try {
            return dravik->SessionsUseCategoryInProject(categoryUID, projectUID);
        } catch (const IOException& e) {
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral("Error: ") + e.Message());
            // Not knowing must not let the user unshare a category that
            // sessions still use.
            return true;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.IsCategoryUsedInProject"), 4, &e);
        return false;
    }
}

Currency ProjectKeeper_o::GetDefaultRateForNewProject(const std::shared_ptr<Project>& project,
                                                      const std::shared_ptr<cEmployee>& member) const {
    const Currency none = Currency::fromUnits(-1);
    try {
        if (!project) {
            Debug::Warning(QStringLiteral("ProjectKeeper_o.GetDefaultRateForNewProject project was nil!"),
                           3);
            return none;
        }
        if (!member) {
            Debug::Warning(QStringLiteral("ProjectKeeper_o.GetDefaultRateForNewProject needs an "
                                          "employee passed to get per person rates"),
                           3);
            return none;
        }
        App* app = App::instance();
        ProjectList candidates;
        if (const auto client = project->Client()) {
            if (app && app->ClientKeeper)
                candidates = app->ClientKeeper->GetProjectsFromClient(client, false, true);
        } else {
            for (const auto& p : GetProjectsSortedByLastModified()) {
                if (!PlaceholderNames::IsNoProject(p->Name()))
                    candidates.push_back(p);
            }
        }
        for (const auto& p : candidates) {
            const Currency rate = p->GetEmployeeRate(member);
            if (rate >= Currency())
                return rate;
        }
        return none;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.GetDefaultRateForNewProject"), 3, &e);
        return none;
    }
}
