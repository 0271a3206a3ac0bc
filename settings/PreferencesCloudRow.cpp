// The three rounding settings as the cloud sees them: one row of kind "PREF"
// under the UID "PREFERENCES".
#include "settings/Preferences_o.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsNumbers.h"
#include "platform/RuntimeException.h"

#include <cmath>

namespace {
const QString kKind = QStringLiteral("PREF");

bool isNamed(const QString& name, const char* key) {
    return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

// The spans the preferences window and the preferences file hold the two
// settings to: a step of at least one minute (none would round nothing), a
// minimum that may be none, each at most a year of minutes (more would
// overflow the seconds the rounding works in). A row holding anything else
// would be kept here and refused at the next start.
const Utils::NumberRange* incrementRange(const QString& name) {
    if (isNamed(name, "RoundIncr"))
        return &FieldRanges::kRoundingMinutes;
    if (isNamed(name, "RoundIncrMinimum"))
        return &FieldRanges::kRoundingMinimumMinutes;
    return nullptr;
}

// An increment as the row carries it; a value that is no whole number of
// minutes in the range refuses the row before anything of it is applied.
qint64 incrementOf(const QString& name, const QVariant& value) {
    const Utils::NumberRange* range = incrementRange(name);
    const Utils::OutsideNumber read = Utils::ReadOutsideNumber(value.toString(), *range);
    if (read.kind == Utils::OutsideNumber::Kind::OutOfRange)
        throw OutOfBoundsException(name + QStringLiteral(" is out of range: ") + value.toString());
    if (!read.usable() || read.value != std::trunc(read.value))
        throw TypeMismatchException(name + QStringLiteral(" is no whole number: ") + value.toString());
    return qint64(read.value);
}

// The rounding modes this program rounds by ("dont" is an older word for
// "none"); another mode would stop the rounding without a word.
void checkMode(const QVariant& value) {
    const QString mode = value.toString();
    if (Preferences_o::IsRoundingMode(mode))
        return;
    throw TypeMismatchException(QStringLiteral("Rounding is no rounding mode: ") + mode);
}
}

QString Preferences_o::GetUID() {
    return QStringLiteral("PREFERENCES");
}

std::shared_ptr<DataToFromSync> Preferences_o::SyncExport() {
    auto row = std::make_shared<DataToFromSync>(kKind, false);
    row->Deleted = false;
    row->ForCloud = true;
    row->AddDataPrivate(QStringLiteral("Rounding"), Rounding);
    row->AddDataPrivate(QStringLiteral("RoundIncr"), qint64(RoundIncr.load()));
    row->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), qint64(RoundIncrMinimum.load()));
    row->OriginalObject = weak_from_this().lock();
    // The writer asks for the row to put it into the local sync database.
    noteRoundingExchanged();
    return row;
}

void Preferences_o::noteRoundingExchanged() {
    const RoundingExchanged now{Rounding, RoundIncr.load(), RoundIncrMinimum.load()};
    QMutexLocker lock(&mRoundingExchangedLock);
    mRoundingExchanged = now;
}

void Preferences_o::Update() {
    App* app = App::instance();
    auto self = weak_from_this().lock();
    if (app && app->ChangeKeeper && self)
        app->ChangeKeeper->AddChangedItem(self, true, this, false, false);
}

bool Preferences_o::ReceiveBC(const QVariant& value) {
    if (value.canConvert<std::shared_ptr<DataToFromSync>>()) {
        const auto row = value.value<std::shared_ptr<DataToFromSync>>();
        if (row && row->Kind.compare(kKind, Qt::CaseInsensitive) == 0)
            SyncImport(row);
    }
    return false;
}

void Preferences_o::ReceiveBCDelete(const QVariant&) {}

