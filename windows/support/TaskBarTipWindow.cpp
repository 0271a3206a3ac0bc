/*
 * Builds a fixed-size tip window from a resource page, a text and two buttons, and loads the page
 * before the constructor returns. Both buttons close the window, and only "Got It" first clears
 * the preference for the tip. The keyboard goes through the same buttons, so a key and a click
 * have the same effect.
 */
#include "windows/support/TaskBarTipWindow.h"

#include "core/App.h"
#include "core/utils/UtilsFiles.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "windows/support/HTMLViewer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TaskBarTipWindow::TaskBarTipWindow(const QString& page, int viewerHeight, int labelTop, const QString& text)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Track From Any App"));
    setFixedSize(476, 515);
    HTMLViewer1 = new HTMLViewer(this);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    HTMLViewer1->setGeometry(0, 0, 476, viewerHeight);
    Label1 = new QLabel(text, this);
    // Plain text is set outright, or the label would guess and could read a text with tags as
    // markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::NoTextInteraction);
    Label1->setGeometry(0, labelTop, 476, 101);
    Line1 = new QWidget(this);
    Line1->setGeometry(0, 461, 476, 1);
    // A plain child widget paints no background of its own; without this the palette colour below
    // would not show as a line.
    Line1->setAutoFillBackground(true);
    QPalette line = Line1->palette();
    line.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    Line1->setPalette(line);
    pbRemind = new QPushButton(QStringLiteral("Remind me later"), this);
    pbRemind->setGeometry(206, 475, 152, 20);
    pbOK = new QPushButton(QStringLiteral("Got It"), this);
    pbOK->setGeometry(370, 475, 96, 20);
    pbOK->setDefault(true);
    connect(pbRemind, &QPushButton::clicked, this, &TaskBarTipWindow::pbRemind_Action);
    connect(pbOK, &QPushButton::clicked, this, &TaskBarTipWindow::pbOK_Action);
    // The pages are our own; a link in them opens in the browser.
    connect(HTMLViewer1, &HTMLViewer::linkClicked, this, [](const QUrl& url) { DesktopShell::instance().openUrlOrTell(url); });
    HTMLViewer1_Opening(page);
}

void TaskBarTipWindow::HTMLViewer1_Opening(const QString& page) {
    const FolderItem file = Utils::GetAppResourcesFolder().child(QStringLiteral("HTML")).child(page);
    // The order matters: the page is loaded only once its file is known to exist, and any of the
    // three failures ends in the same message.
    if (file.isNil() || !file.exists() || !HTMLViewer1->LoadPage(file.nativePath()))
        UserDialogs::instance().Box(QStringLiteral("HTML not found"), UserDialogs::Icon::Caution,
                                    UserDialogs::Buttons::Ok);
}

void TaskBarTipWindow::pbRemind_Action() {
    close();
}

void TaskBarTipWindow::pbOK_Action() {
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->ShowTaskBarTip = false;
    close();
}

bool TaskBarTipWindow::Close_Action() {
    close();
    // True whatever close() itself returned.
    return true;
}

// A plain QWidget, unlike a QDialog, does not press its default button on Return or close on
// Escape, so both are handled here. Key_Enter is the one on the number pad.
void TaskBarTipWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pbOK->click();
    else if (event->key() == Qt::Key_Escape)
        pbRemind->click();
    else
        QWidget::keyPressEvent(event);
}
