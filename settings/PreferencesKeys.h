#pragma once

#include "core/utils/UtilsNumbers.h"
#include "settings/Preferences_o.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

// The keys of the preferences file: one row per entry in the order the file
// is written, each naming the setting it carries or a rule of its own.
namespace PreferencesKeys {

using TextField = QString Preferences_o::*;
using IntField = std::atomic<int64_t> Preferences_o::*;
using Int32Field = std::atomic<int> Preferences_o::*;
using RealField = std::atomic<double> Preferences_o::*;
using BoolField = std::atomic<bool> Preferences_o::*;
using Field = std::variant<std::monostate, TextField, IntField, Int32Field, RealField, BoolField>;

// Entries whose value is not simply one setting of one kind.
enum class Rule {
    Plain,
    Version,
    DefaultCategory,
    DefaultProjectName,
    // The UIDs beside the default category's and project's names (files
    // before them hold the names only).
    DefaultCategoryUID,
    DefaultProjectUID,
    PathToLastDocument,
    PathToInvoiceTemplate,
    PathToLastSavedInvoice,
    ExportDefaultFolder,
    ReportWinDateStart,
    ReportWinDateEnd,
    UserName,
    UserInitials,
    PathToBackups,
    CheckUpdatesLastCheck,
    BackupLastHourly,
    BackupLastDaily,
    BackupLastWeekly,
    BackupLastMonthly,
    WinPrefSyncCloud,
    WindowAttributes,
    RecentProject,
    RecentProjectUID,
    DateLastSessionStopped,
    DateLastSessionStoppedBy,
    DateLastSessionStoppedByName,
    LastSessionUserCreatedEndDate,
    DateLastOpened,
    ListBoxFontSize,
    LastReadAWSValue,
    LaunchCount,
    DeviceSyncDocumentSizeCap,
    // Written only when set: a text not empty (the cloud addresses: "" is the
    // built-in value), a number not 0.
    WrittenWhenSet,
    // Read only: older keys and a value that must never be taken from the file.
    WinPrefiPhoneSyncWhat,
    CloudLoginCachedUserPwd,
    // The GMT seconds written after a moment whose wall-clock reading names
    // two moments (the hour the clocks go back repeats): the key of the
    // moment followed by "GMT".
    MomentGMT,
};

// The span of a number setting: a value read from the file outside it is
// not taken (the setting keeps what it had), whatever the field could hold.
inline constexpr Utils::NumberRange kAnyNumber{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};

struct Row {
    const char* key;
    Field field;
    Rule rule = Rule::Plain;
    Utils::NumberRange range = kAnyNumber;
    // A whole number past the span's top reads as the top instead of being
    // refused: the count of backups to keep, which the preferences window
    // cuts to its largest the same way (the default would have the next
    // backup run delete the copies past it).
    bool pastTopIsTop = false;
};

// The rows in the order the writer writes them.
const std::vector<Row>& WrittenRows();

// The row of a key the reader knows (letter case ignored; the rows written
// and a few older ones), or nullptr.
const Row* FindForReading(const QString& key);

}  // namespace PreferencesKeys
