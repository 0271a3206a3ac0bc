#pragma once

#include "devtools/AnchoredControls.h"
#include "ui/controls/BWWindow.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "The Grep Tester!": a developer window for trying the shared
// regular-expression module on a sample text (an RTF invoice template). Find
// shows one sub-expression of the first match (one-line mode), Find Again the
// next whole match of the module's last search, Replace and Replace All the
// whole source with the first or every match replaced. The source field never
// changes. One window at a time: Show brings back the open one. Main thread.
class GrepTester : public BWWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 507;
    static constexpr int kHeight = 621;

    // The initial find pattern (27 characters) and replacement (12).
    static const QString& InitialPattern();
    static const QString& InitialReplacement();
    // The sample text: 126 lines joined by carriage returns.
    static const QString& SampleText();

    static GrepTester* Show();
    static GrepTester* Current();

    void PushButton1_Action();
    void pbFind_Action();
    void PushButton3_Action();
    void PushButton4_Action();

    QLineEdit* EditField1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* EditField3 = nullptr;
    QLabel* Source = nullptr;
    QPlainTextEdit* EditField4 = nullptr;
    QLabel* Result = nullptr;
    QPushButton* PushButton1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* pbFind = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QCheckBox* cbDotMatchAll = nullptr;
    QLineEdit* tfSubstring = nullptr;
    QLabel* Label3 = nullptr;

    // The edges a control is held at (AnchoredControls::Edge).
    int EdgesOf(const QWidget* control) const { return m_anchors.EdgesOf(control); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit GrepTester(QWidget* parent = nullptr);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void replace(bool all);

    AnchoredControls m_anchors{QSize(kWidth, kHeight)};
    static QPointer<GrepTester> sWindow;
};
