// The projects block of the data file: the count, a commented description of
// the project and session lines, every live project's record and the four
// name lists behind the project menus.
#include "model/stores/ProjectKeeper_o.h"

#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/text/NameOrder.h"
#include "core/text/mLineEndings.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileValues.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"

#include <QSet>

#include <algorithm>

namespace V = DataFileValues;

namespace {
// A count above this is taken for damaged data.
constexpr int64_t kMaxCount = 99999;
const QString kThrowAwayName = QStringLiteral("Temporary Project");

const char* const kLegend[] = {
    "###########",
    "###Project Format as follows",
    "###Name",
    "###Job Number",
    "###Client Name on Invoice",
    "###Contact Person on Invoice",
    "###Created.TotalSeconds since 1904",
    "###Notes",
    "###Address",
    "###City",
    "###State",
    "###ZipCode",
    "###Sales Tax Rate",
    "###iCalName",
    "###iCalRead Boolean",
    "###iCalWrite Boolean",
    "###iCalReadAll Boolean",
    "###Default category name",
    "###CalLastRead.TotalSeconds since 1904",
    "###Sales Tax Rate2",
    "###Invoicing discount (Coming)",
    "###Hourly rate (Coming)",
    "###LastModified (Seconds since 1904)",
    "###Order in Menu",
    "###Menu divider follows",
    "###UID",
    "###On favorite menu",
    "###Archived",
    "###Currently unused",
    "###Billing mode. 0: Non billable. 1: By category. 2: Fixed rate. (Coming)",
    "###Discount mode. 0: No discount. 1: Discount. 2: Markup. (Coming)",
    "###Project Icon Color",
    "###Budget for Project",
    "###Client GUID",
    "###Budget for Project as Currency",
    "###########",
    "###Session Format as follows",
    "###SESSION or EXPENSE indicator",
    "###Startdate total seconds",
    "###Session length  (seconds)",
    "###Adjustment (seconds) [user adjustment]",
    "###Comment",
    "###Rate",
    "###Expense amount",
    "###TheCategory.name",
    "###Ticked (boolean)",
    "###Cal Unique ID - any unique number/characters",
    "###Cal Sequence Number",
    "###Cal Need Update to? (boolean)",
    "###Employee Name (of this session)",
    "###Employee Initials (of this session)",
    "###LastModified.TotalSeconds",
    "###LastRound adjustment (seconds)",
    "###Session Made By Bellwick (vs calendar) (Boolean)",
    "###LastUpdatedCalendar.TotalSeconds since 1904",
    "###Expense Includes Tax (Boolean)",
    "###End Time TotalSeconds since 1904 (Not necessarily same as Start + Length)",
    "###UID",
    "###Do Not Round",
    "###Calendar sync hash (for faster calendar event comparison)",
    "###TheCategory.UID (where it has one)",
    "###Reserved for future use",
    "###Reserved for future use",
    "###Reserved for future use",
    "###########",
};

struct ListHeader {
    const char* header;
    ProjectKeeper_o::MenuKind kind;
};
const ListHeader kLists[] = {
    {"###Number of Menu Items:", ProjectKeeper_o::MenuKind::Regular},
    {"###Number of Archived Items:", ProjectKeeper_o::MenuKind::Archive},
    {"###Number of Favorite Items:", ProjectKeeper_o::MenuKind::Favorites},
    {"###Number of Non Current Employee Project Items:", ProjectKeeper_o::MenuKind::Extras},
};

// The count line of a list; false when it is above the bound. A count that
// is missing or not a number throws (a cut or damaged file).
bool readCount(DiskIO& io, int64_t& count) {
    count = V::integer(io);
    return count <= kMaxCount;
}

// One entry of a menu list. The entries are names written with the line-end
// encoding, so that a name with a line break or a leading "###" keeps every
// later line in place. Lists written before that hold the names as they
// stand: an entry that decodes to no project's name while its text as it
// stands names one is taken as it stands.
QString readListEntry(DiskIO& io, const ProjectKeeper_o& store, bool resolve) {
    const QString stored = io.GetRequired(false);
    if (!resolve)
        return stored;
    const QString decoded = mLineEndings::Decode(stored, io.BreakMarks);
    if (decoded != stored && !store.FindProject(decoded) && store.FindProject(stored))
        return stored;
    return decoded;
}
}  // namespace

