#pragma once

#include <QLabel>

class SegmentText;

// What a segment label asks of the segment bar that holds it; the segment
// bar of the main window implements it.
class SegmentedLabelBase {
public:
    virtual ~SegmentedLabelBase();
    // Every segment label of the bar: dark grey and not pressed.
    virtual void ClearSegments() = 0;
    // The label was pressed (userAction: by a click); the bar takes its
    // SubState as the selected segment.
    virtual void SegmentedWasPressed(SegmentText* label, bool userAction) = 0;
    // Presses the label of that segment unless it is selected already.
    virtual void SelectSegment(int64_t segment, bool userAction) = 0;
    // The bar's 2-point underline under the pressed label.
    virtual QWidget* UnderLine() = 0;
};

// One clickable word of the segment bar. Dark grey at rest, 45AC68 while it
// is the current segment, the primary colour while the pointer moves over
// it; a click makes it the current segment, moves the bar's underline under
// its text and tells the bar. Without a bar (ParentContainer) a click does
// nothing. Main thread.
class SegmentText : public QLabel {
    Q_OBJECT
public:
    explicit SegmentText(QWidget* parent = nullptr);

    // Makes this label the current segment of its bar.
    void Press(bool userAction);
    // Sets the text colour from Pressed; a pressed label with redrawLine also
    // moves the underline.
    void Update(bool redrawLine);
    // Puts the bar's underline under this label's text: top + 26, at the
    // label's left, as wide as the text at its size cut to a whole number.
    void UpdateLine();

    // The text colour shown now.
    QColor TextColor() const;
    void SetTextColor(const QColor& colour);

    SegmentedLabelBase* ParentContainer = nullptr;
    bool Pressed = false;
    int64_t SubState = 0;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
