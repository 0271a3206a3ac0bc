// The searchable popup's list while the world around it changes: the host
// refills the rows while the list is up (a sync, another window), the control
// goes away with its list still up, and names arrive in forms a keyboard does
// not type (decomposed accents, tabs, line separators, very long names).
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

class PopupListWhileItsRowsChange : public ControlsFixture {};

using namespace PopupUser;

// The host builds its rows again from its own state, which has not heard of
// anything ticked in the open list yet: the same two records, unticked.
void refill(ccCustomPopup* p, bool inPlace) {
    p->ClearMenuValues(inPlace);
    p->AddMenuItem("Alpha", QPixmap(), false, 1, false);
    p->AddMenuItem("Beta", QPixmap(), false, 2, false);
    p->ReleaseSpareRows();
}

// C20, C21: rows refilled with the same records while the list is up. What
// the user ticked before the refill is still ticked when the list goes (the
// host hears of ticks only then), and a row clicked after the refill acts on
// its record's new row.
TEST_F(PopupListWhileItsRowsChange, TicksAndChoicesOutlastARefill) {
    const struct {
        const char* name;
        bool multiple;
        std::function<void(PopUpWindow*, ccCustomPopup*, bool)> act;
        QString reported;  // multiple selection: the one report
        QString ticksAfter;
        int toldTag;  // single selection: the row the host was told of
        qint64 index;
    } table[] = {
        {"C20 ticked, then refilled", true,
         [](PopUpWindow* w, ccCustomPopup* p, bool inPlace) {
             clickRow(w, 0, 10);
             refill(p, inPlace);
             keys(w, QString(QChar(kEscape)));
         },
         "Alpha+ Beta-", "10", 0, -1},
        {"C20 ticked both sides of a refill", true,
         [](PopUpWindow* w, ccCustomPopup* p, bool inPlace) {
             clickRow(w, 0, 10);
             refill(p, inPlace);
             clickRow(w, 1, 10);
             keys(w, QString(QChar(kEscape)));
         },
         "Alpha+ Beta+", "11", 0, -1},
        {"C21 refilled, then ticked", true,
         [](PopUpWindow* w, ccCustomPopup* p, bool inPlace) {
             refill(p, inPlace);
             clickRow(w, 1, 10);
             keys(w, QString(QChar(kEscape)));
         },
         "Alpha- Beta+", "01", 0, -1},
        {"C21 refilled, then chosen", false,
         [](PopUpWindow* w, ccCustomPopup* p, bool inPlace) {
             refill(p, inPlace);
             clickRow(w, 1, 60);
         },
         "", "00", 2, 1},
    };
    for (const bool inPlace : {false, true}) {
        for (const auto& row : table) {
            SCOPED_TRACE(std::string(row.name) + (inPlace ? ", rows taken over in place" : ", rows made anew"));
            PopupHost host;
            ccCustomPopup* p = host.popup;
            p->AlphaSort = false;
            p->MultipleSelection = row.multiple;
            p->AddMenuItem("Alpha", QPixmap(), false, 1, false);
            p->AddMenuItem("Beta", QPixmap(), false, 2, false);
            host.whileOpen([&](PopUpWindow* w) {
                row.act(w, p, inPlace);
                if (w->isVisible())
                    w->hide();
            });
            QCoreApplication::processEvents();
            ASSERT_EQ(p->PopUpValues.size(), 2);
            EXPECT_EQ(ticks(p), row.ticksAfter);
            EXPECT_EQ(p->CurrentValueIndex, row.index);
            if (row.multiple) {
                ASSERT_EQ(host.multi.size(), 1u);
                EXPECT_EQ(ticks(host.multi[0]), row.reported);
                EXPECT_TRUE(host.single.empty());
            } else {
                EXPECT_TRUE(host.multi.empty());
                ASSERT_EQ(host.single.size(), 1u);
                EXPECT_EQ(host.single[0]->Tag.toInt(), row.toldTag);
                EXPECT_EQ(host.single[0], p->PopUpValues[1]) << "the control's own row, not a gone one";
                EXPECT_EQ(fieldText(p), "Beta");
            }
        }
    }
}

