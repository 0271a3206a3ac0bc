/*
 * Pins down the popup's rows, value and face as a host reads them back, call by call. Most tests
 * take a fresh PopupHost, add rows, call the popup or press keys, then read CurrentValueIndex, the
 * row objects and the text and weight of tfEntryField; the host's single and multi lists collect
 * the change events. Value and face are separate: after the rows are cleared the face can still
 * show the old text until Update. The check box pictures and their counter outlive a test, so that
 * test allows for earlier drawing.
 */
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"
#include "ui/controls/PopupMenuItem.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class PopupValueTest : public ControlsFixture {};

// One tag and whether an item carrying it counts as a command. The name only labels a failed
// check.
struct CommandRow {
    const char* name;
    QVariant tag;
    bool command;
};

// The tag must be text and the prefix must stand at its very start, in any letter case. Nothing
// need follow the colon, but the colon itself counts: "ACTION-CHECKBOX: Sessions" has a hyphen as
// its seventh character and so stays an ordinary row.
TEST_F(PopupValueTest, CommandRowsAreTextTagsStartingWithActionColon) {
    struct Record {
        int id;
    };
    const CommandRow rows[] = {
        {"exact", QStringLiteral("ACTION:"), true},
        {"lower case", QStringLiteral("action: edit projects"), true},
        {"six characters", QStringLiteral("ACTION"), false},
        {"option row", QStringLiteral("ACTION-CHECKBOX: Sessions"), false},
        {"leading blank", QStringLiteral(" ACTION: Show All"), false},
        {"number", QVariant(12), false},
        {"record", QVariant::fromValue(QPoint(1, 2)), false},
        {"empty", QVariant(), false},
    };
    for (const auto& row : rows) {
        PopupMenuItem item;
        item.Tag = row.tag;
        EXPECT_EQ(item.IsCommandObject(), row.command) << row.name;
    }
    // A new item has an invalid QVariant as its tag, the same tag as the "empty" row above, so an
    // item that was never given a tag is no command.
    PopupMenuItem fresh;
    EXPECT_TRUE(fresh.DisplayText.isEmpty() && fresh.Icon.isNull() && !fresh.Tag.isValid() &&
                !fresh.DividerFollows && !fresh.Selected && fresh.Guid.isEmpty());
}

// The order is text, icon, divider, tag, selected. The two flags have the same type, so the
// compiler accepts them in either place and a caller has to keep the order by hand.
TEST_F(PopupValueTest, AddMenuItemKeepsArgumentOrderAndAppends) {
    PopupHost host;
    host.popup->AddMenuItem("Client", QPixmap(), false, 12, false);
    host.popup->AddMenuItem("Team", QPixmap(), true, 7, true);
    ASSERT_EQ(host.popup->PopUpValues.size(), 2);
    const auto& team = host.popup->PopUpValues[1];
    EXPECT_EQ(team->DisplayText, "Team");
    EXPECT_TRUE(team->DividerFollows);
    EXPECT_EQ(team->Tag.toInt(), 7);
    EXPECT_TRUE(team->Selected);
}

