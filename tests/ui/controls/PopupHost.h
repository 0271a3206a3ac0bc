#pragma once

// A small host for popup tests: a window holding one popup that records every
// event the popup raises, and a way to act while the list is up (the opening
// call returns only when the list has gone).

#include "tests/support/TypeText.h"

#include "ui/controls/PopUpWindow.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/ccCustomPopup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

// The texts of the list's rows, in order ("" for a divider).
inline QStringList shownRows(PopUpWindow* w) {
    QStringList rows;
    for (int r = 0; r < w->RowCount(); ++r)
        rows << w->RowText(r);
    return rows;
}

// A field's text without the simulated caret glyph.
inline QString withoutCaret(const QString& text) {
    QString t = text;
    t.remove(ccCustomPopup::kCaretGlyph);
    return t;
}

// Opens a list (`open` shows it and returns when it has gone) and runs the
// action while it is up; a list the action leaves up is hidden after five
// seconds so that a failing test ends. True when the action ran.
inline bool runWhileOpenedBy(const std::function<void()>& open, const std::function<void(PopUpWindow*)>& action) {
    bool ran = false;
    QTimer::singleShot(0, [&ran, action] {
        ran = true;
        action(PopUpWindow::instance());
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (PopUpWindow::isOpen())
            PopUpWindow::instance()->hide();
    });
    guard.start(5000);
    open();
    return ran;
}

// Opens the popup's list with the text and runs the action while it is up.
// Returns once the list has gone.
inline void runWhileListOpen(ccCustomPopup* popup, const std::function<void(PopUpWindow*)>& action,
                             const QString& text = QString()) {
    EXPECT_TRUE(runWhileOpenedBy([&] { popup->CreateShowPopup(text); }, action));
}

// The control's face without the simulated caret glyph.
inline QString fieldText(ccCustomPopup* p) {
    return withoutCaret(p->tfEntryField->text());
}

// What a person does in the list: typing, clicking rows.
namespace PopupUser {

// Types what a person types into the list: text as key events carrying it,
// and these marks for the keys without text.
inline constexpr char16_t kDown = u'↓', kReturn = u'⏎', kEscape = u'⎋', kBack = u'⌫';

inline void keys(PopUpWindow* w, const QString& typed) {
    QString text;
    const auto flush = [&] {
        TypeText(w->lbPopupList, text);
        text.clear();
    };
    for (QChar c : typed) {
        const Qt::Key key = c == kDown ? Qt::Key_Down
                          : c == kReturn ? Qt::Key_Return
                          : c == kEscape ? Qt::Key_Escape
                          : c == kBack   ? Qt::Key_Backspace
                                         : Qt::Key_unknown;
        if (key == Qt::Key_unknown) {
            text += c;
            continue;
        }
        flush();
        QTest::keyClick(w->lbPopupList, key);
    }
    flush();
}

// A mouse click on the list row at x points from its left edge, halfway down.
inline void clickRow(PopUpWindow* w, int row, int x) {
    QTreeWidgetItem* item = w->lbPopupList->topLevelItem(row);
    ASSERT_TRUE(item) << "row " << row;
    const QRect rect = w->lbPopupList->visualItemRect(item);
    const QPoint at(rect.left() + x, rect.top() + rect.height() / 2);
    QTest::mouseMove(w->lbPopupList->viewport(), at);
    QTest::mouseClick(w->lbPopupList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The items' ticks in order, "1" ticked, "0" not.
inline QString ticks(ccCustomPopup* p) {
    QString out;
    for (const auto& item : p->PopUpValues)
        out += item->Selected ? '1' : '0';
    return out;
}

// The rows a host was handed, as "Alpha+ Beta-".
inline QString ticks(const QList<std::shared_ptr<PopupMenuItem>>& items) {
    QString out;
    for (const auto& item : items)
        out += item->DisplayText + (item->Selected ? QStringLiteral("+") : QStringLiteral("-")) + ' ';
    return out.trimmed();
}

// Rows of these texts, tagged 1, 2, ... in order.
inline void addRows(ccCustomPopup* p, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i)
        p->AddMenuItem(texts[i], QPixmap(), false, i + 1, false);
}

}  // namespace PopupUser

struct PopupHost {
    PopupHost() {
        window = new QWidget;
        window->setGeometry(100, 100, 500, 300);
        popup = new ccCustomPopup(window);
        popup->setGeometry(10, 50, 356, 42);
        QObject::connect(popup, &ccCustomPopup::ValueChanged, popup,
                         [this](ccCustomPopup*, std::shared_ptr<PopupMenuItem> item) { single.push_back(item); });
        QObject::connect(popup, &ccCustomPopup::ValueChangedMulti, popup,
                         [this](ccCustomPopup*, QList<std::shared_ptr<PopupMenuItem>> items) { multi.push_back(items); });
        window->show();
    }
    // Each test starts with a fresh list window: a hidden one keeps Dirty.
    ~PopupHost() {
        delete window.data();
        PopUpWindow::instance()->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the list with the text and runs the action while it is up.
    void whileOpen(const std::function<void(PopUpWindow*)>& action, const QString& text = QString()) {
        runWhileListOpen(popup, action, text);
    }

    QPointer<QWidget> window;
    ccCustomPopup* popup;
    std::vector<std::shared_ptr<PopupMenuItem>> single;
    std::vector<QList<std::shared_ptr<PopupMenuItem>>> multi;
};

// A stepped microsecond clock for the click guard and the hover throttle.
struct SteppedClock {
    SteppedClock() {
        SteadyClock::setSource([this] { return now; });
    }
    ~SteppedClock() { SteadyClock::setSource({}); }
    qint64 now = 1'000'000'000;
};
