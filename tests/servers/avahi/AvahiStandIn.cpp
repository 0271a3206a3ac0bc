// A stand-in for the Avahi daemon's D-Bus interface, for tests only: the
// server object's version, new entry groups and alternative service names,
// and entry groups that take one service, commit it and report their state
// changes as the daemon does (registering, then established). It joins the
// bus given by --address (a private bus the test started) and, unless
// --services leaves "avahi" out, owns org.freedesktop.Avahi.
//
// The test steers it through the control object org.bellwick.TestDesktop at
// /control: refuse the next commits, report a failure after a commit, report
// a collision once, and list the services that are announced now. It prints
// "READY" once its names are taken and ends by itself after --lifetime
// seconds.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const QString kGroupInterface = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
// The longest DNS label, in bytes.
constexpr qsizetype kLabelMax = 63;

struct Service {
    int interface = 0, protocol = 0;
    uint flags = 0;
    QString name, type, domain, host;
    ushort port = 0;
    QList<QByteArray> txt;
};

struct Steering {
    bool refuseCommit = false;
    bool failAfterCommit = false;
    bool collideOnce = false;
    int groupsMade = 0;
    int commits = 0;
};
Steering gSteer;
QDBusConnection* gBus = nullptr;

void emitState(const QString& path, int state, const QString& error = QString()) {
    QDBusMessage signal = QDBusMessage::createSignal(path, kGroupInterface, QStringLiteral("StateChanged"));
    signal << state << error;
    gBus->send(signal);
}

}  // namespace

class EntryGroup : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.EntryGroup")
public:
    explicit EntryGroup(const QString& path) : path(path) {}
    QString path;
    QList<Service> services;
    bool committed = false;
    bool freed = false;

public Q_SLOTS:
    void AddService(int interface, int protocol, uint flags, const QString& name, const QString& type,
                    const QString& domain, const QString& host, ushort port, const QList<QByteArray>& txt) {
        if (committed) {
            sendErrorReply(QStringLiteral("org.freedesktop.Avahi.BadStateError"), QStringLiteral("Bad state"));
            return;
        }
        // The daemon's rule for an instance name: one DNS label, 1 to 63
        // bytes of UTF-8.
        const qsizetype bytes = name.toUtf8().size();
        if (bytes == 0 || bytes > kLabelMax) {
            sendErrorReply(QStringLiteral("org.freedesktop.Avahi.InvalidServiceNameError"),
                           QStringLiteral("Invalid service name"));
            return;
        }
        services.append({interface, protocol, flags, name, type, domain, host, port, txt});
    }
    void Commit() {
        ++gSteer.commits;
        if (gSteer.refuseCommit || services.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.Avahi.NotPermittedError"), QStringLiteral("Not permitted"));
            return;
        }
        committed = true;
        const QString p = path;
        const bool collide = std::exchange(gSteer.collideOnce, false);
        const bool fail = gSteer.failAfterCommit;
        // The daemon answers the call first and reports the outcome later.
        QTimer::singleShot(0, [p, collide, fail] {
            emitState(p, 1);
            QTimer::singleShot(50, [p, collide, fail] {
                if (collide)
                    emitState(p, 3, QStringLiteral("org.freedesktop.Avahi.CollisionError"));
                else if (fail)
                    emitState(p, 4, QStringLiteral("org.freedesktop.Avahi.NotPermittedError"));
                else
                    emitState(p, 2);
            });
        });
        if (collide || fail)
            // A collided or failed group announces nothing (a collided one
            // until it is reset and filled again).
            committed = false;
    }
    void Reset() {
        services.clear();
        committed = false;
        emitState(path, 0);
    }
    void Free() {
        services.clear();
        committed = false;
        freed = true;
    }
};

class AvahiServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.Server")
public:
    QList<std::shared_ptr<EntryGroup>> groups;

public Q_SLOTS:
    QString GetVersionString() { return QStringLiteral("avahi stand-in 0.8"); }
    QDBusObjectPath EntryGroupNew() {
        const QString path = QStringLiteral("/Client1/EntryGroup%1").arg(++gSteer.groupsMade);
        auto group = std::make_shared<EntryGroup>(path);
        gBus->registerObject(path, group.get(), QDBusConnection::ExportAllSlots);
        groups.append(group);
        return QDBusObjectPath(path);
    }
    // The daemon's rule: "name" becomes "name #2", "name #2" becomes "name #3";
    // the name is shortened by whole characters so that it stays one label.
    QString GetAlternativeServiceName(const QString& name) {
        const qsizetype hash = name.lastIndexOf(QStringLiteral(" #"));
        bool number = false;
        const int n = hash >= 0 ? name.mid(hash + 2).toInt(&number) : 0;
        QString base = number ? name.left(hash) : name;
        const QString suffix = QStringLiteral(" #") + QString::number(number ? n + 1 : 2);
        while (!base.isEmpty() && (base + suffix).toUtf8().size() > kLabelMax)
            base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
        return base + suffix;
    }
};

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bellwick.TestDesktop")
public:
    AvahiServer* server = nullptr;
public Q_SLOTS:
    void SetRefuseCommit(bool refuse) { gSteer.refuseCommit = refuse; }
    void SetFailAfterCommit(bool fail) { gSteer.failAfterCommit = fail; }
    void CollideOnce() { gSteer.collideOnce = true; }
    int GroupsMade() { return gSteer.groupsMade; }
    int Commits() { return gSteer.commits; }
    // One line per announced service: interface, protocol, flags, name,
    // type, domain, host, port and the number of TXT strings, tab-separated.
    QStringList Announced() {
        QStringList lines;
        for (const auto& g : server->groups) {
            if (!g->committed || g->freed)
                continue;
            for (const Service& s : g->services)
                lines << QStringList{QString::number(s.interface), QString::number(s.protocol),
                                     QString::number(s.flags), s.name, s.type, s.domain, s.host,
                                     QString::number(s.port), QString::number(s.txt.size())}
                             .join(QLatin1Char('\t'));
        }
        return lines;
    }
    void Quit() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QList<QByteArray>>();
    QCommandLineParser options;
    options.addOption({QStringLiteral("address"), QStringLiteral("the bus"), QStringLiteral("address")});
    options.addOption({QStringLiteral("services"), QStringLiteral("avahi, or empty for no daemon"),
                       QStringLiteral("names"), QStringLiteral("avahi")});
    options.addOption({QStringLiteral("lifetime"), QStringLiteral("seconds"), QStringLiteral("seconds"),
                       QStringLiteral("120")});
    options.process(app);
    QDBusConnection bus =
        QDBusConnection::connectToBus(options.value(QStringLiteral("address")), QStringLiteral("avahi-standin"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no bus at %s\n", qPrintable(options.value(QStringLiteral("address"))));
        return 2;
    }
    gBus = &bus;
    QTimer::singleShot(options.value(QStringLiteral("lifetime")).toInt() * 1000, &app, &QCoreApplication::quit);

    AvahiServer server;
    Control control;
    control.server = &server;
    bool ok = bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots) &&
              bus.registerService(QStringLiteral("org.bellwick.TestDesktop"));
    if (options.value(QStringLiteral("services")).split(QLatin1Char(',')).contains(QStringLiteral("avahi")))
        ok = ok && bus.registerObject(QStringLiteral("/"), &server, QDBusConnection::ExportAllSlots) &&
             bus.registerService(QStringLiteral("org.freedesktop.Avahi"));
    if (!ok) {
        std::fprintf(stderr, "could not take the names: %s\n", qPrintable(bus.lastError().message()));
        return 3;
    }
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}

#include "AvahiStandIn.moc"
