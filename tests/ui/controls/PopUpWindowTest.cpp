/*
 * Drives the list that a ccCustomPopup opens, by keys, clicks and direct calls, and checks its
 * rows, its painting and what the host is told. A typical test fills a PopupHost's control and
 * hands whileOpen a callback that acts on the list while it is up. Opening through the control
 * returns once the list is gone, so a callback must end or hide it, and any action has to be
 * queued beforehand. What the window shows is copied out inside the callback; the events gathered
 * in host.single and host.multi are read afterwards. The modal twin gets the same treatment near
 * the end.
 */
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"
#include "platform/RuntimeException.h"
#include "ui/controls/PopUpWindowModal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

namespace {

class PopUpWindowTest : public ControlsFixture {};

// Keys as characters; these stand for keys without text.
constexpr char16_t kDown = u'↓', kUp = u'↑', kReturn = u'⏎', kEscape = u'⎋', kTab = u'⇥', kBack = u'⌫',
                   kLeft = u'←', kAccent = u'É', kUnhighlight = u'∅';

// Sends each character of the text to the list, not to the entry field. The window may close on
// the way, as after Return, and the caller can still ask it for its state, because a closed window
// is deleted later.
void press(PopUpWindow* w, const QString& keys) {
    for (QChar c : keys) {
        switch (c.unicode()) {
        case kDown: QTest::keyClick(w->lbPopupList, Qt::Key_Down); break;
        case kUp: QTest::keyClick(w->lbPopupList, Qt::Key_Up); break;
        case kReturn: QTest::keyClick(w->lbPopupList, Qt::Key_Return); break;
        case kEscape: QTest::keyClick(w->lbPopupList, Qt::Key_Escape); break;
        case kTab: QTest::keyClick(w->lbPopupList, Qt::Key_Tab); break;
        case kBack: QTest::keyClick(w->lbPopupList, Qt::Key_Backspace); break;
        case kLeft: QTest::keyClick(w->lbPopupList, Qt::Key_Left); break;
        case kAccent: QTest::keyClick(w->lbPopupList, Qt::Key_Eacute); break;
        // No key at all: takes the highlight away, to reach the case where Return finds no
        // highlighted row.
        case kUnhighlight: w->setListIndex(-1); break;
        // The key goes out as a char, which suits plain ASCII. A letter such as É needs a case of
        // its own above.
        default: QTest::keyClick(w->lbPopupList, char(c.unicode())); break;
        }
    }
}

// One run of the keyboard table: how the list is set up, what is typed, and what list, entry field
// and host must show afterwards. A divider counts as a list row with empty text, so it shifts the
// indexes after it.
struct KeyRow {
    const char* name;
    bool multiple;
    bool divider;  // a divider after "Project A"
    QString keys;
    QStringList rows;
    int selected;
    QString entry;
    const char* state;  // "open", "hidden" or "closed"
    int single, multi;  // events raised once the list has gone
};

// The highlight starts on row 0, so three downs go 1, 2 and back to 0. With the divider as row 1,
// one down lands on row 2; two downs and an up go 2, 3 and back to 2. Return chooses the
// highlighted row, or the single row left, but does nothing when two rows are left and none is
// highlighted.
TEST_F(PopUpWindowTest, KeyboardTable) {
    const QStringList all{"Project A", "project b", "Other"};
    const KeyRow rows[] = {
        {"typed pro keeps two, first highlighted", false, false, "pro", {"Project A", "project b"}, 0, "pro",
         "open", 0, 0},
        {"a further x leaves none", false, false, "prox", {}, -1, "prox", "open", 0, 0},
        {"accented letter typed is part of the name", false, false, QString("p") + QChar(kAccent), {}, -1,
         QString("p") + QChar(kAccent), "open", 0, 0},
        {"blank buffer shows every row", false, false, " ", all, 0, " ", "open", 0, 0},
        {"backspace on one character shows all", false, false, QString("p") + QChar(kBack), all, 0, "",
         "open", 0, 0},
        {"backspace on empty still rebuilds", false, false, QString(QChar(kBack)), all, 0, "", "open", 0, 0},
        {"down wraps to the first row", false, false, QString(3, QChar(kDown)), all, 0, "", "open", 0, 0},
        {"up from the first wraps to the last", false, false, QString(QChar(kUp)), all, 2, "", "open", 0, 0},
        {"down skips a divider", false, true, QString(QChar(kDown)), {"Project A", "", "project b", "Other"}, 2,
         "", "open", 0, 0},
        {"up skips a divider", false, true, QString(2, QChar(kDown)) + QChar(kUp),
         {"Project A", "", "project b", "Other"}, 2, "", "open", 0, 0},
        {"left arrow is not ours", false, false, QString("o") + QChar(kLeft), {"Other"}, 0, "o", "open", 0, 0},
        {"return single: chosen, closed, told once", false, false, QString(QChar(kDown)) + QChar(kReturn), all,
         1, "project b", "closed", 1, 0},
        {"return with one row, none highlighted", false, false, QString("ot") + QChar(kUnhighlight) +
         QChar(kReturn), {"Other"}, 0, "Other", "closed", 1, 0},
        {"return with two rows, none highlighted", false, false, QString("pro") + QChar(kUnhighlight) +
         QChar(kReturn), {"Project A", "project b"}, -1, "pro", "open", 0, 0},
        {"escape single: nothing told", false, false, QString("p") + QChar(kEscape), {"Project A", "project b"},
         0, "", "closed", 0, 0},
        {"tab single: nothing told", false, false, QString(QChar(kTab)), all, 0, "", "closed", 0, 0},
        {"return multiple, empty buffer: told once", true, false, QString(QChar(kReturn)), all, 0, "", "closed",
         0, 1},
        {"return multiple with typed text ticks, told once", true, false, QString("pro") + QChar(kReturn),
         {"Project A", "project b"}, 0, "", "closed", 0, 1},
        {"escape multiple: told once", true, false, QString(QChar(kEscape)), all, 0, "", "closed", 0, 1},
        // A space typed after letters belongs to the name, in a list of
        // tick boxes too: it ticks nothing and the name goes on.
        {"multiple: a space within the name typed", true, false, "project b", {"project b"}, 0, "project b",
         "open", 0, 0},
        {"multiple: the name typed with its space, then return", true, false, QString("project b") + QChar(kReturn),
         {"project b"}, 0, "", "closed", 0, 1},
        {"multiple: spaces after letters", true, false, "p  ", {}, -1, "p  ", "open", 0, 0},
        {"tab multiple, nothing ticked: nothing told", true, false, QString(QChar(kTab)), all, 0, "", "closed",
         0, 0},
    };
    for (const KeyRow& row : rows) {
        // A new host per row, so that events, ticks and typed text can't leak from one case into
        // the next.
        PopupHost host;
        ccCustomPopup* p = host.popup;
        // Keeps the order of adding; the row indexes in the table rely on it.
        p->AlphaSort = false;
        p->MultipleSelection = row.multiple;
        p->AddMenuItem("Project A", QPixmap(), row.divider, 1, false);
        p->AddMenuItem("project b", QPixmap(), false, 2, false);
        p->AddMenuItem("Other", QPixmap(), false, 3, false);
        QStringList seenRows;
        // ListIndex uses -1 for "none", so -2 shows that the callback never ran.
        int seenSelected = -2;
        QString seenEntry, seenState;
        host.whileOpen([&](PopUpWindow* w) {
            press(w, row.keys);
            seenRows = shownRows(w);
            seenSelected = w->ListIndex();
            // While the list is up the entry field also shows a blinking caret. It is stripped, so
            // the result doesn't depend on the moment of reading.
            seenEntry = withoutCaret(p->tfEntryField->text());
            // isClosed is asked first: a closed window isn't visible either and would otherwise
            // pass for a hidden one.
            seenState = w->isClosed() ? "closed" : w->isVisible() ? "open" : "hidden";
            // The "no matches" label goes with an empty list, but isn't expected once the window
            // has closed. isVisibleTo asks for the label's own state, whether or not the window is
            // up.
            EXPECT_EQ(w->lblNoMatches->isVisibleTo(w), seenRows.isEmpty() && !w->isClosed()) << row.name;
            // Cases that leave the list up must end it here, or the opening call would go on
            // waiting. Hiding an unchanged list tells the host nothing, which is why the rows
            // marked "open" expect no events.
            if (w->isVisible())
                w->hide();
        });
        EXPECT_EQ(seenRows, row.rows) << row.name;
        EXPECT_EQ(seenSelected, row.selected) << row.name;
        EXPECT_EQ(seenEntry, row.entry) << row.name;
        EXPECT_EQ(seenState, row.state) << row.name;
        EXPECT_EQ(int(host.single.size()), row.single) << row.name;
        EXPECT_EQ(int(host.multi.size()), row.multi) << row.name;
        EXPECT_FALSE(p->PopupOpen) << row.name;
    }
}

// Two items share one text, so looking up the choice by text would find the first. Down moves the
// highlight from row 0 to row 1, and the tag shows which item was really chosen.
TEST_F(PopUpWindowTest, ReturnChoosesTheRowItStandsFor) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->AddMenuItem("Acme", QPixmap(), false, 1, false);
    p->AddMenuItem("Acme", QPixmap(), false, 2, false);
    host.whileOpen([](PopUpWindow* w) { press(w, QString(QChar(kDown)) + QChar(kReturn)); });
    ASSERT_EQ(host.single.size(), 1u);
    EXPECT_EQ(host.single[0]->Tag.toInt(), 2) << "the second of two equal texts";
    EXPECT_EQ(p->CurrentValueIndex, 1);
}

