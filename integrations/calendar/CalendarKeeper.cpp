#include "integrations/calendar/CalendarKeeper.h"

#include "core/App.h"

#include <QDateTime>
#include <QNetworkInterface>

#include <atomic>

namespace {
// Raised by every placeholder key; starts again at 0 on every launch.
std::atomic<qint64> iCalidincrementer{0};

QString hardwareAddress() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = nic.hardwareAddress();
        if (!address.isEmpty())
            return address;
    }
    return QString();
}
}  // namespace

QString CalendarKeeper::GetUniqueID() {
    const qint64 count = ++iCalidincrementer;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString version;
    if (const App* app = App::instance())
        version = app->GetVersion().section(QLatin1Char(' '), 0, 0);
    QString key = QStringLiteral("BW") + version + when + hardwareAddress() + QLatin1Char('-') +
                  QString::number(count);
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char(':'));
    return key;
}

void CalendarKeeper::ResetKeyCounterForTests() {
    iCalidincrementer = 0;
}
