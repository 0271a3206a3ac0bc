/*
 * Turns stored preference values into usable ones: rounding words are normalised, and the default
 * category, default project and user name fall back step by step when the saved choice is empty,
 * deleted or not found. The project lookup stores its fallback in the settings, so asking for the
 * default project can change them. The stores are reached through App at each call and may be
 * absent.
 */
#include "storage/preferences/Preferences_o.h"

#include "app/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"

Preferences_o::Preferences_o() {
    FixBounds();
}

Preferences_o::~Preferences_o() = default;

void Preferences_o::Write() {}

// RoundIncrMinimum is a computed copy, so this has to run again whenever RoundIncr or
// RoundWhenUnder changes. With RoundIncr 15, "up" gives a minimum of 15, while "down" or "none"
// gives 0.
void Preferences_o::FixBounds() {
    if (Rounding.compare(QStringLiteral("dont"), Qt::CaseInsensitive) == 0)
        Rounding = QStringLiteral("none");
    if (RoundWhenUnder.compare(QStringLiteral("dont"), Qt::CaseInsensitive) == 0)
        RoundWhenUnder = QStringLiteral("none");
    if (RoundWhenUnder.compare(QStringLiteral("up"), Qt::CaseInsensitive) == 0)
        RoundIncrMinimum = RoundIncr.load();
    else
        RoundIncrMinimum = 0;
}

std::shared_ptr<Category> Preferences_o::GetDefaultCat() {
    try {
        App* app = App::instance();
        if (!app || !app->CatKeeper)
            return nullptr;
        if (!DefaultCategoryUID.isEmpty()) {
            auto cat = app->CatKeeper->FindCategoryByUID(DefaultCategoryUID);
            if (cat && !cat->Deleted())
                return cat;
        }
        // An unknown or deleted category also ends here; DefaultCategoryUID keeps its value.
        return app->CatKeeper->GetNoCategory();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Preferences_o.GetDefaultCat"), 3, &e);
        return nullptr;
    }
}

void Preferences_o::SetDefaultCat(const std::shared_ptr<Category>& cat) {
    DefaultCategoryUID = cat ? cat->UID() : QString();
}

std::shared_ptr<Project> Preferences_o::GetDefaultProject() {
    // The weak reference saves the search by name without keeping a removed project alive.
    std::shared_ptr<Project> project = mDefaultProject.lock();
    if (project && !project->Deleted())
        return project;
    mDefaultProject.reset();
    App* app = App::instance();
    if (!app || !app->ProjectKeeper)
        return nullptr;
    project = app->ProjectKeeper->FindProject(DefaultProjectName);
    if (project) {
        mDefaultProject = project;
        return project;
    }
    // No project has the saved name. This call picks one from the store and replaces
    // DefaultProjectName with its name; when it finds none, the reference stays empty and the lock
    // below gives nullptr.
    SetDefaultProject(nullptr);
    return mDefaultProject.lock();
}

void Preferences_o::SetDefaultProject(const std::shared_ptr<Project>& project) {
    std::shared_ptr<Project> chosen = project;
    if (!chosen) {
        App* app = App::instance();
        if (app && app->ProjectKeeper)
            chosen = app->ProjectKeeper->GetAProject();
    }
    if (!chosen) {
        Debug::Warning(QStringLiteral("Preferences_o.SetDefaultProject nil default project"), 5);
        return;
    }
    mDefaultProject = chosen;
    DefaultProjectName = chosen->Name();
}

QString Preferences_o::GetUserName() const {
    if (!UserName.isEmpty())
        return UserName;
    QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("Me") : login;
}

QString Preferences_o::GetUserInitials() const {
    if (!UserInitials.isEmpty())
        return UserInitials;
    return cEmployeeKeeper::CreateInitials(GetUserName());
}

void Preferences_o::SetUserName(const QString& name, const QString& initials) {
    if (name.compare(UserName, Qt::CaseInsensitive) != 0 ||
        initials.compare(UserInitials, Qt::CaseInsensitive) != 0) {
        UserName = name;
        UserInitials = initials;
    }
}
