// The searchable popup's list as a person works it with a real keyboard and
// mouse: names typed with accents, other scripts and characters beyond the
// basic plane narrow the rows; the row clicked or chosen is the one the host
// hears of, also among rows of one text and after the rows were sorted or
// rebuilt while the list was up; dismissing keeps the value shown and
// reports ticks once; select-all, commands and rows named like them.
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "model/project/Project.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

class PopupListAsTheUserWorksIt : public ControlsFixture {};

using namespace PopupUser;

// The host's popup, unsorted, in the mode, with those rows.
ccCustomPopup* popupOf(PopupHost& host, bool multiple, const QStringList& texts) {
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->MultipleSelection = multiple;
    addRows(p, texts);
    return p;
}

// 12-A1 to 12-A6: what a person types narrows the rows to those that begin
// with it, letter case aside, and Return takes the highlighted row.
TEST_F(PopupListAsTheUserWorksIt, TypedNamesNarrowTheRows) {
    const QString astral = QString::fromUtf8("\xF0\x9D\x92\x9C");  // U+1D49C
    const struct {
        const char* name;
        QStringList items;
        QString typed;
        QStringList rows;
        QString field;
        QString chosen;  // after a Return; empty: none pressed
    } table[] = {
        {"12-A1 accented capital", {"Élodie", "Eric", "Zoë"}, "É", {"Élodie"}, "É", "Élodie"},
        {"12-A1 accented small", {"Élodie", "Eric", "Zoë"}, "é", {"Élodie"}, "é", ""},
        {"12-A2 accent inside the name", {"Müller", "Muster", "Mumford"}, "Mü", {"Müller"}, "Mü", "Müller"},
        {"12-A2 the plain letters keep the plain names", {"Müller", "Muster", "Mumford"}, "Mu",
         {"Muster", "Mumford"}, "Mu", ""},
        {"12-A3 kanji", {"東京オフィス", "Tokyo", "大阪"}, "東", {"東京オフィス"}, "東", "東京オフィス"},
        {"12-A3 another kanji", {"東京オフィス", "Tokyo", "大阪"}, "大", {"大阪"}, "大", ""},
        {"12-A3 Cyrillic", {"Дизайн", "Design"}, "ди", {"Дизайн"}, "ди", ""},
        {"12-A4 beyond the basic plane", {astral + "lpha", "Alpha"}, astral, {astral + "lpha"}, astral, ""},
        {"12-A4 backspace takes the whole character", {astral + "lpha", "Alpha"}, astral + QChar(kBack),
         {astral + "lpha", "Alpha"}, "", ""},
        {"12-A5 a space after a letter counts", {"a b", "ab", "A c"}, "a ", {"a b", "A c"}, "a ", ""},
        {"12-A5 a blank shows every row", {"a b", "ab", "A c"}, " ", {"a b", "ab", "A c"}, " ", ""},
        {"12-A6 capitals match either case", {"Project A", "project b", "Other"}, "PRO",
         {"Project A", "project b"}, "PRO", "Project A"},
        {"12-A6 nothing matches", {"Project A", "project b", "Other"}, "PROx", {}, "PROx", ""},
    };
    for (const auto& row : table) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, row.items);
        QStringList rows;
        QString field, buffer;
        int highlighted = -2;
        bool noMatches = false;
        host.whileOpen([&](PopUpWindow* w) {
            keys(w, row.typed);
            rows = shownRows(w);
            field = fieldText(p);
            buffer = w->keyInputBuffer();
            highlighted = w->ListIndex();
            noMatches = w->lblNoMatches->isVisibleTo(w);
            if (!row.chosen.isEmpty())
                keys(w, QString(QChar(kReturn)));
            else
                keys(w, QString(QChar(kEscape)));
        });
        EXPECT_EQ(rows, row.rows) << row.name;
        EXPECT_EQ(field, row.field) << row.name;
        EXPECT_EQ(buffer, row.field) << row.name << ": the type-ahead text";
        EXPECT_EQ(highlighted, row.rows.isEmpty() ? -1 : 0) << row.name;
        EXPECT_EQ(noMatches, row.rows.isEmpty()) << row.name;
        if (row.chosen.isEmpty()) {
            EXPECT_TRUE(host.single.empty()) << row.name;
        } else {
            ASSERT_EQ(host.single.size(), 1u) << row.name;
            EXPECT_EQ(host.single[0]->DisplayText, row.chosen) << row.name;
            EXPECT_EQ(fieldText(p), row.chosen) << row.name;
        }
    }
}

