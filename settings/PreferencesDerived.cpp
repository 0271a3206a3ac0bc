// The values other parts ask the preferences for rather than the stored
// settings themselves.
#include "settings/Preferences_o.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"
#include "settings/PreferencesSupport.h"

#include <QMutex>

#include <cmath>
#include <cstdlib>

namespace {

QMutex& sourceLock() {
    static QMutex lock;
    return lock;
}

Preferences_o::WindowAttributeSource& windowSource() {
    static Preferences_o::WindowAttributeSource source;
    return source;
}

}  // namespace

FolderItem Preferences_o::GetBackupPath() {
    try {
        const FolderItem chosen = BackupPath.isEmpty() ? FolderItem() : FolderItem(QString::fromUtf8(BackupPath));
        if (!chosen.isNil() && chosen.isFolder() && !BackupToSaveFolder.load())
            return chosen;
        return FilePath.isNil() ? FolderItem() : FilePath.parent();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.GetBackupPath"), 3, std::current_exception());
        return {};
    }
}

void Preferences_o::SetBackupPath(const FolderItem& folder) {
    try {
        FolderItem chosen = folder;
        if (chosen.isNil())
            chosen = Utils::GetOrCreateFolder(Utils::GetApplicationSupportFolder(), QStringLiteral("Backups"));
        if (chosen.isNil())
            throw NilObjectException(QStringLiteral("no folder for backups"));
        BackupPath = chosen.nativePath().toUtf8();
        if (!FilePath.isNil())
            BackupToSaveFolder = Utils::Equals(chosen, FilePath.parent());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.SetBackupPath"), 3, std::current_exception());
    }
}

std::shared_ptr<Category> Preferences_o::GetDefaultCat() {
    try {
        followDefaultCat();
        // Not held (the records were erased and read again): the UID kept
        // picks the very category, never another of its name.
        if (!DefaultCat)
            DefaultCat = PreferencesRecords::FindCategoryByUID(mDefaultCatUID);
        if (DefaultCat && !PreferencesRecords::CategoryDeleted(*DefaultCat))
            return DefaultCat;
        return PreferencesRecords::NoCategory();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.GetDefaultCat"), 3, std::current_exception());
        return nullptr;
    }
}

void Preferences_o::SetDefaultCat(const std::shared_ptr<Category>& cat) {
    try {
        std::shared_ptr<Category> chosen = cat;
        if (!chosen) {
            Debug::Warning(QStringLiteral("Nil category set for default cat.  Substituted No Category."), 3);
            chosen = PreferencesRecords::NoCategory();
            if (!chosen) {
                Debug::Warning(QStringLiteral("No cats loaded when default cat set. <meow>"), 3);
                return;
            }
        }
        DefaultCat = chosen;
        DefaultCatName = PreferencesRecords::CategoryName(*chosen);
        mDefaultCatUID = PreferencesRecords::CategoryUID(*chosen);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.SetDefaultCat"), 3, std::current_exception());
    }
}

void Preferences_o::followDefaultCat() {
    // A default merged into another category (or moved there when it was
    // deleted) goes on as that one: looking it up again by its name would
    // find nothing, or another category that has the name.
    if (!DefaultCat || !PreferencesRecords::CategoryDeleted(*DefaultCat))
        return;
    if (const auto live = PreferencesRecords::LiveCategory(DefaultCat)) {
        DefaultCat = live;
        DefaultCatName = PreferencesRecords::CategoryName(*live);
        return;
    }
    // Deleted with no category to take its sessions: the default is no
    // category now. Its name and UID are dropped with it, or the next lookup
    // by name would make another category of that name (one differing only
    // in letter case, with its own rate) the default.
    DefaultCat.reset();
    DefaultCatName.clear();
    mDefaultCatUID.clear();
}

