#pragma once

// The user's hand on the main window's searchable popups: a filter popup
// opened (its rows built afresh by its bar), some rows left ticked and the
// list closed; a row picked in a single-choice popup (the date menu, the
// subtotal levels). Lets the window's deferred work run after each.

#include "tests/ui/controls/PopupHost.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace PopupChoices {

inline void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The popup opens: its bar builds its rows.
inline void open(BottomMenus* bar, ccCustomPopup* popup) {
    bar->PopupIsAboutToOpen(popup);
}

// With the popup open, the user leaves ticked the rows `ticked` answers
// true for (command rows aside) and closes it.
inline void tickOpened(ccCustomPopup* popup, const std::function<bool(const PopupMenuItem&)>& ticked) {
    for (const auto& r : popup->PopUpValues)
        if (!r->IsCommandObject())
            r->Selected = ticked(*r);
    popup->ChangeNotification();
    settle();
}

inline void tick(BottomMenus* bar, ccCustomPopup* popup, const std::function<bool(const PopupMenuItem&)>& ticked) {
    open(bar, popup);
    tickOpened(popup, ticked);
}

// Exactly the rows of these texts ticked.
inline void tick(BottomMenus* bar, ccCustomPopup* popup, const QStringList& texts) {
    tick(bar, popup, [&](const PopupMenuItem& r) { return texts.contains(r.DisplayText); });
}

// The row of that text picked.
inline void pick(ccCustomPopup* popup, const QString& text) {
    for (qsizetype i = 0; i < popup->PopUpValues.size(); ++i)
        if (popup->PopUpValues[i]->DisplayText == text) {
            popup->CurrentValueIndex = i;
            popup->ChangeNotification();
            settle();
            return;
        }
    ADD_FAILURE() << "no row " << text.toStdString();
}

// Opens the popup's real list (by a click, or by typing the first letter of
// `typed` into its face), runs the action while the list is up, and returns
// once the list has gone (a guard hides it after 5 s).
inline bool whileOpen(ccCustomPopup* popup, const QString& typed, const std::function<void(PopUpWindow*)>& action) {
    const bool ran = runWhileOpenedBy(
        [&] {
            if (typed.isEmpty())
                popup->CreateShowPopup(QString());
            else
                popup->tfEntryField_KeyDown(typed.left(1));
        },
        [&](PopUpWindow* w) {
            if (typed.size() > 1)
                QTest::keyClicks(w->lbPopupList, typed.mid(1));
            action(w);
        });
    QCoreApplication::processEvents();
    return ran;
}

// The user clicks the row of that text in the popup's real list, on its
// text away from a tick box. False when the list did not open or no row
// has that text.
inline bool clickRow(ccCustomPopup* popup, const QString& text) {
    bool found = false;
    const bool opened = whileOpen(popup, QString(), [&](PopUpWindow* w) {
        for (int r = 0; r < w->RowCount(); ++r)
            if (auto item = w->RowItem(r); item && item->DisplayText == text) {
                found = true;
                w->setListIndex(r);
                w->lbPopupList_CellClick(r, 0, 2 * PopUpWindow::kRowHeight, PopUpWindow::kRowHeight / 2);
                break;
            }
        if (PopUpWindow::isOpen())
            w->hide();
    });
    return opened && found;
}

inline QString face(const ccCustomPopup* popup) {
    return popup->tfEntryField->text();
}

}  // namespace PopupChoices