// 12-A7: a name begun with an accented letter in the closed control's field
// opens the list narrowed to it, as a plain letter does.
TEST_F(PopupListAsTheUserWorksIt, AnAccentedFirstLetterOpensTheListNarrowed) {
    for (const QString& first : {QStringLiteral("É"), QStringLiteral("E")}) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, {"Élodie", "Eric", "Zoë"});
        p->tfEntryField->setFocus();
        bool opened = false;
        QStringList rows;
        QTimer::singleShot(0, [&] {
            PopUpWindow* w = PopUpWindow::instance();
            opened = w->isVisible() && w->Caller == p;
            rows = shownRows(w);
            if (opened)
                keys(w, QString(QChar(kEscape)));
        });
        TypeText(p->tfEntryField, first);
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened) << first.toStdString();
        EXPECT_EQ(rows, first == "É" ? QStringList{"Élodie"} : QStringList{"Eric"}) << first.toStdString();
        EXPECT_FALSE(PopUpWindow::instance()->isVisible());
    }
}

// 12-B1 to 12-B3: among rows of one text, or of texts that differ only in
// letter case, the host hears of the row the user took.
TEST_F(PopupListAsTheUserWorksIt, TheRowTakenIsTheOneTheHostHearsOf) {
    struct Row {
        const char* name;
        bool multiple;
        QStringList items;
        std::function<void(PopUpWindow*)> act;
        int chosenTag;       // single selection: the item told, 0 none
        qint64 index;        // CurrentValueIndex afterwards
        QString field;       // single selection: the face afterwards
        QString ticked;      // multiple selection: the items' ticks
    };
    const Row table[] = {
        {"12-B1 click the second of case twins", false, {"Design", "design"},
         [](PopUpWindow* w) { clickRow(w, 1, 60); }, 2, 1, "design", "00"},
        {"12-B1 click the first of case twins", false, {"Design", "design"},
         [](PopUpWindow* w) { clickRow(w, 0, 60); }, 1, 0, "Design", "00"},
        {"12-B2 tick the second of two equal names", true, {"Dana Lee", "Dana Lee"},
         [](PopUpWindow* w) {
             clickRow(w, 1, 10);
             keys(w, QString(QChar(kEscape)));
         },
         0, -1, "", "01"},
        {"12-B3 type, step down to the twin, Return", false, {"Design", "design"},
         [](PopUpWindow* w) { keys(w, QString("des") + QChar(kDown) + QChar(kReturn)); }, 2, 1, "design", "00"},
    };
    for (const Row& row : table) {
        PopupHost host;
        ccCustomPopup* p = popupOf(host, row.multiple, row.items);
        host.whileOpen([&](PopUpWindow* w) {
            row.act(w);
            if (w->isVisible())
                w->hide();
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(ticks(p), row.ticked) << row.name;
        EXPECT_EQ(p->CurrentValueIndex, row.index) << row.name;
        if (row.multiple) {
            ASSERT_EQ(host.multi.size(), 1u) << row.name;
            EXPECT_EQ(host.multi[0].size(), 2) << row.name;
            EXPECT_FALSE(host.multi[0][0]->Selected) << row.name;
            EXPECT_TRUE(host.multi[0][1]->Selected) << row.name;
            EXPECT_EQ(host.multi[0][1]->Tag.toInt(), 2) << row.name;
        } else {
            ASSERT_EQ(host.single.size(), 1u) << row.name;
            EXPECT_EQ(host.single[0]->Tag.toInt(), row.chosenTag) << row.name;
            EXPECT_EQ(fieldText(p), row.field) << row.name;
        }
    }
}

// 12-B4: the rows sorted as the list opens; the value chosen before is still
// the value shown after a mere look at the list.
TEST_F(PopupListAsTheUserWorksIt, SortingOnOpeningKeepsTheChosenRow) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = true;
    addRows(p, {"beta", "Alpha", "gamma"});
    p->SetCurrentSelection("beta");
    ASSERT_EQ(p->CurrentValueIndex, 0);
    QStringList rows;
    host.whileOpen([&](PopUpWindow* w) {
        rows = shownRows(w);
        keys(w, QString(QChar(kEscape)));
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(rows, (QStringList{"Alpha", "beta", "gamma"}));
    ASSERT_TRUE(p->GetCurrentSelection());
    EXPECT_EQ(p->GetCurrentSelection()->DisplayText, "beta");
    EXPECT_EQ(p->CurrentValueIndex, 1);
    EXPECT_EQ(fieldText(p), "beta");
    EXPECT_TRUE(host.single.empty());
}

// 12-C1, 12-C2: the host rebuilds its rows while the list is up (a record
// deleted meanwhile), making them anew or taking the old row objects over in
// place; a stale row of the list acts on nothing and the host hears only of
// its current rows.
TEST_F(PopupListAsTheUserWorksIt, RowsRebuiltWhileTheListIsUpActOnNothingGone) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "rows taken over in place" : "rows made anew");
        {
            SCOPED_TRACE("12-C1 multiple selection");
            PopupHost host;
            ccCustomPopup* p = host.popup;
            p->AlphaSort = false;
            p->MultipleSelection = true;
            p->AddMenuItem("Alpha", QPixmap(), false, 1, false);
            p->AddMenuItem("Beta", QPixmap(), false, 2, true);
            // A host that keeps its rows (the filter bar's last filling) holds
            // the old Alpha; one that refills in place lets it go.
            std::shared_ptr<PopupMenuItem> oldAlpha = inPlace ? nullptr : p->PopUpValues[0];
            host.whileOpen([&](PopUpWindow* w) {
                p->ClearMenuValues(inPlace);
                p->AddMenuItem("Beta", QPixmap(), false, 2, true);
                p->ReleaseSpareRows();
                clickRow(w, 0, 10);  // the stale "Alpha" row, in its box
                keys(w, QString(QChar(kEscape)));
            });
            QCoreApplication::processEvents();
            if (oldAlpha)
                EXPECT_FALSE(oldAlpha->Selected) << "the gone item is not ticked";
            ASSERT_EQ(p->PopUpValues.size(), 1);
            EXPECT_EQ(p->PopUpValues[0]->DisplayText, "Beta");
            EXPECT_TRUE(p->PopUpValues[0]->Selected) << "Beta keeps its tick";
            ASSERT_LE(host.multi.size(), 1u);
            if (!host.multi.empty())
                EXPECT_EQ(ticks(host.multi[0]), "Beta+");
        }
        const struct {
            const char* name;
            std::function<void(PopUpWindow*)> take;  // the stale "Beta" row
        } takes[] = {
            {"12-C2 single selection, Return", [](PopUpWindow* w) { keys(w, QString(QChar(kReturn))); }},
            {"12-C2 single selection, a click", [](PopUpWindow* w) { clickRow(w, 1, 60); }},
        };
        for (const auto& take : takes) {
            SCOPED_TRACE(take.name);
            PopupHost host;
            ccCustomPopup* p = host.popup;
            p->AlphaSort = false;
            addRows(p, {"Alpha", "Beta"});
            host.whileOpen([&](PopUpWindow* w) {
                keys(w, QString(QChar(kDown)));
                ASSERT_EQ(w->ListIndex(), 1);
                p->ClearMenuValues(inPlace);
                p->AddMenuItem("Gamma", QPixmap(), false, 3, false);
                p->AddMenuItem("Alpha", QPixmap(), false, 1, false);
                p->ReleaseSpareRows();
                take.take(w);
                if (w->isVisible())
                    w->hide();
            });
            QCoreApplication::processEvents();
            for (const auto& told : host.single)
                ADD_FAILURE() << "told of " << told->DisplayText.toStdString() << " though the user took Beta";
            EXPECT_EQ(p->CurrentValueIndex, -1);
        }
    }
}

