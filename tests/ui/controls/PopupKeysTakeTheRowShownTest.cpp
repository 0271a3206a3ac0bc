// The keyboard takes the row the user sees highlighted, also among rows of
// one name: Return in a list of tick boxes ticks the twin stepped to, Up
// wrapping to the last twin chooses that twin, and a tick after select all
// leaves its namesake alone. Escape and Tab leave the value as it was.
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"

#include <QCoreApplication>

namespace {

using namespace PopupUser;

class PopupKeysTakeTheRowShown : public ControlsFixture {};

// 12-r6-A1, A3, A4, A5: twins by keyboard and after select all.
TEST_F(PopupKeysTakeTheRowShown, TwinsAreTakenByTheRowShown) {
    struct Row {
        const char* name;
        bool multiple;
        QStringList items;  // tagged 1, 2, ... in order
        std::function<void(PopUpWindow*)> act;
        int chosenTag;      // single selection: the tag told
        QString ticked;     // multiple selection: every item's tick afterwards
    };
    const Row table[] = {
        {"12-r6-A1 down to the case twin, return", false, {"Design", "design"},
         [](PopUpWindow* w) { keys(w, QString(QChar(kDown)) + QChar(kReturn)); }, 2, ""},
        {"12-r6-A1 up wraps to the last twin, return", false, {"Dana Lee", "Other", "Dana Lee"},
         [](PopUpWindow* w) {
             QTest::keyClick(w->lbPopupList, Qt::Key_Up);
             keys(w, QString(QChar(kReturn)));
         },
         3, ""},
        {"12-r6-A4 typed, the twin behind another name", false, {"Design", "Other", "design"},
         [](PopUpWindow* w) { keys(w, QString("des") + QChar(kDown) + QChar(kReturn)); }, 3, ""},
        {"12-r6-A3 typed, down to the second Dana Lee, return ticks it", true, {"Dana Lee", "Dana Lee"},
         [](PopUpWindow* w) { keys(w, QString("dana") + QChar(kDown) + QChar(kReturn)); }, 0, "01"},
        {"12-r6-A5 the first twin ticked twice, the second once", true, {"Dana Lee", "Dana Lee"},
         [](PopUpWindow* w) {
             clickRow(w, 0, 10);
             clickRow(w, 0, 10);
             clickRow(w, 1, 10);
             keys(w, QString(QChar(kEscape)));
         },
         0, "01"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = row.multiple;
        addRows(p, row.items);
        host.whileOpen([&](PopUpWindow* w) {
            row.act(w);
            if (w->isVisible())
                w->hide();
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (row.multiple) {
            EXPECT_EQ(ticks(p), row.ticked);
            ASSERT_EQ(host.multi.size(), 1u);
            QString told;
            for (const auto& item : host.multi[0])
                told += item->Selected ? '1' : '0';
            EXPECT_EQ(told, row.ticked);
            EXPECT_TRUE(host.single.empty());
        } else {
            ASSERT_EQ(host.single.size(), 1u);
            EXPECT_EQ(host.single[0]->Tag.toInt(), row.chosenTag);
            EXPECT_EQ(p->CurrentValueIndex, row.chosenTag - 1);
            EXPECT_EQ(fieldText(p), row.items[row.chosenTag - 1]);
        }
    }
}

// 12-r6-A5 (added while writing the tests): after select all a click on the
// second of two equal names unticks that one only.
TEST_F(PopupKeysTakeTheRowShown, SelectAllThenATwinUnticked) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->MultipleSelection = true;
    p->AddMenuItem("Select All", QPixmap(), false, QStringLiteral("ACTION: Select All"), false);
    p->AddMenuItem("Dana Lee", QPixmap(), false, 1, false);
    p->AddMenuItem("Dana Lee", QPixmap(), false, 2, false);
    host.whileOpen([&](PopUpWindow* w) {
        clickRow(w, 0, 10);
        clickRow(w, 2, 10);
        keys(w, QString(QChar(kEscape)));
    });
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks(p), "010");
    ASSERT_EQ(host.multi.size(), 1u);
    ASSERT_EQ(host.multi[0].size(), 2);
    EXPECT_TRUE(host.multi[0][0]->Selected);
    EXPECT_FALSE(host.multi[0][1]->Selected);
    EXPECT_EQ(host.multi[0][1]->Tag.toInt(), 2);
}

// 12-r6-C1, C2: stepping to another row and leaving by Escape or Tab keeps
// the value chosen before, on the face and for the host.
TEST_F(PopupKeysTakeTheRowShown, EscapeAndTabKeepTheValue) {
    const struct {
        const char* name;
        Qt::Key key;
    } table[] = {{"12-r6-C1 escape", Qt::Key_Escape}, {"12-r6-C2 tab", Qt::Key_Tab}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, {"Alpha", "Beta", "Gamma"});
        p->SetCurrentSelection("Alpha");
        host.whileOpen([&](PopUpWindow* w) {
            keys(w, QString(QChar(kDown)));
            QTest::keyClick(w->lbPopupList, row.key);
            if (w->isVisible())
                w->hide();
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(host.single.empty());
        EXPECT_EQ(p->CurrentValueIndex, 0);
        EXPECT_EQ(fieldText(p), "Alpha");
        EXPECT_FALSE(PopUpWindow::instance()->isVisible());
    }
}

// 12-r6-E1: the rows are reordered by the host while the list is up; Return
// takes the record of the highlighted row's name in the new order.
TEST_F(PopupKeysTakeTheRowShown, ReturnAfterTheRowsWereReorderedTakesTheRecordShown) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    addRows(p, {"Alpha", "Beta", "Gamma"});
    host.whileOpen([&](PopUpWindow* w) {
        const auto alpha = p->PopUpValues[0], beta = p->PopUpValues[1], gamma = p->PopUpValues[2];
        p->PopUpValues = {gamma, beta};  // Alpha went away, Gamma moved up
        keys(w, QString(QChar(kDown)) + QChar(kReturn));
        if (w->isVisible())
            w->hide();
    });
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(host.single.size(), 1u);
    EXPECT_EQ(host.single[0]->DisplayText, "Beta");
    EXPECT_EQ(host.single[0]->Tag.toInt(), 2);
    EXPECT_EQ(p->CurrentValueIndex, 1);
}

}  // namespace

namespace {

using namespace PopupUser;

// 12-r6-B2, C3, D5 (added while writing the tests): keys on a list that shows
// no match take nothing, and every way of leaving a list of tick boxes by the
// keyboard tells the host the ticks once.
TEST_F(PopupKeysTakeTheRowShown, LeavingByKeysTakesOnlyWhatIsShown) {
    struct Row {
        const char* name;
        bool multiple;
        std::function<void(PopUpWindow*)> act;
        int single;       // ValueChanged raised
        int multi;        // ValueChangedMulti raised
        qint64 index;     // CurrentValueIndex afterwards (Alpha chosen before; Return
                          // on a row makes it that row's in either mode)
        QString ticked;   // the items' ticks afterwards
    };
    const Row table[] = {
        {"12-r6-B2 no match, up, down, return", false,
         [](PopUpWindow* w) {
             keys(w, "zz");
             QTest::keyClick(w->lbPopupList, Qt::Key_Up);
             keys(w, QString(QChar(kDown)) + QChar(kReturn));
         },
         0, 0, 0, "000"},
        {"12-r6-B2 no match, backspace twice, down, return", false,
         [](PopUpWindow* w) { keys(w, QString("zz") + QChar(kBack) + QChar(kBack) + QChar(kDown) + QChar(kReturn)); },
         1, 0, 1, "000"},
        {"12-r6-D5 ticks, then no match and return", true,
         [](PopUpWindow* w) {
             clickRow(w, 1, 10);
             keys(w, QString("zz") + QChar(kReturn) + QChar(kEscape));
         },
         0, 1, 0, "010"},
        {"12-r6-C3 a tick, then tab", true,
         [](PopUpWindow* w) {
             clickRow(w, 2, 10);
             QTest::keyClick(w->lbPopupList, Qt::Key_Tab);
         },
         0, 1, 0, "001"},
        {"12-r6-D5 typed ga, return ticks gamma", true,
         [](PopUpWindow* w) { keys(w, QString("ga") + QChar(kReturn)); }, 0, 1, 2, "001"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = row.multiple;
        addRows(p, {"Alpha", "Beta", "Gamma"});
        p->SetCurrentSelection("Alpha");
        host.whileOpen([&](PopUpWindow* w) {
            row.act(w);
            if (w->isVisible())
                w->hide();
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(int(host.single.size()), row.single);
        EXPECT_EQ(int(host.multi.size()), row.multi);
        EXPECT_EQ(p->CurrentValueIndex, row.index);
        EXPECT_EQ(ticks(p), row.ticked);
        if (!host.multi.empty()) {
            QString told;
            for (const auto& item : host.multi[0])
                told += item->Selected ? '1' : '0';
            EXPECT_EQ(told, row.ticked);
        }
        if (row.single == 0 && !row.multiple)
            EXPECT_EQ(fieldText(p), "Alpha");
    }
}

}  // namespace
