#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class BottomMenus;
class FunctionListener;
class LineStraight;
class PopupMenuItem;
class QLabel;
class SessionBox_o;
class UIState;
class ccCustomPopup;

// The subtotal bar under the filter bar: "Subtotal", then up to four popups
// joined by "and", each choosing one nested level of the current view's
// report subtotals (outermost first): None, Client, Project, Category, Team,
// Day, Week, Month or Year. A choice rebuilds the whole list from the four
// popups and hands it to the view state; every post of the view state lays
// the popups out again from the view's list. The run of chosen levels shows
// from the first popup on; the pointer entering the bar offers one more.
// The filter bar (Filter) sits in its first row. Main thread.
class ReportsContainer : public QWidget {
    Q_OBJECT
public:
    explicit ReportsContainer(QWidget* parent = nullptr);
    ~ReportsContainer() override;

    // Binds the view state (subscribing), fills the popups and sets up the
    // filter bar; Freeze is set meanwhile.
    void Init(UIState* state, SessionBox_o* list);
    void Update();
    void SetThisPopup(ccCustomPopup* popup);
    // A choice in a popup ("None" clears that popup first).
    void PopupValueChanged(ccCustomPopup* popup, const std::shared_ptr<PopupMenuItem>& item);
    // The four popups' levels, in order, to the view state.
    void MenuChanged();
    void HideUnusedPopups();
    void SetPopupWidth();
    static QString GetNameOfSubtotal(int64_t kind);
    // A post: the popups follow the current view's subtotal list. False.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    void AppearanceChange();
    void Event_MouseEnter();
    void Event_MouseExit();
    void Event_Close();

    bool HasBackground() const { return mHasBackground; }

    QPointer<UIState> UISTate;
    bool Freeze = false;
    ccCustomPopup* Popup1 = nullptr;
    ccCustomPopup* Popup2 = nullptr;
    ccCustomPopup* Popup3 = nullptr;
    ccCustomPopup* Popup4 = nullptr;
    QLabel* lShowing = nullptr;
    BottomMenus* Filter = nullptr;
    QLabel* by2 = nullptr;
    QLabel* by3 = nullptr;
    QLabel* by4 = nullptr;
    LineStraight* LineStraight1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool offersNoMoreLevels();

    std::shared_ptr<FunctionListener> mListener;
    bool mHasBackground = true;
};
