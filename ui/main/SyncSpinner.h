#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstdint>

class QTimer;

// The small turning picture of a main window (its Sync_Spinner) while a cloud
// sync runs. Shown from outside only (App::ShowSyncSpinner); it hides itself
// at the first tick of its 100 ms timer that finds no sync in progress.
// Main thread only.
class SyncSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SyncSpinner(QWidget* parent = nullptr);
    ~SyncSpinner() override;

    // Visible with the timer running.
    virtual void Show();
    // Invisible with the timer stopped.
    virtual void Hide();
    // Makes the shape (the picture "sync" at the control's size) and starts
    // the timer; the window calls it once when it creates its controls.
    void Open();
    // One tick: hides without a sync in progress, else turns 5 degrees.
    void Animate();

    bool HasShape() const { return mShapeMade; }
    QTimer* Timer() const { return mTimer; }
    // Degrees: 0 at creation, then 5 to 360.
    int64_t Rotation = 0;
    // The shape's angle in radians.
    double ShapeRotation() const { return mShapeRotation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* mTimer = nullptr;
    bool mShapeMade = false;
    QPixmap mPicture;
    double mShapeRotation = 0;
};
