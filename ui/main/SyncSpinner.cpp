/*
 * Draws a picture that turns in steps while a cloud sync runs. A repeating timer calls Animate,
 * which either hides the widget or advances the angle and asks for a repaint; paintEvent then
 * draws the picture at that angle. Open has to run first, since it loads the picture and creates
 * the timer, and until then Show and Hide change visibility only.
 */
#include "ui/main/SyncSpinner.h"

#include "core/App.h"
#include "core/utils/PictureFactory.h"
#include "sync/cloud/DravikBase.h"

#include <QPainter>
#include <QTimer>

namespace {

// The picture is read once and kept for the run (the factory's cache); the
// double-resolution file keeps the turned picture sharp on any display.
QPixmap syncPicture() {
    // Tries the double-resolution picture first and the plain one only when that is missing; if
    // both are missing the result is null and paintEvent draws nothing.
    QPixmap picture = PictureFactory::GetPictureByRetina(QStringLiteral("sync"), true);
    if (picture.isNull())
        picture = PictureFactory::GetPictureByRetina(QStringLiteral("sync"), false);
    return picture;
}

// Without an App or its Dravik this counts as no sync, so the next tick hides the spinner.
bool syncInProgress() {
    const App* app = App::instance();
    return app && app->Dravik && app->Dravik->SyncInProgress.load();
}

}  // namespace

SyncSpinner::SyncSpinner(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

SyncSpinner::~SyncSpinner() = default;

void SyncSpinner::Show() {
    setVisible(true);
    if (mTimer)
        mTimer->start();
}

void SyncSpinner::Hide() {
    setVisible(false);
    if (mTimer)
        mTimer->stop();
}

void SyncSpinner::Open() {
    mPicture = syncPicture();
    mShapeMade = true;
    // The timer is made and connected once only: a second connection would run Animate twice per
    // tick and double the speed. As a child of the widget it is deleted with it.
    if (!mTimer) {
        mTimer = new QTimer(this);
        connect(mTimer, &QTimer::timeout, this, &SyncSpinner::Animate);
    }
    mTimer->setInterval(100);
    mTimer->setSingleShot(false);
    // Starts ticking without making the widget visible; with no sync running, the first tick stops
    // the timer again through Hide.
    mTimer->start();
    setToolTip(QStringLiteral("Syncing in changes from your other devices..."));
}

void SyncSpinner::Animate() {
    if (!syncInProgress()) {
        Hide();
        return;
    }
    // 355 goes to 360, which stays, and the next step gives 365 - 360 = 5. At 5 degrees per 100 ms
    // a full turn takes 72 ticks, or 7.2 seconds.
    Rotation += 5;
    if (Rotation > 360)
        Rotation -= 360;
    mShapeRotation = double(Rotation) / 180.0 * 3.14159265359;
    update();
}

void SyncSpinner::paintEvent(QPaintEvent*) {
    if (!mShapeMade || mPicture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn centred, turned about its own centre.
    painter.translate(width() / 2.0, height() / 2.0);
    // QPainter turns in degrees, so the stored radians are converted back: 1.5708 gives 90. The
    // origin must already be at the centre here, or the picture would swing round the widget's
    // corner.
    painter.rotate(mShapeRotation * 180.0 / 3.14159265359);
    painter.drawPixmap(QRectF(-width() / 2.0, -height() / 2.0, width(), height()), mPicture,
                       QRectF(mPicture.rect()));
}