// 12-C3: the window holding the control closes while its list is up.
TEST_F(PopupListAsTheUserWorksIt, TheListEndsWhenItsControlsWindowCloses) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    addRows(p, {"Alpha", "Beta"});
    bool wasUp = false;
    host.whileOpen([&](PopUpWindow* w) {
        wasUp = w->isVisible();
        host.window->close();
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(wasUp);
    EXPECT_FALSE(PopUpWindow::instance()->isVisible());
    EXPECT_FALSE(p->PopupOpen);
    EXPECT_TRUE(host.single.empty());
    // The window shown again (a dialog reopened): its list opens and ends
    // with the window as before, well before the host's five-second guard.
    host.window->show();
    QElapsedTimer took;
    took.start();
    bool upAgain = false;
    host.whileOpen([&](PopUpWindow* w) {
        upAgain = w->isVisible() && w->Caller == p;
        host.window->close();
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(upAgain);
    EXPECT_LT(took.elapsed(), 2000) << "the second close ended the list";
    EXPECT_FALSE(p->PopupOpen);
    // Another control opens a list of its own afterwards.
    PopupHost other;
    addRows(other.popup, {"Gamma"});
    QStringList rows;
    other.whileOpen([&](PopUpWindow* w) {
        rows = shownRows(w);
        EXPECT_EQ(w->Caller, other.popup);
        keys(w, QString(QChar(kEscape)));
    });
    EXPECT_EQ(rows, QStringList{"Gamma"});
}

// 12-D1 to 12-D4: ending the list by Escape or Return keeps the value the
// face shows, reports ticks exactly once and never leaves the caret glyph in
// the value.
TEST_F(PopupListAsTheUserWorksIt, EndingTheListKeepsTheValueAndReportsOnce) {
    struct Row {
        const char* name;
        bool multiple;
        QStringList items;
        QString before;  // SetCurrentSelection before opening
        std::function<void(PopUpWindow*, ccCustomPopup*)> act;
        QString field;
        int single;
        QString multi;  // the one report's ticks; empty: no report
    };
    const Row table[] = {
        {"12-D1 escape after typing keeps the value", false, {"Design", "Other"}, "Design",
         [](PopUpWindow* w, ccCustomPopup*) { keys(w, QString("Ot") + QChar(kEscape)); }, "Design", 0, ""},
        {"12-D2 escape after ticking reports the ticks once", true, {"A", "B", "C"}, "",
         [](PopUpWindow* w, ccCustomPopup*) {
             clickRow(w, 0, 10);
             clickRow(w, 2, 10);
             keys(w, QString(QChar(kEscape)));
         },
         "", 0, "A+ B- C+"},
        {"12-D3 return with nothing typed reports once", true, {"A", "B", "C"}, "",
         [](PopUpWindow* w, ccCustomPopup*) {
             clickRow(w, 1, 10);
             keys(w, QString(QChar(kReturn)));
         },
         "", 0, "A- B+ C-"},
        {"12-D4 the caret glyph never reaches the value", false, {"Design", "Deploy"}, "",
         [](PopUpWindow* w, ccCustomPopup* p) {
             keys(w, "Dep");
             p->BlinkingCursorTimer_Action();
             if (!p->tfEntryField->text().contains(ccCustomPopup::kCaretGlyph))
                 p->BlinkingCursorTimer_Action();
             EXPECT_TRUE(p->tfEntryField->text().contains(ccCustomPopup::kCaretGlyph)) << "caret shown";
             keys(w, QString(QChar(kReturn)));
         },
         "Deploy", 1, ""},
    };
    for (const Row& row : table) {
        PopupHost host;
        ccCustomPopup* p = popupOf(host, row.multiple, row.items);
        if (!row.before.isEmpty())
            p->SetCurrentSelection(row.before);
        host.whileOpen([&](PopUpWindow* w) {
            row.act(w, p);
            if (w->isVisible())
                w->hide();
        });
        // The deferred steps of the ending, and any late loss of focus.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(p->tfEntryField->text(), row.field) << row.name << ": exactly, no caret glyph";
        EXPECT_EQ(int(host.single.size()), row.single) << row.name;
        if (row.multi.isEmpty()) {
            EXPECT_TRUE(host.multi.empty()) << row.name;
        } else {
            ASSERT_EQ(host.multi.size(), 1u) << row.name;
            EXPECT_EQ(ticks(host.multi[0]), row.multi) << row.name;
        }
        EXPECT_FALSE(p->PopupOpen) << row.name;
    }
}

// 12-D5: a list opened from the face's triangle and ended by a choice opens
// again at the next click on the triangle.
TEST_F(PopupListAsTheUserWorksIt, TheTriangleOpensTheListAgainAfterAChoice) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    addRows(p, {"Alpha", "Beta"});
    const QPoint triangle(10, p->cPopUp->height() / 2);
    int openings = 0;
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, [&, round] {
            PopUpWindow* w = PopUpWindow::instance();
            if (!w->isVisible())
                return;
            ++openings;
            clickRow(w, round, 60);
        });
        QTest::mouseClick(p->cPopUp, Qt::LeftButton, Qt::NoModifier, triangle);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(p->PopupOpen) << "round " << round;
        EXPECT_FALSE(PopUpWindow::instance()->isVisible()) << "round " << round;
    }
    EXPECT_EQ(openings, 2) << "each click on the triangle opened the list";
    ASSERT_EQ(host.single.size(), 2u);
    EXPECT_EQ(host.single[1]->DisplayText, "Beta");
    EXPECT_EQ(fieldText(p), "Beta");
}

