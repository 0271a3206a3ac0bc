#include "reports/chart/GraphLargeWin.h"

#include "core/App.h"
#include "reports/chart/GraphClone.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>

#include <algorithm>

GraphLargeWin::GraphLargeWin(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Quick Report Pie Chart"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(463, 462);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    mGraph = new GraphClone(this);
    mGraph->setObjectName(QStringLiteral("TheGraph"));
    mGraph->InsetLeft = 10;
    mGraph->InsetTop = 0;
    mGraph->ShowTopResultsOnly = false;
    // Left 2, top 1, 461 x 460 in a 463 x 462 window: anchored on all edges.
    mGraph->setGeometry(2, 1, 461, 460);
    setContentsMargins(0, 0, 0, 0);

    // The chart mirrors the report window's and reloads with it; a full
    // refresh reads it again all the same, should the report's own refresh
    // have stopped short.
    if (App* app = App::instance())
        app->OnFullRefresh(this, [self = QPointer<GraphLargeWin>(this)] {
            if (self && self->mGraph && self->mGraph->ParentGraph)
                self->mGraph->Reload();
        });

    auto* close = new QAction(this);
    // Every key of Close, Ctrl+W among them (setShortcut would keep only the
    // first, Ctrl+F4 on Linux).
    close->setShortcuts(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &GraphLargeWin::_Close_Action);
    addAction(close);
}

void GraphLargeWin::Event_Open() {
    setFocus(Qt::OtherFocusReason);
}

bool GraphLargeWin::Event_CancelClose() {
    if (mGraph)
        mGraph->Destroy();
    return false;
}

void GraphLargeWin::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose())
        event->ignore();
    else
        BWWindow::closeEvent(event);
}

void GraphLargeWin::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    if (mGraph)
        mGraph->setGeometry(2, 1, std::max(0, width() - 2), std::max(0, height() - 2));
}

void GraphLargeWin::_Close_Action() {
    close();
}
