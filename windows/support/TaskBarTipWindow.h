#pragma once

#include <QWidget>

class HTMLViewer;
class QLabel;
class QPushButton;

// What the two icon tip windows share: the page of the "HTML" resources
// folder above a short text, "Remind me later" (closes; Escape) and "Got It"
// (never offered again; Return). A missing page says "HTML not found" and
// the window opens with an empty viewer. Closing deletes the window. Main
// thread.
class TaskBarTipWindow : public QWidget {
    Q_OBJECT
public:
    HTMLViewer* HTMLViewer1 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Line1 = nullptr;
    QPushButton* pbRemind = nullptr;
    QPushButton* pbOK = nullptr;

    void pbRemind_Action();
    void pbOK_Action();
    Q_INVOKABLE bool Close_Action();

protected:
    // The page's file name, the viewer's height, the text's top and text.
    TaskBarTipWindow(const QString& page, int viewerHeight, int labelTop, const QString& text);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HTMLViewer1_Opening(const QString& page);
};
