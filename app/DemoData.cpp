/*
 * Builds a small set of made-up categories, projects and sessions in the running program's stores
 * and saves them as a data file. The list of record UIDs and the writer share one formatter and
 * the same three limits, which is what keeps the file's UIDs inside the list. The writer numbers
 * records by the order of its calls, so categories come first, then the projects that default to
 * them, then the sessions that need both. Sessions the stores made themselves are renumbered last,
 * just before the save.
 */
#include "app/DemoData.h"

#include "app/FileLifeCycle.h"
#include "app/Shell.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/SyncKeeper.h"

namespace {

// Upper limits, not exact counts: WriteSample makes 6 categories and 5 projects, and the rest of
// each range stays unused. Only the session limit is checked while writing, so a ninth category or
// project needs a higher number here, or its UID falls outside UIDs().
constexpr int kCategories = 8;
constexpr int kProjects = 8;
constexpr int kSessions = 40;

// Pads the number to three digits with zeros: kind C and 1 give DEMO-C-001.
QString uidOf(QChar kind, int n) {
    return QStringLiteral("DEMO-%1-%2").arg(kind).arg(n, 3, 10, QLatin1Char('0'));
}

}  // namespace

namespace DemoData {

QStringList UIDs() {
    QStringList list;
    for (int i = 1; i <= kCategories; ++i)
        list << uidOf(QLatin1Char('C'), i);
    for (int i = 1; i <= kProjects; ++i)
        list << uidOf(QLatin1Char('P'), i);
    for (int i = 1; i <= kSessions; ++i)
        list << uidOf(QLatin1Char('S'), i);
    return list;
}

void RegisterUIDs() {
    // Stored case-folded, DEMO-C-001 as demo-c-001, so a lookup has to fold its UID as well.
    for (const QString& uid : UIDs())
        SyncKeeper::SampleDataGUIDs.insert(uid.toCaseFolded());
}

// Returns false before changing anything when a needed store is absent. After that, the
// preferences keep the Template owner and the new file path, whether or not the save succeeds.
bool WriteSample(const FolderItem& file) {
    Shell* app = Shell::instance();
    if (!app || !app->CatKeeper || !app->ProjectKeeper || !app->SessionKeeper || !app->Prefs)
        return false;
    // Owned by "Template": whoever opens it makes it their own file without
    // being asked.
    app->Prefs->UserName = QStringLiteral("Template");
    app->Prefs->UserInitials = QStringLiteral("TM");
    File::SetCurrentEmployee(QStringLiteral("Template"), QStringLiteral("TM"));
    if (app->EmployeeKeeper)
        app->EmployeeKeeper->GetCurrentEmployee();
    int nextCategory = 0;
    int nextProject = 0;
    int nextSession = 0;
    const auto category = [&](const QString& name) {
        auto c = std::make_shared<Category>();
        c->SetName(name);
        // Counting up before use makes the first number 1, where the loops in UIDs() start.
        c->SetUID(uidOf(QLatin1Char('C'), ++nextCategory));
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    };
    const auto project = [&](const QString& name, double rate, const std::shared_ptr<Category>& cat) {
        auto p = std::make_shared<Project>(name, uidOf(QLatin1Char('P'), ++nextProject));
        p->SetHourlyRate(Currency::fromDouble(rate));
        p->SetDefaultCategory(cat);
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    };
    // Dated today; reading the file as demonstration data moves each session
    // to yesterday or the day before, keeping its time of day.
    const Date today = Date::now();
    const auto session = [&](const std::shared_ptr<Project>& p, int hour, int minutes, const QString& notes,
                             const std::shared_ptr<Category>& cat) {
        // Each session starts on the full hour; its length is passed in seconds, so 90 minutes
        // become 5400.
        const Date start =
            Utils::OnLocalClock(Date::fromLocalFields(today.Year(), today.Month(), today.Day(), hour, 0, 0));
        p->AddSession(start, int64_t(minutes) * 60, notes, cat, Currency(), Currency(),
                      uidOf(QLatin1Char('S'), ++nextSession), true, false, nullptr, false, QString(), true, false);
    };

    category(QStringLiteral("No Category"));
    auto design = category(QStringLiteral("Design"));
    auto programming = category(QStringLiteral("Programming"));
    auto meetings = category(QStringLiteral("Meetings"));
    auto writing = category(QStringLiteral("Writing"));
    auto admin = category(QStringLiteral("Administration"));

    project(QStringLiteral("No Project"), 0, nullptr);
    auto website = project(QStringLiteral("Website Redesign"), 85, design);
    auto app2 = project(QStringLiteral("Mobile App"), 95, programming);
    auto brochure = project(QStringLiteral("Spring Brochure"), 70, writing);
    auto office = project(QStringLiteral("Office"), 0, admin);

    // These nine calls take DEMO-S-001 to DEMO-S-009, leaving 31 UIDs for the stores' own
    // sessions.
    session(website, 9, 90, QStringLiteral("Sketches for the home page"), design);
    session(website, 11, 45, QStringLiteral("Kick-off with the client"), meetings);
    session(website, 14, 120, QStringLiteral("Style sheet and layout grid"), programming);
    session(app2, 10, 60, QStringLiteral("Sign-in screen"), programming);
    session(app2, 15, 75, QStringLiteral("Fixed the crash on start-up"), programming);
    session(app2, 17, 30, QStringLiteral("Weekly call"), meetings);
    session(brochure, 8, 50, QStringLiteral("First draft of the copy"), writing);
    session(brochure, 13, 40, QStringLiteral("Photo selection"), design);
    session(office, 16, 25, QStringLiteral("Invoices and receipts"), admin);

    // Records made by the stores themselves (each project's own invisible
    // session) take the next UIDs of the list too, so nothing in the file is
    // left out of it.
    for (const auto& s : app->SessionKeeper->GetAllSessions()) {
        if (!s->UID.startsWith(QLatin1String("DEMO-"))) {
            // With the list used up, it gives up before SaveFile rather than save a session whose
            // UID is not listed.
            if (nextSession >= kSessions)
                return false;
            s->UID = uidOf(QLatin1Char('S'), ++nextSession);
        }
    }
    app->AfterDataCreated();
    // Set before the save, since SaveFile takes no path of its own.
    app->Prefs->FilePath = file;
    return File::SaveFile();
}

}  // namespace DemoData