// Two rows whose texts differ only in letter case (the records "Design" and
// "design"): typing one of them whole highlights that row, so Return takes
// the record typed, not its twin listed first; a text no row has exactly
// highlights the first row it begins.
TEST_F(PopUpWindowTest, TypingACaseTwinsNameWholeHighlightsThatRow) {
    // "design" equals the second row exactly, so row 1 wins. "DESIGN" equals neither and falls
    // back to the first row that matches without regard to case, as "des" does.
    const struct {
        const char* typed;
        int highlighted;
        int chosenTag;
    } rows[] = {
        {"design", 1, 2},
        {"Design", 0, 1},
        {"DESIGN", 0, 1},
        {"des", 0, 1},
    };
    for (const auto& row : rows) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->AddMenuItem("Design", QPixmap(), false, 1, false);
        p->AddMenuItem("design", QPixmap(), false, 2, false);
        p->AddMenuItem("Other", QPixmap(), false, 3, false);
        int highlighted = -2;
        host.whileOpen([&](PopUpWindow* w) {
            // Both twins stay in the list whichever case is typed, so the indexes 0 and 1 keep
            // their meaning. The highlight is read before Return closes the list.
            press(w, QString::fromLatin1(row.typed));
            highlighted = w->ListIndex();
            press(w, QString(QChar(kReturn)));
        });
        EXPECT_EQ(highlighted, row.highlighted) << row.typed;
        // An ASSERT, because the next line reads element 0 and would run past an empty list.
        ASSERT_EQ(host.single.size(), 1u) << row.typed;
        EXPECT_EQ(host.single[0]->Tag.toInt(), row.chosenTag) << row.typed;
    }
}

// Checks the last point inside and the first outside on each side. The zone takes x from 0 to 22
// and is centred in the row: y from 7 to 22 in a row 30 high, y from 3 to 17 in one 21 high.
TEST_F(PopUpWindowTest, CheckBoxZoneEdges) {
    const struct {
        int x, y, height;
        bool in;
    } rows[] = {
        {0, 15, 30, true},  {22, 15, 30, true}, {23, 15, 30, false}, {-1, 15, 30, false},
        {10, 7, 30, true},  {10, 6, 30, false}, {10, 22, 30, true},  {10, 23, 30, false},
        {10, 3, 21, true},  {10, 2, 21, false}, {10, 17, 21, true},  {10, 18, 21, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PopUpWindow::InCheckBoxZone(r.x, r.y, r.height), r.in) << r.x << "," << r.y << " h" << r.height;
}

// The row clicked is an index into the list, while ticks follows the items. The two differ after a
// divider, which has a list row but no item: list row 7 is item 6.
struct ClickRow {
    const char* name;
    bool multiple;
    int row;       // list row clicked
    int x;         // y is always the row's middle
    QString ticks;  // Selected of each item afterwards, "1" or "0"
    bool stayedOpen;
    int single, multi;
    int chosenTag;  // tag of the item the host was told of in single selection
};

// The first Acme starts ticked, so "0000100" means nothing changed and clicking its row gives
// "0000000". Select All gives "0000111": the three values are ticked, the option row and the
// commands are not. In multiple selection a click inside the box keeps the list up and one beside
// it ends the list. In single selection either one chooses and closes.
TEST_F(PopUpWindowTest, ClickTable) {
    // Items: Select All, Select None, Edit Clients... (command), Sessions
    // (option row), Acme (1), Acme (2, divider after), Zeta.
    // List rows: 0..5 the first six items, 6 the divider, 7 Zeta.
    const ClickRow rows[] = {
        {"ordinary row in the box stays open", true, 4, 10, "0000000", true, 0, 1, 0},
        {"ordinary row beside the box ends the list", true, 4, 23, "0000000", false, 0, 1, 0},
        {"box edge x 22", true, 7, 22, "0000101", true, 0, 1, 0},
        {"select all", true, 0, 10, "0000111", true, 0, 1, 0},
        {"select none", true, 1, 10, "0000000", true, 0, 1, 0},
        {"command row", true, 2, 10, "0010000", false, 0, 1, 0},
        {"option row ticks like a value", true, 3, 10, "0001100", true, 0, 1, 0},
        {"duplicate text: the second row's own item", true, 5, 10, "0000110", true, 0, 1, 0},
        {"divider: nothing", true, 6, 10, "0000100", true, 0, 0, 0},
        {"single in the box", false, 7, 10, "0000100", false, 1, 0, 7},
        {"single beside the box", false, 7, 100, "0000100", false, 1, 0, 7},
        {"single duplicate text", false, 5, 100, "0000100", false, 1, 0, 2},
        {"single command row is just a row", false, 2, 100, "0000100", false, 1, 0, 50},
    };
    for (const ClickRow& row : rows) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = row.multiple;
        // The start of the tag decides what a row is: "ACTION:" makes a command and
        // "ACTION-CHECKBOX:" an option with a tick box. The text plays no part.
        p->AddMenuItem("Select All", QPixmap(), false, QStringLiteral("ACTION: All Clients"), false);
        p->AddMenuItem("Select None", QPixmap(), false, QStringLiteral("ACTION: No clients"), false);
        p->AddMenuItem("Edit Clients...", QPixmap(), false, QStringLiteral("ACTION: Edit Clients"), false);
        p->AddMenuItem("Sessions", QPixmap(), false, QStringLiteral("ACTION-CHECKBOX: Sessions"), false);
        p->AddMenuItem("Acme", QPixmap(), false, 1, true);
        // The divider set on this item becomes list row 6 and pushes Zeta to row 7.
        p->AddMenuItem("Acme", QPixmap(), true, 2, false);
        p->AddMenuItem("Zeta", QPixmap(), false, 7, false);
        bool open = false;
        bool dirty = false;
        host.whileOpen([&](PopUpWindow* w) {
            // The click handler is called directly, without a mouse event, so the highlight is put
            // on the row by hand first. The y of 15 is the middle of a row 30 high.
            w->setListIndex(row.row);
            w->lbPopupList_CellClick(row.row, 0, row.x, 15);
            // Both values are read before the hide below, which would make "stayed open" false for
            // every case.
            open = w->isVisible();
            dirty = w->Dirty;
            if (row.name == std::string("select all")) {
                // Option rows keep their tick and its box; value rows get the
                // ticked box.
                const auto tick = ccCustomPopup::CreateCheckBox(true).cacheKey();
                // The box drawn in a row is kept as a pixmap under Qt::UserRole. Comparing keys
                // works because CreateCheckBox hands out the same picture for the same state.
                const auto picture = [w](int r) {
                    return w->lbPopupList->topLevelItem(r)->data(0, Qt::UserRole).value<QPixmap>().cacheKey();
                };
                EXPECT_EQ(picture(3), ccCustomPopup::CreateCheckBox(false).cacheKey());
                EXPECT_EQ(picture(4), tick);
                EXPECT_EQ(picture(7), tick);
            }
            if (w->isVisible())
                w->hide();
        });
        QString ticks;
        for (const auto& item : p->PopUpValues)
            ticks += item->Selected ? '1' : '0';
        EXPECT_EQ(ticks, row.ticks) << row.name;
        EXPECT_EQ(open, row.stayedOpen) << row.name;
        // Any click on a row with an item marks the window as changed, in single selection too.
        // Just the divider leaves it untouched.
        EXPECT_EQ(dirty, row.row != 6) << row.name;
        EXPECT_EQ(int(host.single.size()), row.single) << row.name;
        EXPECT_EQ(int(host.multi.size()), row.multi) << row.name;
        if (row.single == 1 && !host.single.empty()) {
            // The command row's tag is a text and has no number, so 50 stands for it in the table.
            const QVariant tag = host.single[0]->Tag;
            EXPECT_EQ(tag.typeId() == QMetaType::QString ? 50 : tag.toInt(), row.chosenTag) << row.name;
        }
        // Seven items less the two selection commands; the command "Edit Clients..." is still
        // handed over.
        if (row.multi == 1 && !host.multi.empty())
            EXPECT_EQ(host.multi[0].size(), 5) << row.name << ": without select all and select none";
    }
}

