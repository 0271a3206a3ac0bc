#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

// The edges a control keeps its distance to when its window is resized, for
// the developer windows that place their controls by coordinates: held at
// left and right it stretches, at the right alone it moves; the same for top
// and bottom. Main thread.
class AnchoredControls {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // `designSize`: the size of the content area the rectangles are given in.
    explicit AnchoredControls(QSize designSize) : m_design(designSize) {}

    // Places the control at its rectangle and remembers it with its edges.
    void Add(QWidget* control, const QRect& rect, int edges);
    // Places every control for a content area of this size.
    void Apply(QSize size) const;
    // The edges a control was added with (0 for none).
    int EdgesOf(const QWidget* control) const;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect rect;
        int edges;
    };
    QSize m_design;
    std::vector<Entry> m_entries;
};