void Preferences_o::Recalc() {
    try {
        if (!PreferencesRecords::HasCategoryStore())
            throw NilObjectException(QStringLiteral("no category store"));
        followDefaultCat();
        // The default the data file named (by UID) stays while the store holds
        // it under the name kept: the name alone may be another category's too.
        if (DefaultCat && PreferencesRecords::CategoryHeld(*DefaultCat) &&
            !PreferencesRecords::CategoryDeleted(*DefaultCat) &&
            PreferencesRecords::CategoryName(*DefaultCat) == DefaultCatName)
            return;
        // The UID the file kept beside the name picks the very category.
        DefaultCat = PreferencesRecords::FindCategoryByUID(mDefaultCatUID);
        if (!DefaultCat)
            DefaultCat = PreferencesRecords::FindCategory(DefaultCatName);
        if (!DefaultCat)
            DefaultCat = PreferencesRecords::NoCategory();
    } catch (const RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Pref.Recalc"));
    }
}

void Preferences_o::followDefaultProject() {
    if (!DefaultProject || !PreferencesRecords::ProjectDeleted(*DefaultProject))
        return;
    // Merged into another project: the default goes on as that one.
    if (const auto live = PreferencesRecords::LiveProject(DefaultProject)) {
        SetDefaultProject(live);
        return;
    }
    // Deleted outright: its name and UID go with it, or the next start would
    // find another project by that name (one differing only in letter case,
    // another client's) and make it the default.
    DefaultProject.reset();
    DefaultProjectName.clear();
    mDefaultProjectUID.clear();
}

std::shared_ptr<Project> Preferences_o::GetDefaultProject() {
    try {
        followDefaultProject();
        if (DefaultProject)
            return DefaultProject;
        // The UID the file kept beside the name picks the very project.
        if (const auto held = PreferencesRecords::FindProjectByUID(mDefaultProjectUID))
            SetDefaultProject(held);
        else if (!DefaultProjectName.isEmpty())
            SetDefaultProject(PreferencesSupport::FindProject(DefaultProjectName));
        if (!DefaultProject)
            SetDefaultProject(nullptr);
        return DefaultProject;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.GetDefaultProject"), 3, std::current_exception());
        return nullptr;
    }
}

void Preferences_o::SetDefaultProject(const std::shared_ptr<Project>& project) {
    try {
        DefaultProject = project ? project : PreferencesSupport::GetAProject();
        if (DefaultProject) {
            DefaultProjectName = PreferencesRecords::ProjectName(*DefaultProject);
            mDefaultProjectUID = PreferencesRecords::ProjectUID(*DefaultProject);
        } else
            Debug::Warning(QStringLiteral("Preferences_o.SetDefaultProject nil default project"), 5);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.SetDefaultProject"), 3, std::current_exception());
    }
}

FolderItem Preferences_o::GetDefaultSaveFolder() const {
    return Utils::GetApplicationSupportFolder();
}

QString Preferences_o::GetDurationSeparator() const {
    App* app = App::instance();
    const Preferences_o* prefs = (app && app->Prefs) ? app->Prefs.get() : this;
    switch (prefs->ShowDurationAs.load()) {
    case 0:
        return QStringLiteral(":");
    case 1:
        return QStringLiteral(" ");
    case 2:
        return QStringLiteral(".");
    default:
        Debug::Warning(QStringLiteral("Preferences_o.GetDurationSeparator bad ShowDurationAs"), 3);
        return QStringLiteral(" ");
    }
}

QString Preferences_o::GetUserName() {
    if (WinPrefSyncCloud.load()) {
        return PreferencesRecords::CurrentMemberName().value_or(QString());
    }
    if (!UserName.isEmpty())
        return UserName;
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("Anonymous") : login;
}

QString Preferences_o::GetUserInitials() {
    if (WinPrefSyncCloud.load()) {
        try {
            const std::optional<QString> initials = PreferencesRecords::CurrentMemberInitials();
            if (!initials)
                throw NilObjectException(QStringLiteral("no current team member"));
            return *initials;
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("Preferences_o.GetUserInitials"), 5, std::current_exception());
            return {};
        }
    }
    if (!UserInitials.isEmpty())
        return UserInitials;
    return PreferencesRecords::InitialsFor(GetUserName());
}

