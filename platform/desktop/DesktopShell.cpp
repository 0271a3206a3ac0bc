#include "platform/desktop/DesktopShell.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

class SystemDesktopShell : public DesktopShell {
public:
    bool openFolder(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    bool revealFile(const QString& path) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool showCharacterPalette() override {
        // The character maps of the common desktops, the first one found
        // on the search path, started on its own.
        for (const char* program : {"gnome-characters", "gucharmap", "kcharselect"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
            if (!path.isEmpty() && QProcess::startDetached(path, {}))
                return true;
        }
        return false;
    }

    void beep() override { QApplication::beep(); }
};

DesktopShell* g_installed = nullptr;

}  // namespace

DesktopShell::~DesktopShell() = default;

DesktopShell& DesktopShell::instance() {
    static SystemDesktopShell system;
    return g_installed ? *g_installed : system;
}

void DesktopShell::setInstance(DesktopShell* shell) {
    g_installed = shell;
}

bool RecordingDesktopShell::openFolder(const QString& path) {
    openedFolders << path;
    return true;
}

bool RecordingDesktopShell::revealFile(const QString& path) {
    if (revealSucceeds)
        revealedFiles << path;
    return revealSucceeds;
}

bool RecordingDesktopShell::openUrl(const QUrl& url) {
    openedUrls << url;
    return true;
}

bool RecordingDesktopShell::showCharacterPalette() {
    if (hasCharacterPalette)
        ++characterPalettes;
    return hasCharacterPalette;
}

void RecordingDesktopShell::beep() {
    ++beeps;
}
