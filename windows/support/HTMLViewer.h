#pragma once

#include <QTextBrowser>

// A read-only page viewer. It runs no script and fetches nothing by itself:
// pictures come only from the folder of a page loaded from a file, never
// from the network or elsewhere on disk. A clicked link is reported, not
// followed. While it has the focus the Edit menu's Copy and Select All act
// on the page; Cut, Paste, Clear and Undo are greyed and do nothing, as over
// every text that is only shown. Main thread.
class HTMLViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit HTMLViewer(QWidget* parent = nullptr);

    // Shows the page of a local file, whose folder may then provide its
    // pictures; false when the file can't be read.
    bool LoadPage(const QString& path);
    // Shows a page's text; pictures are not fetched.
    void ShowHtml(const QString& html);

    Q_INVOKABLE bool EditCopy_Action();
    Q_INVOKABLE bool EditSelectAll_Action();

Q_SIGNALS:
    void linkClicked(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_folder;
};
