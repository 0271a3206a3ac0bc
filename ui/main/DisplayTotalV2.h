#pragma once

#include "model/money/Currency.h"

#include <QLabel>
#include <QPointer>
#include <QVariant>

#include <memory>

class FunctionListener;
class SessionBox_o;
class UIState;

// The totals a session list gives its totals label: a list hands the label
// its own when it is set up (SessionBox_o::Init). A label given none holds
// FixedTotals, whose figures are set by whoever holds it.
class SessionListTotals {
public:
    virtual ~SessionListTotals() = default;
    virtual int64_t GetTotalTime(bool includeTicked, bool selectedOnly) = 0;
    virtual Currency GetTotalMoney(bool includeTicked, bool sessions, bool expenses, bool excludeTaxIncluded) = 0;
    virtual Currency GetSelectionTotalMoney(bool sessions, bool expenses, bool excludeTaxIncluded) = 0;
};

class FixedTotals : public SessionListTotals {
public:
    int64_t GetTotalTime(bool includeTicked, bool selectedOnly) override {
        return selectedOnly ? SelectionTime : includeTicked ? AllTime : UntickedTime;
    }
    Currency GetTotalMoney(bool includeTicked, bool, bool, bool) override {
        return includeTicked ? AllMoney : UntickedMoney;
    }
    Currency GetSelectionTotalMoney(bool, bool, bool) override { return SelectionMoney; }
    int64_t SelectionTime = 0, UntickedTime = 0, AllTime = 0;
    Currency SelectionMoney, UntickedMoney, AllMoney;
};

// One line under a session list: the total of the selected rows ("Selected
// 2:05 / $208.33"), of the unticked items or of all items ("Total 12:30 /
// $1,250.00"). The view state decides which may show; a click switches
// between them where allowed. Follows session posts and the list's contents
// and selection. Main thread.
class DisplayTotalV2 : public QLabel {
    Q_OBJECT
public:
    explicit DisplayTotalV2(QWidget* parent = nullptr);
    ~DisplayTotalV2() override;

    void Init(SessionBox_o* list, UIState* state, QWidget* line, bool unused);
    void Reset(SessionBox_o* list);
    void SetTotals(std::shared_ptr<SessionListTotals> totals) { mTotals = std::move(totals); }
    void SetWrap(bool wrap) { Wrap = wrap; }
    void SetShowTotalPrefix(bool value) { ShowTotalPrefix = value; }
    void SetShowTotalSuffix(bool value) { ShowTotalSuffix = value; }
    void SetShowWhat(int value);
    void SelectionChanged(int selectedRows);
    void ListBoxContentsChanged() { Update(); }
    void MyMouseDown();
    void Update();
    QString GetDuration(int64_t seconds) const;
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant& value);
    // Whether the pointer shows the hand over the label.
    bool ClicksSwitch() const;

    QPointer<QWidget> MyLine;
    QPointer<SessionBox_o> mySessionBox;
    int Selections = 0;
    bool ShowSelectionOnly = false;
    bool ShowTotalPrefix = false;
    bool ShowTotalSuffix = false;
    int ShowWhat = 0;
    bool Wrap = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowLabel();
    void HideLabel();
    int selectedRows() const;

    QPointer<UIState> mState;
    std::shared_ptr<FunctionListener> mListener;
    std::shared_ptr<SessionListTotals> mTotals;
    QMetaObject::Connection mSelectionWatch;
};