// 12-E1 to 12-E4: select all, a command row, a record named like the
// list's own command, and the check-box zone.
TEST_F(PopupListAsTheUserWorksIt, SelectAllCommandsAndTheBoxZone) {
    struct Item {
        QString text;
        QVariant tag;
        bool selected;
    };
    const auto record = QVariant::fromValue(std::make_shared<Project>(QStringLiteral("Select All"), QString()));
    struct Row {
        const char* name;
        std::vector<Item> items;
        std::function<void(PopUpWindow*)> act;
        QString ticked;    // every item's tick afterwards
        bool stayedUp;     // the list still up after the act
        QString reported;  // the one report once the list has gone
    };
    const Row table[] = {
        {"12-E1 select all ticks the records, not the option",
         {{"Select All", "ACTION: All Projects", false},
          {"Alpha", 1, false},
          {"Beta", 2, false},
          {"Include Archived Projects", "ACTION-CHECKBOX: ARCHIVED", false}},
         [](PopUpWindow* w) { clickRow(w, 0, 10); }, "0110", true,
         "Alpha+ Beta+ Include Archived Projects-"},
        {"12-E2 a project named Select All is a project",
         {{"Select All", record, false}, {"Beta", 2, false}},
         [](PopUpWindow* w) { clickRow(w, 0, 10); }, "10", true, "Select All+ Beta-"},
        {"12-E3 a command row clears the ticks and ends the list",
         {{"Clear", "ACTION: No Projects", false}, {"Alpha", 1, true}, {"Beta", 2, true}},
         [](PopUpWindow* w) { clickRow(w, 0, 10); }, "100", false, "Clear+ Alpha- Beta-"},
        {"12-E4 x 22 is in the box, the list stays",
         {{"Alpha", 1, false}, {"Beta", 2, false}},
         [](PopUpWindow* w) { clickRow(w, 0, 22); }, "10", true, "Alpha+ Beta-"},
        {"12-E4 x 23 is beside it, the list ends",
         {{"Alpha", 1, false}, {"Beta", 2, false}},
         [](PopUpWindow* w) {
             clickRow(w, 0, 10);
             clickRow(w, 1, 23);
         },
         "11", false, "Alpha+ Beta+"},
    };
    for (const Row& row : table) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = true;
        for (const Item& item : row.items)
            p->AddMenuItem(item.text, QPixmap(), false, item.tag, item.selected);
        bool up = false;
        host.whileOpen([&](PopUpWindow* w) {
            row.act(w);
            up = w->isVisible();
            if (up)
                keys(w, QString(QChar(kEscape)));
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(ticks(p), row.ticked) << row.name;
        EXPECT_EQ(up, row.stayedUp) << row.name;
        ASSERT_EQ(host.multi.size(), 1u) << row.name;
        EXPECT_EQ(ticks(host.multi[0]), row.reported) << row.name;
    }
}

// 12-F1: markup, an ampersand and a leading "=" are shown and chosen as
// written.
TEST_F(PopupListAsTheUserWorksIt, RowTextsAreShownAndChosenAsWritten) {
    const QStringList texts{"R&D", "<b>Bold</b>", "=SUM(A1)"};
    for (int chosen = 0; chosen < texts.size(); ++chosen) {
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, texts);
        QStringList rows;
        host.whileOpen([&](PopUpWindow* w) {
            rows = shownRows(w);
            clickRow(w, chosen, 60);
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(rows, texts);
        ASSERT_EQ(host.single.size(), 1u) << texts[chosen].toStdString();
        EXPECT_EQ(host.single[0]->DisplayText, texts[chosen]);
        EXPECT_EQ(fieldText(p), texts[chosen]);
    }
}

}  // namespace
