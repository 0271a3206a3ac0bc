// The searchable popup tells its host only what the user did, and keeps the
// value the host set: a row named like the cue text shown is chosen when the
// host names it, a value chosen in the list stays through later sorted
// openings, blank and spaced type-ahead keep the rows that begin with it, and
// a list that the next control reuses reports nothing that control's user
// did not do, and a name holding the caret's character is shown whole.
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace PopupUser;

class PopupReportsWhatTheUserDid : public ControlsFixture {};

int tagOf(const ccCustomPopup::Item& item) {
    return item ? item->Tag.toInt() : 0;
}

// P5: the face shows the cue text, and the host names the row of that text.
TEST_F(PopupReportsWhatTheUserDid, ARowNamedLikeTheCueShownIsChosen) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    addRows(p, {"All Clients", "Acme"});
    p->SetCueText(QStringLiteral("All Clients"));
    p->Update();
    ASSERT_EQ(p->tfEntryField->text(), QStringLiteral("All Clients"));
    ASSERT_FALSE(p->GetCurrentSelection());
    p->SetCurrentSelection(QStringLiteral("All Clients"));
    EXPECT_EQ(tagOf(p->GetCurrentSelection()), 1);
    EXPECT_EQ(p->tfEntryField->text(), QStringLiteral("All Clients"));
    EXPECT_TRUE(p->tfEntryField->font().bold()) << "shown as a value, not as the cue";
}

// P2: a row chosen in a sorted list is the value after the next opening,
// also when a row was added meanwhile (it sorts in before the value).
TEST_F(PopupReportsWhatTheUserDid, AValueChosenInTheListSurvivesLaterSortedOpenings) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = true;
    addRows(p, {"Zeta", "Alpha", "Mid"});
    QStringList rows;
    host.whileOpen([&](PopUpWindow* w) {
        rows = shownRows(w);
        clickRow(w, 1, 60);
    });
    QCoreApplication::processEvents();
    ASSERT_EQ(rows, (QStringList{"Alpha", "Mid", "Zeta"}));
    ASSERT_EQ(host.single.size(), 1u);
    EXPECT_EQ(tagOf(host.single[0]), 3);

    p->AddMenuItem(QStringLiteral("Beta"), QPixmap(), false, 4, false);
    host.whileOpen([&](PopUpWindow* w) {
        rows = shownRows(w);
        keys(w, QString(QChar(kEscape)));
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(rows, (QStringList{"Alpha", "Beta", "Mid", "Zeta"}));
    EXPECT_EQ(tagOf(p->GetCurrentSelection()), 3);
    EXPECT_EQ(fieldText(p), QStringLiteral("Mid"));
    EXPECT_EQ(host.single.size(), 1u) << "Escape chooses nothing";
}

// K5, K6: a blank type-ahead keeps every row; a space after a letter takes
// part in the match.
TEST_F(PopupReportsWhatTheUserDid, BlankAndSpacedTypeAhead) {
    const struct {
        const char* what;
        QStringList rows;
        QString typed;
        QStringList shown;
    } cases[] = {
        {"K5 a space alone", {"a b", "ab", "Zed"}, QStringLiteral(" "), {"a b", "ab", "Zed"}},
        {"K5 two spaces", {"a b", "ab", "Zed"}, QStringLiteral("  "), {"a b", "ab", "Zed"}},
        {"K6 a letter and a space", {"a b", "ab", "A c"}, QStringLiteral("a "), {"a b", "A c"}},
        {"K6 an upper-case letter and a space", {"a b", "ab", "A c"}, QStringLiteral("A "), {"a b", "A c"}},
    };
    for (const auto& c : cases) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, c.rows);
        QStringList shown;
        host.whileOpen([&](PopUpWindow* w) {
            keys(w, c.typed);
            shown = shownRows(w);
            keys(w, QString(QChar(kEscape)));
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// C4: the list window is shared. A row clicked in the list of one control
// is no change of the next control that opens it, whose user only looked.
TEST_F(PopupReportsWhatTheUserDid, TheNextControlReportsNothingItsUserDidNotDo) {
    PopupHost host;
    ccCustomPopup* first = host.popup;
    first->AlphaSort = false;
    first->MultipleSelection = true;
    addRows(first, {"A1", "A2"});
    auto* second = new ccCustomPopup(host.window);
    second->setGeometry(10, 150, 356, 42);
    second->AlphaSort = false;
    second->MultipleSelection = true;
    addRows(second, {"B1", "B2"});
    second->show();
    std::vector<QList<std::shared_ptr<PopupMenuItem>>> secondHeard;
    QObject::connect(second, &ccCustomPopup::ValueChangedMulti, second,
                     [&](ccCustomPopup*, QList<std::shared_ptr<PopupMenuItem>> items) { secondHeard.push_back(items); });

    // A1 ticked in its box, then a click further right on A2 ends the list.
    host.whileOpen([&](PopUpWindow* w) {
        clickRow(w, 0, 10);
        clickRow(w, 1, 60);
        EXPECT_TRUE(waitUntil([w] { return !w->isVisible(); }));
    });
    QCoreApplication::processEvents();
    ASSERT_EQ(host.multi.size(), 1u);
    ASSERT_TRUE(PopUpWindow::isOpen()) << "the list was hidden, not closed: the next opening reuses it";

    // The second control's list is looked at and left: its list loses the
    // keyboard, as a click elsewhere makes it.
    runWhileListOpen(second, [&](PopUpWindow* w) {
        EXPECT_EQ(shownRows(w), (QStringList{"B1", "B2"}));
        w->lbPopupList_LostFocus();
        EXPECT_FALSE(w->isVisible());
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(secondHeard.empty()) << "nothing was ticked in the second list";
    EXPECT_FALSE(second->PopUpValues[0]->Selected || second->PopUpValues[1]->Selected);
    EXPECT_EQ(host.multi.size(), 1u);
}

// K10: a row whose text holds the character the field shows as its caret
// (a name from outside may): chosen by a click, by Return, or set by the
// host, the face shows the whole name once the list has gone.
TEST_F(PopupReportsWhatTheUserDid, ANameHoldingTheCaretCharacterIsShownWhole) {
    const QString name = QStringLiteral("Plan ") + ccCustomPopup::kCaretGlyph + QStringLiteral(" B");
    for (const char* way : {"click", "return"}) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, {"Acme", name});
        host.whileOpen([&](PopUpWindow* w) {
            if (QString(way) == "click") {
                clickRow(w, 1, 60);
            } else {
                keys(w, QString(QChar(kDown)) + QChar(kReturn));
            }
            w->lbPopupList_LostFocus();
        });
        QCoreApplication::processEvents();
        ASSERT_EQ(host.single.size(), 1u) << way;
        EXPECT_EQ(tagOf(host.single[0]), 2) << way;
        EXPECT_EQ(p->tfEntryField->text(), name) << way;
    }
}

}  // namespace