// A refill that keeps the old rows must give rows exactly as new ones would
// be, never change a row that someone else still holds, and let go of the
// records of the rows it did not reach.
TEST_F(PopupValueTest, RowsKeptForARefillAreFilledAsNewOnesAndLetGo) {
    struct Record {
        int id;
    };
    using Rec = std::shared_ptr<Record>;
    const Rec a = std::make_shared<Record>(Record{1}), b = std::make_shared<Record>(Record{2}),
              c = std::make_shared<Record>(Record{3});
    PopupHost host;
    ccCustomPopup& p = *host.popup;
    // Copies of a QPixmap share its cacheKey, so comparing keys later tells which of the two
    // pictures a row holds without comparing pixels.
    QPixmap red(4, 4), blue(4, 4);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    p.AddRecordMenuItem(QStringLiteral("A"), red, true, a, true);
    p.AddRecordMenuItem(QStringLiteral("B"), red, false, b, false);
    p.AddMenuItem(QStringLiteral("Edit..."), red, false, QStringLiteral("ACTION: Edit"), false);
    p.AddRecordMenuItem(QStringLiteral("C"), red, false, c, false);
    // Row 0 now has a divider, a tick and a Guid. The refill passes false for the two flags and
    // has no argument for the Guid, so a reused row must have all three wiped.
    p.PopUpValues[0]->Guid = QStringLiteral("g");
    const auto held = p.PopUpValues[1];  // e.g. the list window's current row
    // A copy by value: held points at the live row, so comparing held with itself later would miss
    // a change made to it.
    const PopupMenuItem heldBefore = *held;
    // Weak pointers, because a second strong owner would make these rows count as held by someone
    // else, and they would not be reused.
    const std::weak_ptr<PopupMenuItem> first = p.PopUpValues[0], third = p.PopUpValues[2];

    // Reuse goes by position. New row 0 takes over old row 0, new row 1 must be a fresh object
    // because held still owns old row 1, and new row 2 takes over the old text row. Old row 3 is
    // never reached and is dropped by ReleaseSpareRows.
    p.ClearMenuValues(true);
    EXPECT_TRUE(p.PopUpValues.isEmpty());
    p.AddRecordMenuItem(QStringLiteral("A"), blue, false, a, false);  // same record, all else new
    p.AddRecordMenuItem(QStringLiteral("C"), blue, true, c, true);    // another record at a held row
    p.AddRecordMenuItem(QStringLiteral("B"), blue, false, b, false);  // a record where a text tag was
    p.ReleaseSpareRows();

    struct Want {
        const char* text;
        Rec record;
        bool divider, selected;
    };
    const Want want[] = {{"A", a, false, false}, {"C", c, true, true}, {"B", b, false, false}};
    ASSERT_EQ(p.PopUpValues.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PopupMenuItem& row = *p.PopUpValues[i];
        EXPECT_EQ(row.DisplayText, QString::fromLatin1(want[i].text));
        EXPECT_EQ(row.Tag.value<Rec>(), want[i].record);
        EXPECT_EQ(row.Icon.cacheKey(), blue.cacheKey());
        EXPECT_EQ(row.DividerFollows, want[i].divider);
        EXPECT_EQ(row.Selected, want[i].selected);
        EXPECT_TRUE(row.Guid.isEmpty());
    }
    // The rows nobody else held were taken over (the point of keeping them);
    // the held row was not: it still shows what it showed.
    EXPECT_EQ(first.lock(), p.PopUpValues[0]);
    // An expired weak pointer locks to null, so equality proves that the old object is alive and
    // is the one now in the list. This row had a text tag before, so the kind of tag does not
    // matter for reuse.
    EXPECT_EQ(third.lock(), p.PopUpValues[2]);
    EXPECT_NE(p.PopUpValues[1], held);
    EXPECT_EQ(held->DisplayText, heldBefore.DisplayText);
    EXPECT_EQ(held->Tag.value<Rec>(), b);
    EXPECT_EQ(held->Selected, heldBefore.Selected);
}

TEST_F(PopupValueTest, RowsKeptForARefillLetGoOfRecordsNotReached) {
    struct Record {
        int id;
    };
    const auto a = std::make_shared<Record>(Record{1});
    const auto b = std::make_shared<Record>(Record{2});
    PopupHost host;
    ccCustomPopup& p = *host.popup;
    p.AddRecordMenuItem(QStringLiteral("A"), QPixmap(), false, a, false);
    p.AddRecordMenuItem(QStringLiteral("B"), QPixmap(), false, b, false);
    // Two owners: the local variable and the row's tag. The counts below are read the same way, so
    // 1 means that the popup has let the record go.
    ASSERT_EQ(b.use_count(), 2);
    p.ClearMenuValues(true);
    p.AddRecordMenuItem(QStringLiteral("A"), QPixmap(), false, a, false);
    EXPECT_EQ(b.use_count(), 2) << "kept as a spare until the fill is done";
    p.ReleaseSpareRows();
    EXPECT_EQ(b.use_count(), 1);
    // Still the local variable and one row: refilling the kept row with the same record must not
    // leave a second reference behind.
    EXPECT_EQ(a.use_count(), 2);
    // A plain clearing keeps nothing.
    p.ClearMenuValues();
    EXPECT_EQ(a.use_count(), 1);
}

// Before any row is chosen the index is -1. The cue is shown in plain weight and a chosen value in
// bold, which is how later tests tell them apart when the text alone would not.
TEST_F(PopupValueTest, OpeningPlacesTheFieldAndShowsTheCueText) {
    PopupHost host;
    QLineEdit* f = host.popup->tfEntryField;
    EXPECT_EQ(f->geometry(), QRect(20, 10, 336, 31));
    EXPECT_EQ(host.popup->CurrentValueIndex, -1);
    host.popup->SetCueText("All Clients");
    EXPECT_EQ(f->text(), "All Clients");
    EXPECT_FALSE(f->font().bold());
}

