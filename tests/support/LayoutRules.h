#pragma once

// Layout rules a window must keep whatever the desktop's font: a text fits
// the control that shows it, and no two labels of a row cover each other.
// Each check returns what breaks the rule (empty when it holds), so a
// failing test names the control and the sizes. Pictures of the windows go
// to <build>/screenshots for looking at.

#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <gtest/gtest.h>

// Fails the test with one line per fault when the list holds any.
#define EXPECT_NO_FAULTS(faults)                                                     \
    do {                                                                             \
        const QStringList faults_ = (faults);                                        \
        EXPECT_TRUE(faults_.isEmpty()) << faults_.join(QLatin1Char('\n')).toStdString(); \
    } while (0)

namespace LayoutRules {

// The widget's frame in the coordinates of its window.
inline QRect inWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

inline QString describe(const QWidget* w) {
    const QRect r = inWindow(w);
    return QStringLiteral("%1 (%2,%3 %4x%5)").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The width a single-line text needs in the widget's own font.
inline int advance(const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(text);
}

// The room a line edit gives its text: the contents less the text margins
// and the two pixels a side it keeps clear.
inline int lineEditRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 4;
}

// The width the widget's text needs and the width it has for it; {0, 0}
// for a widget that shows no single line of text. A line edit counts its
// text only where it is sized to show it (an entry field scrolls instead).
struct TextRoom {
    QString text;
    int need = 0;
    int room = 0;
};

inline TextRoom textRoom(const QWidget* w) {
    TextRoom r;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || label->text().contains(QLatin1Char('\n')) || label->textFormat() == Qt::RichText)
            return {};
        r.text = label->text();
        r.need = advance(label, r.text);
        const QMargins m = label->contentsMargins();
        r.room = label->width() - m.left() - m.right() - 2 * label->margin();
    } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        r.text = edit->text();
        r.need = advance(edit, r.text);
        r.room = lineEditRoom(edit);
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        r.text = button->text();
        // A check box or radio button needs its mark as well; a push button
        // its bevel's margins (its size hint adds a style's minimum width,
        // which is no part of the text).
        r.need = qobject_cast<const QPushButton*>(w)
                     ? advance(button, QString(r.text).remove(QLatin1Char('&'))) +
                           2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                     : button->sizeHint().width();
        r.room = button->width();
    }
    if (r.text.isEmpty())
        return {};
    return r;
}

// "" when the text fits the widget, else what is cut.
inline QString textFits(const QWidget* w) {
    const TextRoom r = textRoom(w);
    if (r.need <= r.room)
        return {};
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(describe(w), r.text).arg(r.need).arg(r.room);
}

// What breaks the fit rule among the visible widgets named.
inline QStringList textsThatDontFit(const QList<QWidget*>& widgets) {
    QStringList out;
    for (const QWidget* w : widgets)
        if (w && w->isVisible())
            if (const QString fault = textFits(w); !fault.isEmpty())
                out << fault;
    return out;
}

// Pairs of visible widgets whose frames cover each other.
inline QStringList overlaps(const QList<QWidget*>& widgets) {
    QStringList out;
    for (int i = 0; i < widgets.size(); ++i)
        for (int j = i + 1; j < widgets.size(); ++j) {
            const QWidget* a = widgets[i];
            const QWidget* b = widgets[j];
            if (a && b && a->isVisible() && b->isVisible() && inWindow(a).intersects(inWindow(b)))
                out << describe(a) + QStringLiteral(" overlaps ") + describe(b);
        }
    return out;
}

// The label's text as painted: drawn from its left edge for a left-aligned
// label, from its right edge for a right-aligned one.
inline QRect paintedText(const QLabel* label) {
    const QRect frame = inWindow(label);
    const int width = std::min(advance(label, label->text()), frame.width());
    if (label->alignment() & Qt::AlignRight)
        return QRect(frame.right() - width + 1, frame.y(), width, frame.height());
    if (label->alignment() & Qt::AlignHCenter)
        return QRect(frame.center().x() - width / 2, frame.y(), width, frame.height());
    return QRect(frame.x(), frame.y(), width, frame.height());
}

// Saves a picture of the widget as <build>/screenshots/<name>.png.
inline void shoot(QWidget* w, const QString& name) {
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

}  // namespace LayoutRules
