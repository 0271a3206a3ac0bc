#pragma once

// Layout rules a window must keep whatever the desktop's font: a text fits
// the control that shows it, and no two labels of a row cover each other.
// Each check returns what breaks the rule (empty when it holds), so a
// failing test names the control and the sizes. Pictures of the windows go
// to <build>/screenshots for looking at.

#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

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

// ---- the whole window at once ----


namespace LayoutRules {

// The part of the widget its ancestors leave showing, in window coordinates.
inline QRect shownPart(const QWidget* w) {
    QRect shown = inWindow(w);
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        shown &= inWindow(p);
    return shown & w->window()->rect();
}

// The widget's tooltip as the reader sees it (markup laid out).
inline QString tipAsRead(const QWidget* w) {
    const QString tip = w->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// A text cut on purpose: it ends in an ellipsis and the tooltip holds the
// whole text it stands for.
inline bool elidedWithTip(const QWidget* w, const QString& text) {
    if (!text.endsWith(QChar(0x2026)) && !text.endsWith(QLatin1String("...")))
        return false;
    QString head = text;
    head.chop(text.endsWith(QChar(0x2026)) ? 1 : 3);
    return !w->toolTip().isEmpty() && tipAsRead(w).startsWith(head.trimmed());
}

// The room a combo box gives the current item's text.
inline int comboRoom(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return field.width() - 4;
}

// What of one widget's own text does not show: its text wider than the room
// it has (less what a parent or the window's edge covers), the lines of a
// multi-line or wrapped label taller than the label, a combo box's item, a
// field's value or placeholder, a push button's caption inside its bevel. A
// text cut on purpose passes when its tooltip holds the whole.
inline QString cutText(const QWidget* w) {
    struct Need {
        QString text;
        int width = 0, room = 0, height = 0, tall = 0;
        bool cue = false;  // a field's placeholder, the program's own words
    } n;
    // A control parked outside the window, or in a part of it scrolled or
    // covered away, shows nothing to cut.
    if (shownPart(w).isEmpty())
        return {};
    const int lost = w->width() - shownPart(w).width();
    const int lostHeight = w->height() - shownPart(w).height();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QMargins m = label->contentsMargins();
        const int room = label->width() - m.left() - m.right() - 2 * label->margin();
        const int roomHeight = label->height() - m.top() - m.bottom() - 2 * label->margin();
        n.text = label->text();
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(n.text) || label->wordWrap()) {
            // A wrapped or rich label: the height its text needs at its width.
            QLabel probe;
            probe.setFont(label->font());
            probe.setTextFormat(label->textFormat());
            probe.setWordWrap(label->wordWrap());
            probe.setText(n.text);
            n.tall = label->wordWrap() ? probe.heightForWidth(room) : probe.sizeHint().height() - 2 * probe.margin();
            n.height = roomHeight - lostHeight;
            if (!label->wordWrap()) {
                n.width = probe.sizeHint().width();
                n.room = room - lost;
            }
        } else {
            const QStringList lines = n.text.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                n.width = std::max(n.width, advance(label, line));
            n.room = room - lost;
            n.tall = lines.size() > 1 ? lines.size() * label->fontMetrics().height() : 0;
            n.height = roomHeight - lostHeight;
        }
    } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            return {};
        n.text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        n.cue = edit->text().isEmpty();
        n.width = advance(edit, n.text);
        n.room = lineEditRoom(edit) - lost;
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        n.text = combo->currentText();
        n.width = advance(combo, n.text);
        n.room = comboRoom(combo) - lost;
        // A popup keeps its item's whole text however it draws it: one
        // that is cut passes when its tooltip gives the whole.
        if (n.width > n.room && !n.text.isEmpty() && tipAsRead(combo).startsWith(n.text))
            return {};
    } else if (auto* tool = qobject_cast<const QToolButton*>(w)) {
        // A tool button's size hint adds room for a menu arrow and an icon;
        // its text needs its advance and a couple of pixels a side.
        n.text = tool->icon().isNull() ? tool->text() : QString();
        n.width = advance(tool, QString(n.text).remove(QLatin1Char('&'))) + 4;
        n.room = tool->width() - lost;
    } else if (auto* push = qobject_cast<const QPushButton*>(w)) {
        // The style draws the caption in the button's contents, inside its
        // bevel.
        QStyleOptionButton option;
        option.initFrom(push);
        option.rect = push->rect();
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        n.text = push->text();
        n.width = advance(push, QString(n.text).remove(QLatin1Char('&')));
        n.room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width() - lost;
        if (!push->icon().isNull())
            n.room -= push->iconSize().width() + 4;
    } else if (qobject_cast<const QAbstractButton*>(w)) {
        const TextRoom r = textRoom(w);
        n.text = r.text;
        n.width = r.need;
        n.room = r.room - lost;
    }
    if (n.text.isEmpty() || elidedWithTip(w, n.text))
        return {};
    // A text cut to its room ends in an ellipsis and owes the reader the
    // whole text in its tooltip.
    if (!n.cue && n.text.endsWith(QChar(0x2026)))
        return QStringLiteral("%1 %2: \"%3\" is cut without the whole text as its tooltip")
            .arg(QString::fromLatin1(w->metaObject()->className()), describe(w), n.text);
    if (n.width > n.room)
        return QStringLiteral("%1 %2: \"%3\" needs %4 px wide, has %5")
            .arg(QString::fromLatin1(w->metaObject()->className()), describe(w), n.text)
            .arg(n.width)
            .arg(n.room);
    if (n.tall > n.height)
        return QStringLiteral("%1 %2: \"%3\" needs %4 px high, has %5")
            .arg(QString::fromLatin1(w->metaObject()->className()), describe(w), n.text)
            .arg(n.tall)
            .arg(n.height);
    return {};
}

