#include "ui/main/ListBoxScrollbar.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/ShellCommands.h"

#include <QCloseEvent>

#include <algorithm>

ListBoxScrollbar::ListBoxScrollbar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setFixedWidth(16);
    setTracking(true);
    setSingleStep(1);
    setPageStep(10);
    setRange(0, 100);
    setValue(0);
    hide();
    connect(this, &QScrollBar::valueChanged, this, &ListBoxScrollbar::Event_ValueChanged);
}

ListBoxScrollbar::~ListBoxScrollbar() = default;

void ListBoxScrollbar::Init(SessionBox_o* list) {
    TheListBox = list;
    setTracking(true);
    setMinimum(0);
    if (list) {
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMaximum(list->RowCount());
    }
    UpdateTimer = std::make_unique<QTimer>();
    UpdateTimer->setInterval(kUpdateMs);
    UpdateTimer->setSingleShot(false);
    connect(UpdateTimer.get(), &QTimer::timeout, this, &ListBoxScrollbar::SetVisibleAndSize);
    UpdateTimer->start();
}

void ListBoxScrollbar::Event_ValueChanged() {
    try {
        const int v = value();
        if (SessionBox_o* list = TheListBox; list && v != list->ScrollPosition())
            list->SetScrollPosition(v);
        if (UIState* state = TheUIState) {
            ModeState* mode = state->GetCurrentState();
            if (!mode || !mode->ViewData())
                throw NilObjectException(QStringLiteral("ListBoxScrollbar.ValueChanged: no current view"));
            mode->ViewData()->ListBoxScrollPosition = v;
        }
        // Held back once per low-CPU period: scrolling on does not lengthen it.
        if (App* app = App::instance(); app && !app->AvoidCPU())
            ShellCommands::Of().AvoidCPUforX(5);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ListBoxScrollbar.ValueChanged"), 3, std::current_exception());
    }
}

void ListBoxScrollbar::SetVisibleAndSize() {
    try {
        SessionBox_o* list = TheListBox;
        if (!list)
            return;
        // Notes editing is the list's in-place editing: the bar would lie
        // over the editor.
        if (list->CommentEditingTextArea) {
            hide();
            return;
        }
        const int rows = list->RowCount();
        const int rowHeight = std::max(1, list->RowHeight());
        setVisible(list->height() < rows * rowHeight);
        // Rows that all fit give the formula 0 or less. A bar's range cannot
        // end below its start: a negative maximum would pull the minimum and
        // the value below the list's first row, record that place in the
        // view, and leave the top of the thumb's travel moving nothing once
        // the rows outgrow the list again. The range starts at the first row.
        const int maximum = std::max(0, int(rows - double(list->height()) / rowHeight + 1));
        if (maximum != this->maximum() || minimum() != 0)
            setRange(0, maximum);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ListBoxScrollbar.SetVisibleAndSize"), 3, std::current_exception());
    }
}

void ListBoxScrollbar::Event_Close() {
    TheListBox = nullptr;
    if (UpdateTimer)
        UpdateTimer->stop();
    UpdateTimer.reset();
}

void ListBoxScrollbar::closeEvent(QCloseEvent* event) {
    Event_Close();
    QScrollBar::closeEvent(event);
}
