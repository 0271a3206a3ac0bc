/*
 * Leads from a record or UID someone kept to the record that stands for it now. The public
 * overloads pick a kind and pass through ofRecord or ofUID to Follow, which alternates between
 * asking the store for a live record and asking it for the next UID. Kind supplies those answers
 * for each record type, so the walk itself knows nothing of projects or clients. NoteSuccessor
 * keeps the maps short for such walks, by pointing older entries straight at the newest end.
 */
#include "model/stores/LiveRecord.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QSet>

namespace LiveRecord {

// With A merged into B and B deleted without a successor, the walk asks for A, then B, then gets
// an empty UID and answers null.
std::shared_ptr<void> Follow(const QString& uid, const std::function<std::shared_ptr<void>(const QString&)>& held,
                             const std::function<QString(const QString&)>& successor) {
    QString at = uid;
    QSet<QString> seen;
    // The starting UID takes step 0, so up to 64 successors are looked up after it, 65 lookups in
    // all.
    for (int step = 0; step <= kMaxSteps && !at.isEmpty(); ++step) {
        if (auto record = held(at))
            return record;
        // Noted before the successor is tested, so a UID that names itself is caught on the first
        // step; folded, so that "ab" and "AB" count as one.
        seen.insert(at.toCaseFolded());
        const QString next = successor(at);
        if (!next.isEmpty() && seen.contains(next.toCaseFolded())) {
            Debug::Warning(QStringLiteral("LiveRecord: the successors of ") + uid +
                               QStringLiteral(" come back to ") + next,
                           3);
            return nullptr;
        }
        at = next;
    }
    // An empty UID here is the ordinary end of a chain with no live record, and gives no warning.
    // Only a walk cut off by the step limit still has a UID left.
    if (!at.isEmpty())
        Debug::Warning(QStringLiteral("LiveRecord: the successors of ") + uid + QStringLiteral(" go on past ") +
                           QString::number(kMaxSteps) + QStringLiteral(" steps"),
                       3);
    return nullptr;
}

// Example: the map holds A to B, and B is now merged into C. A is redirected to C and B to C is
// added, so both reach C in one step.
void NoteSuccessor(QHash<QString, QString>& successors, const QString& from, const QString& to,
                   const std::function<QString(const QString&)>& key, bool held) {
    // An entry from a UID to itself, even in another letter case, would be a loop of one.
    if (from.isEmpty() || to.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0)
        return;
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    QString end = to;
    if (held) {
        // If A once led to B and B is now merged into A, the old entry of A must go, or the two
        // would point at each other. erase gives the next position, so the loop advances only when
        // it keeps an entry.
        for (auto it = successors.begin(); it != successors.end();)
            it = same(it.key(), to) ? successors.erase(it) : std::next(it);
    } else {
        // With B to C already read, noting A to B stores A to C. An entry leading back to `from`
        // is passed over, since following it would make `from` its own successor.
        for (auto it = successors.cbegin(); it != successors.cend(); ++it)
            if (same(it.key(), to) && !same(it.value(), from))
                end = it.value();
    }
    // The entry whose key is the end itself is left alone, as redirecting it would make it point
    // at itself.
    for (auto it = successors.begin(); it != successors.end(); ++it)
        if (same(it.value(), from) && !same(it.key(), end))
            it.value() = end;
    // Inserted last, so the loop above never sees this entry; an earlier entry under the same key
    // is replaced.
    successors.insert(key(from), end);
}

namespace {

// What the walk needs of each kind of record and its store.
template <class Record>
struct Kind;

// Deletion is asked apart from the lookup, so the walk does not depend on the store leaving
// deleted records out of its answers.
template <>
struct Kind<Project> {
    using Store = ProjectKeeper_o;
    static Store* of(App& a) { return a.ProjectKeeper.get(); }
    static std::shared_ptr<Project> under(const Store& s, const QString& uid) { return s.FindProjectByUID(uid); }
    static QString successor(const Store& s, const QString& uid) { return s.ReplacementUID(uid); }
    static QString uid(Project& r) { return r.UID(); }
    static bool deleted(const Project& r) { return r.Deleted(); }
};

template <>
struct Kind<Category> {
    using Store = CatKeeper_o;
    static Store* of(App& a) { return a.CatKeeper.get(); }
    static std::shared_ptr<Category> under(const Store& s, const QString& uid) { return s.FindCategoryByUID(uid); }
    static QString successor(const Store& s, const QString& uid) { return s.ReplacementUID(uid); }
    static QString uid(Category& r) { return r.UID(); }
    static bool deleted(const Category& r) { return r.Deleted(); }
};

// A client is never merged; another record may take its UID.
template <>
struct Kind<Client> {
    using Store = ClientKeeper;
    static Store* of(App& a) { return a.ClientKeeper.get(); }
    static std::shared_ptr<Client> under(const Store& s, const QString& uid) { return s.Get(uid); }
    // The empty answer ends the walk after one lookup: a client is found under the UID asked for
    // or not at all.
    static QString successor(const Store&, const QString&) { return {}; }
    static QString uid(Client& r) { return r.UID(); }
    static bool deleted(const Client& r) { return r.Deleted; }
};

// A removed member leaves the store; a member's UID may change.
template <>
struct Kind<cEmployee> {
    using Store = cEmployeeKeeper;
    static Store* of(App& a) { return a.EmployeeKeeper.get(); }
    static std::shared_ptr<cEmployee> under(const Store& s, const QString& uid) { return s.GetEmployeeByUID(uid); }
    static QString successor(const Store& s, const QString& uid) { return s.ChangedUID(uid); }
    static QString uid(cEmployee& r) { return r.UID; }
    // A member therefore counts as live whenever the store finds one under the UID.
    static bool deleted(const cEmployee&) { return false; }
};

// Follow carries records as shared_ptr<void>. The cast back is sound because the first lambda
// hands out nothing but a Record of this kind, and ownership stays shared throughout.
template <class Record>
std::shared_ptr<Record> ofUID(const typename Kind<Record>::Store& store, const QString& uid) {
    using K = Kind<Record>;
    return std::static_pointer_cast<Record>(Follow(
        uid,
        [&store](const QString& u) -> std::shared_ptr<void> {
            auto r = K::under(store, u);
            // A deleted record is answered as none, which sends Follow on to its successor instead
            // of ending there.
            return r && !K::deleted(*r) ? r : nullptr;
        },
        [&store](const QString& u) { return K::successor(store, u); }));
}

template <class Record>
std::shared_ptr<Record> ofRecord(const typename Kind<Record>::Store& store, const std::shared_ptr<Record>& held) {
    using K = Kind<Record>;
    if (!held)
        return nullptr;
    // Read from the record as it is now, so a UID changed on the object itself is already the new
    // one.
    const QString uid = K::uid(*held);
    // The usual case answers without a walk.
    if (!K::deleted(*held) && K::under(store, uid) == held)
        return held;
    // Reached when the record is deleted, or the store holds nothing or a different object under
    // its UID. In the last case that other object, if not deleted, is the answer.
    return ofUID<Record>(store, uid);
}

template <class Record>
std::shared_ptr<Record> ofRecordInApp(const std::shared_ptr<Record>& held) {
    App* a = App::instance();
    const auto* store = a ? Kind<Record>::of(*a) : nullptr;
    if (!store)
        return held && !Kind<Record>::deleted(*held) ? held : nullptr;
    return ofRecord(*store, held);
}

template <class Record>
std::shared_ptr<Record> ofUIDInApp(const QString& uid) {
    App* a = App::instance();
    const auto* store = a ? Kind<Record>::of(*a) : nullptr;
    return store ? ofUID<Record>(*store, uid) : nullptr;
}

// For HoldsGoneRecord: whether the value carries a Record, and then whether it is gone.
template <class Record>
bool holds(const QVariant& value, bool& gone) {
    // The stored type must match exactly, with no conversion, so a value of another kind falls
    // through to the next check in HoldsGoneRecord.
    if (value.metaType() != QMetaType::fromType<std::shared_ptr<Record>>())
        return false;
    const auto record = value.value<std::shared_ptr<Record>>();
    // A null pointer is not live either, but it names no record that could have gone, so it is
    // tested first.
    gone = record && !IsLive(record);
    return true;
}

}  // namespace

std::shared_ptr<Project> Of(const ProjectKeeper_o& store, const std::shared_ptr<Project>& held) {
    return ofRecord(store, held);
}
std::shared_ptr<Project> ProjectOf(const ProjectKeeper_o& store, const QString& uid) {
    return ofUID<Project>(store, uid);
}
std::shared_ptr<Category> Of(const CatKeeper_o& store, const std::shared_ptr<Category>& held) {
    return ofRecord(store, held);
}
std::shared_ptr<Category> CategoryOf(const CatKeeper_o& store, const QString& uid) {
    return ofUID<Category>(store, uid);
}
std::shared_ptr<Client> Of(const ClientKeeper& store, const std::shared_ptr<Client>& held) {
    return ofRecord(store, held);
}
std::shared_ptr<Client> ClientOf(const ClientKeeper& store, const QString& uid) {
    return ofUID<Client>(store, uid);
}
std::shared_ptr<cEmployee> Of(const cEmployeeKeeper& store, const std::shared_ptr<cEmployee>& held) {
    return ofRecord(store, held);
}
std::shared_ptr<cEmployee> MemberOf(const cEmployeeKeeper& store, const QString& uid) {
    return ofUID<cEmployee>(store, uid);
}

std::shared_ptr<Project> Of(const std::shared_ptr<Project>& held) {
    return ofRecordInApp(held);
}
std::shared_ptr<Project> ProjectOf(const QString& uid) {
    return ofUIDInApp<Project>(uid);
}
std::shared_ptr<Category> Of(const std::shared_ptr<Category>& held) {
    return ofRecordInApp(held);
}
std::shared_ptr<Category> CategoryOf(const QString& uid) {
    return ofUIDInApp<Category>(uid);
}
std::shared_ptr<Client> Of(const std::shared_ptr<Client>& held) {
    return ofRecordInApp(held);
}
std::shared_ptr<cEmployee> Of(const std::shared_ptr<cEmployee>& held) {
    return ofRecordInApp(held);
}

bool HoldsGoneRecord(const QVariant& value) {
    bool gone = false;
    // The first kind that matches ends the chain, so `gone` holds the answer for that kind and is
    // not overwritten by the later ones.
    if (holds<Project>(value, gone) || holds<Category>(value, gone) || holds<Client>(value, gone) ||
        holds<cEmployee>(value, gone))
        return gone;
    return false;
}

}  // namespace LiveRecord
