#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// One check for a newer version of the program. It asks the vendor's web
// site for the version document of this platform and stage, falls back to
// the generic one once, and tells the user only when a newer version comes
// with a message, or, for a check the user asked for, when nothing newer
// exists. The window stays hidden and holds the check's state and texts.
//
// The version document is "version[,message[,...]]"; its bytes are only read,
// never run. A document too large to be one, or whose version doesn't begin
// with a number other than zero, is ignored with a warning, and a message too
// long to be a note is not shown. Main thread only.
class VersionCheckerWin : public QWidget {
    Q_OBJECT
public:
    // The largest version document and the longest message taken.
    static constexpr qint64 kMaxDocumentBytes = 64 * 1024;
    static constexpr int kMaxMessageChars = 2000;
    // How long one request may stall before it counts as failed (60 s; tests
    // shorten it).
    static int& TransferTimeoutMs();

    // True when the offered version is newer than the running one: both are
    // trimmed of blanks and line ends and compared number by number
    // ("2.0.10" is newer than "2.0.9"); missing parts count as 0.
    static bool IsNewer(const QString& offered, const QString& running);
    // Plain HTTP is taken only from this computer (a stand-in); every other
    // address, and every redirect, must stay on HTTPS.
    static bool AllowedAddress(const QUrl& url);

    explicit VersionCheckerWin(bool displayDialogIfNoNewVersionAvailable, QWidget* parent = nullptr);
    ~VersionCheckerWin() override;

    // Starts the check (the constructor does; the reply comes later).
    void Init();
    void ReceiveDownload(const QByteArray& text);
    void ConnectionFailed();
    void DisplayUpToDateDialog();
    // The answers of a check the user asked for when no other window
    // answers: a newer version with the download page, or why the check
    // failed with the page to look at instead.
    void DisplayNewVersionDialog(const QString& version);
    void DisplayFailedDialog();

    enum class State { CheckingPlatform, CheckingFallback, Newer, UpToDate, Failed };
    State state() const { return m_state; }
    QString currentVersionText() const;
    QString statusText() const;
    bool statusShown() const;

    bool CheckingPlatformSpecific = false;
    bool displayDialogIfNoNewVersionAvailable = false;

Q_SIGNALS:
    // The check has a result (newer, up to date or failed).
    void finished();

private:
    void get(const QString& path);
    void onReply(QNetworkReply* reply);
    void finish(State state);
    static QString downloadPage();

    QNetworkAccessManager* m_network = nullptr;
    QLabel* m_old = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_status = nullptr;
    State m_state = State::CheckingPlatform;
    QString m_failure;  // why the last request failed, for the user
};