// What a host can rely on after each call, while the user is not typing.
TEST_F(PopupValueTest, ValueTableAfterEachCall) {
    // index, override and cue are what the popup stores, text and bold what its face shows. They
    // can differ: after ClearSelection the stored cue is still "All Dates" while the face is empty
    // and bold.
    struct Row {
        const char* name;
        std::function<void(ccCustomPopup*)> call;
        qint64 index;
        QString override;
        QString cue;
        QString text;
        bool bold;
    };
    // Every row starts from: rows Today, Yesterday, Client; cue "All Dates";
    // Yesterday chosen (index 1, bold).
    const Row rows[] = {
        {"row text, other case", [](ccCustomPopup* p) { p->SetCurrentSelection("today"); }, 0, "", "All Dates",
         "Today", true},
        // Shown as the override, never as the cue: the face shows the cue
        // again once the value goes.
        {"unknown text", [](ccCustomPopup* p) { p->SetCurrentSelection("Clients..."); }, 1, "Clients...",
         "All Dates", "Clients...", true},
        {"unknown text, then the value cleared", [](ccCustomPopup* p) {
             // This first call leaves index 1 with the override "Clients...", so Reset has both to
             // take back before the cue can show.
             p->SetCurrentSelection("Clients...");
             p->Reset();
         }, -1, "", "All Dates", "All Dates", false},
        // No value named: the cue shows as the cue, and nothing is left
        // chosen for a later refresh to bring back.
        {"empty text", [](ccCustomPopup* p) { p->SetCurrentSelection(""); }, -1, "", "All Dates", "All Dates",
         false},
        {"text already shown", [](ccCustomPopup* p) { p->SetCurrentSelection("YESTERDAY"); }, 1, "",
         "All Dates", "Yesterday", true},
        // The value is a row, not a place: set again after a rebuild, the
        // row that holds it now.
        {"rebuilt in another order, the shown value set again", [](ccCustomPopup* p) {
             // Clearing sets the index to -1 but leaves "Yesterday" on the face. The last call
             // must therefore look the row up again, though its text is already shown, and finds
             // it at 0 instead of 1.
             p->ClearMenuValues();
             for (const char* t : {"Yesterday", "Client", "Today"})
                 p->AddMenuItem(t, QPixmap(), false, QVariant(), false);
             p->SetCurrentSelection("Yesterday");
         }, 0, "", "All Dates", "Yesterday", true},
        {"a command row of the same text is no value", [](ccCustomPopup* p) {
             // The command row stands first, so a search by text alone would stop at index 0. The
             // plain row of the same name is at index 2.
             p->ClearMenuValues();
             p->AddMenuItem("Yesterday", QPixmap(), false, QStringLiteral("ACTION: Yesterday"), false);
             p->AddMenuItem("Today", QPixmap(), false, QVariant(), false);
             p->AddMenuItem("Yesterday", QPixmap(), false, QVariant(), false);
             p->SetCurrentSelection("Yesterday");
         }, 2, "", "All Dates", "Yesterday", true},
        // Two records whose names differ only in letter case: the name
        // given is the row of exactly that name, wherever its twin stands.
        {"case twins, the second named", [](ccCustomPopup* p) {
             // A search that ignores case would stop at "Design", index 0. An exact match goes
             // first and gives 1; the looser match still serves "today" in the first case, where
             // no row is spelled that way.
             p->ClearMenuValues();
             for (const char* t : {"Design", "design", "Today"})
                 p->AddMenuItem(t, QPixmap(), false, QVariant(), false);
             p->SetCurrentSelection("design");
         }, 1, "", "All Dates", "design", true},
        {"case twins, one shown, then its twin named", [](ccCustomPopup* p) {
             // The first call chooses index 0. The second name equals the shown text but for its
             // case and must still move the value to 1, unlike "YESTERDAY" above, which has no row
             // of its own.
             p->ClearMenuValues();
             for (const char* t : {"design", "Design", "Today"})
                 p->AddMenuItem(t, QPixmap(), false, QVariant(), false);
             p->SetCurrentSelection("design");
             p->SetCurrentSelection("Design");
         }, 1, "", "All Dates", "Design", true},
        {"clear selection", [](ccCustomPopup* p) { p->ClearSelection(); }, -1, "", "All Dates", "", true},
        {"reset", [](ccCustomPopup* p) { p->Reset(); }, -1, "", "All Dates", "All Dates", false},
        // The value goes with the rows (the face keeps its text until the
        // next Update); a refilled row of the same record takes it back.
        {"clear menu values", [](ccCustomPopup* p) { p->ClearMenuValues(); }, -1, "", "All Dates", "Yesterday",
         true},
        {"clear rows then update", [](ccCustomPopup* p) {
             p->ClearMenuValues();
             p->Update();
         }, -1, "", "All Dates", "All Dates", false},
        {"refilled in the same order, then update", [](ccCustomPopup* p) {
             // Nothing names "Yesterday" again here, so the popup has to remember the chosen row
             // beyond the clearing to get back from -1 to 1.
             p->ClearMenuValues();
             for (const char* t : {"Today", "Yesterday", "Client"})
                 p->AddMenuItem(t, QPixmap(), false, QVariant(), false);
             p->Update();
         }, 1, "", "All Dates", "Yesterday", true},
        {"new cue text", [](ccCustomPopup* p) { p->SetCueText("Any Date"); }, 1, "", "Any Date", "Yesterday",
         true},
        {"override and update", [](ccCustomPopup* p) {
             // Assigning the member alone does not touch the face, so Update has to follow. The
             // chosen row stays at index 1 beneath the override.
             p->OverrideText = "Dates...";
             p->Update();
         }, 1, "Dates...", "All Dates", "Dates...", true},
        {"by before the row", [](ccCustomPopup* p) {
             // The word is added on the face only: the index stays 1 and the override stays empty.
             p->AddByToDisplay = true;
             p->Update();
         }, 1, "", "All Dates", "By Yesterday", true},
    };
    for (const Row& row : rows) {
        // A new host for each case, so that rows, override and recorded events of one case cannot
        // reach the next.
        PopupHost host;
        ccCustomPopup* p = host.popup;
        for (const char* t : {"Today", "Yesterday", "Client"})
            p->AddMenuItem(t, QPixmap(), false, QVariant(), false);
        p->SetCueText("All Dates");
        p->SetCurrentSelection("Yesterday");
        row.call(p);
        EXPECT_EQ(p->CurrentValueIndex, row.index) << row.name;
        EXPECT_EQ(p->OverrideText, row.override) << row.name;
        EXPECT_EQ(p->CueText(), row.cue) << row.name;
        EXPECT_EQ(p->tfEntryField->text(), row.text) << row.name;
        EXPECT_EQ(p->tfEntryField->font().bold(), row.bold) << row.name;
        // Hosts may call these from their own change handlers without being called back, since
        // only a user's choice or ChangeNotification is expected to report.
        EXPECT_TRUE(host.single.empty() && host.multi.empty()) << row.name << ": no call raises an event";
    }
}

