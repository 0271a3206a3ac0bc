#pragma once

#include "platform/Date.h"
#include "platform/files/FolderItem.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class Category;
class Project;

// The settings object held in App.Prefs. This holds the settings the shared
// helpers, the change keeper and the records read and set; the preferences
// subsystem adds the rest and the reading and writing of the preferences
// file. Settings are atomics: worker threads read them. Texts, file
// references and the operations are main thread only.
class Preferences_o {
public:
    Preferences_o();
    virtual ~Preferences_o();

    // First day of the week for week bounds and labels, 1 = Sunday .. 7 =
    // Saturday (key "WeekStartDay").
    std::atomic<int> WeekStartDay{1};

    // Day labels say "Today" and "Yesterday" (key "ShowRelativeDates").
    std::atomic<bool> ShowRelativeDates{true};

    // Not stored. True from the start of the bulk announcement after a cloud
    // sign-in until it has announced everything; meanwhile the preferences
    // file records cloud sync as off.
    std::atomic<bool> DontSaveUserLoggedIn{false};

    // The text beside the status-bar icon (Utils::GetMenuIconTitle): show the
    // name, cut it to MenuLetNameMaxLength characters, show the elapsed time.
    std::atomic<bool> MenuLetShowName{true};
    std::atomic<bool> MenuLetNameMaxLengthEnabled{true};
    std::atomic<int> MenuLetNameMaxLength{17};
    std::atomic<bool> MenuLetShowTime{true};

    // The invoice template in use, or a folder of templates. Main thread only.
    FolderItem FilePathInvoiceTemplate;
    // True once the invoice templates were put into the application-support
    // folder (Utils::MoveInvoiceTemplates); start-up runs the move while false.
    std::atomic<bool> InvoiceTemplatesHaveBeenMoved2{false};

    // What starting or resuming a timer does to the current member's other
    // timers: 0 leaves them, 1 pauses them, 2 stops them.
    std::atomic<int64_t> StopOthers{2};
    // Rounding mode "none", "up", "down" or "nearest" (letter case ignored);
    // increment and minimum rounded duration in minutes; RoundWhenUnder "up"
    // raises durations under one increment to the increment (FixBounds keeps
    // RoundIncrMinimum in step with it).
    QString Rounding = QStringLiteral("down");
    std::atomic<int64_t> RoundIncr{1};
    std::atomic<int64_t> RoundIncrMinimum{0};
    QString RoundWhenUnder = QStringLiteral("down");
    // Timer sounds off.
    std::atomic<bool> Mute{false};
    // Cloud sync switched on.
    std::atomic<bool> WinPrefSyncCloud{false};
    // UID of the default category of new projects; empty for "No Category".
    QString DefaultCategoryUID;
    // The text form (Colors::ColorText) of the project colour given out last;
    // empty before the first (key "LastProjectColorUsed"). Main thread only.
    QString LastProjectColorUsed;
    // Font size in points of the session lists (key "ListBoxFontSize").
    std::atomic<double> ListBoxFontSize{12.0};
    // Buttons show their mouse-over picture at rest and a fourth picture after
    // the pointer rests on them (key "BetaAltToolTipHover").
    std::atomic<bool> BetaAltToolTipHover{false};
    // The user's name and initials as set; see GetUserName.
    QString UserName;
    QString UserInitials;

    // Puts settings that older files stored in other forms into range:
    // "dont" becomes "none", and the minimum rounded duration follows the
    // rounding-under choice.
    void FixBounds();

    // The default category chosen by the user, else the category store's
    // "No Category". nullptr only when there is no category store.
    std::shared_ptr<Category> GetDefaultCat();
    void SetDefaultCat(const std::shared_ptr<Category>& cat);

    // The user's name (the name of the local team member who uses this copy);
    // when none is set, the login name. Initials made from it when unset.
    QString GetUserName() const;
    QString GetUserInitials() const;
    // Sets both when either differs (letter case ignored). Writes no file.
    void SetUserName(const QString& name, const QString& initials);

    // ---- settings the open data file carries (its current-file block) ----
    // The data file in use (key "PathToLastDocument"); nil for none.
    FolderItem FilePath;
    // Moments of the last hourly, daily, weekly and monthly backups. Main
    // thread only.
    Date BackupLastHourly = Date::now();
    Date BackupLastDaily = Date::now();
    Date BackupLastWeekly = Date::now();
    Date BackupLastMonthly = Date::now();
    // The invoice number the invoice windows read and advance.
    QString InvoiceNumber;
    // The project new sessions go to: the one chosen unless it was deleted,
    // else the project of the saved name, else some project of the store;
    // nullptr only for an empty store.
    std::shared_ptr<Project> GetDefaultProject();
    // Keeps the project (nullptr: some project of the store) and its name.
    void SetDefaultProject(const std::shared_ptr<Project>& project);
    QString DefaultProjectName;

    // Writes the preferences file. The file writer comes with the preferences
    // subsystem; until then nothing is written.
    virtual void Write();

private:
    std::weak_ptr<Project> mDefaultProject;
};
