#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// "Bellwick Cloud Sync": stands in for the other windows while a sign-in
// through the sign-in dialog completes. Main thread.
class wSignInProgress : public QWidget {
    Q_OBJECT
public:
    explicit wSignInProgress(QWidget* parent = nullptr);

    // Closes 2,500 ms from now (the window stays alive until then).
    Q_INVOKABLE void HideLater();
    // Hides and closes at once.
    Q_INVOKABLE void HideNow();

    static constexpr int kHideLaterMs = 2500;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