// With AddByToDisplay on, choosing a row changes the text but not the weight. Here the cue left
// the field plain, so "By Client" is plain; in the table above "Yesterday" had already made it
// bold before the flag was set, so "By Yesterday" is bold.
TEST_F(PopupValueTest, ByKeepsTheWeightTheFieldHad) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AddMenuItem("Client", QPixmap(), false, 12, false);
    p->SetCueText("Add Subtotal");  // plain
    p->AddByToDisplay = true;
    p->SetCurrentSelection("Client");
    EXPECT_EQ(p->tfEntryField->text(), "By Client");
    EXPECT_FALSE(p->tfEntryField->font().bold());
}

TEST_F(PopupValueTest, TypingFreezesTheFace) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AddMenuItem("Today", QPixmap(), false, QVariant(), false);
    // Backspace edits the field and opens nothing (a letter of any script
    // opens the list narrowed to it).
    p->tfEntryField->setText("Tod");
    // Filling the field from code does not count as typing; the key press is what sets
    // TextFieldIsEditing.
    QTest::keyClick(p->tfEntryField, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(p->TextFieldIsEditing);
    EXPECT_FALSE(p->PopupOpen);
    const QString typed = p->tfEntryField->text();
    // A new cue, a new index and an Update would each change an idle face. While the user edits,
    // none may overwrite the typed text.
    p->SetCueText("All Dates");
    p->CurrentValueIndex = 0;
    p->Update();
    EXPECT_EQ(p->tfEntryField->text(), typed);
    // Reset empties the field even now, but the cue it shows on an idle face does not follow, so
    // the text ends as "" and not as "All Dates".
    p->Reset();
    EXPECT_EQ(p->tfEntryField->text(), "") << "the first step of Reset writes the field";
}

