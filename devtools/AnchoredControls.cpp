/*
 * Shifts or stretches controls by the difference between the present and the design size, starting
 * from the remembered rectangles each time, so that repeated resizes do not add up.
 */
#include "devtools/AnchoredControls.h"

void AnchoredControls::Add(QWidget* control, const QRect& rect, int edges) {
    control->setGeometry(rect);
    m_entries.push_back({control, rect, edges});
}

void AnchoredControls::Apply(QSize size) const {
    const int dw = size.width() - m_design.width();
    const int dh = size.height() - m_design.height();
    for (const Entry& e : m_entries) {
        // The QPointer turns null when its control is destroyed.
        if (!e.control)
            continue;
        // With dw at -120, a control 100 wide held at both sides stops at width 0.
        QRect r = e.rect;
        if ((e.edges & Right) && (e.edges & Left))
            r.setWidth(std::max(0, r.width() + dw));
        else if (e.edges & Right)
            r.moveLeft(r.left() + dw);
        if ((e.edges & Bottom) && (e.edges & Top))
            r.setHeight(std::max(0, r.height() + dh));
        else if (e.edges & Bottom)
            r.moveTop(r.top() + dh);
        e.control->setGeometry(r);
    }
}

int AnchoredControls::EdgesOf(const QWidget* control) const {
    for (const Entry& e : m_entries)
        if (e.control == control)
            return e.edges;
    return 0;
}
