#include "windows/support/HTMLViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

HTMLViewer::HTMLViewer(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, &HTMLViewer::linkClicked);
}

bool HTMLViewer::LoadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_folder = QFileInfo(path).absolutePath();
    setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

void HTMLViewer::ShowHtml(const QString& html) {
    m_folder.clear();
    setHtml(html);
}

bool HTMLViewer::EditCopy_Action() {
    copy();
    return true;
}

bool HTMLViewer::EditSelectAll_Action() {
    selectAll();
    return true;
}

QVariant HTMLViewer::loadResource(int type, const QUrl& name) {
    // Only a relative name inside the page's own folder is read. Anything
    // else is answered with nothing to show rather than with no answer: given
    // none, the document would read a local file the page names itself.
    const QVariant nothing = QVariant::fromValue(QByteArray());
    if (m_folder.isEmpty() || !name.isRelative() || type != QTextDocument::ImageResource)
        return nothing;
    const QString path = QDir::cleanPath(m_folder + QLatin1Char('/') + name.path());
    if (!path.startsWith(m_folder + QLatin1Char('/')))
        return nothing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nothing;
    return file.readAll();
}
