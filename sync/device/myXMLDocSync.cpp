#include "sync/device/myXMLDocSync.h"

#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <unordered_map>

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
        if (sameText(cat->Name(), "No Category") || !cat->OnRegularMenu)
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
void copySessions(myXMLDocSync::Copy& copy, const Date& since, bool favouritesOnly, bool includeBilled) {
    App* app = App::instance();
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    struct ProjectFacts {
        bool leftOut;    // favourites only and not a favourite
        bool withdrawn;  // archived or deleted
        bool noProject;
        QString uid;
    };
    struct CategoryFacts {
        bool noCategory;
        QString uid;
    };
    std::unordered_map<Project*, ProjectFacts> projects;
    std::unordered_map<Category*, CategoryFacts> categories;
    std::vector<myXMLDocSync::Deletion> billed;
    const auto all = app->SessionKeeper->GetAllSessions();
    copy.sessions.reserve(all.size());
    for (const auto& s : all) {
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
                                                        sameText(project->Name(), "No Project"), project->UID()})
                         .first;
            const ProjectFacts& facts = pf->second;
            if (facts.leftOut)
                continue;
            const Date lastModified = s->GetLastModified();
            if (lastModified < since || s->Deleted())
                continue;
            if (s->Employee() != me)
                continue;
            if (!includeBilled && s->GetTicked()) {
                billed.push_back({myXMLDocSync::Deletion::Billed, s->GetUID(), s->Comment(), lastModified});
                continue;
            }
            if (facts.withdrawn)
                continue;
            myXMLDocSync::SessionValues v;
            v.uid = s->GetUID();
            v.notes = s->Comment();
            v.projectUID = facts.uid;
            v.writeProject = s->IsExpense() || !facts.noProject;
            if (Category* cat = s->TheCategory().get()) {
                auto cf = categories.find(cat);
                if (cf == categories.end())
                    cf = categories.emplace(cat, CategoryFacts{sameText(cat->Name(), "No Category"), cat->UID()}).first;
                v.categoryUID = cf->second.uid;
                v.writeCategory = s->IsExpense() || !cf->second.noCategory;
            } else {
                v.writeCategory = true;
            }
            v.date = s->TheDate();
            v.lastModified = lastModified;
            v.billed = s->GetTicked();
            if (s->IsExpense()) {
                v.amount = s->ExpenseAmount();
                v.includesTax = s->ExpenseIncludesTax();
                copy.expenses.push_back(std::move(v));
            } else {
                v.rate = s->Rate();
                v.duration = s->GetTimeUnrounded();
                v.doNotRound = s->DoNotRound();
                copy.sessions.push_back(std::move(v));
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
std::vector<size_t> byStart(const std::vector<myXMLDocSync::SessionValues>& values) {
    std::vector<std::pair<double, size_t>> keys;
    keys.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        keys.emplace_back(values[i].date ? values[i].date->UnixSeconds() : -1e300, i);
    std::sort(keys.begin(), keys.end(), [&values](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : values[a.second].uid < values[b.second].uid;
    });
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const auto& k : keys)
        order.push_back(k.second);
    return order;
}

}  // namespace

myXMLDocSync::Copy myXMLDocSync::Take(const std::optional<Date>& sinceOrNone, const QString& deviceName) {
    Copy copy;
    App* app = App::instance();
    if (!app || !app->Prefs || !app->Prefs->WinPrefsSyncWifi.load())
        return copy;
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
    for (auto it = registry->cbegin(); it != registry->cend(); ++it)
        copy.deletions.push_back({Deletion::Registry, it.key(), QString(), it.value()});
    for (auto& w : withdrawn)
        copy.deletions.push_back(std::move(w));
    copySessions(copy, copy.since, favouritesOnly, includeBilled);
    return copy;
}