// Keys that go into the face without opening the list freeze it only until
// the face loses the focus: then it shows the value again and follows it.
TEST_F(PopupValueTest, TheFaceShowsTheValueAgainWhenItLosesTheFocus) {
    const struct {
        const char* name;
        std::function<void(ccCustomPopup*)> leave;
    } cases[] = {
        {"escape", [](ccCustomPopup* p) { QTest::keyClick(p->tfEntryField, Qt::Key_Escape); }},
        {"the focus goes elsewhere", [](ccCustomPopup* p) { p->tfEntryField->clearFocus(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->AddMenuItem("Today", QPixmap(), false, QVariant(), false);
        p->AddMenuItem("Yesterday", QPixmap(), false, QVariant(), false);
        p->SetCurrentSelection("Today");
        // A widget has the keyboard focus only in an active window. Without this wait the field
        // could not lose a focus it never had, and the second case would test nothing.
        host.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.window));
        p->tfEntryField->setFocus();
        ASSERT_TRUE(p->tfEntryField->hasFocus());
        // Setting the text left the caret at its end, so Backspace removes the last letter of
        // "Today".
        QTest::keyClick(p->tfEntryField, Qt::Key_Backspace, Qt::NoModifier);
        ASSERT_TRUE(p->TextFieldIsEditing);
        ASSERT_EQ(p->tfEntryField->text(), "Toda") << "edited in the field";
        c.leave(p);
        EXPECT_FALSE(p->TextFieldIsEditing);
        EXPECT_EQ(p->tfEntryField->text(), "Today");
        p->SetCurrentSelection("Yesterday");
        EXPECT_EQ(p->tfEntryField->text(), "Yesterday") << "the face follows the value again";
    }
}

// In multiple mode the event carries rows 1 to 3: the leading "Select All" is left out, while the
// "Clear" command and the unticked "Zeta" are in. A listener must therefore read Selected on each
// item and not take the list as the ticked rows.
TEST_F(PopupValueTest, ChangeNotificationRaisesOneEventOfTheMode) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->AddMenuItem("Select All", QPixmap(), false, QStringLiteral("ACTION: All Clients"), false);
    p->AddMenuItem("Clear", QPixmap(), false, QStringLiteral("ACTION: No clients"), false);
    p->AddMenuItem("Acme", QPixmap(), false, 1, true);
    p->AddMenuItem("Zeta", QPixmap(), false, 2, false);
    p->MultipleSelection = true;
    p->ChangeNotification();
    ASSERT_EQ(host.multi.size(), 1u);
    ASSERT_EQ(host.multi[0].size(), 3);
    // Shared pointers are compared, so the listener gets the popup's own row objects and not
    // copies.
    EXPECT_EQ(host.multi[0][0], p->PopUpValues[1]);
    EXPECT_EQ(host.multi[0][2], p->PopUpValues[3]);
    EXPECT_TRUE(host.multi[0][1]->Selected);

    // The same call now reports the one row at CurrentValueIndex, here "Acme", through the other
    // event.
    p->MultipleSelection = false;
    p->CurrentValueIndex = 2;
    p->ChangeNotification();
    ASSERT_EQ(host.single.size(), 1u);
    EXPECT_EQ(host.single[0], p->PopUpValues[2]);
    // An index that names no row reports nothing (no out-of-bounds read).
    p->CurrentValueIndex = 9;
    // Nine is past the four rows. The face falls back to the cue, as it does with no value.
    p->ChangeNotification();
    EXPECT_EQ(host.single.size(), 1u);
    EXPECT_EQ(p->tfEntryField->text(), p->CueText());
}

