#pragma once

#include <QDialog>

// The base class of the program's dialogs and small windows. A subclass puts
// what it does when the window opens into Event_Open, which runs once, at the
// first show, before the window is first painted. Main thread.
class BWWindow : public QDialog {
    Q_OBJECT
public:
    explicit BWWindow(QWidget* parent = nullptr);

    // True once Event_Open has run.
    bool HasOpened() const { return m_opened; }

protected:
    // The subclass's open handler; the base does nothing.
    virtual void Event_Open();

    void showEvent(QShowEvent* event) override;

private:
    bool m_opened = false;
};