// "Select All" and "Select None" act on the records only; an option row
// changes only when ticked itself; a record named like a command row is a
// record; and every box drawn is the tick its row holds.
TEST_F(PopUpWindowTest, SelectAllAndSelectNoneActOnTheRecordsOnly) {
    // Items, one list row each: 0 Select All, 1 Select None (commands),
    // 2 Hide empty, 3 Include Archived Projects (options), 4 No Client,
    // 5 "Select All", 6 "select none", 7 "-", 8 "R&D" (records).
    const struct {
        const char* name;
        int row;
        // One character per item, in item order. There are no dividers here, so list rows and
        // items share their indexes.
        QString ticks;
    } cases[] = {
        {"Select All", 0, "001011111"},
        {"Select None", 1, "001000000"},
        {"an option row", 3, "001100100"},
        {"a record named Select All", 5, "001001100"},
        {"a record named select none", 6, "001000000"},
        {"a record named -", 7, "001000110"},
    };
    // The starting state is "001000100": "Hide empty" and the record "select none" are ticked.
    // Clicking row 3 adds the option tick for "001100100", and clicking row 6 clears that record
    // for "001000000". Select All fills items 4 to 8 and leaves both options as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = true;
        p->AddMenuItem("Select All", QPixmap(), false, QStringLiteral("ACTION: All Clients"), false);
        p->AddMenuItem("Select None", QPixmap(), false, QStringLiteral("ACTION: No clients"), false);
        p->AddMenuItem("Hide empty", QPixmap(), false, QStringLiteral("ACTION-CHECKBOX: ShowZeroDurationSubtotals"),
                       true);
        p->AddMenuItem("Include Archived Projects", QPixmap(), false, QStringLiteral("ACTION-CHECKBOX: ARCHIVED"),
                       false);
        // This tag is a text too, but without an ACTION prefix, so the row counts as a record and
        // follows Select All and Select None.
        p->AddMenuItem("No Client", QPixmap(), false, QStringLiteral("SHOW PROJECTS WITHOUT A CLIENT"), false);
        p->AddMenuItem("Select All", QPixmap(), false, 1, false);
        p->AddMenuItem("select none", QPixmap(), false, 2, true);
        p->AddMenuItem("-", QPixmap(), false, 3, false);
        p->AddMenuItem("R&D", QPixmap(), false, 4, false);
        host.whileOpen([&](PopUpWindow* w) {
            w->setListIndex(c.row);
            w->lbPopupList_CellClick(c.row, 0, 10, 15);
            // A failed ASSERT leaves just this callback. The list is already down in that case, so
            // skipping the hide at the end can't keep the opening call waiting.
            ASSERT_TRUE(w->isVisible()) << "the list stays up";
            for (int r = 0; r < w->RowCount(); ++r) {
                const auto item = w->RowItem(r);
                // Command rows have no tick to compare with a box.
                if (item->IsCommandObject())
                    continue;
                const QPixmap drawn = w->lbPopupList->topLevelItem(r)->data(0, Qt::UserRole).value<QPixmap>();
                // Compares the picture with the item's own tick, so a row that was ticked but not
                // redrawn, or redrawn but not ticked, fails here.
                EXPECT_EQ(drawn.cacheKey(), ccCustomPopup::CreateCheckBox(item->Selected).cacheKey())
                    << "the box of row " << r;
            }
            w->hide();
        });
        QString ticks;
        for (const auto& item : p->PopUpValues)
            ticks += item->Selected ? '1' : '0';
        EXPECT_EQ(ticks, c.ticks);
        // Every row goes to the host but the two commands.
        ASSERT_EQ(host.multi.size(), 1u);
        // Nine items less the two commands make seven.
        ASSERT_EQ(host.multi[0].size(), 7);
        // What the host gets starts at item 2, so its entries from 3 on are items 5 to 8: the two
        // records with command names, "-" and "R&D".
        EXPECT_EQ(host.multi[0].mid(3), p->PopUpValues.mid(5)) << "the records named like commands among them";
    }
}

