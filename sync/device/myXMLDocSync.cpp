#include "sync/device/myXMLDocSync.h"

#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogLines.h"
#include "core/utils/FieldRanges.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

bool sameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void copyCategories(myXMLDocument& doc, const std::optional<Date>& since) {
    App* app = App::instance();
    std::vector<std::shared_ptr<Category>> cats;
    app->CatKeeper->GetAll(cats, since);
    for (size_t i = 1; i < cats.size(); ++i) {
        const auto& cat = cats[i];
        if (!cat)
            continue;
        if (sameText(cat->Name(), "---")) {
            Debug::Warning(QStringLiteral("Obsolete divider category found.  Ignored for syncing."), 3);
            continue;
        }
        // The store has left out the archived categories, which the menus
        // leave out too. The older "reports only" flag is not asked: a
        // category read back from the data file or brought back from the
        // archive may still carry it while every menu offers the category,
        // and the phone would never be sent it.
        if (sameText(cat->Name(), "No Category"))
            continue;
        cat->WriteXML(doc);
        Debug::SyncLog(QStringLiteral("Sending Category ") + cat->Name() + QLatin1Char(' ') + cat->UID(), 3);
    }
}

void copyProjects(myXMLDocument& doc, const std::optional<Date>& since, bool favouritesOnly,
                  std::vector<myXMLDocSync::Deletion>& withdrawn) {
    App* app = App::instance();
    const auto projects = app->ProjectKeeper->GetAllProjects(since);
    QStringList extras;
    app->ProjectKeeper->GetExtrasMenu(extras);
    for (const auto& project : projects) {
        if (!project || sameText(project->Name(), "No Project"))
            continue;
        if (extras.contains(project->Name(), Qt::CaseInsensitive))
            continue;
        try {
            if (project->Archived() || (favouritesOnly && !project->MenuFavorite())) {
                withdrawn.push_back({myXMLDocSync::Deletion::Withdrawn, project->UID(), project->Name(),
                                     project->LastModified});
                continue;
            }
            if (project->Deleted())
                continue;
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("Bad project in XML construction. Ignored."), 3, &e);
            continue;
        }
        project->WriteXML(doc);
        Debug::SyncLog(QStringLiteral("Sending Project ") + project->Name() + QLatin1Char(' ') + project->UID(), 3);
    }
}