void Preferences_o::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    try {
        if (!row || row->Kind.compare(kKind, Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("Preferences_o.SyncImport got bad data"), 3);
            throw InvalidArgumentException(QStringLiteral("not a preferences row"));
        }
        const SyncTablePtr data = row->GetPrivateData();
        for (auto it = data->cbegin(); it != data->cend(); ++it) {
            if (incrementRange(it.key()))
                incrementOf(it.key(), it.value());
            else if (isNamed(it.key(), "Rounding"))
                checkMode(it.value());
        }
        // A change of this copy's still waiting in the outbound queue (the
        // preferences window closed while the cycle ran) is not in the
        // database the row was read from: the row holds the setting as it
        // was before. A setting changed here stands over the row's older
        // value, and is written, with the row's other settings, when the
        // queue is written; the settings changed elsewhere only are taken.
        std::optional<RoundingExchanged> exchanged;
        {
            QMutexLocker lock(&mRoundingExchangedLock);
            exchanged = mRoundingExchanged;
        }
        const bool waits = row->LocalChangeWaits && exchanged;
        RoundingExchanged inDatabase;
        bool modeKept = false, incrementKept = false, minimumKept = false;
        for (auto it = data->cbegin(); it != data->cend(); ++it) {
            const QString& name = it.key();
            bool kept = false;
            if (waits && isNamed(name, "Rounding") && Rounding.compare(exchanged->mode, Qt::CaseInsensitive) != 0) {
                kept = modeKept = true;
                inDatabase.mode = it.value().toString();
            } else if (waits && isNamed(name, "RoundIncr") && RoundIncr.load() != exchanged->increment) {
                kept = incrementKept = true;
                inDatabase.increment = incrementOf(name, it.value());
            } else if (waits && isNamed(name, "RoundIncrMinimum") &&
                       RoundIncrMinimum.load() != exchanged->minimum) {
                kept = minimumKept = true;
                inDatabase.minimum = incrementOf(name, it.value());
            }
            if (kept)
                Debug::Msg(QStringLiteral("Preferences_o.SyncImport keeps this copy's waiting change over ") + name +
                           QStringLiteral(" = ") + it.value().toString());
            else
                SyncImportReadElement(name, it.value());
        }
        // The older "RoundWhenUnder" a preferences file may carry made this
        // computer's own minimum when the file was read; the row brings the
        // team's minimum, which it must not replace (a 30-minute minimum set
        // to 0 bills a 5-minute call as 5 minutes, here and on every computer
        // this one sends the row to).
        const QString under = RoundWhenUnder;
        RoundWhenUnder.clear();
        FixBounds(kPropertyListVersion);
        RoundWhenUnder = under;
        // What the database holds now: the row's values, also of the
        // settings kept here (their change is still to be written).
        RoundingExchanged now{Rounding, RoundIncr.load(), RoundIncrMinimum.load()};
        if (modeKept)
            now.mode = inDatabase.mode;
        if (incrementKept)
            now.increment = inDatabase.increment;
        if (minimumKept)
            now.minimum = inDatabase.minimum;
        QMutexLocker lock(&mRoundingExchangedLock);
        mRoundingExchanged = now;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.SyncImport"), 3, std::current_exception());
    }
}

void Preferences_o::SyncImportReadElement(const QString& name, const QVariant& value) {
    try {
        const auto toInteger = [&] { return incrementOf(name, value); };
        if (name.compare(QLatin1String("Rounding"), Qt::CaseInsensitive) == 0) {
            const QString text = value.toString();
            if (text.compare(Rounding, Qt::CaseInsensitive) != 0) {
                Rounding = text;
                ChangeRequiresWindowsToUpdate = true;
            }
        } else if (name.compare(QLatin1String("RoundIncr"), Qt::CaseInsensitive) == 0) {
            const qint64 number = toInteger();
            if (number != RoundIncr.load()) {
                RoundIncr = number;
                ChangeRequiresWindowsToUpdate = true;
            }
        } else if (name.compare(QLatin1String("RoundIncrMinimum"), Qt::CaseInsensitive) == 0) {
            const qint64 number = toInteger();
            if (number != RoundIncrMinimum.load()) {
                RoundIncrMinimum = number;
                ChangeRequiresWindowsToUpdate = true;
            }
        } else {
            Debug::Warning(QStringLiteral("Preferences_o.SyncImportReadElement unknown key ") + name, 3);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.SyncImportReadElement"), 3, std::current_exception());
    }
}
