/*
 * A mouse release runs Press, which resets the bar's labels, marks and colours this one, moves the
 * underline and then reports to the bar. Hovering changes only the palette's text colour, and
 * Update restores the one that Pressed calls for. Pressed is therefore the lasting state and the
 * colour follows from it.
 */
#include "ui/controls/SegmentText.h"

#include "core/utils/UtilsDrawing.h"
#include "ui/controls/UIStyles.h"

#include <QMouseEvent>

namespace {
// The pressed colour is its own green, not the primary colour.
const uint32_t kPressedColour = 0x45AC68;
}  // namespace

SegmentedLabelBase::~SegmentedLabelBase() = default;

SegmentText::SegmentText(QWidget* parent) : QLabel(parent) {
    // Without tracking, Qt sends move events only while a button is held, so hovering would not
    // recolour the label.
    setMouseTracking(true);
    // Segments carry names the user typed: shown as written, never as markup.
    setTextFormat(Qt::PlainText);
    SetTextColor(UIStyles::GetTextColorDarkGrey());
}

QColor SegmentText::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void SegmentText::SetTextColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void SegmentText::Press(bool userAction) {
    if (!ParentContainer)
        return;
    // Must precede setting Pressed: the bar resets each of its labels, this one included.
    ParentContainer->ClearSegments();
    Pressed = true;
    Update(true);
    ParentContainer->SegmentedWasPressed(this, userAction);
}

void SegmentText::Update(bool redrawLine) {
    if (Pressed) {
        SetTextColor(UIStyles::Colour(kPressedColour));
        if (redrawLine)
            UpdateLine();
    } else {
        SetTextColor(UIStyles::GetTextColorDarkGrey());
    }
}

void SegmentText::UpdateLine() {
    QWidget* line = ParentContainer ? ParentContainer->UnderLine() : nullptr;
    if (!line)
        return;
    const QFont f = font();
    const int width = Utils::GetStringWidth(text(), f.family(), int(f.pointSizeF()), false, false, false);
    line->setVisible(true);
    // These coordinates are relative to the parent widget, so the underline must share this
    // label's parent to line up.
    line->setGeometry(x(), y() + 26, width, line->height());
}

void SegmentText::mouseMoveEvent(QMouseEvent* event) {
    SetTextColor(UIStyles::GetPrimaryColor());
    QLabel::mouseMoveEvent(event);
}

void SegmentText::leaveEvent(QEvent* event) {
    Update(false);
    QLabel::leaveEvent(event);
}

void SegmentText::mousePressEvent(QMouseEvent* event) {
    // Claimed, so that the release comes here.
    event->accept();
}

void SegmentText::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    Press(true);
}