TEST_F(PopupValueTest, SimulatedCaretBlinksOnlyWhileTheListIsUp) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    const QString glyph(ccCustomPopup::kCaretGlyph);
    // The flag is set by hand and the timer's action called directly, so the test needs neither a
    // list window nor any waiting.
    p->PopupOpen = true;
    p->tfEntryField->setText("abc");
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        p->BlinkingCursorTimer_Action();
        seen << p->tfEntryField->text();
    }
    EXPECT_EQ(seen, QStringList({"abc" + glyph, "abc", "abc" + glyph}));
    // After three ticks the phase is "shown". Replacing the text removes the glyph but not the
    // phase, so the next tick only turns it to hidden and the glyph comes back on the one after.
    p->tfEntryField->setText("");
    p->BlinkingCursorTimer_Action();  // phase goes to hidden
    p->BlinkingCursorTimer_Action();
    EXPECT_EQ(p->tfEntryField->text(), glyph);
    p->BlinkingCursorTimer_Action();
    EXPECT_EQ(p->tfEntryField->text(), "");
    p->PopupOpen = false;
    p->tfEntryField->setText("x");
    p->BlinkingCursorTimer_Action();
    EXPECT_EQ(p->tfEntryField->text(), "x");
    p->tfEntryField->setText("ab" + glyph + "cd");
    // Switching the caret off cuts the text at the glyph, so "cd" goes with it, and it stops the
    // timer too.
    p->ToggleSimulatedCursor(false);
    EXPECT_EQ(p->tfEntryField->text(), "ab");
    EXPECT_FALSE(p->BlinkingCursorTimer.isActive());
}

TEST_F(PopupValueTest, FaceTriangleAndAllFourBorders) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->BorderBottom = p->BorderLeft = p->BorderRight = p->BorderTop = true;
    EXPECT_TRUE(ccCustomPopup::CreateArrow2D(3).isEmpty());
    // The vertical shift is 42 / 2 - 6 = 15, so the expected box means that the path itself spans
    // -3 to 3 across and 0 to 6 down.
    const QRectF down = ccCustomPopup::CreateArrow2D(1).boundingRect().translated(10, 42 / 2.0 - 6);
    EXPECT_EQ(down, QRectF(7, 15, 6, 6));
    const QImage face = shot(p, "popup-face");
    const int w = face.width();
    const int h = face.height();
    // Each side is sampled one pixel in from its edge and halfway along it, clear of the corners.
    EXPECT_EQ(argb(face.pixelColor(1, h / 2)), "#FFF0F0F0") << "left edge, middle line";
    EXPECT_EQ(argb(face.pixelColor(w / 2, 1)), "#FFF0F0F0") << "top edge";
    EXPECT_EQ(argb(face.pixelColor(w / 2, h - 2)), "#FFF0F0F0") << "bottom edge";
    // The right side has the frame colour, unlike the other three. Both colours go through argb as
    // text, so the expected one is first converted to RGB.
    EXPECT_EQ(argb(face.pixelColor(w - 2, h / 2)), argb(UIStyles::GetFrameColor().toRgb()))
        << "right edge";
    // The closed triangle, level with the entry field's text line: grey at
    // its centre, white just above its top.
    const QRectF arrow = p->ArrowRect();
    EXPECT_NEAR(arrow.center().y(), p->tfEntryField->geometry().center().y(), 1.0);
    const QPoint centre = arrow.center().toPoint();
    const QPoint above(centre.x(), int(arrow.top()) - 3);
    // Only "not white" is asked, so the exact shade of the triangle may change without breaking
    // this.
    EXPECT_NE(argb(face.pixelColor(centre)), "#FFFFFFFF");
    EXPECT_EQ(argb(face.pixelColor(above)), "#FFFFFFFF");

    // Dark: the face lets its window show through; the triangle still shows.
    scheme->dark = true;
    host.window->setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    p->AppearanceChange();
    p->SetCueText("All Clients");
    // The whole window is pictured this time, since a face that lets its background through shows
    // that background only together with its window. The sample points are the popup's own, so its
    // position is added to them.
    const QImage dark = shot(host.window, "popup-face-dark");
    const QPoint at = p->pos();
    EXPECT_EQ(argb(dark.pixelColor(at + above)), "#FF202020");
    EXPECT_NE(argb(dark.pixelColor(at + centre)), "#FF202020");
}

// The strip covers x below 20, which is where the entry field begins; a press from 20 on is not
// taken by the face.
TEST_F(PopupValueTest, FacePressOnlyInTheTriangleStrip) {
    PopupHost host;
    EXPECT_TRUE(host.popup->cPopUp_MouseDown(19, 20));
    EXPECT_FALSE(host.popup->cPopUp_MouseDown(20, 20));
}