// Which sessions go out, and the copy of each: the tests of the builder in
// their order, the first that applies deciding. What depends only on a
// session's project or category is worked out once per project or category;
// formatting the values and ordering the sessions is left to the thread
// that completes the document.
//
// The copy runs on the main thread with the windows waiting, so it is kept
// to what the document writes, in a compact form (see Record). Its cost is
// the memory of the sessions: each lies in a heap block of its own, in no
// order, so the loop asks for the blocks (and then the texts) of the
// sessions a few places ahead while it copies the current one.
// `mergedInto`: the projects that took in a project merged away since the
// date. Their sessions go out whatever their own last change: a merge moves
// sessions without changing them, and the device, told of the merged
// project's deletion, would otherwise drop them with it.
// `device`: the device the document is for, whose own billed work, unchanged
// here since it came, is neither sent nor withdrawn.
void copySessions(myXMLDocSync::Copy& copy, const Date& since, bool favouritesOnly, bool includeBilled,
                  const std::unordered_set<const Project*>& mergedInto, const SyncDevice* device) {
    App* app = App::instance();
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    struct ProjectFacts {
        bool leftOut;    // favourites only and not a favourite
        bool withdrawn;  // archived or deleted
        bool noProject;
        int uid;
    };
    struct CategoryFacts {
        bool noCategory;
        int uid;
    };
    std::unordered_map<Project*, ProjectFacts> projects;
    std::unordered_map<Category*, CategoryFacts> categories;
    std::vector<myXMLDocSync::Deletion> billed;
    // Plain pointers: the store keeps its sessions alive while the copy
    // runs, and nothing else runs on the main thread meanwhile.
    std::vector<Session*> all;
    all.reserve(size_t(app->SessionKeeper->GetSessionCount()));
    app->SessionKeeper->ForEachSession([&all](Session* s) { all.push_back(s); });
    // In the order of their addresses: sessions made one after another (as
    // a data file is read) then lie side by side, so that neighbours share
    // pages. The order found here is not the document's (see byStart).
    std::sort(all.begin(), all.end());
    copy.sessions.reserve(all.size());
    copy.texts.reserve(qsizetype(all.size()) * 64);
    const auto uidIndex = [&copy](const QString& uid) {
        copy.uids.append(uid);
        return int(copy.uids.size() - 1);
    };
    constexpr size_t kBlocksAhead = 8, kTextsAhead = 4;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + kBlocksAhead < all.size()) {
            const char* block = reinterpret_cast<const char*>(all[i + kBlocksAhead]);
            for (size_t at = 0; at < sizeof(Session); at += 64)
                __builtin_prefetch(block + at);
            __builtin_prefetch(block + sizeof(Session) - 1);
        }
        if (i + kTextsAhead < all.size() && all[i + kTextsAhead]) {
            const Session* ahead = all[i + kTextsAhead];
            __builtin_prefetch(ahead->UID.constData());
            __builtin_prefetch(ahead->Comment().constData());
        }
        Session* s = all[i];
        try {
            if (!s || s->Invisible())
                continue;
            Project* project = s->myProject().get();
            if (!project)
                throw NilObjectException(QStringLiteral("Session without project"));
            auto pf = projects.find(project);
            if (pf == projects.end())
                pf = projects
                         .emplace(project, ProjectFacts{favouritesOnly && !project->MenuFavorite(),
                                                        project->Archived() || project->Deleted(),
                                                        sameText(project->Name(), "No Project"),
                                                        uidIndex(project->UID())})
                         .first;
            const ProjectFacts& facts = pf->second;
            const Date lastModified = s->GetLastModified();
            // Work whose rate this member was given back the right to see went
            // to the phone at 0: it goes again, with its rate.
            const auto category = s->TheCategory();
            const bool moneyShownSince = (project->MoneyShownSince && !(*project->MoneyShownSince < since)) ||
                                         (category && category->RatesShownSince && !(*category->RatesShownSince < since));
            if ((lastModified < since && !mergedInto.count(project) && !moneyShownSince) || s->Deleted())
                continue;
            if (s->Employee() != me)
                continue;
            // Work changed since that the phone must not hold (billed work
            // held back, or work moved into a project withdrawn from the
            // phones) goes as a deletion: kept silent, the phone would go on
            // showing it where it was. Work last changed before its project
            // was withdrawn went with the project's own deletion.
            const bool intoWithdrawn = (facts.leftOut || (facts.withdrawn && !project->Deleted())) &&
                                       project->LastModified < lastModified;
            const bool billedHeldBack = !includeBilled && s->GetTicked();
            // Billed work the device itself made and sent: it holds the
            // session as we do, and a deletion would drop its user's entry.
            const auto made = device && billedHeldBack ? device->BilledWorkItMade.constFind(s->GetUID())
                                                       : QHash<QString, Date>::const_iterator();
            const bool devicesOwn = device && billedHeldBack && made != device->BilledWorkItMade.cend() &&
                                    *made == lastModified;
            if ((billedHeldBack && !devicesOwn) || intoWithdrawn) {
                billed.push_back({myXMLDocSync::Deletion::Billed, s->GetUID(), s->Comment(), lastModified});
                continue;
            }
            if (billedHeldBack)
                continue;
            if (facts.leftOut || facts.withdrawn)
                continue;
            const bool expense = s->IsExpense();
            myXMLDocSync::Record r;
            const QString uid = s->GetUID();
            r.uidAt = copy.texts.size();
            r.uidLength = int(uid.size());
            copy.texts.append(uid);
            r.notesAt = copy.texts.size();
            r.notesLength = int(s->Comment().size());
            copy.texts.append(s->Comment());
            r.project = facts.uid;
            r.writeProject = expense || !facts.noProject;
            if (Category* cat = s->TheCategory().get()) {
                auto cf = categories.find(cat);
                if (cf == categories.end())
                    cf = categories
                             .emplace(cat, CategoryFacts{sameText(cat->Name(), "No Category"), uidIndex(cat->UID())})
                             .first;
                r.category = cf->second.uid;
                r.writeCategory = expense || !cf->second.noCategory;
            }
            r.date = s->TheDate();
            r.lastModified = lastModified;
            r.billed = s->GetTicked();
            if (expense) {
                r.money = s->ExpenseAmount();
                r.includesTax = s->ExpenseIncludesTax();
                copy.expenses.push_back(r);
            } else {
                r.money = s->Rate();
                // A timer running past the longest time a session holds
                // stops there when it is stopped (and in the data file); the
                // phone is sent the same, a length our own reader takes back.
                r.duration = std::min(s->GetTimeUnrounded(), int64_t(FieldRanges::kSessionTime.highest));
                r.doNotRound = s->DoNotRound();
                copy.sessions.push_back(r);
            }
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("Bad session in XML construction. Ignored."), 3, &e);
        }
    }
    std::sort(billed.begin(), billed.end(), [](const auto& a, const auto& b) { return a.uid < b.uid; });
    for (auto& b : billed)
        copy.deletions.push_back(std::move(b));
}

