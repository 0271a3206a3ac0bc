#pragma once

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>

#include <algorithm>

// A tooltip that shows `text` as written. A tooltip that reads like markup
// is laid out as markup, so a name such as "<img src=...>" goes in escaped.
inline QString PlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text) && !text.contains(QLatin1String("&lt;")))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// A record's name in a label of fixed width: shown whole when it fits, else
// cut at the end with an ellipsis, the whole name then the label's tooltip
// (followed by `hint`, the label's own tooltip, when it has one). A name
// that fits leaves only the hint as the tooltip. Main thread.
inline void ShowElidedName(QLabel* label, const QString& name, const QString& hint = QString()) {
    if (!label)
        return;
    const QMargins m = label->contentsMargins();
    const int room = label->width() - m.left() - m.right() - 2 * label->margin();
    const QString shown = label->fontMetrics().elidedText(name, Qt::ElideRight, std::max(0, room));
    label->setText(shown);
    if (shown == name)
        label->setToolTip(hint);
    else
        label->setToolTip(PlainToolTip(hint.isEmpty() ? name : name + QLatin1Char('\n') + hint));
}

// A popup that shows records by name: a name wider than the popup's face is
// drawn cut with an ellipsis, and the face's tooltip gives it whole (after
// the popup's own tooltip). Installs itself on the popup, which owns it.
class ElidedPopupFace : public QObject {
public:
    static void Install(QComboBox* popup) {
        // Found again by its name: the class has no meta-object of its own.
        if (popup && !popup->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
            popup->installEventFilter(new ElidedPopupFace(popup));
    }

    // The room the face gives its text.
    static int Room(const QComboBox* popup) {
        QStyleOptionComboBox option = optionOf(popup);
        const QRect field =
            popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
        int room = field.width() - 4;
        if (!option.currentIcon.isNull())
            room -= option.iconSize.width() + 4;
        return std::max(0, room);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* popup = qobject_cast<QComboBox*>(watched);
        if (!popup || popup->isEditable())
            return false;
        const QString text = popup->currentText();
        const bool cut = popup->fontMetrics().horizontalAdvance(text) > Room(popup);
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize) {
            // The popup's own tooltip, kept while a whole name stands first.
            if (!m_tipIsOurs)
                m_ownTip = popup->toolTip();
            const QString tip =
                cut ? PlainToolTip(m_ownTip.isEmpty() ? text : text + QLatin1Char('\n') + m_ownTip) : m_ownTip;
            if (popup->toolTip() != tip)
                popup->setToolTip(tip);
            m_tipIsOurs = cut;
        }
        if (event->type() != QEvent::Paint || !cut)
            return false;
        QStylePainter painter(popup);
        QStyleOptionComboBox option = optionOf(popup);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        option.currentText = popup->fontMetrics().elidedText(text, Qt::ElideRight, Room(popup));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }

private:
    static constexpr const char* kName = "ElidedPopupFace";
    explicit ElidedPopupFace(QComboBox* popup) : QObject(popup) { setObjectName(QLatin1String(kName)); }

    static QStyleOptionComboBox optionOf(const QComboBox* popup) {
        QStyleOptionComboBox option;
        option.initFrom(popup);
        option.editable = popup->isEditable();
        option.frame = popup->hasFrame();
        option.currentText = popup->currentText();
        option.currentIcon = popup->itemIcon(popup->currentIndex());
        option.iconSize = popup->iconSize();
        option.subControls = QStyle::SC_All;
        return option;
    }

    QString m_ownTip;
    bool m_tipIsOurs = false;
};