// Opened by typing into the face, the list leaves the face showing the
// current value however it ends, and what the host set on hearing of the
// choice shows too.
TEST_F(PopUpWindowTest, AListOpenedByTypingShowsTheValueWhenItEnds) {
    const struct {
        const char* name;
        bool tick;  // Bolt ticked before the list ends
        // How the list is brought to an end, run inside the callback while it is up.
        std::function<void(PopUpWindow*)> end;
        const char* face;
    } cases[] = {
        {"escape", false, [](PopUpWindow* w) { press(w, QString(QChar(kEscape))); }, "Acme"},
        {"tab", false, [](PopUpWindow* w) { press(w, QString(QChar(kTab))); }, "Acme"},
        {"a click elsewhere", false, [](PopUpWindow* w) { w->Deactivate(); }, "Acme"},
        {"a tick, then escape", true, [](PopUpWindow* w) { press(w, QString(QChar(kEscape))); }, "Clients..."},
        {"a tick, then tab", true, [](PopUpWindow* w) { press(w, QString(QChar(kTab))); }, "Clients..."},
        {"a tick, then a click elsewhere", true, [](PopUpWindow* w) { w->Deactivate(); }, "Clients..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = true;
        p->AddMenuItem("Acme", QPixmap(), false, 1, true);
        p->AddMenuItem("Bolt", QPixmap(), false, 2, false);
        p->SetCurrentSelection("Acme");
        // The host's summary once more than one row is ticked.
        QObject::connect(p, &ccCustomPopup::ValueChangedMulti, p,
                         [p](ccCustomPopup*, QList<std::shared_ptr<PopupMenuItem>> items) {
                             // Acme is ticked from the start, so ticking Bolt makes two and the
                             // face changes to the summary. With one tick OverrideText stays alone
                             // and the face must return to "Acme".
                             if (std::count_if(items.begin(), items.end(), [](const auto& i) { return i->Selected; }) > 1)
                                 p->OverrideText = QStringLiteral("Clients...");
                         });
        bool ran = false;
        // Queued before the list is opened, because the KeyDown call below returns after the list
        // has gone.
        QTimer::singleShot(0, [&] {
            ran = true;
            PopUpWindow* w = PopUpWindow::instance();
            // The "b" that opened the list is already in the buffer, so this makes "bo" and leaves
            // Bolt as the only row. That is why row 0 is the one ticked below.
            press(w, QStringLiteral("o"));
            EXPECT_EQ(withoutCaret(p->tfEntryField->text()), "bo");
            if (c.tick) {
                w->setListIndex(0);
                w->lbPopupList_CellClick(0, 0, 10, 15);
            }
            c.end(w);
        });
        p->tfEntryField_KeyDown(QStringLiteral("b"));
        // Lets work queued by the ending run before the face is read.
        QCoreApplication::processEvents();
        // Without this, a callback that never ran would leave its own checks unnoticed.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(p->TextFieldIsEditing);
        EXPECT_EQ(p->tfEntryField->text(), QLatin1String(c.face));
    }
}

// A way to end the list, with the name that failures print.
struct EndRow {
    const char* name;
    std::function<void(PopUpWindow*)> end;
};

// Several endings can follow one another for a single user action: closing the window also takes
// its keyboard focus. Each ending is therefore followed by two more, and the host must still hear
// at most once.
TEST_F(PopUpWindowTest, EveryEndingReportsOnceAtMost) {
    const EndRow endings[] = {
        {"return", [](PopUpWindow* w) { press(w, QString(QChar(kReturn))); }},
        {"escape", [](PopUpWindow* w) { press(w, QString(QChar(kEscape))); }},
        {"tab", [](PopUpWindow* w) { press(w, QString(QChar(kTab))); }},
        {"host window deactivating", [](PopUpWindow* w) { w->Deactivate(); }},
        {"close box", [](PopUpWindow* w) {
             w->cClose->show();  // shown from the start only in the modal twin
             QTest::mouseClick(w->cClose, Qt::LeftButton, {}, QPoint(8, 9));
         }},
        {"list loses the keyboard", [](PopUpWindow* w) { w->lbPopupList_LostFocus(); }},
        {"a click outside activates the host window", [](PopUpWindow* w) {
             // Activation goes through the window system and arrives later, so the list's end has
             // to be waited for.
             w->Caller->window()->activateWindow();
             EXPECT_TRUE(waitUntil([w] { return !w->isVisible(); }));
         }},
    };
    for (bool multiple : {false, true}) {
        for (const EndRow& e : endings) {
            PopupHost host;
            ccCustomPopup* p = host.popup;
            p->AlphaSort = false;
            p->MultipleSelection = multiple;
            p->AddMenuItem("Acme", QPixmap(), false, 1, false);
            p->AddMenuItem("Zeta", QPixmap(), false, 2, false);
            host.whileOpen([&](PopUpWindow* w) {
                // The tick gives the endings something to report. Without it some of them, such as
                // Tab, would tell the host nothing even in multiple selection.
                if (multiple) {
                    w->setListIndex(1);
                    w->lbPopupList_CellClick(1, 0, 10, 15);  // tick Zeta, list stays
                }
                e.end(w);
                // Whatever follows the ending must not report again.
                w->lbPopupList_LostFocus();
                w->Deactivate();
                EXPECT_FALSE(w->isVisible()) << e.name;
            });
            // A report that was queued and not sent at once would turn up here and be counted.
            QCoreApplication::processEvents();
            const std::string name = std::string(e.name) + (multiple ? " (multiple)" : " (single)");
            // Single selection tells the host of a choice, and among these endings Return alone
            // makes one. Multiple selection reports the tick made above, however the list ends.
            const bool told = multiple || e.name == std::string("return");
            EXPECT_EQ(int(host.single.size()), !multiple && told ? 1 : 0) << name;
            EXPECT_EQ(int(host.multi.size()), multiple ? 1 : 0) << name;
            EXPECT_FALSE(p->PopupOpen) << name;
            EXPECT_FALSE(p->BlinkingCursorTimer.isActive()) << name;
            if (multiple)
                EXPECT_TRUE(p->PopUpValues[1]->Selected) << name;
        }
    }
}

// Four stages of a window's life: closed and made anew, hidden and reused, losing its control
// while up, and left alone when the program quits. They share the one plain instance, so each
// stage starts with what the one before left behind.
TEST_F(PopUpWindowTest, LifeCycle) {
    // Closed and opened again: a new instance, Dirty false.
    {
        PopupHost host;
        host.popup->MultipleSelection = true;
        host.popup->AddMenuItem("Acme", QPixmap(), false, 1, false);
        // A QPointer turns null when the window is deleted, which the wait at the end of this
        // block relies on.
        QPointer<PopUpWindow> first;
        host.whileOpen([&](PopUpWindow* w) {
            first = w;
            w->setListIndex(0);
            w->lbPopupList_CellClick(0, 0, 10, 15);
            press(w, QString(QChar(kEscape)));
        });
        // The flag falls at the close itself, before the old window is deleted, so the next call
        // to instance() can't return the dying one.
        EXPECT_FALSE(PopUpWindow::isOpen());
        PopUpWindow* second = PopUpWindow::instance();
        EXPECT_NE(second, first.data());
        EXPECT_FALSE(second->Dirty);
        EXPECT_TRUE(PopUpWindow::isOpen());
        EXPECT_TRUE(waitUntil([&] { return first.isNull(); })) << "the closed one goes later";
    }
    // Hidden and reused by another control: the same instance, with nothing
    // done in it yet (a click in the first control's showing is no change of
    // the second).
    {
        PopupHost host;
        auto* other = new ccCustomPopup(host.window);
        other->setGeometry(10, 150, 200, 32);
        other->show();
        host.popup->MultipleSelection = true;
        host.popup->AddMenuItem("Acme", QPixmap(), false, 1, false);
        other->AddMenuItem("Zeta", QPixmap(), false, 2, false);
        PopUpWindow* first = nullptr;
        host.whileOpen([&](PopUpWindow* w) {
            first = w;
            w->setListIndex(0);
            w->lbPopupList_CellClick(0, 0, 10, 15);
            // Hidden and not closed, which keeps the instance. The click has left its Dirty flag
            // set.
            w->hide();
        });
        PopUpWindow* reused = nullptr;
        // Opening the second control waits as well, so its look at the list has to be queued
        // first.
        QTimer::singleShot(0, [&] {
            reused = PopUpWindow::instance();
            EXPECT_EQ(reused->Caller, other);
            EXPECT_EQ(shownRows(reused), QStringList{"Zeta"});
            reused->hide();
        });
        other->CreateShowPopup(QString());
        EXPECT_EQ(reused, first);
        // The flag from the first control's click must be gone. Left set, it would make the second
        // control report a change that nobody made.
        EXPECT_FALSE(reused->Dirty);
    }
    // The host window closes while its list is up: the opening handler
    // returns without touching the dead control.
    {
        auto host = std::make_unique<PopupHost>();
        host->popup->AddMenuItem("Acme", QPixmap(), false, 1, false);
        // Kept apart from the host, so that the control's death can be checked after the opening
        // call returns.
        QPointer<ccCustomPopup> popup = host->popup;
        // Runs inside the control's own mouse handler and deletes the window, and the control with
        // it.
        QTimer::singleShot(0, [&] { delete host->window.data(); });
        popup->tfEntryField_MouseUp();
        EXPECT_TRUE(popup.isNull());
        EXPECT_FALSE(PopUpWindow::isOpen());
        host.reset();
    }
    // The control closes while the program quits: the list is left alone.
    {
        PopupHost host;
        host.popup->AddMenuItem("Acme", QPixmap(), false, 1, false);
        bool stillOpen = false;
        host.whileOpen([&](PopUpWindow* w) {
            // Must come before the delete: a control that goes while the program isn't quitting
            // closes its open list.
            app->SetQuiting();
            delete host.popup;
            stillOpen = PopUpWindow::isOpen() && !w->isClosed();
            // The list was left up on purpose, so it is hidden by hand to let the opening call
            // return.
            w->hide();
        });
        EXPECT_TRUE(stillOpen);
    }
}

TEST_F(PopUpWindowTest, FaceClickOpensAndTheFaceShowsClosedAfterwards) {
    PopupHost host;
    host.popup->AddMenuItem("Acme", QPixmap(), false, 1, false);
    bool openWhileUp = false;
    QTimer::singleShot(0, [&] {
        openWhileUp = host.popup->PopupOpen;
        PopUpWindow::instance()->hide();
    });
    // Returns after the queued hide has ended the list, so the checks below see the state
    // afterwards.
    host.popup->cPopUp_MouseUp();
    EXPECT_TRUE(openWhileUp);
    EXPECT_FALSE(host.popup->PopupOpen) << "the next click opens again";
}

TEST_F(PopUpWindowTest, ClickGuardFollowsTheSteadyClock) {
    // This clock stands still until the test moves it, and it counts in microseconds: 499'999 is
    // one short of half a second.
    SteppedClock clock;
    PopupHost host;
    host.popup->AddMenuItem("Acme", QPixmap(), false, 1, false);
    int opened = 0;
    // Queues the look at the list and its end before the click, since the click waits for as long
    // as the list is up.
    const auto openOnce = [&] {
        QTimer::singleShot(0, [&] {
            ++opened;
            PopUpWindow::instance()->hide();
        });
    };
    openOnce();
    host.popup->tfEntryField_MouseUp();
    ASSERT_EQ(opened, 1);
    clock.now += 499'999;
    // Nothing is queued for this click, because it must not open a list.
    host.popup->tfEntryField_MouseUp();  // within half a second: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    // Exactly half a second after the first click the guard is over. The refused click in between
    // didn't start the time again, or this one would be refused as well.
    clock.now += 1;
    openOnce();
    host.popup->tfEntryField_MouseUp();
    EXPECT_EQ(opened, 2);
}

// AlphaSort is left at its default here, and the names come out in order without regard to case.
// The divider set on Alpha stays below it, while gamma's would end the list and is dropped.
TEST_F(PopUpWindowTest, OpeningBuildsRowsSortsAndSelects) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AddMenuItem("beta", QPixmap(), false, 1, false);
    p->AddMenuItem("Alpha", QPixmap(), true, 2, false);
    p->AddMenuItem("gamma", QPixmap(), true, 3, false);
    // An index into the unsorted items. Opening sorts the items themselves, so the index has to
    // move with beta.
    p->CurrentValueIndex = 0;  // beta
    host.whileOpen([&](PopUpWindow* w) {
        EXPECT_EQ(shownRows(w), QStringList({"Alpha", "", "beta", "gamma"})) << "trailing divider dropped";
        // The highlight starts on the first row, Alpha, and not on the chosen value beta.
        EXPECT_EQ(w->ListIndex(), 0);
        EXPECT_TRUE(p->PopupOpen);
        EXPECT_TRUE(p->BlinkingCursorTimer.isActive());
        w->hide();
    });
    EXPECT_EQ(p->PopUpValues[0]->DisplayText, "Alpha");
    EXPECT_EQ(p->GetCurrentSelection()->DisplayText, "beta") << "the chosen row follows the sort";

    // Typing b opens the list narrowed to b.
    host.whileOpen([&](PopUpWindow* w) {
        // The text given at the opening is already in the buffer and has narrowed the rows, before
        // any key reaches the list.
        EXPECT_EQ(shownRows(w), QStringList{"beta"});
        EXPECT_EQ(w->keyInputBuffer(), "b");
        w->hide();
    }, "b");
}

