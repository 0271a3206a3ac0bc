#pragma once

// The least forms of the main window's controls whose own subsystems are not
// built yet. Each keeps the calls the window makes (Calls, by name) and does
// only what is written beside it; its own issue replaces it. Main thread.

#include "ui/controls/UIState.h"
#include "platform/Date.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/controls/TextAreaEditing.h"
#include "ui/main/DateTextField.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/Hello.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"
#include "windows/projectwin/ProjectNotes_o.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class MainWindow;
class Project;
class QMenu;
class ProjectMenuResponder;
class Session;
class SessionBox_o;
class UIState;

// A panel with no content yet: the add-timer panels.
class PlaceholderPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPanel(QWidget* parent = nullptr) : QWidget(parent) {}
    void InitUIState(UIState* state);
    void Init(UIState* state, SessionBox_o* list);
    void Kill();
    // Paints its own white background in light appearance, none in dark.
    void AppearanceChange();
    QStringList Calls;
    QPointer<UIState> TheUIState;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mHasBackground = true;
};







