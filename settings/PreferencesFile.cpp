// The preferences file: its place, the text of the property list and the
// safe write of it.
#include "settings/Preferences_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsSecretStore.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/PreferencesKeys.h"
#include "settings/PreferencesRecords.h"
#include "settings/PreferencesSupport.h"
#include "settings/xml/myXMLDocumentPrefs.h"

#include <cstring>
#include <utility>

using PreferencesKeys::Rule;

// Write and WriteForUser both take the name from here, so the path named in a message to the user
// is the path that was tried.
QString Preferences_o::GetPrefFileName() {
    return QStringLiteral("Bellwick Version 2 Preferences.plist");
}

// The result may be nil, and each caller has to allow for it: Write turns a nil folder into an
// exception that it logs, and WriteForUser falls back on the bare file name.
FolderItem Preferences_o::GetPrefFolder() const {
    return Utils::GetApplicationSupportFolder();
}

// Write does not use this folder; the file it saves goes into GetPrefFolder.
FolderItem Preferences_o::GetSystemPrefFolder() {
    return FolderItem(UserFolders::systemPreferences());
}

namespace {

// The entries of the file, each by its kind, through the property-list
// document.
class PlistOut {
public:
    void AddString(const QString& key, const QString& value) { mDoc.AddValue(key, value); }
    // The cast names the 64-bit type that QVariant has a constructor for. Where int64_t is a long,
    // passing it unconverted would be ambiguous.
    void AddInteger(const QString& key, int64_t value) { mDoc.AddValue(key, QVariant(qlonglong(value))); }
    void AddReal(const QString& key, double value) { mDoc.AddValue(key, value); }
    void AddBool(const QString& key, bool value) { mDoc.AddValue(key, value); }
    QByteArray Finish() const { return mDoc.ToXML(); }

private:
    myXMLDocumentPrefs mDoc;
};

// The stored location as Base64 in lines of 76 characters.
QString base64Lines(const QByteArray& data) {
    // Base64 is plain ASCII, so reading the bytes as Latin-1 loses nothing.
    const QString all = QString::fromLatin1(data.toBase64());
    QStringList lines;
    // The last line takes whatever is left, since mid stops at the end of the text. 200 bytes give
    // 268 characters, so the lines are 76, 76, 76 and 40 long. Empty data gives no lines and so an
    // empty string.
    for (qsizetype i = 0; i < all.size(); i += 76)
        lines.append(all.mid(i, 76));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Builds the whole text in memory by walking WrittenRows and adding entries as each row's rule
// says. An exception is logged and thrown on to Write, which then gives up before it has touched
// the file.
QString Preferences_o::Write_GetXML() {
    try {
        PlistOut plist;
        // Taken once, so that the tests for today and the DateLastOpened entry agree even when
        // midnight passes while the text is being built.
        const Date now = Date::now();

        // A moment is kept as its wall-clock reading; where the reading names
        // two moments (the hour the clocks go back repeats), its GMT seconds
        // follow under the key + "GMT".
        const auto addMoment = [&](const QString& key, const Date& date) {
            // The main entry is written for each moment, the GMT one only when the helper returns
            // a value. FindForReading knows the added keys by their own rows, so a new setting
            // written through here needs such a row too.
            plist.AddReal(key, date.TotalSeconds());
            if (const auto gmt = PreferencesSupport::GMTSecondsBesideWallClock(date))
                plist.AddReal(key + QStringLiteral("GMT"), *gmt);
        };
        // A date setting that is missing is left out; the entries after it are
        // written all the same (reading the file then keeps its default).
        const auto addDate = [&](const char* key, const std::optional<Date>& date) {
            if (date)
                addMoment(QString::fromLatin1(key), *date);
            else
                Debug::Warning(QStringLiteral("Preferences_o.Write_GetXML no date for ") + QLatin1String(key), 2);
        };
        // A bound on today's date is kept as "TODAY", so that a report of
        // today is one of the new day at the next start. A first day of a
        // range that goes on past today keeps its date: following today
        // would drop that day's hours from the report.
        const bool rangeGoesOnPastToday = ReportWinDateEnd && !PreferencesSupport::SameDay(*ReportWinDateEnd, now) &&
                                          now < *ReportWinDateEnd;
        // Say today is 10 March. A range of 1 to 10 March is written as its first date and
        // "TODAY"; 10 to 10 March gives "TODAY" twice; 10 to 12 March keeps both dates, because
        // its end lies past today. A missing date is left out without a warning, unlike in
        // addDate.
        const auto addReportDate = [&](const char* key, const std::optional<Date>& date, bool mayFollowToday) {
            if (!date)
                return;
            if (mayFollowToday && PreferencesSupport::SameDay(*date, now))
                plist.AddString(QString::fromLatin1(key), QStringLiteral("TODAY"));
            else
                addMoment(QString::fromLatin1(key), *date);
        };

        // The rows' order is the order of the entries. Inside the switch, continue means the rule
        // has dealt with its entry completely, while break goes on to the visit below, which
        // writes the row's field as it stands. A new rule that ends in the wrong one of the two
        // would write its entry twice or not at all.
        for (const PreferencesKeys::Row& row : PreferencesKeys::WrittenRows()) {
            const QString key = QString::fromLatin1(row.key);
            switch (row.rule) {
            case Rule::Plain:
            case Rule::LaunchCount:
                break;
            case Rule::Version:
                plist.AddInteger(key, kFormatVersion);
                continue;
            case Rule::DefaultCategory: {
                // A name not resolved yet (the records are read after the
                // preferences) is kept as it was read.
                followDefaultCat();
                // The name comes from the first source that has one: the category itself while it
                // exists, so that a renaming is followed, then the name as read, and GetDefaultCat
                // only when that is empty.
                QString name = DefaultCatName;
                if (DefaultCat && !PreferencesRecords::CategoryDeleted(*DefaultCat))
                    name = PreferencesRecords::CategoryName(*DefaultCat);
                else if (name.isEmpty())
                    if (const auto cat = GetDefaultCat())
                        name = PreferencesRecords::CategoryName(*cat);
                plist.AddString(key, name);
                continue;
            }
            case Rule::DefaultProjectName: {
                // A default merged into another project is written as the
                // project it goes on as; one deleted outright as none.
                followDefaultProject();
                // With a project at hand its present name is written; without one, the name held
                // as text, which may be empty and is then still written.
                plist.AddString(key, DefaultProject ? PreferencesRecords::ProjectName(*DefaultProject)
                                                    : DefaultProjectName);
                continue;
            }
            case Rule::DefaultCategoryUID: {
                // Written after DefaultCategory, which followed a merged default.
                QString uid = mDefaultCatUID;
                // A category that is missing or deleted leaves the UID held as text in place.
                // Unlike the name, an empty UID gives no entry.
                if (DefaultCat && !PreferencesRecords::CategoryDeleted(*DefaultCat))
                    uid = PreferencesRecords::CategoryUID(*DefaultCat);
                if (!uid.isEmpty())
                    plist.AddString(key, uid);
                continue;
            }
            case Rule::DefaultProjectUID: {
                // Called again although DefaultProjectName has already done so, which keeps this
                // row right wherever it stands in the table. DefaultCategoryUID has no such call
                // and must stay after DefaultCategory.
                followDefaultProject();
                const QString uid = DefaultProject ? PreferencesRecords::ProjectUID(*DefaultProject) : mDefaultProjectUID;
                if (!uid.isEmpty())
                    plist.AddString(key, uid);
                continue;
            }
            case Rule::PathToLastDocument:
                plist.AddString(key, Utils::FolderItemWrite(FilePath));
                continue;
            case Rule::PathToInvoiceTemplate:
                plist.AddString(key, Utils::FolderItemWrite(FilePathInvoiceTemplate));
                continue;
            case Rule::PathToLastSavedInvoice:
                plist.AddString(key, Utils::FolderItemWrite(FilePathInvoiceSave));
                continue;
            case Rule::ExportDefaultFolder:
                plist.AddString(key, Utils::FolderItemWrite(ExportDefaultFolder));
                continue;
            case Rule::ReportWinDateStart:
                // Only the start needs the extra condition. An end past today is not the same day
                // as now, so addReportDate writes its date anyway.
                addReportDate(row.key, ReportWinDateStart, !rangeGoesOnPastToday);
                continue;
            case Rule::ReportWinDateEnd:
                addReportDate(row.key, ReportWinDateEnd, true);
                continue;
            // The local name and initials: with cloud sync on GetUserName
            // answers the signed-in member's, which is not the local one.
            case Rule::UserName:
                plist.AddString(key, WinPrefSyncCloud.load() ? UserName : GetUserName());
                continue;
            case Rule::UserInitials:
                plist.AddString(key, WinPrefSyncCloud.load() ? UserInitials : GetUserInitials());
                continue;
            case Rule::PathToBackups:
                // BackupPath holds raw bytes, which a string entry can carry only once they are
                // encoded as text.
                plist.AddString(key, base64Lines(BackupPath));
                continue;
            case Rule::CheckUpdatesLastCheck:
                addDate(row.key, CheckUpdatesLastCheck);
                continue;
            case Rule::BackupLastHourly:
                addDate(row.key, BackupLastHourly);
                continue;
            case Rule::BackupLastDaily:
                addDate(row.key, BackupLastDaily);
                continue;
            case Rule::BackupLastWeekly:
                addDate(row.key, BackupLastWeekly);
                continue;
            case Rule::BackupLastMonthly:
                addDate(row.key, BackupLastMonthly);
                continue;
            case Rule::WinPrefSyncCloud:
                // Only the written value is forced to false; the setting in memory stays as it is
                // for the rest of the run.
                plist.AddBool(key, DontSaveUserLoggedIn.load() ? false : WinPrefSyncCloud.load());
                continue;
            case Rule::WindowAttributes:
                // Has to run before the iterators are taken: what it changes in the map then
                // reaches the file, and no iterator is left pointing into a map that has changed.
                UpdateWindowAttributes();
                for (auto it = WindowAttributes.cbegin(); it != WindowAttributes.cend(); ++it) {
                    // The row's key serves as a prefix: an attribute named Left is written as
                    // WindowAttributeLeft.
                    const QString attributeKey = key + it.key();
                    const QVariant& value = it.value();
                    // The four integer types keep their kind in the file. Everything else goes out
                    // as text, so a bool becomes "true" and a double of 1.5 becomes "1.5".
                    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                        value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong)
                        plist.AddInteger(attributeKey, value.toLongLong());
                    else
                        plist.AddString(attributeKey, value.toString());
                }
                continue;
            case Rule::RecentProject: {
                // One entry is added for each name, all under the same key, in the order of the
                // list. An empty list adds nothing.
                const QStringList names = PreferencesRecords::RecentProjectNames();
                for (const QString& name : names)
                    plist.AddString(key, name);
                continue;
            }
            case Rule::RecentProjectUID: {
                // The UIDs are a row of their own, so they are added as a second run after all the
                // names and not in turn with them.
                const QStringList uids = PreferencesRecords::RecentProjectUIDs();
                for (const QString& uid : uids)
                    plist.AddString(key, uid);
                continue;
            }
            case Rule::DateLastSessionStopped:
                // Two things can be missing here, the pointer and the date it leads to. Either one
                // leaves the entry out.
                if (const std::optional<Date>* stopped = PreferencesRecords::LastSessionStopped(); stopped && *stopped)
                    addMoment(key, **stopped);
                continue;
            case Rule::DateLastSessionStoppedBy:
                if (const QString* by = PreferencesRecords::LastSessionStoppedBy(); by && !by->isEmpty())
                    plist.AddString(key, *by);
                continue;
            case Rule::DateLastSessionStoppedByName:
                if (const QString* by = PreferencesRecords::LastSessionStoppedByName(); by && !by->isEmpty())
                    plist.AddString(key, *by);
                continue;
            case Rule::LastSessionUserCreatedEndDate:
                if (LastSessionUserCreatedEndDate)
                    addMoment(key, *LastSessionUserCreatedEndDate);
                continue;
            case Rule::DateLastOpened:
                // This is the time of the present write, so each save moves it on. It bypasses
                // addMoment and therefore never gets a GMT entry beside it.
                plist.AddReal(key, now.TotalSeconds());
                continue;
            case Rule::ListBoxFontSize:
                plist.AddReal(key, ListBoxFontSize());
                continue;
            case Rule::DeviceSyncDocumentSizeCap:
                // At its default the cap is left out, so the file does not pin down a number that
                // nobody chose.
                if (DeviceSyncDocumentSizeCap.load() == kDeviceSyncDocumentSizeCapDefault)
                    continue;
                break;
            case Rule::WrittenWhenSet:
                // Empty text and a zero IntField leave no entry. Fields of other kinds pass both
                // tests and are written whatever they hold.
                if (const auto* text = std::get_if<PreferencesKeys::TextField>(&row.field);
                    text && (this->*(*text)).isEmpty())
                    continue;
                if (const auto* number = std::get_if<PreferencesKeys::IntField>(&row.field);
                    number && (this->*(*number)).load() == 0)
                    continue;
                break;
            case Rule::LastReadAWSValue:
                // The empty value is only logged; the entry is still written, as an empty string.
                if (LastReadAWSValue.isEmpty())
                    Debug::Msg(QStringLiteral("LastReadAWSValue was nil in prefs"));
                break;
            // No row of WrittenRows carries these rules; they belong to keys that are only looked
            // up for reading. GMT entries are written by addMoment beside their moment, and the
            // password goes to the secret store through storeCloudPassword.
            case Rule::WinPrefiPhoneSyncWhat:
            case Rule::CloudLoginCachedUserPwd:
            case Rule::MomentGMT:
                continue;
            }
            // The variant holds a pointer to a member of this class, and its type picks the kind
            // of entry at compile time. Text is read directly, the other kinds through load(). A
            // kind that matches no branch writes nothing, so a new one needs a branch here.
            std::visit(
                [&](auto field) {
                    using F = decltype(field);
                    if constexpr (std::is_same_v<F, PreferencesKeys::TextField>)
                        plist.AddString(key, this->*field);
                    else if constexpr (std::is_same_v<F, PreferencesKeys::IntField> ||
                                       std::is_same_v<F, PreferencesKeys::Int32Field>)
                        plist.AddInteger(key, (this->*field).load());
                    else if constexpr (std::is_same_v<F, PreferencesKeys::RealField>)
                        plist.AddReal(key, (this->*field).load());
                    else if constexpr (std::is_same_v<F, PreferencesKeys::BoolField>)
                        plist.AddBool(key, (this->*field).load());
                },
                row.field);
        }
        return QString::fromUtf8(plist.Finish());
    } catch (...) {
        // Comes before the logging, so an exception that it passes on is not reported as a failed
        // save.
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("Preferences_o.Write_GetXML exception"), 3);
        throw;
    }
}

