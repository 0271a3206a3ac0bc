// The three rounding settings as the cloud sees them: one row of kind "PREF"
// under the UID "PREFERENCES".
#include "settings/Preferences_o.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsNumbers.h"
#include "platform/RuntimeException.h"

#include <cmath>

namespace {
const QString kKind = QStringLiteral("PREF");

// Rounding increments are whole minutes, up to a year of them: a larger one
// would overflow the seconds the rounding works in.
constexpr Utils::NumberRange kIncrementMinutes{0, 525600};

bool isIncrement(const QString& name) {
    return name.compare(QLatin1String("RoundIncr"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("RoundIncrMinimum"), Qt::CaseInsensitive) == 0;
}

// An increment as the row carries it; a value that is no whole number of
// minutes in the range refuses the row before anything of it is applied.
qint64 incrementOf(const QString& name, const QVariant& value) {
    const Utils::OutsideNumber read = Utils::ReadOutsideNumber(value.toString(), kIncrementMinutes);
    if (read.kind == Utils::OutsideNumber::Kind::OutOfRange)
        throw OutOfBoundsException(name + QStringLiteral(" is out of range: ") + value.toString());
    if (!read.usable() || read.value != std::trunc(read.value))
        throw TypeMismatchException(name + QStringLiteral(" is no whole number: ") + value.toString());
    return qint64(read.value);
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
    return row;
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
        for (auto it = data->cbegin(); it != data->cend(); ++it)
            if (isIncrement(it.key()))
                incrementOf(it.key(), it.value());
        for (auto it = data->cbegin(); it != data->cend(); ++it)
            SyncImportReadElement(it.key(), it.value());
        FixBounds(kPropertyListVersion);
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