// The session store hands its sessions out in no fixed order; the device
// gets them by start, so that equal data gives an equal document. The order
// is found on indices with each start as a number: moving the copies
// themselves about is slow.
std::vector<size_t> byStart(const myXMLDocSync::Copy& copy, const std::vector<myXMLDocSync::Record>& records) {
    std::vector<std::pair<double, size_t>> keys;
    keys.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        keys.emplace_back(records[i].date.UnixSeconds(), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : copy.Uid(records[a.second]) < copy.Uid(records[b.second]);
    });
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const auto& k : keys)
        order.push_back(k.second);
    return order;
}

// The builder's sync-log lines, handed to the log a few thousand at a time:
// one line per record, as SyncLog would write them one by one.
class LogLines {
public:
    ~LogLines() { Flush(); }
    void Add(QString line) {
        mLines.append(std::move(line));
        if (mLines.size() >= 4096)
            Flush();
    }
    void Flush() {
        if (mLines.isEmpty())
            return;
        Debug::SyncLogLines(mLines);
        mLines.clear();
    }

private:
    QStringList mLines;
};

}  // namespace

myXMLDocSync::Copy myXMLDocSync::Take(const std::optional<Date>& sinceOrNone, const QString& deviceName,
                                      const SyncDevice* device) {
    Copy copy;
    App* app = App::instance();
    if (!app || !app->Prefs || !app->Prefs->WinPrefsSyncWifi.load())
        return copy;
    std::shared_ptr<SyncDevice> named;
    if (!device && app->SyncKeyKeeper && !deviceName.isEmpty()) {
        named = app->SyncKeyKeeper->GetDeviceByName(deviceName);
        device = named.get();
    }
    copy.syncOn = true;
    copy.deviceName = deviceName;
    if (!sinceOrNone)
        Debug::Warning(QStringLiteral("myXMLDocSync.Constructor(Date) got nil date."), 4);
    copy.since = sinceOrNone.value_or(Date());
    copy.until = Date::now();
    const bool favouritesOnly = app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load();
    const bool includeBilled = app->Prefs->WinPrefiPhoneIncludeInvoiced.load();

    myXMLDocument& doc = copy.head;
    doc.AddElementAndMoveDown(QStringLiteral("bellwick-sync"));
    doc.AddAttribute(QStringLiteral("version"), QStringLiteral("1"));
    doc.AddAttribute(QStringLiteral("master"), QStringLiteral("yes"));
    doc.AddAttribute(QStringLiteral("changesSince"), xmlUtils::xsdDateTime(copy.since));
    doc.AddAttribute(QStringLiteral("changesUntil"), xmlUtils::xsdDateTime(copy.until));
    Debug::SyncLog(QStringLiteral("> Sending to ") + deviceName + QStringLiteral(". From ") +
                       copy.since.SQLDateTime() + QStringLiteral(" to ") + copy.until.SQLDateTime(),
                   2);
    doc.AddElementAndMoveDown(QStringLiteral("categories"));
    copyCategories(doc, copy.since);
    doc.MoveUpALevel();
    doc.AddElementAndMoveDown(QStringLiteral("projects"));
    std::vector<Deletion> withdrawn;
    copyProjects(doc, copy.since, favouritesOnly, withdrawn);
    doc.MoveUpALevel();

    const auto registry = app->DeletedItems->Get(copy.since);
    if (!registry)
        throw RuntimeException(QStringLiteral("The deleted items could not be read"));
    std::unordered_set<const Project*> mergedInto;
    for (auto it = registry->cbegin(); it != registry->cend(); ++it) {
        copy.deletions.push_back({Deletion::Registry, it.key(), QString(), it.value()});
        if (const auto target = LiveRecord::ProjectOf(*app->ProjectKeeper, it.key()))
            mergedInto.insert(target.get());
    }
    for (auto& w : withdrawn)
        copy.deletions.push_back(std::move(w));
    copySessions(copy, copy.since, favouritesOnly, includeBilled, mergedInto, device);
    return copy;
}

