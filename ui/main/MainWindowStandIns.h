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

// A panel with no content yet: the filter and subtotal bar, the graph panel
// and the add-timer panels.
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

class ReportsContainer : public PlaceholderPanel {
    Q_OBJECT
public:
    using PlaceholderPanel::PlaceholderPanel;
};

// The graph panel; its graph is a plain widget that repaints.
class GraphAndLegend : public PlaceholderPanel {
    Q_OBJECT
public:
    explicit GraphAndLegend(QWidget* parent = nullptr);
    QWidget* TheGraph = nullptr;
};

// The segment bar: white, with a grey rule at its foot.
class SegmentedLabel : public PlaceholderPanel {
    Q_OBJECT
public:
    using PlaceholderPanel::PlaceholderPanel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SyncSpinner : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class ListBoxScrollbar : public QScrollBar {
    Q_OBJECT
public:
    explicit ListBoxScrollbar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}
    void Init(SessionBox_o* list);
    QPointer<SessionBox_o> List;
    QPointer<UIState> TheUIState;
};

// The project menu: the project store's menu list; a choice calls the
// responder's SetCurrentProject, and the bound session's project is shown.
class ProjectsMenu_o : public QComboBox {
    Q_OBJECT
public:
    explicit ProjectsMenu_o(QWidget* parent = nullptr);
    void Init(ProjectMenuResponder* responder, bool showExtras, const QString& currentProject);
    void SetSession(const std::shared_ptr<Session>& session);
    // Rebuilds the rows and selects the present choice.
    void Update();
    // Chooses the row of the project of that name, as the user does.
    bool Choose(const QString& name);
    QString Text() const { return currentText(); }

private:
    void chosen(int index);
    ProjectMenuResponder* mResponder = nullptr;
    std::weak_ptr<Session> mSession;
    QString mShown;
    bool mFilling = false;
};


