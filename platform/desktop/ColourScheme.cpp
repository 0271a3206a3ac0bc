#include "platform/desktop/ColourScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QPalette>

namespace {

const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSettingsInterface = "org.freedesktop.portal.Settings";
const char* const kAppearance = "org.freedesktop.appearance";
const char* const kColourSchemeKey = "color-scheme";

// Keeps the portal's last answer: one asynchronous Read at start, then every
// change the portal announces.
class DesktopSource : public QObject, public ColourScheme::Source {
    Q_OBJECT
public:
    DesktopSource() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // QtDBus matches the signal's variant argument to the slot only once
        // QDBusVariant is a registered type.
        qRegisterMetaType<QDBusVariant>();
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, "Read");
        call << QString::fromLatin1(kAppearance) << QString::fromLatin1(kColourSchemeKey);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            const QDBusMessage reply = w->reply();
            // A change announced before the first answer arrived is newer.
            if (m_portal == ColourScheme::Preference::Unknown &&
                reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                m_portal = ColourScheme::preferenceFromValue(reply.arguments().first());
            w->deleteLater();
        });
    }

    bool isDark() const override { return ColourScheme::isDark(m_portal, QGuiApplication::palette()); }

private Q_SLOTS:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
        if (nameSpace == QLatin1String(kAppearance) && key == QLatin1String(kColourSchemeKey))
            m_portal = ColourScheme::preferenceFromValue(value.variant());
    }

private:
    ColourScheme::Preference m_portal = ColourScheme::Preference::Unknown;
};

std::shared_ptr<ColourScheme::Source>& installed() {
    static std::shared_ptr<ColourScheme::Source> source;
    return source;
}

}  // namespace

namespace ColourScheme {

Source::~Source() = default;

Preference preferenceFromValue(const QVariant& value) {
    // Read answers a variant that holds the value, itself wrapped in a
    // variant by older portals.
    QVariant v = value;
    while (v.canConvert<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return Preference::Unknown;
    switch (scheme) {
    case 0: return Preference::NoPreference;
    case 1: return Preference::Dark;
    case 2: return Preference::Light;
    default: return Preference::Unknown;
    }
}

bool isDark(Preference portal, const QPalette& palette) {
    if (portal == Preference::Dark)
        return true;
    if (portal == Preference::Light)
        return false;
    return palette.color(QPalette::Window).lightness() < 128;
}

bool IsDarkMode() {
    std::shared_ptr<Source>& source = installed();
    if (!source) {
        // The desktop source lives with the application object: its D-Bus
        // connection must not outlive it.
        auto* desktop = new DesktopSource;
        desktop->setParent(QCoreApplication::instance());
        source = std::shared_ptr<Source>(desktop, [](Source*) {});
        QObject::connect(desktop, &QObject::destroyed, [desktop] {
            if (installed().get() == desktop)
                installed().reset();
        });
    }
    return source->isDark();
}

void setSource(std::shared_ptr<Source> source) {
    installed() = std::move(source);
}

}  // namespace ColourScheme

#include "ColourScheme.moc"