bool ProjectKeeper_o::Write(DiskIO& io, bool olderFormat) {
    try {
        io.Append(QStringLiteral("###Number of Projects:"), false);
        int64_t live = 0;
        for (const auto& p : mProjects) {
            if (p && !p->Deleted())
                ++live;
        }
        io.Append(qint64(live + qint64(olderFormat ? 0 : mKept.size())), false);
        for (const char* line : kLegend)
            io.Append(QString::fromLatin1(line), false);

        int64_t written = 0;
        for (size_t j = 0; j < mProjects.size(); ++j) {
            const std::shared_ptr<Project> p = mProjects[j];
            if (!p || p->Deleted())
                continue;
            io.Append(QStringLiteral("###Project ") + QString::number(j + 1), false);
            const bool ok = olderFormat ? p->WriteAsVersion1(io) : p->Write(io);
            if (!ok) {
                Debug::Warning(QStringLiteral("ProjectKeeper.Write failed because Project.Write failed."), 3);
                return false;
            }
            ++written;
        }
        if (written != live) {
            Debug::Warning(QStringLiteral("Total projects changed during writing. Aborted."), 4);
            return false;
        }
        // Refused blocks hold the current layout: the copy for older
        // versions goes without them.
        for (size_t k = 0; !olderFormat && k < mKept.size(); ++k) {
            io.Append(QStringLiteral("###Project ") + QString::number(mProjects.size() + k + 1), false);
            RefusedRecords::Write(io, {mKept[k]});
        }

        for (const ListHeader& l : kLists) {
            const QStringList names = GetNameList(l.kind);
            io.Append(QString::fromLatin1(l.header), false);
            io.Append(qint64(std::max<qsizetype>(names.size() - 1, 0)), false);
            for (qsizetype i = 1; i < names.size(); ++i)
                io.Append(names[i], true);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The project was deleted here at or after its last change in the file
// being merged.
bool deletedHereSince(Project& project) {
    App* app = App::instance();
    if (!app || !app->DeletedItems || !app->DeletedItems->HaveUID(project.UID()))
        return false;
    const auto deleted = app->DeletedItems->GetDateChanged(project.UID());
    return !deleted || !(*deleted < project.GetLastModified());
}

}  // namespace

bool ProjectKeeper_o::Read(DiskIO& io, double version, const ImportStyle& style) {
    try {
        const bool opening = style.Style == 0;
        const int64_t count = V::integer(io);
        if (count > kMaxCount) {
            Debug::Warning(QStringLiteral("too many projects. must be bad data"), 4);
            return false;
        }
        if (count == 0) {
            Debug::Warning(QStringLiteral("ProjectKeeper read failed. No projects"), 4);
            return false;
        }

        QStringList added;
        ProjectList addedProjects;
        QSet<QString> seenThisRead;
        const auto what = [&io](qsizetype start) {
            return QStringLiteral("the project \u201C") + mLineEndings::Decode(io.RawLine(start), io.BreakMarks) +
                   QStringLiteral("\u201D with its sessions");
        };
        for (int64_t k = 1; k <= count; ++k) {
            QString name;
            QString job;
            std::shared_ptr<Project> incoming;
            // A project whose settings fail their checks is refused with its
            // sessions; the other projects still read.
            const auto kept = RefusedRecords::Read(io, RefusedRecords::ToNextProject, what, [&] {
                name = io.GetRequired(true);
                Debug::Msg(QStringLiteral("Reading project ") + QString::number(k) + QStringLiteral(": ") + name);
                job = version >= 14 ? io.GetRequired(true) : QString();
                // Another person's file opened as theirs keeps its owner's
                // calendar settings for its saves; merged or taken over,
                // its projects become the user's, without them.
                incoming = Project::ReadFromFile(io, version, style.DisableiCalIntegration, name, job,
                                                 style.Style == 0 && !style.ReassignAllEmployees);
            });
            if (!incoming) {
                if (kept)
                    mKept.push_back(*kept);
                continue;
            }

            // Only a merge joins an incoming project to one already held: the
            // projects of a file being opened are all its own, even where two
            // share a name or a job number. A merge joins the held project of
            // the incoming one's UID; else of its job number, else of its
            // name, each only when it picks one project: a job number or a
            // name several held projects answer alike joins none of them, and
            // the incoming project is added as it is.
            // A second project block of a UID this read already brought is a
            // project of its own, as a hand edit or another program leaves
            // it: kept under a new UID, never put in the place of the first
            // (whose sessions would be lost at the next save) nor, in a
            // merge, joined to it. The new UID is the same at every read of
            // the file, so a change journaled before a kill finds it again.
            const bool twinOfThisFile = seenThisRead.contains(incoming->UID());
            if (twinOfThisFile) {
                const QString twin = incoming->UID();
                QString own;
                for (int nth = 2; own.isEmpty() || seenThisRead.contains(own); ++nth)
                    own = Utils::TwinUID(QStringLiteral("P"), twin, nth);
                incoming->SetUID(own);
                Debug::Warning(QStringLiteral("Two projects of the UID ") + twin +
                                   QStringLiteral(" in the file; the later one, ") + name +
                                   QStringLiteral(", is kept as ") + incoming->UID(),
                               2);
            }
            seenThisRead.insert(incoming->UID());

            std::shared_ptr<Project> found;
            if (!opening) {
                // A project merged into another (or given another UID) in
                // this run is the one that took its place: the merge must not
                // bring the merged project back.
                if (const auto same = twinOfThisFile ? nullptr : LiveRecord::ProjectOf(*this, incoming->UID());
                    same && !same->Deleted())
                    found = same;
                if (!found && !job.isEmpty()) {
                    if (const auto it = mByJobNumber.constFind(job.toCaseFolded()); it != mByJobNumber.constEnd())
                        found = MatchName<Project>(
                                    it.value(), job, [](const Project& p) { return p.JobNumber(); },
                                    [](const Project& p) { return !p.Deleted(); })
                                    .record;
                }
                // A name joins only where the job numbers do not tell the
                // two apart: under two job numbers they are two projects
                // (often of two clients), and the other's hours would be
                // billed on this one.
                if (!found) {
                    found = ProjectNamed(name).record;
                    if (found && !job.isEmpty() && !found->JobNumber().isEmpty() &&
                        found->JobNumber().toCaseFolded() != job.toCaseFolded())
                        found = nullptr;
                    // Nor under two clients: the other client's hours would
                    // go on this one's invoices.
                    if (found && incoming->Client() && found->Client() && incoming->Client() != found->Client())
                        found = nullptr;
                }
            }

            if (found) {
                // The rates the other file bills its members at come along
                // for the addresses this project has none for (the rates
                // kept here stand): the merged work of those members is
                // billed as it was in their file. A merge of names and
                // categories only brings no work, and no rates for it.
                if (incoming->EmployeeRates && !incoming->Archived() && !style.DontImportSessions) {
                    for (auto it = incoming->EmployeeRates->constBegin(); it != incoming->EmployeeRates->constEnd();
                         ++it)
                        if (!found->EmployeeRates || !found->EmployeeRates->contains(it.key()))
                            found->SetEmployeeRateByEmail(it.key(), it.value(), false);
                }
                if (style.DontImportSessions || incoming->Archived()) {
                    // Read past, and left out: the throw-away project is held
                    // by no store, and a session read into it would stay in the
                    // session store and go to the cloud as work of no project.
                    ImportStyle leaveOut = style;
                    leaveOut.DontImportSessions = true;
                    auto throwAway = std::make_shared<Project>(kThrowAwayName, QString());
                    if (!throwAway->ReadSessions(io, version, leaveOut)) {
                        Debug::Warning(QStringLiteral("ProjectKeeper Read Sessions  failed"), 3);
                        return false;
                    }
                } else if (!found->ReadSessions(io, version, style)) {
                    Debug::Warning(QStringLiteral("ProjectKeeper Read Sessions  failed on append"), 3);
                    return false;
                }
                continue;
            }

            auto project = incoming;
            // A merged file made before the user deleted this project (the
            // user's own older copy, a colleague's) still holds it: brought
            // back, it would stand in the menus and reports again and go up
            // to the other copies as new. Its sessions are read first, each
            // by its own rule (one deleted here stays out, one changed after
            // its deletion is the later word); the project comes back only
            // with such a session, or when it was itself changed after.
            if (!opening && !project->Archived() && deletedHereSince(*project)) {
                if (!project->ReadSessions(io, version, style)) {
                    Debug::Warning(QStringLiteral("ProjectKeeper Read Sessions  failed"), 3);
                    return false;
                }
                bool anySession = false;
                for (const auto& s : project->GetAllSessions())
                    anySession = anySession || (s && !s->Invisible());
                if (anySession) {
                    AddNewProject(project, true, false);
                    added.append(name);
                    addedProjects.push_back(project);
                } else {
                    Debug::Msg(QStringLiteral("A merged project deleted here was left out: ") + project->UID() +
                               QLatin1Char(' ') + name);
                }
                continue;
            }
            if (!project->Archived() || opening) {
                AddNewProject(project, true, false);
                added.append(name);
                addedProjects.push_back(project);
            }
            std::shared_ptr<Project> into = project;
            if (style.DontImportSessions)
                into = std::make_shared<Project>(kThrowAwayName, QString());
            // A merge leaves an archived project out with its sessions: they
            // are read past as left out, so that they make no team member.
            ImportStyle sessions = style;
            if (!opening && project->Archived())
                sessions.DontImportSessions = true;
            if (!into->ReadSessions(io, version, sessions)) {
                Debug::Warning(QStringLiteral("ProjectKeeper Read Sessions  failed"), 3);
                return false;
            }
        }

        // The regular menu. An empty list (every project archived) is a
        // list like any other: the writer writes its count 0.
        int64_t menuCount = 0;
        if (!readCount(io, menuCount)) {
            Debug::Warning(QStringLiteral("ProjectKeeper read failed. Number of menu items is bad."), 4);
            return false;
        }
        const bool olderFlags = version <= 16;
        QString lastRegular;
        std::shared_ptr<Project> lastFound;
        for (int64_t m = 1; m <= menuCount; ++m) {
            const QString entry = readListEntry(io, *this, opening);
            if (!opening)
                continue;
            MenuAdd(entry);
            lastRegular = entry;
            if (!olderFlags)
                continue;
            if (entry == kDivider) {
                if (lastFound)
                    lastFound->SetdividerFollows(true);
            } else {
                lastFound = FindProject(entry);
                if (lastFound) {
                    lastFound->SetMenuOrder(m);
                    lastFound->SetMenuFavorite(false);
                }
            }
        }

        int64_t n = 0;
        if (!readCount(io, n))
            return false;
        for (int64_t i = 1; i <= n; ++i) {
            const QString entry = readListEntry(io, *this, opening);
            if (!opening)
                continue;
            MenuArchiveAdd(entry);
            if (olderFlags) {
                if (auto p = FindProject(entry))
                    p->SetArchived(true);
            }
        }

        if (version > 13.2) {
            QStringList favourites{QString()};
            if (!readCount(io, n))
                return false;
            for (int64_t i = 1; i <= n; ++i) {
                const QString entry = readListEntry(io, *this, opening);
                if (!opening)
                    continue;
                favourites.append(entry);
                if (olderFlags) {
                    if (auto p = FindProject(entry))
                        p->SetMenuFavorite(true);
                }
            }
            if (opening)
                SetFavoritesMenu(favourites);
        }

        if (version >= 13.8) {
            if (!readCount(io, n))
                return false;
            if (opening) {
                {
                    QMutexLocker lock(&mMenuLock);
                    mExtrasMenu.clear();
                }
                if (n >= 1 && !lastRegular.isEmpty()) {
                    if (auto p = FindProject(lastRegular))
                        p->SetdividerFollows(true);
                }
            }
            for (int64_t i = 1; i <= n; ++i) {
                const QString entry = readListEntry(io, *this, opening);
                if (opening)
                    PutExtrasItemAtEndOfRegularMenus(entry);
            }
        }

        if (!added.isEmpty() && style.Style == 2) {
            const QCollator collator = NameCollator();
            std::sort(added.begin(), added.end(), [&collator](const QString& a, const QString& b) {
                return collator.compare(a, b) < 0;
            });
            for (const QString& name : added)
                MenuAdd(name);
            // The menus are built from the projects' menu orders, and the
            // other person's orders say where the projects stood among hers:
            // kept, her first project would come before the user's own, and
            // move again at the next start. The projects brought in take the
            // places after the user's last one, alphabetically.
            int64_t last = 0;
            for (const auto& held : GetRegularProjects())
                if (std::find(addedProjects.begin(), addedProjects.end(), held) == addedProjects.end())
                    last = std::max(last, held->MenuOrder());
            std::stable_sort(addedProjects.begin(), addedProjects.end(), [&collator](const auto& a, const auto& b) {
                return collator.compare(a->Name(), b->Name()) < 0;
            });
            for (const auto& p : addedProjects)
                if (!p->Deleted() && !p->Archived())
                    p->SetMenuOrder(++last);
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.Read"), 3, &e);
        return false;
    }
}
