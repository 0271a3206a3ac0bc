#include "storage/datafile/CurrentFile.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/DataFileValues.h"
#include "model/SyncKeeperState.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace V = DataFileValues;

namespace {

// The number an invoice number counts by: its last run of digits, as the
// next invoice number is made from it; NaN when it has none.
double countingPart(const QString& text) {
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype end = text.size();
    while (end > 0 && !digit(text[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && digit(text[start - 1]))
        --start;
    if (start == end)
        return std::nan("");
    return text.mid(start, end - start).toDouble();
}

}  // namespace

bool CurrentFile::Write(DiskIO& io) {
    try {
        App* app = App::instance();
        Preferences_o* prefs = app ? app->Prefs.get() : nullptr;
        if (!prefs)
            throw NilObjectException(QStringLiteral("No preferences"));
        const auto project = prefs->GetDefaultProject();
        const auto cat = prefs->GetDefaultCat();
        if (!project || !cat)
            throw NilObjectException(QStringLiteral("No default project or category"));
        io.Append(QStringLiteral("### File Specific Preferences"), false);
        io.Append(QStringLiteral("### Unused, Last hourly, daily, weekly, monthly backup. Default project and "
                                 "category name."),
                  false);
        io.Append(0, false);
        // A backup that never ran is written as moment 0, as older files hold it.
        for (const std::optional<Date>* d : {&prefs->BackupLastHourly, &prefs->BackupLastDaily,
                                             &prefs->BackupLastWeekly, &prefs->BackupLastMonthly})
            io.Append(*d ? (*d)->TotalSeconds() : 0.0, false);
        // Names are encoded so that a line break or a leading "###" in them
        // cannot shift the blocks that follow.
        io.Append(project->Name(), true);
        io.Append(cat->Name(), true);
        io.Append(SyncKeeper::LastLoggedInUserName, true);
        // The UIDs of the default project and category, in what files before
        // them keep "Reserved": two records may share a name.
        io.Append(project->UID().isEmpty() ? QStringLiteral("Reserved") : project->UID(), true);
        io.Append(cat->UID().isEmpty() ? QStringLiteral("Reserved") : cat->UID(), true);
        io.Append(QStringLiteral("Reserved"), false);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CurrentFile.Write"), 3, &e);
        return false;
    }
}

bool CurrentFile::Read(DiskIO& io, double version, const ImportStyle& style) {
    try {
        const int n = version < 13 ? 0 : version < 15 ? 1 : 7;
        std::vector<QString> values;
        for (int i = 0; i < n; ++i)
            values.push_back(V::text(io));
        QString user = V::text(io);
        QString projectUID;
        QString categoryUID;
        if (version >= 20) {
            projectUID = V::text(io);
            categoryUID = V::text(io);
            V::text(io);
            for (QString* uid : {&projectUID, &categoryUID})
                if (V::isReserved(*uid))
                    uid->clear();
        }
        if (style.Style != 0)
            return true;

        App* app = App::instance();
        Preferences_o* prefs = app ? app->Prefs.get() : nullptr;
        if (!prefs)
            throw NilObjectException(QStringLiteral("No preferences"));
        if (n >= 1) {
            // Older files kept the number here, always a whole number in
            // plain digits. Anything else ("58.5", "1e3", "-7", "nan") is no
            // number those programs wrote, and taken as text it would number
            // the next invoices 58.5, 1e3 or -7 and count on from there.
            const QString slot = values[0].trimmed();
            const bool whole = !slot.isEmpty() && std::all_of(slot.cbegin(), slot.cend(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
            const double invoice = whole ? slot.toDouble() : 0;
            // A file reopened from an older copy or a backup holds a lower
            // number than the one this program has reached: taking it would
            // issue invoice numbers a second time.
            if (whole && invoice > 0 && std::isfinite(invoice) && !(countingPart(prefs->InvoiceNumber) >= invoice))
                prefs->InvoiceNumber = slot;
        }
        if (n >= 7) {
            // A moment of the last backups that is no moment (another
            // program's text, a damaged disk) keeps the one the preferences
            // hold: the file opens all the same, and the copies come due
            // as they would have.
            const auto takeMoment = [](const QString& text, std::optional<Date>& target, const char* kind) {
                try {
                    target = V::toMoment(V::toNumber(text));
                } catch (const std::exception& e) {
                    Debug::Warning(QStringLiteral("CurrentFile.Read kept the last %1 backup's moment").arg(
                                       QLatin1String(kind)),
                                   3, &e);
                }
            };
            takeMoment(values[1], prefs->BackupLastHourly, "hourly");
            takeMoment(values[2], prefs->BackupLastDaily, "daily");
            if (prefs->BackupLastDaily && prefs->BackupLastDaily->TotalSeconds() == 0)
                Debug::Warning(QStringLiteral("Last daily backup was never"), 3);
            takeMoment(values[3], prefs->BackupLastWeekly, "weekly");
            takeMoment(values[4], prefs->BackupLastMonthly, "monthly");
            // The default project of the UID written, else the one its name
            // picks (the exact name first): projects may share a name.
            std::shared_ptr<Project> project;
            if (app->ProjectKeeper) {
                project = app->ProjectKeeper->FindProjectByUID(projectUID);
                if (project && project->Deleted())
                    project.reset();
                if (!project)
                    project = app->ProjectKeeper->FindProject(values[5]);
            }
            prefs->SetDefaultProject(project);
            prefs->SetDefaultCat(app->CatKeeper ? app->CatKeeper->FindCategoryNamedInFile(values[6], categoryUID)
                                                : nullptr);
        }
        if (V::isReserved(user))
            user.clear();
        SyncKeeper::LastLoggedInUserName = user;
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CurrentFile.Read"), 3, &e);
        return false;
    }
}