// A control of the kinds the window's user reads or works: labels with
// text, buttons, fields, popups.
inline bool isControl(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// Where the control shows: a label where its text is painted, any other
// control its frame.
inline QRect controlArea(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() && label->textFormat() != Qt::RichText &&
                                                       !label->text().contains(QLatin1Char('\n')))
        return paintedText(label);
    const QRect frame = inWindow(w);
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap() && label->textFormat() != Qt::RichText) {
        // A wrapped label: the lines it draws, where its alignment puts them.
        const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                              int(label->alignment()) | Qt::TextWordWrap, label->text());
        int top = 0;
        if (label->alignment() & Qt::AlignVCenter)
            top = (label->height() - lines.height()) / 2;
        else if (label->alignment() & Qt::AlignBottom)
            top = label->height() - lines.height();
        return QRect(frame.x() + lines.x(), frame.y() + std::max(0, top), lines.width(),
                     std::min(lines.height(), label->height()));
    }
    if (qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QPushButton*>(w) &&
        !qobject_cast<const QToolButton*>(w)) {
        // A check box or radio button: its mark and caption, centred on the
        // frame's height as the style draws them.
        const QSize drawn = w->sizeHint().boundedTo(w->size());
        return QRect(frame.x(), frame.y() + (frame.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    }
    return frame;
}

// The visible controls under the window (its own and those of the widgets in
// it), each kind's inner parts left out.
inline QList<QWidget*> shownControls(QWidget* top) {
    QList<QWidget*> out;
    for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisible() && isControl(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            out << w;
    return out;
}

// The widget's name after the names of the widgets it sits in.
inline QString path(const QWidget* w) {
    QStringList names;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty())
            names.prepend(p->objectName());
    return names.join(QLatin1Char('/'));
}

// Every visible control of the window whose own text does not show whole.
// A field the user types a record's name into may scroll that name (as any
// text field scrolls what it is given); `names` are those names.
inline QStringList cutTexts(QWidget* top, const QStringList& names = {}) {
    QStringList out;
    for (const QWidget* w : shownControls(top)) {
        if (auto* edit = qobject_cast<const QLineEdit*>(w);
            edit && edit->hasFrame() && !edit->isReadOnly() && names.contains(edit->text()))
            continue;
        if (QString fault = cutText(w); !fault.isEmpty())
            out << path(w) + QStringLiteral(" ") + fault;
    }
    return out;
}

// Visible sibling controls that cover each other.
inline QStringList siblingOverlaps(QWidget* top) {
    QStringList out;
    const QList<QWidget*> controls = shownControls(top);
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            const QRect common = controlArea(a) & controlArea(b) & shownPart(a) & shownPart(b);
            if (!common.isEmpty())
                out << describe(a) + QStringLiteral(" overlaps ") + describe(b);
        }
    return out;
}

}  // namespace LayoutRules

// ---- what a paint draws ----

namespace LayoutRules {

// A text a paint drew: its own extent and the part of it the clip lets
// through, in the device's coordinates.
struct DrawnText {
    QString text;
    QRectF extent;
    QRectF shown;
};

// Keeps each text drawn through it; draws nothing.
class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QPainter* g = painter();
        const QTransform toDevice = g->combinedTransform();
        const QRectF extent =
            toDevice.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        QRectF shown = extent;
        if (g->hasClipping())
            shown &= toDevice.map(g->clipPath()).boundingRect();
        texts.push_back({item.text(), extent, shown});
    }
    std::vector<DrawnText> texts;
};

// A paint device that keeps the texts painted on it (engine.texts).
class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        default: return 0;
        }
    }

private:
    QSize m_size;
};

}  // namespace LayoutRules
