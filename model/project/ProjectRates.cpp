// The hourly rates a project gives its team members, kept by e-mail address
// (lower case, so that addresses compare without regard to letter case) and
// shared with the team through the local sync database.
#include "model/project/Project.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "model/RecordsCloud.h"
#include "model/SyncRowValues.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "model/stores/MemberAddress.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

#include <QSet>

namespace {
RecordsCloud* dravik() {
    App* app = App::instance();
    return RecordsCloud::OfApp(app);
}
}  // namespace

bool Project::SetEmployeeRateByEmail(const QString& email, Currency rate, bool alsoInDatabase) {
    if (!FieldRanges::Takes(FieldRanges::kMoneyUnits, rate.toDouble(), "A team member's rate"))
        return false;
    // Rates are kept by address: one under no address would bill everyone
    // who has none.
    if (email.trimmed().isEmpty()) {
        Debug::Warning(QStringLiteral("Project.SetEmployeeRateByEmail refused a rate without an address on ") +
                           mName,
                       3);
        return false;
    }
    try {
        if (!EmployeeRates)
            EmployeeRates.emplace();
        // The database is written first, also when the rate is unchanged.
        // The team row keeps whole hundredths, and every other copy bills
        // what it reads there: the rate held here is that amount too.
        if (alsoInDatabase) {
            rate = rate.roundedToCents();
            if (RecordsCloud* d = dravik())
                d->SetProjectEmployeeRate(UID(), email, rate);
        }
        const QString key = MemberAddress::Key(email);
        const auto it = EmployeeRates->constFind(key);
        if (it != EmployeeRates->constEnd() && it.value() == rate)
            return false;
        EmployeeRates->insert(key, rate);
        JustModified(false);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SetEmployeeRateByEmail"), 3, &e);
        return false;
    }
}

bool Project::SetEmployeeRateByEmailToNULL(const QString& email) {
    try {
        // Cleared by address, as it was set: an invited person has a rate on
        // the project before the team-member store knows them.
        const bool held = EmployeeRates && EmployeeRates->remove(MemberAddress::Key(email));
        // The team row is cleared also when this project held no copy of the
        // rate: the team window shows a row that came from another computer
        // before the project has read it in, and every copy of the team
        // bills what that row holds.
        if (RecordsCloud* d = dravik())
            if (held || d->HasDB())
                d->SetProjectEmployeeRate(UID(), email, std::nullopt);
        if (!held) {
            App* app = App::instance();
            if (EmployeeRates && (!app || !app->EmployeeKeeper || !app->EmployeeKeeper->GetEmployeeByEmail(email)))
                Debug::Warning(QStringLiteral("Project.SetEmployeeRateByEmailToNULL nil employee"), 3);
            return false;
        }
        // A cleared rate is a change like a set one: unrecorded, the next
        // load would bring the old rate back.
        JustModified(false);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SetEmployeeRateByEmailToNULL"), 3, &e);
        return false;
    }
}

namespace {
// The copy that changed a member's rate re-rated her sessions there; her
// sessions made here before the news came would bill the old rate here and
// the new one there, as they arrive: the copies would disagree. A member
// taken off the team has no row any more: his work keeps the rate it was
// billed at, as it does on the copy that took him off. Only work billed at
// what the rules gave before the news (her old rate, or the category's when
// she had none) follows: a rate set by hand on one session stays.
void rerateMembersWhoseRateChanged(Project& project, const std::optional<QHash<QString, Currency>>& before,
                                   const std::optional<QHash<QString, Currency>>& after,
                                   const QSet<QString>& listed) {
    QSet<QString> changed;
    const auto collect = [&changed, &listed](const std::optional<QHash<QString, Currency>>& from,
                                             const std::optional<QHash<QString, Currency>>& to) {
        if (!from)
            return;
        for (auto it = from->constBegin(); it != from->constEnd(); ++it)
            if (listed.contains(it.key()) && (!to || !to->contains(it.key()) || to->value(it.key()) != it.value()))
                changed.insert(it.key());
    };
    collect(before, after);
    collect(after, before);
    if (changed.isEmpty())
        return;
    for (const auto& s : project.GetAllSessions()) {
        const auto member = s ? s->Employee() : nullptr;
        if (!member || s->IsExpense())
            continue;
        const QString key = MemberAddress::Key(MemberAddress::Of(member));
        if (!changed.contains(key))
            continue;
        const auto category = s->TheCategory();
        const Currency byOldRules = before && before->contains(key) ? before->value(key)
                                    : category                      ? category->Rate()
                                                                    : Currency();
        if (s->StoredRate() == byOldRules)
            s->UpdateRate();
    }
}
}  // namespace

void Project::SyncImportEmployeeRates() {
    try {
        RecordsCloud* d = dravik();
        if (!d || !d->HasDB())
            return;  // nothing to import from: the rates stay as they are
        bool failed = false;
        const auto rows = d->GetEmailsForProject(UID(), &failed);
        if (failed)
            return;  // a database error must not wipe the rates
        // A team row refused below keeps the member's rate as it was.
        const std::optional<QHash<QString, Currency>> before = EmployeeRates;
        EmployeeRates.reset();
        QSet<QString> listed;
        for (const auto& row : rows)
            listed.insert(MemberAddress::Key(row.email));
        for (const auto& row : rows) {
            const QString text = row.rate.value_or(QString()).trimmed();
            if (text.isEmpty())
                continue;
            // A rate that is no number or lies outside the range of money
            // (an exponent form in range is still a rate) leaves the
            // member's team row unapplied.
            Currency rate;
            try {
                SyncRowValues::checkedNumber(QStringLiteral("rate"), text, FieldRanges::kCents);
            } catch (const RuntimeException& e) {
                Debug::Warning(QStringLiteral("Project.SyncImportEmployeeRates rate of ") + row.email, 3, &e);
                const QString key = MemberAddress::Key(row.email);
                if (before && before->contains(key)) {
                    FreezeGuard frozen(Freeze);
                    SetEmployeeRateByEmail(row.email, before->value(key), false);
                }
                continue;
            }
            if (!Currency::parseCents(text, &rate))
                rate = SyncRowValues::money(text);
            if (rate < Currency())
                continue;
            FreezeGuard frozen(Freeze);
            SetEmployeeRateByEmail(row.email, rate, false);
        }
        rerateMembersWhoseRateChanged(*this, before, EmployeeRates, listed);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SyncImportEmployeeRates"), 3, &e);
    }
}

void Project::RemoveEmployee(const std::shared_ptr<cEmployee>& member) {
    try {
        if (!member)
            return;
        std::vector<std::shared_ptr<Session>> theirs;
        for (size_t i = 1; i < Sessions.size(); ++i) {
            if (Sessions[i] && Sessions[i]->Employee() == member)
                theirs.push_back(Sessions[i]);
        }
        for (const auto& s : theirs)
            s->Delete(true, nullptr, true, false);
        if (theirs.empty())
            return;
        for (size_t i = 1; i < Sessions.size(); ++i) {
            if (Sessions[i] && !Sessions[i]->Invisible())
                return;
        }
        // Deleted as this very project: another project may bear its name.
        App* app = App::instance();
        if (app && app->ProjectKeeper)
            app->ProjectKeeper->Delete(shared_from_this());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.RemoveEmployee"), 3, &e);
    }
}
