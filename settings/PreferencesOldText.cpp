// The old line-per-value preferences file (format versions 1 to 16), read
// once when no property list is found.
#include "settings/Preferences_o.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesKeys.h"
#include "settings/PreferencesRecords.h"
#include "settings/PreferencesSupport.h"
#include "settings/PrefsTextLines.h"

#include <cmath>
#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using namespace PreferencesSupport;

// A stored location of the old file: Base64 with its line breaks written as
// "^LINEFEED". Only an absolute path of this system resolves; anything else
// (location data of another system) is none.
FolderItem savedReference(QString text) {
    // Base64 decoding skips characters outside its alphabet, so a real line break does no harm.
    // The eight letters of "LINEFEED" are valid Base64 and would be decoded as data, so the marker
    // has to go first.
    text.replace(QLatin1String("^LINEFEED"), QLatin1String("\n"));
    const QString path = QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
    // For example, "L3RtcA==" decodes to "/tmp" and is taken, while an empty line decodes to an
    // empty path and gives an empty FolderItem.
    return path.startsWith(QLatin1Char('/')) ? FolderItem(path) : FolderItem();
}

// Some lines of the version 16 layout may hold this word in place of a value. Letter case is
// ignored.
bool isReserved(const QString& text) {
    return text.compare(QLatin1String("Reserved"), Qt::CaseInsensitive) == 0;
}

// Thrown to end the read at once after the file was found damaged.
struct StopReading {};

}  // namespace

