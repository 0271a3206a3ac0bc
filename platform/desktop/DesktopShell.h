#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program asks of the desktop around it: show a folder or a file in
// the file manager, open a link with the user's handler (mail links
// included), open the desktop's character map, and sound the beep. The
// system implementation talks to the desktop over D-Bus, its launcher
// (xdg-open) and QDesktopServices; a launcher that reports no program for a
// link or folder after openUrl or openFolder returned is told to the user as
// the ...OrTell calls below tell a refusal. Tests install a recording
// stand-in so that nothing is launched. Main thread only.
class DesktopShell {
public:
    virtual ~DesktopShell();

    // Opens the folder in the file manager. False when nothing took it.
    virtual bool openFolder(const QString& path) = 0;
    // Shows the file selected in its folder (org.freedesktop.FileManager1
    // ShowItems). False when no file manager answered; the caller falls back.
    virtual bool revealFile(const QString& path) = 0;
    // Opens the link with the desktop's handler for its scheme.
    virtual bool openUrl(const QUrl& url) = 0;
    // Opens the desktop's character palette (its character map program).
    // False when the desktop has none.
    virtual bool showCharacterPalette() = 0;
    virtual void beep() = 0;

    // The commands that hand something to the desktop go through these, so
    // that a refusal is never silent: when nothing takes the link, the folder
    // or the file, the user is told what went wrong and given the address or
    // path as selectable text to copy (through UserDialogs). Each returns
    // whether the desktop took it. A file that no file manager reveals has
    // its folder opened before the user is told.
    bool openUrlOrTell(const QUrl& url);
    bool openFolderOrTell(const QString& path);
    bool revealFileOrTell(const QString& path);

    // How long the system shell waits for the desktop's launcher to report
    // that it found no program for a link or folder (5 s); a failure it
    // reports later than that goes unseen. A failure within it is told as
    // above, after the call has returned true. Tests shorten it.
    static int& LauncherWatchMs();

    // The shell in use: the system one unless a test installed another.
    static DesktopShell& instance();
    // Installs a shell (not owned); nullptr goes back to the system shell.
    static void setInstance(DesktopShell* shell);
};

// Stand-in for tests: records every request and answers as configured.
class RecordingDesktopShell : public DesktopShell {
public:
    bool openFolder(const QString& path) override;
    bool revealFile(const QString& path) override;
    bool openUrl(const QUrl& url) override;
    bool showCharacterPalette() override;
    void beep() override;

    bool revealSucceeds = true;
    // False: behaves as a desktop with no file manager, browser or mail
    // program (the request is still recorded).
    bool folderSucceeds = true;
    bool urlSucceeds = true;
    bool hasCharacterPalette = true;
    int characterPalettes = 0;
    QStringList openedFolders;
    QStringList revealedFiles;
    QList<QUrl> openedUrls;
    int beeps = 0;
};