void Preferences_o::SetUserName(const QString& name, const QString& initials) {
    if (name == UserName && initials == UserInitials)
        return;
    UserName = name;
    UserInitials = initials;
}

QVariant Preferences_o::GetWindowAttribute(int64_t window, const QString& name) const {
    return WindowAttributes.value(QString::number(window) + name);
}

void Preferences_o::SetWindowAttributeSource(WindowAttributeSource source) {
    QMutexLocker lock(&sourceLock());
    windowSource() = std::move(source);
}

void Preferences_o::UpdateWindowAttributes() {
    WindowAttributes.clear();
    try {
        WindowAttributeSource source;
        {
            QMutexLocker lock(&sourceLock());
            source = windowSource();
        }
        if (source)
            source(WindowAttributes);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.UpdateWindowAttributes"), 3, std::current_exception());
    }
}

void Preferences_o::SetListBoxFontSize(double size) {
    if (size == mListBoxFontSize.load())
        return;
    mListBoxFontSize = size;
    try {
        ListBoxFontSize_DoesMoreThanOneRowFit = PreferencesSupport::TwoRowsFit(size);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.ListBoxFontSize.Set"), 3, std::current_exception());
        ListBoxFontSize_DoesMoreThanOneRowFit = false;
    }
}

std::optional<Date> Preferences_o::DateWentIdle() const {
    const int64_t local = DateWentIdleInSecondsSince1904.load();
    if (local == 0)
        return std::nullopt;
    const int64_t gmt = DateWentIdleGMTSecondsSince1904.load();
    const auto clock = Clock::current();
    // No zone is more than a day from GMT: a moment further off belongs to
    // another absence (an older version wrote the wall-clock value since).
    if (gmt != 0 && std::llabs(local - gmt) <= 24 * 3600) {
        const qint64 unix = gmt - Date::kSecondsFrom1904To1970;
        return Date::fromUnixSeconds(double(unix), clock->localOffsetSecondsAt(unix) / 3600.0);
    }
    // Wall-clock seconds alone: the moment whose own offset gives them. In
    // the hour an autumn change repeats, the later of the two moments that
    // has already come is meant (a quit lies in the past); in the hour a
    // spring change skips, the offset before it.
    const qint64 wall = local - Date::kSecondsFrom1904To1970;
    const qint64 earlier = wall - clock->localOffsetSecondsAt(wall - 86400);
    const qint64 later = wall - clock->localOffsetSecondsAt(wall + 86400);
    const auto gives = [&](qint64 unix) { return unix + clock->localOffsetSecondsAt(unix) == wall; };
    const qint64 now = clock->nowMSecsSinceEpoch() / 1000;
    qint64 unix = earlier;
    if (gives(later) && (!gives(earlier) || later <= now))
        unix = later;
    return Date::fromUnixSeconds(double(unix), clock->localOffsetSecondsAt(unix) / 3600.0);
}

void Preferences_o::SetDateWentIdle(const std::optional<Date>& moment) {
    if (!moment) {
        DateWentIdleInSecondsSince1904 = 0;
        DateWentIdleGMTSecondsSince1904 = 0;
        DateWentIdleAnswered.clear();
        return;
    }
    const int64_t gmt = static_cast<int64_t>(std::floor(moment->UnixSeconds())) + Date::kSecondsFrom1904To1970;
    // The answers noted are those of this absence alone.
    if (gmt != DateWentIdleGMTSecondsSince1904.load())
        DateWentIdleAnswered.clear();
    DateWentIdleGMTSecondsSince1904 = gmt;
    DateWentIdleInSecondsSince1904 = static_cast<int64_t>(moment->TotalSeconds());
}