// C22: the control itself is deleted while its list is up (its panel rebuilt,
// its window deleted): the opening returns without touching it, the list goes
// and nothing is reported; the next control's list works as before.
TEST_F(PopupListWhileItsRowsChange, TheControlDeletedWhileItsListIsUp) {
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "deleted on the next pass of the event loop" : "deleted at once");
        {
            PopupHost host;
            addRows(host.popup, {"Alpha", "Beta"});
            QPointer<ccCustomPopup> gone = host.popup;
            bool wasUp = false;
            host.whileOpen([&](PopUpWindow* w) {
                wasUp = w->isVisible();
                if (later)
                    host.window->deleteLater();
                else
                    delete host.window.data();
            });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            EXPECT_TRUE(wasUp);
            EXPECT_TRUE(gone.isNull());
            EXPECT_TRUE(waitUntil([] { return !PopUpWindow::instance()->isVisible(); }));
            EXPECT_TRUE(host.single.empty());
            EXPECT_TRUE(host.multi.empty());
        }
        PopupHost other;
        other.popup->AlphaSort = false;
        addRows(other.popup, {"Gamma", "Delta"});
        QStringList rows;
        other.whileOpen([&](PopUpWindow* w) {
            rows = shownRows(w);
            keys(w, QString(QChar(kDown)) + QChar(kReturn));
        });
        EXPECT_EQ(rows, (QStringList{"Gamma", "Delta"}));
        ASSERT_EQ(other.single.size(), 1u);
        EXPECT_EQ(other.single[0]->Tag.toInt(), 2);
        EXPECT_EQ(fieldText(other.popup), "Delta");
    }
}

// C19, C23: what is typed finds the row of the name the user means: a name
// stored with decomposed accents (as another computer or a phone may send
// it) is found by the accented letter a keyboard types, and in multiple
// selection Return ticks the case twin typed whole, not the one listed first.
TEST_F(PopupListWhileItsRowsChange, TypedNamesFindTheRowMeant) {
    const QString nfdMueller = QString::fromUtf8("Mu\xCC\x88ller");   // u + U+0308
    const QString nfdElodie = QString::fromUtf8("E\xCC\x81lodie");    // E + U+0301
    const struct {
        const char* name;
        bool multiple;
        QStringList items;
        QString typed;
        QStringList rows;   // shown before Return
        QString ticksAfter;  // multiple selection
        int toldTag;         // single selection
    } table[] = {
        {"C19 decomposed name, precomposed letter typed", false, {nfdMueller, "Muster"}, "Mü", {nfdMueller}, "00", 1},
        {"C19 decomposed capital", false, {"Eric", nfdElodie}, "É", {nfdElodie}, "00", 2},
        {"C19 the plain letters still keep the plain names", false, {nfdMueller, "Muster"}, "Mus", {"Muster"}, "00", 2},
        {"C23 the second twin typed whole", true, {"Design", "design"}, "design", {"Design", "design"}, "01", 0},
        {"C23 the first twin typed whole", true, {"Design", "design"}, "Design", {"Design", "design"}, "10", 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = row.multiple;
        addRows(p, row.items);
        QStringList rows;
        host.whileOpen([&](PopUpWindow* w) {
            keys(w, row.typed);
            rows = shownRows(w);
            keys(w, QString(QChar(kReturn)));
            if (w->isVisible())
                w->lbPopupList_LostFocus();
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(rows, row.rows);
        EXPECT_EQ(ticks(p), row.ticksAfter);
        if (row.multiple) {
            ASSERT_EQ(host.multi.size(), 1u);
            EXPECT_EQ(ticks(host.multi[0]), row.ticksAfter == "01" ? "Design- design+" : "Design+ design-");
        } else {
            ASSERT_EQ(host.single.size(), 1u);
            EXPECT_EQ(host.single[0]->Tag.toInt(), row.toldTag);
        }
    }
}

// C16: names holding characters no one types into a one-line field (a tab,
// a line or paragraph break, a character beyond the basic plane, 20,000
// characters) are chosen as written: the face shows the row's text and the
// host is told of the row itself.
TEST_F(PopupListWhileItsRowsChange, OddNamesAreChosenAsWritten) {
    const QString texts[] = {
        QStringLiteral("Travel\tExpenses"),
        QString::fromUtf8("Line\xE2\x80\xA8Separated"),   // U+2028
        QStringLiteral("Two\r\nLines"),
        QString::fromUtf8("\xF0\x9F\x98\x80 Fun"),         // U+1F600
        QString(20000, QChar(0x00E9)),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->AddMenuItem("Other", QPixmap(), false, 1, false);
        p->AddMenuItem(text, QPixmap(), false, 2, false);
        host.whileOpen([&](PopUpWindow* w) { clickRow(w, 1, 60); });
        QCoreApplication::processEvents();
        ASSERT_EQ(host.single.size(), 1u);
        EXPECT_EQ(host.single[0], p->PopUpValues[1]);
        EXPECT_EQ(host.single[0]->DisplayText, text);
        EXPECT_EQ(p->GetCurrentSelection(), p->PopUpValues[1]);
        EXPECT_EQ(fieldText(p), text);
    }
}

}  // namespace
