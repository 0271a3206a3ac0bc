#pragma once

// The least forms of the main window's controls whose own subsystems are not
// built yet. Each keeps the calls the window makes (Calls, by name) and does
// only what is written beside it; its own issue replaces it. Main thread.

#include "ui/controls/UIState.h"
#include "platform/Date.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/controls/TextAreaEditing.h"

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

class NewTimerButtonContainer : public PlaceholderPanel {
    Q_OBJECT
public:
    using PlaceholderPanel::PlaceholderPanel;
Q_SIGNALS:
    void AddTimer();
};

class NewTimerContainer : public PlaceholderPanel {
    Q_OBJECT
public:
    using PlaceholderPanel::PlaceholderPanel;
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

// The totals line under the list: hidden, keeps its setters' values.
class DisplayTotalV2 : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void Init(SessionBox_o* list, UIState* state, QWidget* line, bool flag);
    void Reset(SessionBox_o* list);
    void SetWrap(bool wrap) { setWordWrap(wrap); }
    void SetShowTotalPrefix(bool value) { ShowTotalPrefix = value; }
    void SetShowTotalSuffix(bool value) { ShowTotalSuffix = value; }
    bool ShowTotalPrefix = false;
    bool ShowTotalSuffix = false;
    QStringList Calls;
};

// The date field of the current session: holds a date and shows it.
class DateTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void Init(UIState* state, QWidget* graph);
    void SetSession(const std::shared_ptr<Session>& session);
    void SetDate(const Date& date);
    Date GetDate() const;
    // Shows the session's date again.
    void Update(bool raiseChange);
    void WindowRecentlyBroughtToFront() { ++BroughtToFrontCount; }
    void ShowCalendar() { ++CalendarShownCount; }
    void AppearanceChanged() {}
    int BroughtToFrontCount = 0;
    int CalendarShownCount = 0;

private:
    std::weak_ptr<Session> mSession;
    std::optional<Date> mDate;
    QPointer<UIState> mState;
};

// The start-end field: shows the day it is told, parses nothing yet.
class StartEndTimeTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void Init(UIState* state) { mState = state; }
    void SetSession(const std::shared_ptr<Session>& session) { mSession = session; }
    void SetDisplayToDate(const Date& date) { DisplayDate = date; }
    void UpdateSessionFromUserText() {}
    void AppearanceChanged() {}
    std::optional<Date> DisplayDate;

private:
    std::weak_ptr<Session> mSession;
    QPointer<UIState> mState;
};

class MainCommentEditing;

// The notes display: shows the bound session's notes.
class MainComment : public TextAreaDisplay {
    Q_OBJECT
public:
    using TextAreaDisplay::TextAreaDisplay;
    void Init(MainCommentEditing* editor, UIState* state);
    void SetSession(const std::shared_ptr<Session>& session);
    void AppearanceChanged() {}

private:
    std::weak_ptr<Session> mSession;
    QPointer<UIState> mState;
};

// The notes editor: keeps what is typed as the session's notes.
class MainCommentEditing : public TextAreaEditing {
    Q_OBJECT
public:
    using TextAreaEditing::TextAreaEditing;
    void SetSession(const std::shared_ptr<Session>& session);
    void Kill() { mSession.reset(); }
    void AppearanceChanged() {}

private:
    std::weak_ptr<Session> mSession;
};

// The duration editor: takes the display's place; no parsing yet.
class MainDurationEditing : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void Init(const std::shared_ptr<Session>& session, QWidget* arrows, UIState* state);
    // Hides itself and shows the display again.
    void HideControlWithDelay();
    void AppearanceChanged() {}
    QPointer<QWidget> Display;
    int InitCount = 0;
};

class DurationAdjustmentArrows : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// The retroactive menu button: inert until its menu arrives.
class ButtonRetroactiveEditMenu : public Button {
    Q_OBJECT
public:
    using Button::Button;
};

// The retroactive timing menu, the contextual menu of the start button and
// of the idle panel's play button. Its items come with the timing menus;
// until then ShowMenu opens nothing and only records that it was asked,
// and for which window.
class RetroactiveEditMenu {
public:
    static void ShowMenu(MainWindow* window, QMenu* menu);
    static int ShowMenuCalls;
    static QPointer<MainWindow> LastWindow;
};

// The add menu button of the idle panel: inert.
class ButtonAdd : public Button {
    Q_OBJECT
public:
    using Button::Button;
};

// The greeting label: a fixed greeting.
class Hello : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void Init();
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

class ProjectNotes_o : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
