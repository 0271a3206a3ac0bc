#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers the modal dialogs code under test opens and waits for: each step
// runs once, on the next modal dialog that comes to the front that no step
// has had yet (dialogs opened inside a step are answered by the steps after
// it). Tests check pending() to see that every step ran.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    ModalScript() {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
        mTimer.start();
    }
    void then(Step step) { mSteps.push_back(std::move(step)); }
    size_t pending() const { return mSteps.size(); }
    void clear() { mSteps.clear(); }
    QStringList titles;  // of the dialogs answered, in order

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || mSteps.empty() || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& seen : mHandled)
            if (seen == modal)
                return;
        mHandled << modal;
        titles << modal->windowTitle();
        Step step = std::move(mSteps.front());
        mSteps.pop_front();
        // Run outside this timer's handler: a step that opens a dialog of
        // its own waits in it, and a timer does not fire inside its handler.
        QTimer::singleShot(0, [step = std::move(step), dialog = QPointer<QWidget>(modal)] {
            if (dialog)
                step(dialog);
        });
    }
    QTimer mTimer;
    std::deque<Step> mSteps;
    QList<QPointer<QWidget>> mHandled;
};