myXMLDocSync::myXMLDocSync(Copy copy) {
    if (!copy.syncOn)
        return;
    static_cast<myXMLDocument&>(*this) = std::move(copy.head);
    mCopy = std::move(copy);
    mSessionOrder = byStart(mCopy, mCopy.sessions);
    mExpenseOrder = byStart(mCopy, mCopy.expenses);
    // The cursor stands on the root, behind the projects. The many records
    // are no nodes: they are written from the values straight into the text.
    LogLines lines;
    mSessionsNode = AddElementAndMoveDown(QStringLiteral("sessions"));
    SQLDateTimes starts;
    for (const size_t i : mSessionOrder) {
        const Record& r = mCopy.sessions[i];
        QString line = QStringLiteral("Wifi: Sending session starting ");
        line.reserve(line.size() + 20 + r.notesLength);
        starts.AppendTo(line, r.date);
        line += QLatin1Char(' ');
        line += mCopy.Notes(r);
        lines.Add(std::move(line));
    }
    MoveUpALevel();
    mExpensesNode = AddElementAndMoveDown(QStringLiteral("expenses"));
    for (const size_t i : mExpenseOrder)
        lines.Add(QStringLiteral("Sending expense ") + mCopy.Notes(mCopy.expenses[i]));
    MoveUpALevel();
    mDeletionsNode = AddElementAndMoveDown(QStringLiteral("deleted-objects"));
    for (const auto& d : mCopy.deletions) {
        switch (d.kind) {
        case Deletion::Registry:
            lines.Add(QStringLiteral("Sending deletion ") + d.uid + QStringLiteral(" deleted ") +
                      (d.date ? d.date->SQLDateTime() : QString()));
            break;
        case Deletion::Withdrawn:
            lines.Add(QStringLiteral("Archiving project and sending deletion of it ") + d.name);
            break;
        case Deletion::Billed:
            // The billed come last; the lines before them are out first.
            lines.Flush();
            Debug::Msg(QStringLiteral("SESSION TO DELETE: ") + d.name);
            break;
        }
    }
}

