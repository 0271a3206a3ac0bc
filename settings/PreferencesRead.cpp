// Loading the preferences: the search over the preferences files, the walk
// of a property list and the meaning of each key.
#include "settings/Preferences_o.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsSecretStore.h"
#include "platform/RuntimeException.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/PreferencesKeys.h"
#include "settings/PreferencesRecords.h"
#include "settings/PreferencesSupport.h"
#include "settings/PrefsTextLines.h"
#include "settings/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <limits>


using PreferencesKeys::Rule;

namespace {

// The whole file as bytes, or none when it is missing or can't be read.
std::optional<QByteArray> readWhole(const FolderItem& file) {
    if (file.isNil() || !QFileInfo(file.nativePath()).isFile())
        return std::nullopt;
    QFile f(file.nativePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Removes a preferences file that has been taken over. A file that stays is
// reported; the settings already read from it stand (the next start reads it
// again, which gives the same settings).
// Moves a file whose read found it damaged aside, under its name with
// " (why)" (and a number when that is taken), so that nothing of it is lost
// and no later start takes it over again.
void setAside(const FolderItem& file, const QString& why) {
    const QString base = file.nativePath() + QStringLiteral(" (") + why + QLatin1Char(')');
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char(' ') + QString::number(n);
    if (!QFile::rename(file.nativePath(), target))
        Debug::Warning(QStringLiteral("Preferences_o.Read could not set aside ") + file.nativePath(), 3);
}

// The text of a property list. A byte order mark, or the zero bytes of
// UTF-16 or UTF-32, tell its encoding; otherwise its XML declaration names
// it, as XML has it (a file another program wrote in ISO-8859-1 keeps its
// "£"), and a file that names none, or one this program can't decode, is
// UTF-8.
QString propertyListText(const QByteArray& bytes) {
    if (QStringConverter::encodingForData(bytes, u'<'))
        return PreferencesSupport::DecodeFileText(bytes, u'<');
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._-]*)[\"']"));
    const QRegularExpressionMatch named = declaration.match(QString::fromLatin1(bytes.left(256)));
    if (named.hasMatch()) {
        const QByteArray name = named.captured(1).toLatin1();
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
        Debug::Warning(QStringLiteral("Preferences: the file names an encoding that can't be read, read as UTF-8: ") +
                           named.captured(1),
                       2);
    }
    return PreferencesSupport::DecodeFileText(bytes, u'<');
}

}  // namespace

bool Preferences_o::tryPropertyList(const FolderItem& file) {
    const std::optional<QByteArray> bytes = readWhole(file);
    if (!bytes)
        return false;
    mSetAsideAs.clear();
    Read_XML(propertyListText(*bytes));
    if (!mSetAsideAs.isEmpty()) {
        // The next write replaces the file with the settings in memory (the
        // defaults); a copy keeps what was there for the user or the newer
        // version to recover.
        QString name = file.name();
        if (name.endsWith(QLatin1String(".plist")))
            name.chop(6);
        // A copy from an earlier start stays: a second damaged or newer file
        // goes under the next free number. The same file met again (a start
        // that quit before writing) is kept once.
        for (int n = 1;; ++n) {
            const QString suffix = n == 1 ? QString() : QLatin1Char(' ') + QString::number(n);
            const FolderItem copy =
                file.parent().child(name + QStringLiteral(" (") + mSetAsideAs + suffix + QStringLiteral(").plist"));
            if (const std::optional<QByteArray> kept = readWhole(copy)) {
                if (*kept == *bytes)
                    break;
                continue;
            }
            if (QFileInfo::exists(copy.nativePath()))
                continue;
            QString why;
            if (!SafeFileWriter::Write(copy.nativePath(), *bytes, &why))
                Debug::Warning(QStringLiteral("Preferences_o.Read could not keep a copy: ") + why, 3);
            break;
        }
        mSetAsideAs.clear();
    }
    return true;
}