// Takes the version from the first line, then walks the layout table, handing one line to each row
// that version has. Lines carry no keys, so a value is known by its position alone. Settings are
// stored as the walk goes, not gathered first, so the rows before a stop have already been
// applied.
void Preferences_o::Read_Text(PrefsTextLines& lines) {
    try {
        Debug::Msg(QStringLiteral("Reading old version preferences"));
        const double version = ToDouble(lines.Get());
        // Ends before FixBounds and the NewUser change below, so the settings stay as the caller
        // prepared them.
        if (version == 0)
            return;
        // The clamp comes before the cast because converting a double that does not fit an int is
        // undefined. A version of 1e12 becomes 1000000000 and is then refused as unknown.
        const int whole = int(std::trunc(qBound(-1e9, version, 1e9)));
        // Only whole versions have a layout: 8.5 truncates to 8, differs from it and counts as
        // unknown.
        const bool known = version == whole && whole >= 1 && whole <= kFormatVersion;
        if (!known) {
            Debug::Warning(QStringLiteral("Wrong preferences version detected."), 3);
        } else {
            const int v = whole;
            // One row per line of the layout, in file order: the versions that
            // hold it and what its value does.
            struct Line {
                // Both ends are inclusive. A row that starts at 9 is read for version 9 but not
                // for version 8.
                int from;
                int to;
                // Gets the line as text; converting and checking it is up to the row.
                std::function<void(const QString&)> take;
            };
            // These helpers build the setters for the table. The returned lambda holds its own
            // copy of the member pointer, since the helper's parameter is gone by the time the row
            // runs.
            const auto text = [this](QString Preferences_o::*field) {
                return [this, field](const QString& value) { this->*field = value; };
            };
            // A number outside the span its setting has in the property list
            // falls back alone, as it does there: the setting keeps its value.
            const auto takes = [](const auto field, double number) {
                // Finds the property list row that carries the same member, so both formats share
                // one span per setting. Pointers to members of different types can't be compared,
                // hence get_if picks the rows of the right type first.
                for (const auto& row : PreferencesKeys::WrittenRows())
                    if (const auto* f = std::get_if<std::decay_t<decltype(field)>>(&row.field); f && *f == field)
                        return FieldRanges::Takes(row.range, number, row.key);
                // Reached when no written row carries the member itself, so there is no narrower
                // span to apply.
                return FieldRanges::Takes(PreferencesKeys::kAnyNumber, number, "old preferences number");
            };
            const auto integer = [this, takes](std::atomic<int64_t> Preferences_o::*field) {
                return [this, field, takes](const QString& value) {
                    if (const int64_t n = ToInt64(value); takes(field, double(n)))
                        (this->*field) = n;
                };
            };
            // The span is tested on the 64-bit reading, before the value is narrowed. A plain cut
            // to 32 bits would turn 4294967297 into 1, which could pass as a valid choice.
            const auto integer32 = [this, takes](std::atomic<int> Preferences_o::*field) {
                return [this, field, takes](const QString& value) {
                    if (takes(field, double(ToInt64(value))))
                        (this->*field) = ToInt32(value);
                };
            };
            const auto real = [this, takes](std::atomic<double> Preferences_o::*field) {
                return [this, field, takes](const QString& value) {
                    if (const double n = ToDouble(value); takes(field, n))
                        (this->*field) = n;
                };
            };
            // Text that is neither on nor off leaves the setting as it was, rather than counting
            // as off.
            const auto flag = [this](std::atomic<bool> Preferences_o::*field) {
                return [this, field](const QString& value) {
                    if (const std::optional<bool> on = ToBool(value))
                        (this->*field) = *on;
                    else
                        Debug::Warning(QStringLiteral("Preferences: an old preferences line is neither on nor off: ") +
                                           value,
                                       3);
                };
            };
            // Wraps another setter and skips it for a placeholder line. The walk has already
            // consumed the line, so the rows after it still meet their own values.
            const auto reserved = [](std::function<void(const QString&)> take) {
                return [take](const QString& value) {
                    if (!isReserved(value))
                        take(value);
                };
            };
            // Stands for a line that is present but carries nothing to store. Its rows must stay
            // in the table, or the end marker would be compared with the wrong line.
            const auto ignored = [](const QString&) {};
            using P = Preferences_o;
            // The order is the file format: moving, adding or dropping a row shifts every later
            // value for the versions concerned. New lines were not always appended, so a version
            // 14 row stands before version 7 ones. A version 1 file has eleven values after its
            // version line; version 2 puts the project name after the fifth and a path at the end.
            const std::vector<Line> layout = {
                {1, 16, [&](const QString& value) {
                     DefaultCatName = value;
                     DefaultCat = PreferencesRecords::FindCategory(value);
                 }},
                {1, 16, text(&P::RoundWhenUnder)},
                {1, 16, integer(&P::RoundIncr)},
                {1, 16, [&](const QString& value) {
                     // An unknown mode is reported and the former one kept, as in the property
                     // list.
                     if (IsRoundingMode(value))
                         Rounding = value;
                     else
                         Debug::Warning(QStringLiteral("Preferences: Rounding is no rounding mode: ") + value, 3);
                 }},
                {1, 16, text(&P::SessionNotesText)},
                {2, 16, [&](const QString& value) {
                     // The name is kept for every version that has the line, but the record is
                     // looked up only up to version 13. From 14 on DefaultProject is left
                     // untouched here.
                     DefaultProjectName = value;
                     if (v <= 8)
                         DefaultProject = FindProject(value);
                     else if (v <= 13)
                         SetDefaultProject(FindProject(value));
                 }},
                {1, 16, integer32(&P::WeekStartDay)},
                {1, 16, integer(&P::WarnIdleTicks)},
                {1, 16, flag(&P::WarnMe)},
                {1, 16, integer(&P::StopOthers)},
                {1, 16, flag(&P::Mute)},
                {1, 16, flag(&P::msgHideSession)},
                {2, 16, [&](const QString& value) {
                     // The line changed its form twice: up to version 4 any text is taken as a
                     // path, from 5 to 9 only an absolute path that exists replaces FilePath, and
                     // from 10 on the line is a Base64 location.
                     if (v <= 4) {
                         FilePath = FolderItem(value);
                     } else if (v <= 9) {
                         const FolderItem found(value);
                         if (value.startsWith(QLatin1Char('/')) && found.exists())
                             FilePath = found;
                     } else {
                         FilePath = savedReference(value);
                     }
                 }},
                {3, 16, [&](const QString& value) {
                     MoneySymbol = value;
                     // Five characters as a person counts them: a symbol outside
                     // the BMP is one, not two UTF-16 units.
                     if (v >= 9 && Utils::CharacterCount(value) > 5) {
                         // The throw leaves both this setter and the loop, because a plain return
                         // would let the walk go on through a damaged file.
                         DamagedPrefs();
                         throw StopReading{};
                     }
                 }},
                {4, 16, flag(&P::Backup)},
                {5, 16, [&](const QString& value) {
                     HideHeaderRow = ToBool(value).value_or(false);
                     NewUser = false;
                 }},
                {6, 16, integer(&P::TipsPage)},
                {6, 16, flag(&P::ShowTips)},
                {14, 16, flag(&P::ReportWinShowByDay)},
                {7, 16, flag(&P::ReportWinShowByMonth)},
                {7, 16, flag(&P::ReportWinShowByWeek)},
                {7, 16, flag(&P::ReportWinShowExpenses)},
                {7, 16, flag(&P::ReportWinShowGrandTotal)},
                {7, 16, flag(&P::ReportWinShowHidden)},
                {7, 16, flag(&P::ReportWinShowSessions)},
                {8, 16, real(&P::GraphStartColor)},
                {8, 16, real(&P::GraphColorChange)},
                {8, 16, real(&P::GraphColorDarkness)},
                {8, 16, integer(&P::QuickStartWindow)},
                {9, 16, flag(&P::InvoiceShowCats)},
                {9, 16, flag(&P::InvoiceMarkBilled)},
                {9, 16, flag(&P::InvoiceMakeNote)},
                {9, 16, flag(&P::InvoiceShowNotes)},
                {9, 16, flag(&P::MsgInvoiceShowHowEdit)},
                {11, 16, [&](const QString& value) { FilePathInvoiceTemplate = savedReference(value); }},
                {12, 16, flag(&P::BringAppToFront)},
                {12, 16, integer(&P::ReportWinLeft)},
                {12, 16, integer(&P::ReportWinTop)},
                {12, 16, integer(&P::ReportWinWidth)},
                {12, 16, integer(&P::ReportWinHeight)},
                {13, 16, flag(&P::ReportWinShowByCat)},
                {13, 16, flag(&P::ReportWinShowByEmployee)},
                {13, 16, flag(&P::ReportWinShowByProject)},
                {13, 16, text(&P::UserName)},
                {13, 16, text(&P::UserInitials)},
                {13, 16, [&](const QString& value) { SetBackupPath(savedReference(value)); }},
                {13, 16, flag(&P::BackupToSaveFolder)},
                {14, 16, text(&P::ColumnWidths)},
                {15, 16, text(&P::ReportWinColumnWidths)},
                {15, 16, flag(&P::ReportWinShowGraph)},
                {15, 16, integer(&P::RemindMeMinuteHourPopup)},
                {15, 16, text(&P::RemindMeText)},
                {15, 16, text(&P::RemindMeTime)},
                {15, 16, text(&P::LastJobNumber)},
                {15, 16, flag(&P::NewProjectWinAddJobNumberToName)},
                {15, 16, flag(&P::NewProjectWinAddJobNumberToEnd)},
                {15, 16, flag(&P::ProjectWinHideInvoicedSessions)},
                {16, 16, [&](const QString& value) { FilePathInvoiceSave = savedReference(value); }},
                {16, 16, flag(&P::MsgDidNotImportFutureCalendarEvent)},
                {16, 16, flag(&P::MsgNotSupportCalRecurringEvents)},
                {16, 16, flag(&P::MsgSaveAsNote)},
                {16, 16, flag(&P::CalImportFutureEvents)},
                {16, 16, flag(&P::CalImportEventsWhenFinished)},
                {16, 16, flag(&P::CalRoundImportedEvents)},
                {16, 16, flag(&P::MenuLetShowName)},
                {16, 16, flag(&P::MenuLetShowTime)},
                {16, 16, real(&P::TaxRate1)},
                {16, 16, real(&P::TaxRate2)},
                {16, 16, reserved(flag(&P::MsgDidNotImportAllDayCalendarEvent))},
                {16, 16, reserved(flag(&P::MenuLetShowIcon))},
                {16, 16, reserved(flag(&P::MenuLetNameMaxLengthEnabled))},
                {16, 16, reserved(integer32(&P::MenuLetNameMaxLength))},
                {16, 16, reserved(integer(&P::CheckUpdatesMode))},
                {16, 16, reserved([&](const QString& value) {
                     // A number that gives no date leaves the last check as it was.
                     if (const auto date = DateFromSeconds(ToDouble(value)))
                         CheckUpdatesLastCheck = date;
                 })},
                {16, 16, ignored},
                {16, 16, ignored},
                {16, 16, ignored},
                {16, 16, ignored},
                {15, 16, [&](const QString& value) {
                     // Versions 15 and 16 close with this marker. If it is not where the table
                     // expects it, the lines and rows have fallen out of step or the end was
                     // altered. Earlier versions have no such line and rely on the check for a
                     // file cut short.
                     if (value.compare(QLatin1String("BELLWICK PREFERENCE DATA FILE END"), Qt::CaseInsensitive) != 0) {
                         DamagedPrefs();
                         throw StopReading{};
                     }
                 }},
            };
            for (const Line& line : layout) {
                // A row the version lacks is passed over before Get, so it uses up no line.
                if (v < line.from || v > line.to)
                    continue;
                // One Get per row, and the PastEnd check follows it, before the value reaches a
                // setter.
                const QString value = lines.Get();
                // A file cut short is damaged: its settings are not taken
                // over as "NIL" values.
                if (lines.PastEnd()) {
                    Debug::Warning(QStringLiteral("The old preferences file ends before its last value."), 3);
                    DamagedPrefs();
                    throw StopReading{};
                }
                line.take(value);
            }
            if (v <= 4)
                NewUser = false;
        }
        // Reached after a complete walk and also for an unknown version, which has stored no
        // values: 99 arrives here as 99, and 8.5 as 8. A damaged file never gets this far.
        FixBounds(whole);
        HideHeaderRow = false;
        NewUser = false;
    } catch (const StopReading&) {
        // DamagedPrefs ran before each throw, so nothing is left to do here.
        return;
    } catch (...) {
        // Comes before the logging, so that an exception it passes on is not swallowed here. Any
        // other is logged and the caller carries on.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.Read_Text"), 3, std::current_exception());
    }
}
