#include "platform/desktop/DesktopShell.h"

#include "platform/UserFolders.h"
#include "platform/desktop/UserDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

namespace {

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

enum class Handed { Link, Folder, File };

// What the user is told when nothing took the link, folder or file.
void tellRefused(Handed what, const QUrl& url) {
    const QString here = QStringLiteral("You'll find it here:\n\n");
    if (what == Handed::Folder)
        tell(QStringLiteral("No file manager could be opened to show the folder."), here + url.toLocalFile());
    else if (what == Handed::File)
        tell(QStringLiteral("No file manager could be opened to show the file."), here + url.toLocalFile());
    else if (url.scheme() == QLatin1String("mailto"))
        tell(QStringLiteral("No mail program could be opened to write the message."),
             QStringLiteral("Please write to this address yourself:\n\n") + mailToCopy(url));
    else if (url.isLocalFile())
        tell(QStringLiteral("No program could be opened for the file."), here + url.toLocalFile());
    else
        tell(QStringLiteral("No web browser could be opened for the page."),
             QStringLiteral("Please open this address in your browser:\n\n") +
                 url.toDisplayString(QUrl::PreferLocalFile));
}

// Opens a link or a local path through the desktop's launcher (xdg-open).
// The launcher is started on its own, as QDesktopServices does, so that the
// program it starts outlives this one; but a launcher that finds no program
// for the link only says so by its exit status, which QDesktopServices
// never reads. A small shell around it writes that status to a file this
// side watches for a few seconds; a failure there tells the user as a
// refusal at once would. A launcher still running then has handed the link
// to a program. Without the launcher QDesktopServices decides.
bool launch(const QUrl& url, Handed what) {
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty())
        return QDesktopServices::openUrl(url);
    const QString status = UserFolders::temporary() + QStringLiteral("/open-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".status");
    QFile made(status);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QDesktopServices::openUrl(url);
    made.close();
    // Arguments, never pasted into the script: a path with quotes, blanks or
    // "$" reaches the launcher as it is. The status is written only while
    // the file is still watched.
    const QString script = QStringLiteral(
        "\"$0\" \"$1\" </dev/null >/dev/null 2>&1; s=$?; if [ -e \"$2\" ]; then echo $s > \"$2\"; fi");
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, launcher, target, status})) {
        QFile::remove(status);
        return QDesktopServices::openUrl(url);
    }
    auto* watch = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, waited, status, url, what] {
        *waited += watch->interval();
        QFile file(status);
        const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        file.close();
        if (written.isEmpty() && *waited < DesktopShell::LauncherWatchMs())
            return;
        watch->stop();
        watch->deleteLater();
        QFile::remove(status);
        if (!written.isEmpty() && written != "0")
            tellRefused(what, url);
    });
    watch->start(50);
    return true;
}

class SystemDesktopShell : public DesktopShell {
public:
    bool openFolder(const QString& path) override { return launch(QUrl::fromLocalFile(path), Handed::Folder); }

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

    bool openUrl(const QUrl& url) override { return launch(url, Handed::Link); }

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

int& DesktopShell::LauncherWatchMs() {
    static int watch = 5000;
    return watch;
}

bool DesktopShell::openUrlOrTell(const QUrl& url) {
    if (url.isValid() && !url.isEmpty() && openUrl(url))
        return true;
    tellRefused(Handed::Link, url);
    return false;
}

bool DesktopShell::openFolderOrTell(const QString& path) {
    if (openFolder(path))
        return true;
    tellRefused(Handed::Folder, QUrl::fromLocalFile(path));
    return false;
}

bool DesktopShell::revealFileOrTell(const QString& path) {
    if (revealFile(path) || openFolder(QFileInfo(path).absolutePath()))
        return true;
    tellRefused(Handed::File, QUrl::fromLocalFile(path));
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
