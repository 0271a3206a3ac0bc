#include "platform/desktop/DesktopShell.h"

#include "platform/desktop/UserDialogs.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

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

void tell(const QString& message, const QString& explanation) {
    UserDialogs::MessageDialog dialog;
    dialog.icon = UserDialogs::Icon::Caution;
    dialog.message = message;
    dialog.explanation = explanation;
    dialog.cancelShown = false;
    dialog.selectableText = true;
    UserDialogs::instance().Dialog(dialog);
}

// A mail link shown to copy: the address and the subject, decoded, since a
// percent-encoded link is no use to someone writing the mail by hand.
QString mailToCopy(const QUrl& url) {
    const QUrlQuery query(url);
    QString text = url.path(QUrl::FullyDecoded);
    const QString subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    if (!subject.isEmpty())
        text += QStringLiteral("\nSubject: ") + subject;
    return text;
}

}  // namespace

DesktopShell::~DesktopShell() = default;

DesktopShell& DesktopShell::instance() {
    static SystemDesktopShell system;
    return g_installed ? *g_installed : system;
}

void DesktopShell::setInstance(DesktopShell* shell) {
    g_installed = shell;
}

bool DesktopShell::openUrlOrTell(const QUrl& url) {
    if (url.isValid() && !url.isEmpty() && openUrl(url))
        return true;
    if (url.scheme() == QLatin1String("mailto"))
        tell(QStringLiteral("No mail program could be opened to write the message."),
             QStringLiteral("Please write to this address yourself:\n\n") + mailToCopy(url));
    else if (url.isLocalFile())
        tell(QStringLiteral("No program could be opened for the file."),
             QStringLiteral("You'll find it here:\n\n") + url.toLocalFile());
    else
        tell(QStringLiteral("No web browser could be opened for the page."),
             QStringLiteral("Please open this address in your browser:\n\n") +
                 url.toDisplayString(QUrl::PreferLocalFile));
    return false;
}

bool DesktopShell::openFolderOrTell(const QString& path) {
    if (openFolder(path))
        return true;
    tell(QStringLiteral("No file manager could be opened to show the folder."),
         QStringLiteral("You'll find it here:\n\n") + path);
    return false;
}

bool DesktopShell::revealFileOrTell(const QString& path) {
    if (revealFile(path) || openFolder(QFileInfo(path).absolutePath()))
        return true;
    tell(QStringLiteral("No file manager could be opened to show the file."),
         QStringLiteral("You'll find it here:\n\n") + path);
    return false;
}

bool RecordingDesktopShell::openFolder(const QString& path) {
    openedFolders << path;
    return folderSucceeds;
}

bool RecordingDesktopShell::revealFile(const QString& path) {
    if (revealSucceeds)
        revealedFiles << path;
    return revealSucceeds;
}

bool RecordingDesktopShell::openUrl(const QUrl& url) {
    openedUrls << url;
    return urlSucceeds;
}

bool RecordingDesktopShell::showCharacterPalette() {
    if (hasCharacterPalette)
        ++characterPalettes;
    return hasCharacterPalette;
}

void RecordingDesktopShell::beep() {
    ++beeps;
}
