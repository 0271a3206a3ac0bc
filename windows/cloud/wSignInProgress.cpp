/*
 * Builds a small busy window with an endless progress bar. HideLater only arms a timer that ends
 * in HideNow, and HideNow closes the window, which deletes it, so a plain pointer kept to it must
 * not be used afterwards.
 */
#include "windows/cloud/wSignInProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTimer>

wSignInProgress::wSignInProgress(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("wSignInProgress"));
    setWindowTitle(QStringLiteral("Bellwick Cloud Sync"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(466, 158);
    Label1 = new QLabel(QStringLiteral("Syncing"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 29, 466, 20);
    Label2 = new QLabel(QStringLiteral("The first sync will take longer..."), this);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(0, 61, 466, 20);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 0);  // animated without a value
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(80, 106, 307, 20);
}

void wSignInProgress::HideLater() {
    QPointer<wSignInProgress> self(this);
    // A coarse timer may be 5% off, here 125 ms, so a precise one is asked for. With the window as
    // context, the call is dropped if the window is destroyed earlier.
    QTimer::singleShot(kHideLaterMs, Qt::PreciseTimer, this, [self] {
        if (self)
            self->HideNow();
    });
}

void wSignInProgress::HideNow() {
    hide();
    close();
}

void wSignInProgress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The controls keep their distances to the left, right and top edges.
    const int grow = event->size().width() - 466;
    // At 566 wide, grow is 100: the labels become 566 wide and the bar 407, with 79 still free at
    // its right.
    Label1->setGeometry(0, 29, 466 + grow, 20);
    Label2->setGeometry(0, 61, 466 + grow, 20);
    ProgressBar1->setGeometry(80, 106, 307 + grow, 20);
}