void myXMLDocSync::SQLDateTimes::AppendTo(QString& text, const Date& date) {
    const double total = date.TotalSeconds();
    // Days and times are read from the wall-clock seconds as Date reads
    // them; a value outside Date's readable range takes Date's own way.
    if (!Date::isSaneTotalSeconds(total)) {
        text += date.SQLDateTime();
        return;
    }
    const qint64 seconds = qint64(std::floor(total));
    qint64 day = seconds / 86400;
    if (day * 86400 > seconds)
        --day;
    if (day != mDay) {
        mDay = day;
        mDayText = date.SQLDate();
    }
    const int ofDay = int(seconds - day * 86400);
    const int parts[3] = {ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
    text += mDayText;
    for (int k = 0; k < 3; ++k) {
        text += k == 0 ? QLatin1Char(' ') : QLatin1Char(':');
        text += QLatin1Char(char('0' + parts[k] / 10));
        text += QLatin1Char(char('0' + parts[k] % 10));
    }
}

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

void myXMLDocSync::WriteMoreChildren(QXmlStreamWriter& xml, Node element) const {
    if (element == kNoNode)
        return;
    if (element == mSessionsNode) {
        for (const size_t i : mSessionOrder) {
            const Record& r = mCopy.sessions[i];
            xml.writeStartElement(QStringLiteral("s"));
            WriteAttribute(xml, QStringLiteral("uid"), mCopy.Uid(r));
            WriteData(xml, QStringLiteral("notes"), mCopy.Notes(r));
            if (r.writeProject)
                WriteData(xml, QStringLiteral("projectUID"), mCopy.ProjectUID(r));
            if (r.writeCategory)
                WriteData(xml, QStringLiteral("categoryUID"), mCopy.CategoryUID(r));
            WriteData(xml, QStringLiteral("rate"), r.money.toString());
            WriteData(xml, QStringLiteral("date"), xmlUtils::xsdDateTime(r.date));
            WriteData(xml, QStringLiteral("duration"), QString::number(r.duration));
            WriteData(xml, QStringLiteral("billed"), flag(r.billed));
            WriteData(xml, QStringLiteral("archived"), flag(false));
            WriteData(xml, QStringLiteral("lastModified"), xmlUtils::xsdDateTime(r.lastModified));
            WriteData(xml, QStringLiteral("doNotRound"), flag(r.doNotRound));
            xml.writeEndElement();
        }
    } else if (element == mExpensesNode) {
        for (const size_t i : mExpenseOrder) {
            const Record& r = mCopy.expenses[i];
            xml.writeStartElement(QStringLiteral("e"));
            WriteAttribute(xml, QStringLiteral("uid"), mCopy.Uid(r));
            WriteData(xml, QStringLiteral("notes"), mCopy.Notes(r));
            WriteData(xml, QStringLiteral("projectUID"), mCopy.ProjectUID(r));
            WriteData(xml, QStringLiteral("categoryUID"), mCopy.CategoryUID(r));
            WriteData(xml, QStringLiteral("date"), xmlUtils::xsdDateTime(r.date));
            WriteData(xml, QStringLiteral("amount"), r.money.toString());
            WriteData(xml, QStringLiteral("expense_includes_tax"), flag(r.includesTax));
            WriteData(xml, QStringLiteral("billed"), flag(r.billed));
            WriteData(xml, QStringLiteral("archived"), flag(false));
            WriteData(xml, QStringLiteral("lastModified"), xmlUtils::xsdDateTime(r.lastModified));
            xml.writeEndElement();
        }
    } else if (element == mDeletionsNode) {
        for (const auto& d : mCopy.deletions) {
            xml.writeStartElement(QStringLiteral("o"));
            WriteAttribute(xml, QStringLiteral("uid"), d.uid);
            WriteData(xml, QStringLiteral("date"), xmlUtils::xsdDateTime(d.date));
            xml.writeEndElement();
        }
    }
}

myXMLDocSync::myXMLDocSync(const std::optional<Date>& since, const QString& deviceName)
    : myXMLDocSync(Take(since, deviceName)) {}
