#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>

class CatKeeper_o;
class Category;
class Client;
class ClientKeeper;
class Project;
class ProjectKeeper_o;
class cEmployee;
class cEmployeeKeeper;

// What a record held across an event loop (by a window, a menu entry, a
// popup row, a timer, a queued call or a row from outside) stands for now.
//
// A store may meanwhile have deleted the record, merged it into another
// (which may in turn have been merged), given it another UID, or put another
// record of the same UID in its place. The live record is found by UID, never
// by name: the record the store holds under the UID when it is not marked
// deleted; else the successor the store noted for that UID (a merge, or a
// change of UID), followed to the end of the chain; else none, and the holder
// must not act on the record (a holder where the user acted says so).
//
// A chain that comes back to a UID already seen, or runs longer than
// kMaxSteps, ends in none with a warning. Main thread, as the stores.
namespace LiveRecord {

// Far more steps than merges a user makes; a longer chain is taken for a loop.
constexpr int kMaxSteps = 64;

// The walk every kind shares. `held` answers the live record the store holds
// under a UID (none when it holds none or only a deleted one); `successor`
// answers the UID that took a UID's place, one step (empty when none).
std::shared_ptr<void> Follow(const QString& uid, const std::function<std::shared_ptr<void>(const QString&)>& held,
                             const std::function<QString(const QString&)>& successor);

// Notes in a store's map of successors (UID to the UID that took its place;
// keys and values compared without regard to letter case, `key` giving the
// map's key of a UID) that `to` took the place of `from`. Whatever led to
// `from` leads to `to` from now on, so a record merged on and on is still one
// step from its end however many merges follow; `to` names the record now
// held, so an older entry of its own is dropped. Read back from a data file
// (`held` false), `to` may itself have been merged on: the entry then leads
// where `to` leads.
void NoteSuccessor(QHash<QString, QString>& successors, const QString& from, const QString& to,
                   const std::function<QString(const QString&)>& key, bool held = true);

// By the store given.
std::shared_ptr<Project> Of(const ProjectKeeper_o& store, const std::shared_ptr<Project>& held);
std::shared_ptr<Project> ProjectOf(const ProjectKeeper_o& store, const QString& uid);
std::shared_ptr<Category> Of(const CatKeeper_o& store, const std::shared_ptr<Category>& held);
std::shared_ptr<Category> CategoryOf(const CatKeeper_o& store, const QString& uid);
std::shared_ptr<Client> Of(const ClientKeeper& store, const std::shared_ptr<Client>& held);
std::shared_ptr<Client> ClientOf(const ClientKeeper& store, const QString& uid);
std::shared_ptr<cEmployee> Of(const cEmployeeKeeper& store, const std::shared_ptr<cEmployee>& held);
std::shared_ptr<cEmployee> MemberOf(const cEmployeeKeeper& store, const QString& uid);

// By the application's store of the kind. Without an application or that
// store there is nothing to follow: the record itself unless it is marked
// deleted (none for a UID).
std::shared_ptr<Project> Of(const std::shared_ptr<Project>& held);
std::shared_ptr<Project> ProjectOf(const QString& uid);
std::shared_ptr<Category> Of(const std::shared_ptr<Category>& held);
std::shared_ptr<Category> CategoryOf(const QString& uid);
std::shared_ptr<Client> Of(const std::shared_ptr<Client>& held);
std::shared_ptr<cEmployee> Of(const std::shared_ptr<cEmployee>& held);

// True when the record is the live record of its UID itself (not merely
// standing for one): what a list may still offer or tick.
template <class Record>
bool IsLive(const std::shared_ptr<Record>& held) {
    return held && Of(held) == held;
}

// A list of held records as they stand now: a record merged since stands
// for the end of its chain (its sessions went there), a deleted one is left
// out, and the record a merge ended in, already in the list, is in it once.
// A list the stores left alone stays as it was, repeats and nulls included.
template <class List>
void FollowAll(List& held) {
    if (std::all_of(held.begin(), held.end(), [](const auto& r) { return !r || Of(r) == r; }))
        return;
    List live;
    live.reserve(held.size());
    for (const auto& r : held) {
        auto now = r ? Of(r) : r;
        if ((r && !now) || std::find(live.begin(), live.end(), now) != live.end())
            continue;
        live.push_back(now);
    }
    held = std::move(live);
}

// For a value that carries a project, category, client or team member (a
// list row's or a menu entry's tag): true when that record is no longer the
// live record of its UID. False for a value that carries none of them.
bool HoldsGoneRecord(const QVariant& value);

}  // namespace LiveRecord