// Returns true when the file was written, or when the call came from another thread and was merely
// handed to the main thread. Such a caller never learns how the write ended.
bool Preferences_o::Write() {
    try {
        App* app = App::instance();
        // These two refusals come before any work, so the remembered password is left alone as
        // well. They are not logged.
        if (File::DontSave.load() || (app && app->BuginProgress.load()))
            return false;
        if (!MainThread::isCurrent()) {
            // The lambda captures nothing and looks the application up again, because the
            // preferences this call ran on may be gone by the time the main thread gets to it.
            MainThread::post([] {
                App* current = App::instance();
                if (current && current->Prefs)
                    current->Prefs->Write();
            });
            return true;
        }
        // A failure in the secret store is logged there and does not keep the file from being
        // written.
        storeCloudPassword();
        const FolderItem folder = GetPrefFolder();
        // Thrown rather than returned, so that it is logged by the handler below like any other
        // failure.
        if (folder.isNil())
            throw NilObjectException(QStringLiteral("no folder for the preferences file"));
        const FolderItem file = folder.child(GetPrefFileName());
        if (file.isNil()) {
            Debug::Warning(QStringLiteral("Failed to create pref file."), 4);
            return false;
        }
        // The text is complete before the writer is called, so an error while building it leaves
        // the existing file as it was.
        const QByteArray text = Write_GetXML().toUtf8();
        QString why;
        if (!SafeFileWriter::Write(file.nativePath(), text, &why)) {
            Debug::Warning(QStringLiteral("COULD NOT WRITE PREFERENCES: ") + why, 3);
            return false;
        }
        // Cleared only after a successful write, so that WriteForUser speaks up again at the next
        // failure.
        mToldNotWritten = false;
        // The settings taken over from older files are now in this one.
        for (const QString& older : std::exchange(mTakenOver, {})) {
            // Runs only once the new file holds these settings; removing the older files earlier
            // could lose them when the write fails. The exchange has already emptied the list, so
            // each file is tried once. A failed removal is logged and the write still counts as
            // done.
            if (const int code = FileSystem::removeEntry(older); code != 0)
                Debug::Warning(QStringLiteral("Preferences_o.Write could not remove ") + older + QStringLiteral(": ") +
                                   QString::fromLocal8Bit(std::strerror(code)),
                               3);
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.Write"), 3, std::current_exception());
        return false;
    }
}

const QString Preferences_o::kNotWrittenMessage = QStringLiteral("Your preferences could not be saved.");

// Does the same as Write, but tells the user about a failure, once for each run of failures.
bool Preferences_o::WriteForUser() {
    if (Write())
        return true;
    App* app = App::instance();
    // Write also returns false when saving is switched off or a bug report is in progress. That is
    // no failed save, so no message is shown.
    if (File::DontSave.load() || (app && app->BuginProgress.load()))
        return false;
    // Sets the flag and tests its former value in one step. Fail, fail, succeed, fail shows the
    // dialog at the first and the last failure only.
    if (std::exchange(mToldNotWritten, true))
        return false;
    const FolderItem folder = GetPrefFolder();
    const QString where = folder.isNil() ? GetPrefFileName() : folder.child(GetPrefFileName()).nativePath();
    UserDialogs::MessageDialog told;
    told.icon = UserDialogs::Icon::Caution;
    told.message = kNotWrittenMessage;
    told.explanation = QStringLiteral("The preferences file \"") + where +
                       QStringLiteral("\" could not be written. The settings changed since it was last written, "
                                      "such as where your data file is, are kept only until Bellwick quits.");
    told.cancelShown = false;
    UserDialogs::instance().Dialog(told);
    return false;
}

// Called on each write, but goes to the secret store only when the user name or the wanted
// password differs from what was last stored, or when the last attempt did not succeed.
void Preferences_o::storeCloudPassword() {
    // The password is kept only while the user asks to be remembered; asking
    // no longer takes the kept one away.
    const bool keep = CloudLoginRememberMe.load() && !CloudLoginCachedUserPwd.isEmpty();
    // Empty text stands for nothing kept. It cannot be confused with a password, because keep
    // requires one that is not empty.
    const QString wanted = keep ? CloudLoginCachedUserPwd : QString();
    if (mStoredPwdKnown && mStoredPwdUser == CloudLoginCachedUserName && mStoredPwd == wanted)
        return;
    try {
        const bool done = keep ? Utils::SecretStore::StorePassword(CloudLoginCachedUserName, wanted)
                               : Utils::SecretStore::ForgetPassword(CloudLoginCachedUserName);
        // A refused update leaves this false, so the comparison above fails and the next write
        // tries again.
        mStoredPwdKnown = done;
        mStoredPwdUser = CloudLoginCachedUserName;
        mStoredPwd = wanted;
        if (!done)
            Debug::Warning(QStringLiteral("Preferences_o.Write could not update the remembered cloud password"), 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // After an exception it is unclear what the store holds, so the remembered state is
        // dropped and the next write starts afresh.
        mStoredPwdKnown = false;
        Debug::WarningFor(QStringLiteral("Preferences_o.Write remembered cloud password"), 3,
                          std::current_exception());
    }
}
