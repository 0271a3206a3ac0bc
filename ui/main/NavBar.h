#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class BroadcastListener;
class Button;
class UIState;

// The bar of mode buttons: timesheet (mode 1), favourites (2), reports (5)
// and projects (3). A push switches the window's view state to the button's
// mode; each broadcast of the view state presses the button of the current
// mode and releases the others. Back modes (above 5) leave the bar as it
// is. Only the timesheet and reports buttons lie inside the bar's own area.
// Main thread.
class NavBar : public QWidget {
    Q_OBJECT
public:
    explicit NavBar(QWidget* parent = nullptr);
    ~NavBar() override;

    Button* bTimesheet() const { return mTimesheet; }
    Button* bFavorites() const { return mFavorites; }
    Button* bReports() const { return mReports; }
    Button* bProjects() const { return mProjects; }

    // Keeps the view state and follows its broadcasts.
    void InitUIState(UIState* state);
    // Stops following the view state; safe to call again.
    void Kill();
    // Presses the mode's button and switches the view state to the mode.
    void SetState(int64_t mode);
    // Always false; a value that is no view state is logged.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant& value);

    UIState* TheUIState() const { return mUIState; }
    // The mode whose button SetState last pressed; 0 before the first.
    int64_t ButtonDepressed() const { return mButtonDepressed; }
    // How often the bar asked the view state for a mode.
    int ModeRequests = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Button* makeButton(const char* name, int left, int top, const char* rest, const char* over,
                       const char* overStuck, int64_t mode);
    void buttonPushed(int64_t mode);
    void requestMode(int64_t mode);

    Button* mTimesheet = nullptr;
    Button* mFavorites = nullptr;
    Button* mReports = nullptr;
    Button* mProjects = nullptr;
    QPointer<UIState> mUIState;
    std::shared_ptr<BroadcastListener> mListener;
    int64_t mButtonDepressed = 0;
};
