#pragma once

#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// A push button drawn from up to four pictures of the picture factory: rest,
// pressed, mouse-over (also the stuck look) and a fourth picture (the look
// while stuck and hovered, or the delayed hover picture when the preference
// BetaAltToolTipHover is on). A click (press and release inside) pushes it:
// Stuck toggles (or stays set with StaysStuck) and ButtonPushed is emitted.
// With ActivateOnMouseDown a press that shows the pressed picture pushes at
// once; the drag and release of that same click then push nothing more, so a
// menu opened from ButtonPushed opens once per click. Pictures of one name
// are the factory's one cached picture. Main thread.
class Button : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHoverDelayMs = 900;

    explicit Button(QWidget* parent = nullptr);

    // Names of the rest, pressed and mouse-over pictures (empty: the rest
    // picture), the tool tip (kept when empty), sticky, two flags without
    // effect, and the fourth picture's name (empty: none).
    void Init(const QString& restPicName, const QString& mouseDownPicName, const QString& mouseOverPicName,
              const QString& helpTag, bool sticky, bool doubleBuffer, bool unused,
              const QString& mouseOverWhileStuckPicName);
    void SetBackgroundColor(const QColor& colour);
    void SetBackgroundColorWhenSticky(const QColor& colour);
    // Sets Stuck from code (no ButtonPushed) and shows the ready picture.
    void SetStuck(bool stuck);
    // Pushes the button from code like a click released inside it.
    void Press();

    // State steps; owners do not call them.
    void SetReady();
    void HoverStartWaiting();
    void HoverFinishWaiting();
    void HoverCancel();
    void MyMouseDown();
    void myMouseEnter();
    void myMouseExit();
    void MyMouseUp();

    // Where the picture goes in an area of that size (centred or top-left),
    // with the picture's pixel size and whether it is a double-resolution one.
    static QRectF PicturePlace(const QSize& area, const QSize& pixelSize, bool centre, bool retinaSized);

    bool ActivateOnMouseDown = false;
    QColor BackgroundColor;
    bool CenterGraphic = false;
    QPixmap CurrentPic;
    bool HasBackgroundColor = false;
    bool HasStuckBackgroundColor = false;
    QPixmap MouseDownPic;
    QString MouseDownPicName;
    bool MouseInside = false;
    QPixmap MouseOverPic;
    QString MouseOverPicName;
    QPixmap MouseOverWhileStuckPic;
    QString MouseOverWhileStuckPicName;
    QPixmap RestPic;
    QString RestPicName;
    bool RetinaSizedPics = false;
    bool ShowingToolTip = false;
    bool StaysStuck = false;
    bool Sticky = false;
    bool Stuck = false;
    QColor StuckBackgroundColor;

    // True while the delayed hover picture is waiting to show.
    bool HoverPending() const { return m_hoverTimer.isActive(); }

Q_SIGNALS:
    void ButtonPushed();
    void MouseDidEnter();
    void MouseDidExit();

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetGraphics();
    // Makes the picture current; repaints only when it is another picture.
    void showPicture(const QPixmap& picture);
    bool altHover() const;
    bool inside(const QPointF& point) const;

    QTimer m_hoverTimer;
    // Set when the current click already pushed the button at mouse-down.
    bool m_pushedOnPress = false;
};
