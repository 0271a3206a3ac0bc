#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;
class TextAreaWithSpellCheckingAndCopyPasteMenu;

// "Sync Watcher": the last device sync document sent to a phone and the last
// one received from it, refreshed once a second, so that a user can copy
// them into a support request. Each area keeps the newest document of its
// direction until a newer one arrives; a shown document is taken out of the
// shared store, so it is not shown again in a new window. Nothing is shown
// while the preference WinPrefiPhoneShowXML is off (the received documents
// wait in the store until it is on).
//
// One window at a time, made when first shown; closing it destroys it.
// Main thread.
class wXMLTest : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 877;
    static constexpr int kHeight = 623;
    static constexpr int kPeriodMs = 1000;

    // The window, made (with empty areas) when there is none, and shown.
    static wXMLTest* Show();
    // The window while it exists, else null.
    static wXMLTest* Current();
    // The preferences' debug box "Debug: Show Sync Communications": ticking
    // it turns the preference on and shows the window; clearing it changes
    // nothing (the window stays open and keeps refreshing).
    static void ShowSyncCommunicationsBox(bool ticked);

    // One tick of the refresh timer.
    void UpdateTextTimer_Action();

    TextAreaWithSpellCheckingAndCopyPasteMenu* taSend = nullptr;
    TextAreaWithSpellCheckingAndCopyPasteMenu* taReceive = nullptr;
    QLabel* Label1 = nullptr;   // "Sent"
    QLabel* Label2 = nullptr;   // "Received"
    QLabel* HelpLabel = nullptr;
    QTimer* UpdateTextTimer = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit wXMLTest(QWidget* parent = nullptr);
    static QPointer<wXMLTest> sWindow;
};