TEST_F(PopUpWindowTest, OpeningAboveSelectsTheLastRowAndScrolls) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    // With direction 1 the list starts from its last row, the end that is nearest to the control
    // when the list opens above it.
    p->Direction = 1;
    // Far fewer than the 50 items, so that there is something to scroll.
    p->MaxRows = 10;
    for (int i = 0; i < 50; ++i)
        p->AddMenuItem(QString("Row %1").arg(i, 2, 10, QChar('0')), QPixmap(), false, i, false);
    host.whileOpen([&](PopUpWindow* w) {
        EXPECT_EQ(w->ListIndex(), 49);
        EXPECT_EQ(w->ScrollPosition(), w->LastScrollPosition());
        w->hide();
    });
}

// A change of the highlight by hovering is followed by a pause that must be exceeded before the
// next one. The clock is stepped by hand, so the edge at exactly 75 ms can be tested.
TEST_F(PopUpWindowTest, HoverIsThrottledTo75Milliseconds) {
    SteppedClock clock;
    PopupHost host;
    host.popup->AlphaSort = false;
    for (const char* t : {"A", "B", "C"})
        host.popup->AddMenuItem(t, QPixmap(), false, QVariant(), false);
    host.whileOpen([&](PopUpWindow* w) {
        w->lbPopupList_MouseMove(-1);
        EXPECT_EQ(w->ListIndex(), 0) << "the first movement over empty space selects row 0";
        clock.now += 50'000;
        w->lbPopupList_MouseMove(2);
        EXPECT_EQ(w->ListIndex(), 0) << "50 ms later: too soon";
        // Makes 76 ms since the highlight last changed.
        clock.now += 26'000;
        // Over no row, nothing happens even though the pause is over. The movement doesn't start a
        // new pause either, since the next one works at the same instant.
        w->lbPopupList_MouseMove(-1);
        EXPECT_EQ(w->ListIndex(), 0) << "over no row: nothing";
        w->lbPopupList_MouseMove(2);
        EXPECT_EQ(w->ListIndex(), 2) << "more than 75 ms after the last change";
        // Counted from the change just made, this is exactly the limit and still too soon.
        clock.now += 75'000;
        w->lbPopupList_MouseMove(1);
        EXPECT_EQ(w->ListIndex(), 2) << "exactly 75 ms is not more";
        w->hide();
    });
}