void Preferences_o::Read() {
    try {
        const QString name = GetPrefFileName();
        mTakenOver.clear();
        SetDefaultPrefs();
        const FolderItem folder = GetPrefFolder();
        if (folder.isNil())
            throw NilObjectException(QStringLiteral("no folder for the preferences file"));
        const FolderItem systemFolder = GetSystemPrefFolder();

        if (tryPropertyList(folder.child(name))) {
        } else {
            // The search's progress notes are no trouble: they stay out of the
            // crash report and the sync log (every first start would write them).
            Debug::Warning(QStringLiteral("***** Version 2 prefs not found. Loading for beta prefs..."), 2,
                           nullptr, true);
            const FolderItem beta = folder.child(QStringLiteral("Bellwick Preferences Beta.plist"));
            if (tryPropertyList(beta)) {
                mTakenOver << beta.nativePath();
                ConvertedFromBetaPrefsThisRun = true;
            } else {
                Debug::Warning(
                    QStringLiteral("***** Version 2 prefs/beta prefs not found. Loading version 1 prefs..."), 2,
                    nullptr, true);
                if (tryPropertyList(folder.child(QStringLiteral("Bellwick Preferences.plist")))) {
                    ShowAllEmployeesInProjectWindow = true;
                } else {
                    Debug::Msg(QStringLiteral(
                        "***** App supports Preference file not found. Looking for plist in preferences folder..."));
                    const FolderItem misplaced = systemFolder.child(name);
                    if (tryPropertyList(misplaced)) {
                        mTakenOver << misplaced.nativePath();
                    } else {
                        Debug::Msg(QStringLiteral(
                            "**** Still couldn't find preferences. Trying old style in preferences folder"));
                        const FolderItem old = systemFolder.child(QStringLiteral("Bellwick Preferences"));
                        PrefsTextLines lines;
                        if (lines.ReadAll(old.nativePath())) {
                            mSetAsideAs.clear();
                            Read_Text(lines);
                            if (mSetAsideAs.isEmpty())
                                mTakenOver << old.nativePath();
                            else
                                setAside(old, mSetAsideAs);
                            mSetAsideAs.clear();
                            ShowAllEmployeesInProjectWindow = true;
                        } else {
                            Debug::Msg(QStringLiteral("***** Old prefs not found. Using default prefs *****"));
                        }
                    }
                }
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Prefs read had an exception error"), 3, std::current_exception());
        DamagedPrefs();
    }
    // A file may hold an empty name or initials (a hand edit, another
    // version): the sessions and the team member of this computer's user
    // are found by them, so they get what a first start gives, as the
    // General page does when it opens.
    FixUserNameandInitials();
    // The account's rounding arrives as rows of the sync controller's bus.
    // Whatever the start found to read (no file on a new computer, the old
    // text file, a damaged or newer file), a first download must reach the
    // settings, or this computer bills with its defaults while the others
    // round as the account says. Register adds a listener once.
    if (const auto bus = PreferencesRecords::CloudRowsBus()) {
        if (auto self = weak_from_this().lock())
            bus->Register(self);
    }
    // What was read is what the database was last given or gave, as far as
    // this copy knows before its first sync.
    noteRoundingExchanged();
    // The remembered password comes from the credential store, never from a
    // file, and only while the user asks to be remembered.
    CloudLoginCachedUserPwd.clear();
    if (!CloudLoginCachedUserName.isEmpty() && CloudLoginRememberMe.load()) {
        try {
            CloudLoginCachedUserPwd = Utils::SecretStore::ReadPassword(CloudLoginCachedUserName).value_or(QString());
            mStoredPwdKnown = true;
            mStoredPwdUser = CloudLoginCachedUserName;
            mStoredPwd = CloudLoginCachedUserPwd;
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("Preferences_o.Read remembered cloud password"), 3,
                              std::current_exception());
        }
    }
}

void Preferences_o::Read_XML(const QString& text) {
    try {
        PropertyList::Document doc = PropertyList::ReadText(text);
        if (doc.errorCode != 0) {
            // Another writer (an older version, another platform's property
            // list writer, a hand edit) may have left a character XML can't
            // hold, or a bare ampersand, in one text: that text loses the
            // character, and the rest of the file is read.
            PropertyList::Document repaired = PropertyList::ReadText(PropertyList::Repaired(text));
            if (repaired.errorCode == 0) {
                Debug::Warning(QStringLiteral("Preferences: read without what XML can't hold: ") +
                                   doc.errorText,
                               2);
                doc = std::move(repaired);
            }
        }
        if (doc.errorCode != 0) {
            // A file that is not XML (or is empty) can't be read at all: the
            // user is told, as for any other damaged file.
            Debug::Warning(QStringLiteral("Preferences had an XML error: ") + QString::number(doc.errorCode), 3);
            mSetAsideAs = QStringLiteral("damaged");
            DamagedPrefs();
            return;
        }
        if (!doc.hasDict) {
            Debug::Warning(QStringLiteral("Preferences_o.Read_XML no dict"), 3);
            return;
        }
        if (doc.dictChildren.isEmpty()) {
            Debug::Warning(QStringLiteral("Preferences_o.Read_XML no dict 2"), 3);
            return;
        }
        const QList<PropertyList::Node>& children = doc.dictChildren;
        qsizetype i = 0;
        while (i <= children.size() - 1) {
            QString name;
            if (children.at(i).hasFirstChild) {
                name = children.at(i).firstChildText;
            } else {
                Debug::Warning(QStringLiteral("Bad element in Pref XML Name. Ignored. ") + QString::number(i), 3);
            }
            ++i;
            if (i >= children.size()) {
                Debug::Warning(QStringLiteral("Bad element in Pref XML Value. Ignored. ") + QString::number(i), 3);
                ++i;
                continue;
            }
            const PropertyList::Node& valueNode = children.at(i);
            QString value;
            if (valueNode.hasFirstChild)
                value = valueNode.firstChildText;
            else if (valueNode.elementName.compare(QLatin1String("string"), Qt::CaseInsensitive) != 0)
                value = valueNode.elementName;
            ++i;
            if (!Read_XML_ParseItem(name, value)) {
                Debug::Warning(QStringLiteral("Error reading prefs or pref is new version we can't parse"), 3);
                return;
            }
        }

        FixBounds(kPropertyListVersion);
        NewUser = false;
        if (App* app = App::instance()) {
            if (app->StageCode() == 2)
                CheckUpdatesMode = 1;
        }
        Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.Read_XML"), 4, std::current_exception());
        DamagedPrefs();
    }
}

std::optional<Date>* Preferences_o::momentSetting(const QString& key) {
    if (key.compare(QLatin1String("DateLastSessionStopped"), Qt::CaseInsensitive) == 0)
        return PreferencesRecords::LastSessionStopped();
    static const std::pair<const char*, std::optional<Date> Preferences_o::*> kMoments[] = {
        {"CheckUpdatesLastCheck", &Preferences_o::CheckUpdatesLastCheck},
        {"ReportWinDateStart", &Preferences_o::ReportWinDateStart},
        {"ReportWinDateEnd", &Preferences_o::ReportWinDateEnd},
        {"BackupLastHourly", &Preferences_o::BackupLastHourly},
        {"BackupLastDaily", &Preferences_o::BackupLastDaily},
        {"BackupLastWeekly", &Preferences_o::BackupLastWeekly},
        {"BackupLastMonthly", &Preferences_o::BackupLastMonthly},
        {"LastSessionUserCreatedEndDate", &Preferences_o::LastSessionUserCreatedEndDate},
    };
    for (const auto& [name, moment] : kMoments)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &(this->*moment);
    return nullptr;
}

void Preferences_o::applyDate(std::optional<Date>& target, const QString& value) {
    if (const auto date = PreferencesSupport::DateFromSeconds(PreferencesSupport::ToDouble(value)))
        target = date;
    else
        Debug::Warning(QStringLiteral("Preferences_o.Read_XML_ParseItem date out of range: ") + value, 3);
}

bool Preferences_o::Read_XML_ParseItem(const QString& name, const QString& value) {
    using namespace PreferencesSupport;
    try {
        static const QString kWindowAttribute = QStringLiteral("WindowAttribute");
        if (name.left(kWindowAttribute.size()).compare(kWindowAttribute, Qt::CaseInsensitive) == 0) {
            WindowAttributes.insert(name.mid(kWindowAttribute.size()), value);
            return true;
        }
        const PreferencesKeys::Row* row = PreferencesKeys::FindForReading(name);
        if (!row) {
            Debug::Msg(QStringLiteral("Read unknown pref: ") + name + QStringLiteral(" = ") + value);
            return true;
        }
        switch (row->rule) {
        case Rule::Plain:
        case Rule::UserName:
        case Rule::UserInitials:
        case Rule::WinPrefSyncCloud:
        case Rule::LastReadAWSValue:
        case Rule::WrittenWhenSet:
            break;
        case Rule::Version:
            if (ToDouble(value) > kFormatVersion) {
                Debug::Warning(QStringLiteral("Newer prefs found. Unable to read."), 3);
                mSetAsideAs = QStringLiteral("newer version");
                return false;
            }
            return true;
        case Rule::LaunchCount:
        {
            // A count at the end of the range stays there instead of wrapping.
            const int64_t read = ToInt64(value);
            LaunchCount = read < std::numeric_limits<int64_t>::max() ? read + 1 : read;
        }
            return true;
        case Rule::DeviceSyncDocumentSizeCap: {
            // No cap at all is not a choice: a value that is no size keeps the default.
            const int64_t cap = ToInt64(value);
            DeviceSyncDocumentSizeCap = cap > 0 ? cap : kDeviceSyncDocumentSizeCapDefault;
            return true;
        }
        case Rule::ListBoxFontSize: {
            // A size that draws no text (none, below zero, not a number) or
            // one no row can hold keeps the size the lists have.
            const double size = ToDouble(value);
            if (FieldRanges::kListTextPoints.contains(size))
                SetListBoxFontSize(size);
            else
                Debug::Warning(QStringLiteral("Preferences: ") + name + QStringLiteral(" is out of range: ") + value, 3);
            return true;
        }
        case Rule::DefaultCategory:
            DefaultCatName = value;
            mDefaultCatUID.clear();
            DefaultCat = PreferencesRecords::FindCategory(value);
            return true;
        case Rule::DefaultProjectName:
            DefaultProjectName = value;
            mDefaultProjectUID.clear();
            DefaultProject = FindProject(value);
            return true;
        case Rule::DefaultCategoryUID:
            // The UID names the one record the name may share with others.
            mDefaultCatUID = value;
            if (const auto held = PreferencesRecords::FindCategoryByUID(value))
                DefaultCat = held;
            return true;
        case Rule::DefaultProjectUID:
            mDefaultProjectUID = value;
            if (const auto held = PreferencesRecords::FindProjectByUID(value))
                DefaultProject = held;
            return true;
        case Rule::PathToLastDocument:
            FilePath = Utils::FolderItemRead(value);
            return true;
        case Rule::PathToInvoiceTemplate:
            FilePathInvoiceTemplate = Utils::FolderItemRead(value);
            return true;
        case Rule::PathToLastSavedInvoice:
            FilePathInvoiceSave = Utils::FolderItemRead(value);
            return true;
        case Rule::ExportDefaultFolder:
            ExportDefaultFolder = Utils::FolderItemRead(value);
            return true;
        case Rule::PathToBackups: {
            // Base64 broken into lines; the bytes are the folder's stored
            // location. Anything that is no absolute path gives the default.
            const QString path = QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
            SetBackupPath(path.startsWith(QLatin1Char('/')) ? FolderItem(path) : FolderItem());
            return true;
        }
        case Rule::CheckUpdatesLastCheck:
            applyDate(CheckUpdatesLastCheck, value);
            return true;
        case Rule::BackupLastHourly:
            applyDate(BackupLastHourly, value);
            return true;
        case Rule::BackupLastDaily:
            applyDate(BackupLastDaily, value);
            return true;
        case Rule::BackupLastWeekly:
            applyDate(BackupLastWeekly, value);
            return true;
        case Rule::BackupLastMonthly:
            applyDate(BackupLastMonthly, value);
            return true;
        case Rule::LastSessionUserCreatedEndDate:
            if (!value.isEmpty())
                applyDate(LastSessionUserCreatedEndDate, value);
            return true;
        case Rule::ReportWinDateStart:
            if (value.compare(QLatin1String("TODAY"), Qt::CaseInsensitive) == 0)
                ReportWinDateStart = Utils::GetDayStart(Date::now());
            else
                applyDate(ReportWinDateStart, value);
            return true;
        case Rule::ReportWinDateEnd:
            if (value.compare(QLatin1String("TODAY"), Qt::CaseInsensitive) == 0)
                ReportWinDateEnd = Utils::GetDayEnd(Date::now());
            else
                applyDate(ReportWinDateEnd, value);
            return true;
        case Rule::DateLastSessionStopped:
            if (std::optional<Date>* stopped = PreferencesRecords::LastSessionStopped())
                applyDate(*stopped, value);
            return true;
        case Rule::DateLastOpened: {
            if (value.isEmpty())
                return true;
            const auto opened = DateFromSeconds(ToDouble(value));
            // The last start was on an earlier calendar day (a whole-date
            // comparison: the same day of another year is another day).
            if (opened && Utils::GetDayStart(*opened) < Utils::GetDayStart(Date::now()) &&
                QCoreApplication::instance())
                // The day's bookkeeping of the new-day roll-over: the last
                // roll-over is now, and the end of the last session entered
                // is no longer offered.
                QTimer::singleShot(1000, QCoreApplication::instance(), [] {
                    if (App* current = App::instance()) {
                        current->NewDay_LastDayBroadcast = Date::now();
                        if (current->Prefs)
                            current->Prefs->LastSessionUserCreatedEndDate.reset();
                    }
                });
            return true;
        }
        case Rule::DateLastSessionStoppedBy:
            if (QString* by = PreferencesRecords::LastSessionStoppedBy())
                *by = value;
            return true;
        case Rule::DateLastSessionStoppedByName:
            if (QString* by = PreferencesRecords::LastSessionStoppedByName())
                *by = value;
            return true;
        case Rule::RecentProject:
            PreferencesRecords::AddRecentProjectName(value);
            return true;
        case Rule::RecentProjectUID:
            PreferencesRecords::AddRecentProjectUID(value);
            return true;
        case Rule::WinPrefiPhoneSyncWhat:
            WinPrefiPhoneSyncQuickStartProjectsOnly = ToInt64(value) == 2;
            return true;
        case Rule::CloudLoginCachedUserPwd:
            // Never taken from a file; the credential store holds it.
            return true;
        case Rule::MomentGMT: {
            // Follows its moment: names which pass of a repeated hour the
            // wall-clock reading just read meant. A file written since
            // without it keeps the reading alone.
            std::optional<Date>* moment = momentSetting(name.left(name.size() - 3));
            if (!moment || !*moment)
                return true;
            if (const auto at = MomentFromGMTSeconds(ToDouble(value), (*moment)->TotalSeconds()))
                *moment = at;
            return true;
        }
        case Rule::WindowAttributes:
            return true;
        }
        // A number outside its setting's span is not taken: the setting
        // keeps what it had.
        const auto inRange = [&](double number) {
            if (row->range.contains(number))
                return true;
            Debug::Warning(QStringLiteral("Preferences: ") + name + QStringLiteral(" is out of range: ") + value, 3);
            return false;
        };
        // A text with no number in it is no choice of a number: read as 0
        // it would be one the user never made (StopOthers 0 leaves every
        // other timer running). The setting keeps what it had.
        const auto holdsNumber = [&] {
            if (HoldsNumber(value))
                return true;
            Debug::Warning(QStringLiteral("Preferences: ") + name + QStringLiteral(" holds no number: ") + value, 3);
            return false;
        };
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, PreferencesKeys::TextField>) {
                    if (field == &Preferences_o::Rounding && !IsRoundingMode(value))
                        Debug::Warning(QStringLiteral("Preferences: Rounding is no rounding mode: ") + value, 3);
                    else
                        this->*field = value;
                } else if constexpr (std::is_same_v<F, PreferencesKeys::IntField>) {
                    if (const int64_t n = ToInt64(value); holdsNumber()) {
                        if (row->pastTopIsTop && double(n) > row->range.highest) {
                            Debug::Warning(QStringLiteral("Preferences: ") + name +
                                               QStringLiteral(" is past the largest kept: ") + value,
                                           3);
                            (this->*field) = int64_t(row->range.highest);
                        } else if (inRange(double(n))) {
                            (this->*field) = n;
                        }
                    }
                } else if constexpr (std::is_same_v<F, PreferencesKeys::Int32Field>) {
                    if (const int64_t n = ToInt64(value); holdsNumber() && inRange(double(n)))
                        (this->*field) = ToInt32(value);
                } else if constexpr (std::is_same_v<F, PreferencesKeys::RealField>) {
                    if (const double n = ToDouble(value); inRange(n))
                        (this->*field) = n;
                } else if constexpr (std::is_same_v<F, PreferencesKeys::BoolField>) {
                    // A value that is neither on nor off keeps the setting:
                    // a spoilt value must not switch the backups off.
                    if (const std::optional<bool> on = ToBool(value))
                        (this->*field) = *on;
                    else
                        Debug::Warning(QStringLiteral("Preferences: ") + name +
                                           QStringLiteral(" is neither on nor off: ") + value,
                                       3);
                }
            },
            row->field);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.Read_XML_ParseItem"), 3, std::current_exception());
        return false;
    }
}