myXMLDocSync::myXMLDocSync(Copy copy) {
    if (!copy.syncOn)
        return;
    static_cast<myXMLDocument&>(*this) = std::move(copy.head);
    mSessions = std::move(copy.sessions);
    mExpenses = std::move(copy.expenses);
    mDeletions = std::move(copy.deletions);
    mSessionOrder = byStart(mSessions);
    mExpenseOrder = byStart(mExpenses);
    // The cursor stands on the root, behind the projects. The many records
    // are no nodes: they are written from the values straight into the text.
    mSessionsNode = AddElementAndMoveDown(QStringLiteral("sessions"));
    for (const size_t i : mSessionOrder) {
        const auto& v = mSessions[i];
        Debug::SyncLog(QStringLiteral("Wifi: Sending session starting ") +
                           (v.date ? v.date->SQLDateTime() : QString()) + QLatin1Char(' ') + v.notes,
                       3);
    }
    MoveUpALevel();
    mExpensesNode = AddElementAndMoveDown(QStringLiteral("expenses"));
    for (const size_t i : mExpenseOrder)
        Debug::SyncLog(QStringLiteral("Sending expense ") + mExpenses[i].notes, 3);
    MoveUpALevel();
    mDeletionsNode = AddElementAndMoveDown(QStringLiteral("deleted-objects"));
    for (const auto& d : mDeletions) {
        switch (d.kind) {
        case Deletion::Registry:
            Debug::SyncLog(QStringLiteral("Sending deletion ") + d.uid + QStringLiteral(" deleted ") +
                               (d.date ? d.date->SQLDateTime() : QString()),
                           3);
            break;
        case Deletion::Withdrawn:
            Debug::SyncLog(QStringLiteral("Archiving project and sending deletion of it ") + d.name, 3);
            break;
        case Deletion::Billed:
            Debug::Msg(QStringLiteral("SESSION TO DELETE: ") + d.name);
            break;
        }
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
            const auto& v = mSessions[i];
            xml.writeStartElement(QStringLiteral("s"));
            WriteAttribute(xml, QStringLiteral("uid"), v.uid);
            WriteData(xml, QStringLiteral("notes"), v.notes);
            if (v.writeProject)
                WriteData(xml, QStringLiteral("projectUID"), v.projectUID);
            if (v.writeCategory)
                WriteData(xml, QStringLiteral("categoryUID"), v.categoryUID);
            WriteData(xml, QStringLiteral("rate"), v.rate.toString());
            WriteData(xml, QStringLiteral("date"), xmlUtils::xsdDateTime(v.date));
            WriteData(xml, QStringLiteral("duration"), QString::number(v.duration));
            WriteData(xml, QStringLiteral("billed"), flag(v.billed));
            WriteData(xml, QStringLiteral("archived"), flag(false));
            WriteData(xml, QStringLiteral("lastModified"), xmlUtils::xsdDateTime(v.lastModified));
            WriteData(xml, QStringLiteral("doNotRound"), flag(v.doNotRound));
            xml.writeEndElement();
        }
    } else if (element == mExpensesNode) {
        for (const size_t i : mExpenseOrder) {
            const auto& v = mExpenses[i];
            xml.writeStartElement(QStringLiteral("e"));
            WriteAttribute(xml, QStringLiteral("uid"), v.uid);
            WriteData(xml, QStringLiteral("notes"), v.notes);
            WriteData(xml, QStringLiteral("projectUID"), v.projectUID);
            WriteData(xml, QStringLiteral("categoryUID"), v.categoryUID);
            WriteData(xml, QStringLiteral("date"), xmlUtils::xsdDateTime(v.date));
            WriteData(xml, QStringLiteral("amount"), v.amount.toString());
            WriteData(xml, QStringLiteral("expense_includes_tax"), flag(v.includesTax));
            WriteData(xml, QStringLiteral("billed"), flag(v.billed));
            WriteData(xml, QStringLiteral("archived"), flag(false));
            WriteData(xml, QStringLiteral("lastModified"), xmlUtils::xsdDateTime(v.lastModified));
            xml.writeEndElement();
        }
    } else if (element == mDeletionsNode) {
        for (const auto& d : mDeletions) {
            xml.writeStartElement(QStringLiteral("o"));
            WriteAttribute(xml, QStringLiteral("uid"), d.uid);
            WriteData(xml, QStringLiteral("date"), xmlUtils::xsdDateTime(d.date));
            xml.writeEndElement();
        }
    }
}

myXMLDocSync::myXMLDocSync(const std::optional<Date>& since, const QString& deviceName)
    : myXMLDocSync(Take(since, deviceName)) {}
