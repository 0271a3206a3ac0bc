/*
 * Notes the calls made on the placeholder panel by name, keeps the view state it is given until
 * Kill, and paints a white background that AppearanceChange switches on or off.
 */
#include "ui/main/MainWindowStandIns.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/ColourScheme.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectMenuResponder.h"
#include "ui/controls/SessionBox_o.h"

#include <QPainter>

void PlaceholderPanel::InitUIState(UIState* state) {
    TheUIState = state;
    Calls << QStringLiteral("InitUIState");
}

void PlaceholderPanel::Init(UIState* state, SessionBox_o*) {
    TheUIState = state;
    Calls << QStringLiteral("Init");
}

void PlaceholderPanel::Kill() {
    TheUIState = nullptr;
    Calls << QStringLiteral("Kill");
}

void PlaceholderPanel::AppearanceChange() {
    mHasBackground = !ColourScheme::IsDarkMode();
    Calls << QStringLiteral("AppearanceChange");
    // The flag is read only while painting, so the change shows only after a repaint.
    update();
}

void PlaceholderPanel::paintEvent(QPaintEvent*) {
    if (mHasBackground)
        QPainter(this).fillRect(rect(), Qt::white);
}


