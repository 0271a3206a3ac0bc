#pragma once

#include "devtools/AnchoredControls.h"
#include "ui/controls/BWWindow.h"

#include <QPointer>

class QPlainTextEdit;
class QPushButton;

// A developer window for looking at a data file's raw text: "Open..." asks
// for a file and reads it whole; the display step is switched off, so the
// window keeps its title "Untitled" and its empty text area. "Pause" beeps.
// One window at a time: Show brings back the open one, with what was typed
// into it; after a close the next Show makes a new one. Main thread.
class LineEndingDisplayer : public BWWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 418;
    static constexpr int kHeight = 551;

    // The open window, or a new one; shown and brought forward.
    static LineEndingDisplayer* Show();
    // The open window, or null.
    static LineEndingDisplayer* Current();

    // Asks for a file and reads it as text; true when one was read and
    // handed to DisplayText.
    bool OpenAndDisplay();
    // The display step: switched off, it returns at once.
    void DisplayText(const QString& text, const QString& title);

    void PushButton1_Action();
    void PushButton2_Action();

    QPlainTextEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit LineEndingDisplayer(QWidget* parent = nullptr);
    void Layout();
    void CreateControls();
    void _CreateControls0();

    AnchoredControls m_anchors{QSize(kWidth, kHeight)};
    static QPointer<LineEndingDisplayer> sWindow;
};
