#pragma once

#include "ui/controls/BWWindow.h"

#include <QHash>

class QCheckBox;
class QPushButton;
class QStackedWidget;
class QTimer;

// The tips window: a seven-page guided tour (pages 0-6) and the tips of the
// day (7-50, a cycle), one page at a time. Every opening shows the page kept
// in the preference TipsPage and keeps the one after it for the next; Next,
// Previous and closing keep the page to come back to. One window at a time
// (instance()); closing deletes it, hiding keeps it. Main thread.
class TipsWizard : public BWWindow {
    Q_OBJECT
public:
    static constexpr int kFirstTip = 7;
    static constexpr int kLastPage = 50;
    static constexpr int kLastTourPage = 6;

    // The open window (shown or hidden), else a new one, which runs the
    // opening steps.
    static TipsWizard* instance();
    // The open window or null.
    static TipsWizard* current();
    ~TipsWizard() override;

    Q_INVOKABLE void AdvancePastTutorial();
    void DoNext();
    void Reset();
    void ShowHidePrevious();

    int CurrentPage() const;
    // A control of the pages or of the row below them, by name; null for
    // another name.
    QWidget* Control(const QString& name) const;

    QStackedWidget* TabPanel1 = nullptr;
    QPushButton* NextBut = nullptr;
    QCheckBox* ShowTips = nullptr;
    QPushButton* PreviousBut = nullptr;
    QTimer* Timer1 = nullptr;

    // File menu "Close Window".
    Q_INVOKABLE bool Close_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override { close(); }

private:
    TipsWizard();
    void buildPages();
    void turnTo(int page);
    void store(int64_t page);
    void NextBut_Action();
    void PreviousBut_Action();
    void openLink(const QString& address);

    QHash<QString, QWidget*> m_controls;
};
