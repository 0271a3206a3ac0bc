#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

// One request for the vendor's notice file. Its body is one line of
// comma-separated fields: "true" when a notice is offered, the notice's page
// address (also the key its dismissal is kept under), the action address,
// one field not used here, then optionally the lowest and highest program
// versions that show it (compared as text, letter case ignored). A notice
// that applies and was not dismissed is shown in wNoticeAvailable.
//
// Downloaded text is only read: the page address is shown as a link, never
// loaded, and only web addresses (http, https) are offered; a body longer
// than kMaxNoticeChars is not shown, and one that isn't a notice is logged.
// Failures are only logged. Main thread.
class NoticeCheckerSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    static constexpr int kMaxNoticeChars = 2000;

    // Sends the request for the address.
    explicit NoticeCheckerSocket(const QString& url, QObject* parent = nullptr);
    ~NoticeCheckerSocket() override;

    // Interprets a reply's body; true when it showed the notice window.
    bool HandleResult(const QString& content);
    // The request ended (answered, failed or given up).
    bool Done() const { return m_done; }

Q_SIGNALS:
    void finished();

private:
    void onReply(QNetworkReply* reply);
    void disconnectReply();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_done = false;
};

namespace NoticeChecker {

// Starts one check of the notice file (nothing in safe mode) and returns at
// once. The newest check's connection replaces the one before.
void CheckForNoticesToDisplayToUser();
// The connection of the newest check, or null.
NoticeCheckerSocket* Current();
// The notice file's address: the vendor's site and its notice file.
QString NoticeAddress();

}  // namespace NoticeChecker

// The window of a remote notice, in its least form: the notice page's
// address as a link, "Find Out More..." opening the action address, "Not
// Now" and "Don't show again", which keeps the page address among the
// dismissed notices when the notice is left. One shared window; hidden, not
// closed, by its buttons.
class wNoticeAvailable : public QMainWindow {
    Q_OBJECT
public:
    // The open window, or a new one.
    static wNoticeAvailable* instance();
    static wNoticeAvailable* current();
    ~wNoticeAvailable() override;

    void DisplayURL(const QString& url);
    void SetActionButtonDestination(const QString& url);
    // Keeps the shown page among the dismissed notices when the box is
    // ticked (once: an address already kept is not added again).
    void DontShowAgain();

    QString URLShown;
    QString ActionDestinationURL;
    QLabel* page = nullptr;
    QPushButton* pbAction = nullptr;
    QPushButton* pbCancel = nullptr;
    QCheckBox* cbDontShow = nullptr;

    Q_INVOKABLE bool close_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    wNoticeAvailable();
};
