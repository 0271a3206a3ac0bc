#pragma once

#include "integrations/idle/AwayWindowHandle.h"
#include "platform/Date.h"
#include "ui/controls/BWWindow.h"
#include "ui/main/ProjectMenuResponder.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class BroadcastListener;
class Broadcaster;
class CatChanger_o;
class Category;
class Project;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class Session;
class TextAreaWithSpellCheckingAndCopyPasteMenu;

// The window that asks a user back from an absence what to do with the time
// away while a session was timing: keep it, subtract it, or move it to
// another project as a new session. It counts on while it stays open and
// closes itself when its session stops, pauses or is deleted. Every close
// tells the idle keeper and (unless the absence was answered on another
// computer) stamps the session with the closing moment. Main thread.
class Away_win : public BWWindow, public AwayWindowHandle, public ProjectMenuResponder {
    Q_OBJECT
public:
    // wentIdle is the window's own copy: when the session has timed for less
    // time than the absence and started after wentIdle, it moves up to the
    // session's start. The count never offers more than the timer holds.
    Away_win(const Date& wentIdle, const std::shared_ptr<Session>& session);
    ~Away_win() override;
    // The idle keeper's maker: makes and shows the window.
    static AwayWindowHandle* Make(const Date& wentIdle, const std::shared_ptr<Session>& session);

    // ---- the idle keeper's side ----
    QObject* AsObject() override { return this; }
    std::shared_ptr<Session> mySession() const override { return m_session; }
    Date DateWindowShown() const override { return m_dateWindowShown; }
    void BringToFront() override;
    void Close() override { close(); }
    void CloseRemotely(const Date& closedAt) override;

    // ---- the project popup's responder ----
    void SetAllProjects() override;
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;

    // Message and both captions from the time away now.
    void UpdateText();
    // The time away now, in seconds, never negative: from DateWentIdle to the
    // window's showing, then the time that passed on the steady clock.
    double AwaySeconds() const;
    // White panel and logo in light mode, the window fill colour in dark.
    Q_INVOKABLE void AppearanceChange();
    // The choice: Subtract, or Move to the chosen project (the project is
    // looked up first; the session loses the minutes only once the new
    // session exists). An applied choice is never applied again.
    void OK_Action();
    void pbKeep_Action() { close(); }
    void Timer1_Action() { UpdateText(); }
    bool _Close_Action();
    // On Linux there is no native unified title bar: false, with the note.
    static bool AddUnifiedTopAndBottomBars(QWidget* window, int64_t top, int64_t bottom, bool movable);

    // A session post (closes when no longer timing) or deletion (closes).
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant& value);

    bool Closed = false;
    Date DateWentIdle;
    int64_t myMinutes = 0;
    std::shared_ptr<Project> InsteadProject;

    // Controls (by the names of their table rows).
    QLabel* FadedLogo = nullptr;
    QFrame* WhiteBackground = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* pbKeep = nullptr;
    QRadioButton* PutRadio = nullptr;
    TextAreaWithSpellCheckingAndCopyPasteMenu* Comment_f = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QRadioButton* SubtractRadio = nullptr;
    CatChanger_o* CatChanger = nullptr;
    QFrame* Rectangle1 = nullptr;
    QLabel* lMainMessage = nullptr;
    // Why a Move booked nothing (its project archived or deleted, or the
    // new session not added there), shown beside the buttons until another
    // project or Subtract is chosen.
    QLabel* MoveRefused = nullptr;
    QTimer* Timer1 = nullptr;
    QComboBox* ProjectPop = nullptr;

    // Tests replace how Move adds its session (to make the add fail).
    static std::function<std::shared_ptr<Session>(const std::shared_ptr<Project>&, const Date& start,
                                                  int64_t seconds, const QString& comment,
                                                  const std::shared_ptr<Category>& category)>&
    AddSessionForTests();

protected:
    void Event_Open() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override { close(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the message's font so that its lines fit the band.
    void fitMessage();
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    struct Placed {
        QWidget* widget;
        QRect frame;
        QSize parentSize;
        int anchors;
    };
    void createControls();
    // The popup's rows from the projects as they are, the choice kept on
    // this project (or where it was merged) while it can be chosen; at the
    // opening the first row stands until the offer is chosen.
    void fillProjects(const std::shared_ptr<Project>& chosen, bool opening);
    void subtractChosen(bool checked);
    void putChosen(bool checked);
    void Event_CancelClose();
    // Why OK booked nothing, in the window beside the buttons.
    void showRefused(const QString& why);

    std::shared_ptr<Session> m_session;
    std::shared_ptr<BroadcastListener> m_listener;
    std::shared_ptr<BroadcastListener> m_projectsListener;
    std::weak_ptr<Broadcaster> m_projectsBus;
    Date m_dateWindowShown;
    qint64 m_steadyShownMs = 0;
    // What the timer held as the window showed: the minutes counted on
    // since then are those the timer ran.
    int64_t m_heldAtShow = 0;
    std::optional<Date> m_remoteClose;
    bool m_applied = false;
    // The project the popup held until it was deleted or archived, to name
    // it when a Move is refused.
    std::shared_ptr<Project> m_lostChoice;
    QList<Placed> m_placed;
};
