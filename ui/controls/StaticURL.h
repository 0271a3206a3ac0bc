#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// A clickable text link: an underlined label that shows the pointing hand
// over it, turns pure red while pressed, and on a release strictly inside it
// opens URL (or, when URL is empty, its own text) through the desktop
// shell, unless the host's Action answers true. Main thread.
class StaticURL : public QLabel {
    Q_OBJECT
public:
    explicit StaticURL(const QString& text = QString(), QWidget* parent = nullptr);

    QString URL;
    // The text colour the label had when it was set up; restored after a press.
    QColor BaseColor;

    // Runs the set-up: BaseColor from the current text colour, underlining,
    // then Open. Hosts call it once the label has its text and colour.
    void Setup();

protected:
    // The host's open handler (typically sets URL); the base does nothing.
    virtual void Open() {}
    // The host's click handler: true when it handled the click.
    virtual bool Action() { return false; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setTextColour(const QColor& colour);
};