// ScrollList takes one step each time, by the arrow named in mMouseOver or by the pointer's place
// above or below the window. The test calls it directly and turns no event loop until the wait at
// the end, so the window's own timer adds no steps to the counts.
TEST_F(PopUpWindowTest, ScrollStepsAndArrows) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    for (int i = 0; i < 20; ++i)
        p->AddMenuItem(QString("Row %1").arg(i), QPixmap(), false, i, false);
    host.whileOpen([&](PopUpWindow* w) {
        // The window is 40 higher than its list. With 20 rows, a last position of 11 leaves rows
        // 11 to 19 in view.
        w->resize(w->width(), 262 + 40);  // a list 262 high
        EXPECT_EQ(w->LastScrollPosition(), 11);
        const QRect g = w->geometry();
        const int before = w->arrowRedraws;
        // Below the window but one pixel left of it: the pointer has to be within the window's
        // width for a step.
        w->ScrollList(QPoint(g.left() - 1, g.bottom() + 50));  // beside: nothing
        EXPECT_EQ(w->ScrollPosition(), 0);
        EXPECT_EQ(w->ListIndex(), 0);
        // Twelve steps, one more than the list can scroll. The position stops at 11 while the
        // highlight reaches 12.
        for (int i = 0; i < 12; ++i)
            w->ScrollList(QPoint(g.center().x(), g.top() + g.height()));  // below the window
        EXPECT_EQ(w->ScrollPosition(), 11) << "held at the last position";
        EXPECT_EQ(w->ListIndex(), 12) << "the highlight goes on moving";
        EXPECT_EQ(w->arrowRedraws, before + 12) << "both arrows after every step";
        w->ScrollList(g.center());  // inside: nothing
        EXPECT_EQ(w->ListIndex(), 12);
        // A named arrow decides by itself, so the empty point passed below doesn't matter. One
        // step up takes the position from 11 to 10 and the highlight from 12 to 11.
        w->mMouseOver = "top";
        w->ScrollList(QPoint());
        EXPECT_EQ(w->ScrollPosition(), 10);
        EXPECT_EQ(w->ListIndex(), 11);
        w->mMouseOver.clear();
        // More steps than are needed from 10 and 11, so both must stop at 0 and not run below it.
        for (int i = 0; i < 15; ++i)
            w->ScrollList(QPoint(g.center().x(), g.top() - 5));  // above the window
        EXPECT_EQ(w->ScrollPosition(), 0);
        EXPECT_EQ(w->ListIndex(), 0);
        // The running timer takes the steps by itself.
        w->mMouseOver = "bottom";
        // Here events are processed again, and the timer makes the steps without a call from the
        // test.
        EXPECT_TRUE(waitUntil([w] { return w->ListIndex() >= 2; }));
        // Left set, the name would keep the timer scrolling.
        w->mMouseOver.clear();
        w->hide();
    });
}

TEST_F(PopUpWindowTest, PaintedMultipleSelectionList) {
  for (bool dark : {false, true}) {
    scheme->dark = dark;
    const QString mode = dark ? "-dark" : "";
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->MultipleSelection = true;
    p->MaxRows = 5;
    // A strong colour of its own, so that one pixel is enough to recognise the icon.
    QPixmap icon(16, 16);
    icon.fill(QColor(0xE0, 0x40, 0x40));
    p->AddMenuItem("Edit Projects...", icon, true, QStringLiteral("ACTION: Edit Projects"), false);
    p->AddMenuItem("Project A", QPixmap(), false, 1, true);
    for (int i = 0; i < 8; ++i)
        p->AddMenuItem(QString("Project %1").arg(i), QPixmap(), false, 10 + i, false);
    host.whileOpen([&](PopUpWindow* w) {
        // Fills the buffer directly and filters by hand, as typing would. "Edit Projects..."
        // doesn't begin with "Pro" and drops out, which leaves nine rows for five places.
        w->setKeyInputBuffer("Pro");
        w->SelectClosestMatch();
        // Two steps down put rows out of view at both ends, so both arrows are drawn. The name is
        // cleared again so that the timer can't scroll on before the picture is taken.
        w->mMouseOver = "bottom";
        w->ScrollList(QPoint());
        w->ScrollList(QPoint());
        w->mMouseOver.clear();
        QCoreApplication::processEvents();
        const QImage img = shot(w, "popup-list" + mode);
        // Both arrows: grey at each arrow's middle.
        EXPECT_NE(argb(img.pixelColor(w->width() / 2, 10)), argb(img.pixelColor(5, 10)));
        EXPECT_NE(argb(img.pixelColor(w->width() / 2, w->height() - 10)),
                  argb(img.pixelColor(5, w->height() - 10)));
        // A check box in the first visible row: the ticked or the empty colour.
        const QColor box = img.pixelColor(10 + 4, 20 + 15);
        // Either colour will do, because the scrolling decides which row stands first. The point
        // lies inside the box, past the 10 at the left and the 20 at the top.
        EXPECT_TRUE(box == QColor(0x6D, 0x68, 0xC1) || box == QColor(Qt::white)) << argb(box);
        // Typed-text highlight in blue on rows that are not highlighted.
        bool blue = false;
        // Searches the third visible row, from y 80 to 109, to the right of the tick box. Letter
        // edges are blended with the ground, so one clearly blue pixel is asked for and no exact
        // colour.
        for (int x = 31; x < 60 && !blue; ++x)
            for (int y = 20 + 30 * 2; y < 20 + 30 * 3 && !blue; ++y) {
                const QColor c = img.pixelColor(x, y);
                blue = c.blue() > 150 && c.red() < 100 && c.green() < 100;
            }
        EXPECT_TRUE(blue) << mode.toStdString();
        w->hide();
    });
    // Before the filter: the command row's icon and a divider after it.
    host.whileOpen([&](PopUpWindow* w) {
        QCoreApplication::processEvents();
        const QImage img = shot(w, "popup-list-divider" + mode);
        EXPECT_EQ(argb(img.pixelColor(10 + 7, 20 + 15)), "#FFE04040") << "the icon";
        // The divider is the second row, so its middle is at 20 + 30 + 15 = 65. The point at y 55
        // is in the same row but off the line.
        const QColor line = img.pixelColor(100, 20 + 30 + 15);
        const QColor beside = img.pixelColor(100, 20 + 30 + 5);
        if (dark)
            EXPECT_GT(line.lightness(), beside.lightness() + 20) << "a light line on the dark list";
        else
            EXPECT_EQ(argb(line), "#FFD3D5D5") << "the divider line";
        w->hide();
    });
  }
}

