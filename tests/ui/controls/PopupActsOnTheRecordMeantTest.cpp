// The searchable popup acts on the record the user meant and its face keeps
// telling the truth: rows of one name and a record named like the list's own
// command stay apart, a value the host sets while the list is up is what the
// face shows once it has gone, Return in a list of tick boxes keeps the
// ticks, names from outside are shown and chosen as written, and the list is
// wide enough for its widest name.
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"

#include "model/project/Project.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

using namespace PopupUser;

class PopupActsOnTheRecordMeant : public ControlsFixture {};

// 12-r5-A1, 12-r5-A4: two rows of one name, and a record named like the
// list's "Select All" beside that command.
TEST_F(PopupActsOnTheRecordMeant, NamesakesAndTheReservedName) {
    struct Item {
        QString text;
        QVariant tag;
    };
    const auto client = QVariant::fromValue(std::make_shared<Project>(QStringLiteral("Select All"), QString()));
    const struct {
        const char* name;
        bool multiple;
        std::vector<Item> items;
        int row, x;         // the row clicked and where
        int told;           // single selection: the tag told, 0 for the record
        QString ticked;     // multiple selection: every item's tick afterwards
        QString reported;   // multiple selection: the one report
    } table[] = {
        {"12-r5-A1 the second Dana Lee clicked", false, {{"Dana Lee", 1}, {"Dana Lee", 2}}, 1, 60, 2, "", ""},
        {"12-r5-A1 the first Dana Lee clicked", false, {{"Dana Lee", 1}, {"Dana Lee", 2}}, 0, 60, 1, "", ""},
        {"12-r5-A4 the client named Select All ticked", true,
         {{"Select All", QStringLiteral("ACTION: All Clients")}, {"Select All", client}, {"Acme", 3}}, 1, 10, 0,
         "010", "Select All+ Acme-"},
        {"12-r5-A4 the command beside it ticks both records", true,
         {{"Select All", QStringLiteral("ACTION: All Clients")}, {"Select All", client}, {"Acme", 3}}, 0, 10, 0,
         "011", "Select All+ Acme+"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->MultipleSelection = row.multiple;
        for (const Item& item : row.items)
            p->AddMenuItem(item.text, QPixmap(), false, item.tag, false);
        host.whileOpen([&](PopUpWindow* w) {
            clickRow(w, row.row, row.x);
            if (w->isVisible())
                keys(w, QString(QChar(kEscape)));
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (row.multiple) {
            EXPECT_EQ(ticks(p), row.ticked);
            ASSERT_EQ(host.multi.size(), 1u);
            EXPECT_EQ(ticks(host.multi[0]), row.reported);
            for (const auto& item : host.multi[0])
                EXPECT_FALSE(item->IsCommandObject() && item->DisplayText == "Select All")
                    << "the command row is not reported";
            EXPECT_TRUE(host.single.empty());
        } else {
            ASSERT_EQ(host.single.size(), 1u);
            EXPECT_EQ(host.single[0]->Tag.toInt(), row.told);
            EXPECT_EQ(host.single[0], p->PopUpValues[row.row]) << "the clicked row's own item";
            EXPECT_EQ(p->CurrentValueIndex, row.row);
            EXPECT_EQ(p->GetCurrentSelection(), p->PopUpValues[row.row]);
            EXPECT_EQ(fieldText(p), "Dana Lee");
            EXPECT_TRUE(p->tfEntryField->font().bold());
        }
    }
}

// 12-r5-D3: the list opened by typing on the face; the host sets the value
// meanwhile (a sync arrived). While the list is up the face keeps what is
// typed; once the list has gone it shows what the host set.
TEST_F(PopupActsOnTheRecordMeant, AValueSetWhileTheListIsUpIsShownWhenItEnds) {
    const struct {
        const char* name;
        std::function<void(ccCustomPopup*)> hostSets;
        QString face;
        bool bold;
        int chosenTag;  // 0: none
    } table[] = {
        {"12-r5-D3 another row chosen", [](ccCustomPopup* p) { p->SetCurrentSelection("Beta"); }, "Beta", true,
         2},
        {"12-r5-D3 the value reset", [](ccCustomPopup* p) { p->Reset(); }, "All Clients", false, 0},
        {"12-r5-D3 a summary shown", [](ccCustomPopup* p) { p->SetCurrentSelection("Clients..."); },
         "Clients...", true, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        addRows(p, {"Design", "Beta", "Delta"});
        p->SetCueText("All Clients");
        p->SetCurrentSelection("Design");
        QString faceWhileUp;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            PopUpWindow* w = PopUpWindow::instance();
            keys(w, "e");
            row.hostSets(p);
            faceWhileUp = fieldText(p);
            keys(w, QString(QChar(kEscape)));
        });
        p->tfEntryField_KeyDown(QStringLiteral("d"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(ran);
        EXPECT_EQ(faceWhileUp, "de") << "the typed text stays while the list is up";
        EXPECT_EQ(p->tfEntryField->text(), row.face);
        EXPECT_EQ(p->tfEntryField->font().bold(), row.bold);
        const auto chosen = p->GetCurrentSelection();
        EXPECT_EQ(chosen ? chosen->Tag.toInt() : 0, row.chosenTag);
        EXPECT_TRUE(host.single.empty());
        EXPECT_FALSE(p->TextFieldIsEditing);
    }
}

// 12-r5-D6: the host names no value; the face shows the cue text and no later
// refresh brings the old value back.
TEST_F(PopupActsOnTheRecordMeant, AnEmptyValueShowsTheCueTextAndStays) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    addRows(p, {"Acme", "Beta"});
    p->SetCueText("All Clients");
    p->SetCurrentSelection("Acme");
    ASSERT_EQ(p->tfEntryField->text(), "Acme");
    p->SetCurrentSelection("");
    EXPECT_EQ(p->tfEntryField->text(), "All Clients");
    p->Update();
    EXPECT_EQ(p->tfEntryField->text(), "All Clients") << "a refresh does not bring Acme back";
    EXPECT_FALSE(p->tfEntryField->font().bold()) << "the cue text, not a chosen value";
    EXPECT_FALSE(p->GetCurrentSelection());
}

// 12-r5-E4: Return in a list of tick boxes: with nothing typed it reports the
// ticks as they stand; with a name typed it ticks that row, and a ticked row
// stays ticked.
TEST_F(PopupActsOnTheRecordMeant, ReturnInAListOfTickBoxesKeepsTheTicks) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->MultipleSelection = true;
    p->AddMenuItem("Acme", QPixmap(), false, 1, true);
    p->AddMenuItem("Beta", QPixmap(), false, 2, false);
    const struct {
        const char* name;
        QString typed;
        QString report;
    } steps[] = {
        {"12-r5-E4 return, nothing typed", QString(QChar(kReturn)), "Acme+ Beta-"},
        {"12-r5-E4 be, return", QString("be") + QChar(kReturn), "Acme+ Beta+"},
        {"12-r5-E4 be, return again", QString("be") + QChar(kReturn), "Acme+ Beta+"},
        {"12-r5-E4 ac typed in capitals, return", QString("AC") + QChar(kReturn), "Acme+ Beta+"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        host.multi.clear();
        host.whileOpen([&](PopUpWindow* w) {
            keys(w, step.typed);
            if (w->isVisible())
                w->hide();
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(host.multi.size(), 1u);
        EXPECT_EQ(ticks(host.multi[0]), step.report);
        EXPECT_TRUE(host.single.empty());
        EXPECT_FALSE(p->PopupOpen);
    }
}

// 12-r5-F1: names from outside (a no-break space, right-to-left text with its
// own digits, pictographs beyond the basic plane) are listed, chosen and
// shown exactly as written.
TEST_F(PopupActsOnTheRecordMeant, NamesFromOutsideAreListedAndShownAsWritten) {
    const QString texts[] = {
        QString::fromUtf8("a\xC2\xA0" "b"),
        QString::fromUtf8("\xD9\x85\xD8\xB4\xD8\xB1\xD9\x88\xD8\xB9 \xD9\xA1"),  // "مشروع ١"
        QString::fromUtf8("\xF0\x9F\x93\x81 Files \xF0\x9D\x84\x9E"),             // folder, G clef
        QString::fromUtf8("Plan \xE2\x96\x8F" "B"),                                  // U+258F inside
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->AddMenuItem("Other", QPixmap(), false, 1, false);
        p->AddMenuItem(text, QPixmap(), false, 2, false);
        QStringList rows;
        host.whileOpen([&](PopUpWindow* w) {
            rows = shownRows(w);
            clickRow(w, 1, 60);
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(rows, (QStringList{"Other", text}));
        ASSERT_EQ(host.single.size(), 1u);
        EXPECT_EQ(host.single[0]->DisplayText, text);
        EXPECT_EQ(p->tfEntryField->text(), text);
    }
}

// 12-r5-G2: every name fits the list, the widest rather than the one with the
// most characters, and in the weight the list shows it in (up to the list's
// limit of 500 points).
TEST_F(PopupActsOnTheRecordMeant, TheListIsWideEnoughForItsWidestName) {
    const QString wide = QStringLiteral("MMMMMMMMMM");
    const QString narrow = QStringLiteral("iiiiiiiiiiii");
    const QString longBold = QStringLiteral("MWMWMWMWMWMWMWMWMWMWMWMWMW");
    const struct {
        const char* name;
        QStringList texts;
        bool bold;
        QString widest;
    } table[] = {
        {"fewer characters, wider, first", {wide, narrow}, false, wide},
        {"fewer characters, wider, last", {narrow, wide}, false, wide},
        {"a long name in bold rows", {longBold, narrow}, true, longBold},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AlphaSort = false;
        p->TextEntryBold = row.bold;
        addRows(p, row.texts);
        int width = 0, visible = 0;
        double widest = 0, regular = 0, others = 0;
        host.whileOpen([&](PopUpWindow* w) {
            width = w->width();
            visible = w->lbPopupList->viewport()->width();
            // The rows are drawn in the small text font at the popup size, in
            // points, in the list's weight.
            ASSERT_EQ(w->lbPopupList->font().bold(), row.bold);
            QFont shown = UIStyles::GetTextFontSmallSize();
            shown.setPointSize(UIStyles::GetCustomPopUpFontSize());
            shown.setBold(row.bold);
            widest = QFontMetricsF(shown).horizontalAdvance(row.widest);
            QFont plain = shown;
            plain.setBold(false);
            regular = QFontMetricsF(plain).horizontalAdvance(row.widest);
            for (const QString& t : row.texts)
                if (t != row.widest)
                    others = std::max(others, QFontMetricsF(shown).horizontalAdvance(t));
            keys(w, QString(QChar(kEscape)));
        });
        // The fixture's premises: the widest name has no more characters than
        // the others, or is wider in bold by more than the list's spare room.
        ASSERT_GT(widest, others);
        ASSERT_LT(widest + 70, 500);
        if (row.bold)
            ASSERT_GT(widest - regular, 29);
        EXPECT_GE(visible, 21 + int(std::ceil(widest))) << "the whole name is in view";
        EXPECT_LE(width, 500);
    }
}

// The width measured at one opening serves the next only while the rows and
// their type stay as they were: a row renamed or added, or the rows turned
// bold, widen the list at the next opening.
TEST_F(PopupActsOnTheRecordMeant, TheListFollowsItsRowsBetweenOpenings) {
    const QString wide = QStringLiteral("MWMWMWMWMWMWMWMWMWMW");
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AlphaSort = false;
    p->TextEntryBold = false;
    addRows(p, {QStringLiteral("Beta"), QStringLiteral("Acme")});
    const auto openWidth = [&] {
        int width = 0;
        host.whileOpen([&](PopUpWindow* w) {
            width = w->width();
            keys(w, QString(QChar(kEscape)));
        });
        return width;
    };
    const int first = openWidth();
    EXPECT_EQ(openWidth(), first) << "nothing changed";
    p->PopUpValues.back()->DisplayText = wide;
    const int renamed = openWidth();
    EXPECT_GT(renamed, first) << "a row renamed wider";
    p->TextEntryBold = true;
    const int bold = openWidth();
    EXPECT_GT(bold, renamed) << "the rows in bold";
    p->AddMenuItem(wide + wide.left(6), QPixmap(), false, 3, false);
    EXPECT_GT(openWidth(), bold) << "a wider row added";
}

}  // namespace
