#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// One request for the vendor's notice file. Its body is one line of
// comma-separated fields: "true" when a notice is offered, the notice's page
// address (also the key its dismissal is kept under), the action address,
// one field not used here, then optionally the lowest and highest program
// versions that show it (compared as text, letter case ignored). A notice
// that applies and was not dismissed is shown in wNoticeAvailable.
//
// Downloaded text is only read. Only secure web addresses (https; http for
// this computer, a test stand-in) are loaded or opened: a notice whose page
// is anything else is not shown, and one whose action address is anything
// else is shown without its action button, each with a warning. A body
// longer than kMaxNoticeChars is dropped with a warning. Failures are only
// logged. Main thread.
class NoticeCheckerSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;
    static constexpr int kMaxNoticeChars = 2000;

    // Sends the request for the address.
    explicit NoticeCheckerSocket(const QString& url, QObject* parent = nullptr);
    ~NoticeCheckerSocket() override;

    // The version the notice's bounds are compared with: the running short
    // version ("2.0.691") unless set otherwise.
    QString RunningVersion;

    // Interprets a reply's body; true when it showed the notice window.
    bool HandleResult(const QString& content);
    // The request ended (answered, failed or given up).
    bool Done() const { return m_done; }

    // True for an address the notice may load or open: https with a host,
    // or http on the loopback interface.
    static bool SafeAddress(const QString& text);
    // True when the page is one of the dismissed notices: a whole entry of
    // the list (entries each follow a space), letter case ignored. An
    // address inside a longer dismissed one is another notice. An empty
    // page counts as dismissed (there is nothing to show).
    static bool Dismissed(const QString& dismissed, const QString& page);

Q_SIGNALS:
    void finished();

private:
    void onReply(QNetworkReply* reply);
    void disconnectReply();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_done = false;
};
