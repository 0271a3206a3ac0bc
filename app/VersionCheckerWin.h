#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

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
    static constexpr qint64 kMaxDocumentBytes = 16 * 1024;
    static constexpr int kMaxMessageChars = 2000;

    explicit VersionCheckerWin(bool displayDialogIfNoNewVersionAvailable, QWidget* parent = nullptr);
    ~VersionCheckerWin() override;

    // Starts the check (the constructor does; the reply comes later).
    void Init();
    void ReceiveDownload(const QByteArray& text);
    void ConnectionFailed();
    void DisplayUpToDateDialog();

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

    QNetworkAccessManager* m_network = nullptr;
    QLabel* m_old = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_status = nullptr;
    State m_state = State::CheckingPlatform;
};

// Tells the user that a newer version exists, with the message the vendor's
// site gave for it. Its least form until the notice windows come: a message.
namespace NewVersionAvailable {
void Show(const QString& message, const QString& version);
}