// The rows changed while the list was up: a row whose item is gone chooses,
// ticks and reports nothing.
TEST_F(PopUpWindowTest, RowWhoseItemIsGoneChangesNothing) {
    for (bool multiple : {false, true}) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->MultipleSelection = multiple;
        p->AddMenuItem("Acme", QPixmap(), false, 1, false);
        p->CurrentValueIndex = 0;
        host.whileOpen([&](PopUpWindow* w) {
            // The rows on show still stand for the old item. The new one has the same text, so a
            // lookup by text would wrongly find it.
            p->ClearMenuValues();
            p->AddMenuItem("Acme", QPixmap(), false, 2, false);
            w->setListIndex(0);
            // The click is reported as handled although it changes nothing.
            EXPECT_TRUE(w->lbPopupList_CellClick(0, 0, 10, 15));
            EXPECT_FALSE(w->ToggleCheckBoxes(0, true));
            // The highlighted row has no living item any more, so there is no index to give.
            EXPECT_EQ(w->GetPopupIndex(QString()), -1);
            press(w, QString(QChar(kReturn)));
            // Return finds nothing to choose and leaves the list up, so it has to be hidden below.
            EXPECT_TRUE(w->isVisible()) << "nothing chosen";
            w->hide();
        });
        EXPECT_FALSE(p->PopUpValues[0]->Selected);
        EXPECT_TRUE(host.single.empty());
        EXPECT_TRUE(host.multi.empty()) << "never dirtied";
    }
}

TEST_F(PopUpWindowTest, ShowingWithoutAControlLogsAndShowsNothing) {
    LogCapture log;
    PopUpWindow* w = PopUpWindow::instance();
    // instance() may return a window that an earlier test used, so its control is taken away
    // explicitly.
    w->Caller = nullptr;
    w->ShowModalCustom(QString());
    EXPECT_FALSE(w->isVisible());
    // Both logs are joined, so the message may be in either of them.
    const QString all = (log.debugLog() + log.systemLog(3)).join('\n');
    EXPECT_TRUE(all.contains("PopUpWindow.ShowModalCustom")) << all.toStdString();
    // Closing makes the next call to instance() create a new window, and this one without a
    // control isn't reused.
    w->Close();
}

}  // namespace