TEST_F(PopupValueTest, CheckBoxesAreDrawnOncePerProcess) {
    const QPixmap a = ccCustomPopup::CreateCheckBox(true);
    // The counter belongs to the process, and an earlier test may have drawn one or both pictures
    // already, so the checks set an upper limit of two and not an exact number.
    const int drawn = ccCustomPopup::CheckBoxesDrawn();
    const QPixmap b = ccCustomPopup::CreateCheckBox(true);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(ccCustomPopup::CreateCheckBox(false).cacheKey(), a.cacheKey());
    ccCustomPopup::CreateCheckBox(false);
    ccCustomPopup::CreateCheckBox(true);
    EXPECT_LE(ccCustomPopup::CheckBoxesDrawn(), std::max(drawn, 2)) << "two pictures per process";
    EXPECT_LE(ccCustomPopup::CheckBoxesDrawn(), 2);
    EXPECT_EQ(a.size(), QSize(16, 16));
    const QImage ticked = a.toImage();
    // The fill of the ticked box is sampled inside its edge, while the corner pixel must stay
    // transparent so that the row's background shows around the box.
    EXPECT_EQ(argb(ticked.pixelColor(3, 3)), "#FF6D68C1");
    EXPECT_EQ(ticked.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(argb(ccCustomPopup::CreateCheckBox(false).toImage().pixelColor(8, 8)), "#FFFFFFFF");
}

TEST_F(PopupValueTest, ActualWidthMeasuresOverrideThenFieldThenCue) {
    PopupHost host;
    ccCustomPopup* p = host.popup;
    p->tfEntryField->setText("");
    EXPECT_EQ(p->GetActualWidth(), 15);
    p->SetCueText("Add Subtotal Here");
    // SetCueText has put the cue into the field, and the field is measured before the cue.
    // Emptying it makes the next call measure the cue itself.
    p->tfEntryField->setText("");
    const int cue = p->GetActualWidth();
    EXPECT_GT(cue, 15);
    p->tfEntryField->setText("X");
    const int field = p->GetActualWidth();
    EXPECT_LT(field, cue);
    // The field still holds "X", so getting the cue's width back for the same words shows that the
    // override goes first. No Update is needed for it to be measured.
    p->OverrideText = "Add Subtotal Here";
    EXPECT_EQ(p->GetActualWidth(), cue);
}

}  // namespace

namespace {

// The control's place read from real widgets: the tops of up to two
// enclosing containers count; a third level and the window itself do not.
TEST_F(PopupValueTest, PlaceCountsTwoEnclosingContainers) {
    const struct {
        const char* name;
        int levels;
        int parentTop, grandParentTop;
    } rows[] = {
        {"directly in the window", 0, 0, 0},
        {"one container", 1, 30, 0},
        {"two containers", 2, 30, 20},
        {"three containers: the outermost not counted", 3, 30, 20},
    };
    for (const auto& row : rows) {
        QWidget window;
        window.setGeometry(100, 120, 600, 400);
        QWidget* holder = &window;
        const int tops[] = {10, 20, 30};  // outermost first
        // The last box made always has top 30 and the one around it 20. One level gives only 30,
        // two give 20 then 30, three give 10, 20, 30, and the 10 must appear nowhere in the
        // result; zero levels skip the loop.
        for (int level = 3 - row.levels; level < 3; ++level) {
            auto* box = new QWidget(holder);
            box->setGeometry(5, tops[level], 500, 300);
            holder = box;
        }
        // The popup and the boxes are owned through their parents and go when the window on the
        // stack is destroyed.
        auto* popup = new ccCustomPopup(holder);
        popup->setGeometry(7, 40, 200, 32);
        window.show();
        const PopupGeometry::ControlPlace place = popup->Place();
        // Compared with the window's actual geometry and not with the 120 asked for, because the
        // platform may place a shown window elsewhere.
        EXPECT_EQ(place.windowTop, window.geometry().top()) << row.name;
        // The popup's top stays relative to its direct holder and is 40 at every depth; the tops
        // of the containers are reported separately and not added in.
        EXPECT_EQ(place.top, 40) << row.name;
        EXPECT_EQ(place.height, 32) << row.name;
        EXPECT_EQ(place.parentTop, row.parentTop) << row.name;
        EXPECT_EQ(place.grandParentTop, row.grandParentTop) << row.name;
    }
}

}  // namespace
