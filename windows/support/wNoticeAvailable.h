#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

class HTMLViewer;
class QCheckBox;
class QNetworkAccessManager;
#include <QNetworkReply>
class QPushButton;

// The window of a remote notice: the notice's page fills it, and a strip at
// the bottom offers "Find Out More..." (the action address, in the browser),
// "Not Now" and "Don't show again", which keeps the page address among the
// dismissed notices when the notice is left. One window at a time
// (instance()); its buttons hide it, closing deletes it. The page is fetched
// once per DisplayURL and shown as read-only text, at most kMaxPageBytes;
// links clicked in it open in the browser only when they are secure web
// addresses. Main thread.
class wNoticeAvailable : public QMainWindow {
    Q_OBJECT
public:
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;

    // The open window, or a new one.
    static wNoticeAvailable* instance();
    static wNoticeAvailable* current();
    ~wNoticeAvailable() override;

    // Loads the page (a secure web address) and keeps it as URLShown.
    void DisplayURL(const QString& url);
    // The action button opens this address; none hides the button.
    void SetActionButtonDestination(const QString& url);
    // Keeps the shown page among the dismissed notices when the box is
    // ticked (once: an address already kept is not added again).
    void DontShowAgain();
    // True once the page asked for by the last DisplayURL has arrived (or
    // failed).
    bool PageDone() const { return !m_page; }

    QString URLShown;
    QString ActionDestinationURL;
    HTMLViewer* HTMLViewer1 = nullptr;
    QPushButton* pbAction = nullptr;
    QCheckBox* cbDontShow = nullptr;
    QPushButton* pbCancel = nullptr;

    // File menu "Close Window": the close request's steps, then the window goes.
    Q_INVOKABLE bool Close_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    wNoticeAvailable();
    void placeStrip();
    void pbAction_Action();
    void pbCancel_Action();
    void pageArrived(QNetworkReply* reply);

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_page;
};