namespace {

// Runs the action once the event loop turns (inside a window's own loop when
// the next call waits); a window still up after five seconds is hidden so
// that a failing test ends.
void soon(PopUpWindow* w, const std::function<void()>& action) {
    // Must be called before the showing that waits. The action is copied into the timer, but what
    // it captures by reference has to live until that showing returns.
    QTimer::singleShot(0, action);
    // The window may be deleted long before the five seconds are over; the QPointer then turns
    // null and the late timer does nothing.
    QPointer<PopUpWindow> guarded = w;
    QTimer::singleShot(5000, [guarded] {
        if (guarded && guarded->isVisible())
            guarded->hide();
    });
}

// The modal window works on the same control but keeps its own instance and its own open flag.
// Three modal windows are used in turn: one ended by Return, one by the close box, and one that
// outlives its control.
TEST_F(PopUpWindowTest, ModalTwinHasItsOwnInstanceFrameAndCloseBox) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->AddMenuItem("Acme", QPixmap(), false, 1, false);
    p->AddMenuItem("Zeta", QPixmap(), false, 2, false);
    p->AddMenuItem("Apex", QPixmap(), false, 3, false);
    PopUpWindow* plain = PopUpWindow::instance();
    PopUpWindowModal* modal = PopUpWindowModal::instance();
    EXPECT_NE(static_cast<PopUpWindow*>(modal), plain);
    EXPECT_EQ(PopUpWindowModal::instance(), modal);
    EXPECT_TRUE(plain->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(modal->windowFlags().testFlag(Qt::FramelessWindowHint)) << "a movable modal frame";
    EXPECT_EQ(modal->windowType(), Qt::Dialog);
    EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(plain->windowModality(), Qt::NonModal);
    EXPECT_TRUE(modal->cClose->isVisibleTo(modal));
    EXPECT_FALSE(plain->cClose->isVisibleTo(plain));
    EXPECT_EQ(modal->cClose->geometry(), QRect(0, 0, 16, 18));

    // The same keys: a one-letter text narrows at once, Return chooses and
    // closes only the modal window.
    modal->Caller = p;
    QStringList rows, narrowed;
    int heightNarrowed = 0;
    soon(modal, [&] {
        rows = shownRows(modal);
        // Adds to the "a" the window was shown with: "ap" drops Acme and leaves Apex.
        press(modal, "p");
        narrowed = shownRows(modal);
        heightNarrowed = modal->height();
        press(modal, QString(QChar(kReturn)));
    });
    // Doesn't return until the window has gone, so the lists filled in the callback are ready
    // below.
    modal->ShowModalCustom("a", false);
    EXPECT_EQ(rows, QStringList({"Acme", "Apex"}));
    EXPECT_EQ(narrowed, QStringList{"Apex"});
    // One row of 30 and the 40 that the window adds around its list.
    EXPECT_EQ(heightNarrowed, 30 + 40);
    ASSERT_EQ(host.single.size(), 1u);
    EXPECT_EQ(host.single[0]->Tag.toInt(), 3);
    EXPECT_TRUE(modal->isClosed());
    EXPECT_FALSE(PopUpWindowModal::isOpen());
    EXPECT_TRUE(PopUpWindow::isOpen()) << "the plain window's flag is its own";
    EXPECT_FALSE(plain->isClosed());

    // Closed: the next access makes a new one; its close box ends a
    // multiple selection and the host hears of the ticks once.
    PopUpWindowModal* second = PopUpWindowModal::instance();
    EXPECT_NE(second, modal);
    EXPECT_FALSE(second->Dirty);
    EXPECT_TRUE(PopUpWindowModal::isOpen());
    p->MultipleSelection = true;
    second->Caller = p;
    // Hidden by hand, so that finding it visible later proves that showing the window brings it
    // back.
    second->cClose->hide();
    bool closeBoxShown = false;
    soon(second, [&] {
        closeBoxShown = second->cClose->isVisible();
        // The "z" leaves just Zeta, so row 0 here is item 1 of the control.
        second->setListIndex(0);
        second->lbPopupList_CellClick(0, 0, 10, 15);
        QTest::mouseClick(second->cClose, Qt::LeftButton, {}, QPoint(8, 9));
    });
    second->Show("z", true);
    EXPECT_TRUE(closeBoxShown);
    EXPECT_TRUE(second->isClosed());
    ASSERT_EQ(host.multi.size(), 1u);
    EXPECT_TRUE(p->PopUpValues[1]->Selected);
    EXPECT_FALSE(p->PopupOpen);

    // The control closing with its list up closes the plain window only.
    PopUpWindowModal* third = PopUpWindowModal::instance();
    // Set by hand, since no list is really open. The dying control goes by this flag when it
    // closes the plain window.
    p->PopupOpen = true;
    delete host.popup;
    EXPECT_TRUE(PopUpWindowModal::isOpen());
    EXPECT_FALSE(third->isClosed());
    EXPECT_FALSE(PopUpWindow::isOpen());
    third->Close();
    // A closed window is deleted by a posted event. Sending it now leaves no window behind after
    // the test has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ShowModalCustom catches the missing control's error and logs it, while Show lets it through, in
// the modal and in the plain window alike.
TEST_F(PopUpWindowTest, ModalShowingWithoutAControl) {
    LogCapture log;
    // A newly made instance has no control yet, so none needs to be taken away.
    PopUpWindowModal* w = PopUpWindowModal::instance();
    w->ShowModalCustom(QString(), true);
    EXPECT_FALSE(w->isVisible());
    const QString all = (log.debugLog() + log.systemLog(3)).join('\n');
    EXPECT_TRUE(all.contains("PopUpWindowModal.ShowModalCustom")) << all.toStdString();
    EXPECT_THROW(w->Show(QString(), true), NilObjectException) << "Show leaves the error to its caller";
    EXPECT_THROW(PopUpWindow::instance()->Show(QString()), NilObjectException);
    EXPECT_FALSE(w->isVisible());
    w->Close();
    PopUpWindow::instance()->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The plain window's Show doesn't wait, so the test can look at the list and send events straight
// from its own body, without a queued callback.
TEST_F(PopUpWindowTest, ShowReturnsWhileTheListIsUp) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AddMenuItem("Acme", QPixmap(), false, 1, false);
    p->AddMenuItem("Zeta", QPixmap(), false, 2, false);
    p->tfEntryField->setText("Acme");
    // Only the first two letters are selected. The field must still end up as "z" and not as
    // "zme", so the opening text replaces the whole field and not just the selection.
    p->tfEntryField->setSelection(0, 2);
    PopUpWindow* w = PopUpWindow::instance();
    w->Caller = p;
    w->Show("z");
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(shownRows(w), QStringList{"Zeta"});
    EXPECT_EQ(p->tfEntryField->text(), "z");
    ASSERT_TRUE(w->mScrollTimer && w->mScrollTimer->isActive());
    EXPECT_EQ(w->mScrollTimer->interval(), 75);
    EXPECT_FALSE(w->mScrollTimer->isSingleShot());
    EXPECT_TRUE(w->HasBackColor) << "Show sets the background by the appearance";
    // The pointer entering or leaving never restarts a stopped timer.
    w->mScrollTimer->stop();
    // An odd value put in by hand, so that a return to 75 proves the event handler set it.
    w->mScrollTimer->setInterval(500);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(w->mScrollTimer->interval(), 75) << "leaving sets the period again";
    w->mScrollTimer->setInterval(500);
    // Set to 500 again above, so that entering is proven separately from leaving.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &enter);
    EXPECT_EQ(w->mScrollTimer->interval(), 75) << "so does entering";
    // Setting the interval of a stopped QTimer doesn't start it.
    EXPECT_FALSE(w->mScrollTimer->isActive());
    press(w, QString(QChar(kReturn)));
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(host.single.size(), 1u);
    EXPECT_EQ(host.single[0]->Tag.toInt(), 2);
}

// Opening through the control starts in the light layout with HasBackColor false and the system's
// window colour. Going dark and back to light ends with the flag true and white, so the two light
// states differ, and the test covers both.
TEST_F(PopUpWindowTest, BackgroundFollowsTheAppearance) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->AddMenuItem("Acme", QPixmap(), false, 1, false);
    p->AddMenuItem("Zeta", QPixmap(), false, 2, false);
    const QColor systemLight = QApplication::palette().color(QPalette::Window);
    // If the system's colour were white, the checks before and after the change couldn't tell the
    // two states apart.
    ASSERT_NE(systemLight, QColor(Qt::white)) << "the two light backgrounds must differ to tell them apart";
    host.whileOpen([&](PopUpWindow* w) {
        // Processes events first, so that a pending repaint is in the picture, then reads a pixel
        // in the left margin beside the list at half height.
        const auto margin = [w](const char* name) {
            QCoreApplication::processEvents();
            return argb(shot(w, name).pixelColor(4, w->height() / 2));
        };
        EXPECT_FALSE(w->HasBackColor) << "the opening keeps the layout's setting";
        EXPECT_EQ(margin("popup-window-light-layout"), argb(systemLight));

        // The shell tells every visible window of a change.
        scheme->dark = true;
        w->AppearanceChange();
        EXPECT_FALSE(w->HasBackColor);
        const QImage dark = shot(w, "popup-window-dark");
        EXPECT_EQ(argb(dark.pixelColor(4, w->height() / 2)), argb(UIStyles::FillColorTrue()));
        // Near the right edge in the second row, at 20 + 30 + 15, where the short names don't
        // reach. It shows the list's own ground and not the window's.
        EXPECT_EQ(argb(dark.pixelColor(w->width() - 20, 20 + 45)), argb(UIStyles::FillColorTrue()))
            << "the list itself is dark, so its light text reads";

        scheme->dark = false;
        w->AppearanceChange();
        EXPECT_TRUE(w->HasBackColor);
        EXPECT_EQ(margin("popup-window-light"), "#FFFFFFFF");
        w->hide();
    });
}

TEST_F(PopUpWindowTest, CloseBoxKeepsItsPointSizeAtEveryScale) {
    // Paints the close box at a given scale. The image has 16x18 times the scale in pixels and
    // carries that ratio, so the painter goes on working in points.
    const auto render = [](double scale) {
        QImage img(QSize(16, 18) * scale, QImage::Format_ARGB32);
        img.setDevicePixelRatio(scale);
        // Transparent, so a pixel the painting leaves out can't pass for the expected frame or
        // ground colour.
        img.fill(Qt::transparent);
        QPainter g(&img);
        PopUpWindow::cClose_Paint(g, QSize(16, 18));
        return img;
    };
    // Rows holding the letter's dark ink.
    const auto inkRows = [](const QImage& img) {
        int rows = 0;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            // The outer columns are left out because the frame runs there. Its grey, AA, is
            // lighter than the limit of 90, so the top and bottom edges don't count as ink either.
            for (int x = 1; x < img.width() - 1 && !ink; ++x)
                ink = qGray(img.pixel(x, y)) < 0x90;
            // A bool adds 0 or 1, so a row counts once however many dark pixels it has.
            rows += ink;
        }
        return rows;
    };
    const QImage one = render(1);
    const QImage two = render(2);
    EXPECT_EQ(argb(one.pixelColor(0, 0)), "#FFAAAAAA") << "frame";
    EXPECT_EQ(argb(one.pixelColor(15, 9)), "#FFAAAAAA") << "frame, right edge";
    EXPECT_EQ(argb(one.pixelColor(14, 2)), "#FFFFFFFF") << "white inside";
    const int at1 = inkRows(one);
    const int at2 = inkRows(two);
    // Makes sure a letter was drawn at all; with no ink at either scale the comparison below would
    // hold trivially.
    EXPECT_GT(at1, 4);
    // Smoothed edges may gain or lose a row, hence the tolerance of 2. With 10 rows at scale 1,
    // anything from 18 to 22 passes at scale 2, while a letter that kept its pixel size would give
    // about 10 and fail.
    EXPECT_NEAR(at2, 2 * at1, 2) << "14 points: twice the pixels at scale 2";
}

}  // namespace
