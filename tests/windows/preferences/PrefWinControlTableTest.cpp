/*
 * Opens the preferences window and compares its controls with tables of what each one must be:
 * class, parent, frame in window coordinates, caption, tooltip and hidden state. Rows find their
 * control by name through Control(), and text() reads a caption from whichever kind of widget
 * comes back. The order in which the window made its controls is checked apart from that, by
 * picking the listed names out of ControlNames() and comparing sequences. Two tests set stored
 * preferences or none at all before open(), so the expected values are those of a window just
 * opened, before any input.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"
#include "reports/chart/Graph.h"
#include "ui/controls/Button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using PrefWinControlTable = PrefWinFixture;

// One row describes one control. The pointer fields differ in what null means: a null caption is
// not compared at all, while a null help text demands an empty tooltip.
struct Expected {
    // Index of the page in TabPanel1, not its place on the toolbar. The rows stand in the order 0,
    // 1, 11, 7, 8, 6, 9, so nothing may assume that the numbers rise.
    int page;
    const char* name;
    // Compared exactly with the meta object's class name, so a subclass that has its own Q_OBJECT
    // does not pass for its base.
    const char* cls;
    const char* parent;  // "" for the page itself
    // Window coordinates hold even for a control inside a group box. Label2 is at 98, 64 here,
    // while its place within GroupBox1, which starts at 85, 33, is 13, 31.
    QRect frame;         // in window coordinates
    const char16_t* caption;
    // Null is a real expectation here: the control must have no tooltip.
    const char16_t* help;
    // Means hidden by the control itself. A control on a page that is not in front still counts as
    // not hidden.
    bool hidden;         // after opening
};

// The controls of the General, Rounding and sync pages as the window's
// design lays them out, in the order the window makes them (the Rounding
// page's own order is checked below).
const Expected kExpected[] = {
        {0, "Label4", "QLabel", "", {54, 106, 147, 20}, u"Default Project", u"This project will be automatically chosen in any new windows you open.", false},
        {0, "DefaultProjPop", "ProjectsMenu_o", "", {213, 106, 233, 20}, nullptr, nullptr, false},
        {0, "WeeksPop", "QComboBox", "", {213, 138, 233, 20}, nullptr, u"This affects reports for This Week and Last Week.", false},
        {0, "Label5", "QLabel", "", {54, 138, 147, 20}, u"Weeks Start On", u"This affects reports for This Week and Last Week.", false},
        {0, "Label8", "QLabel", "", {42, 227, 159, 20}, u"When Starting a Timer", nullptr, false},
        {0, "PopupMenu2", "QComboBox", "", {213, 226, 234, 20}, nullptr, nullptr, false},
        {0, "CheckBox1", "QCheckBox", "", {213, 295, 80, 20}, u"Mute", nullptr, false},
        {0, "Label10", "QLabel", "", {78, 295, 125, 20}, u"Sound Effects", nullptr, false},
        {0, "Label11", "QLabel", "", {213, 164, 258, 16}, nullptr, nullptr, false},
        {0, "Label12", "QLabel", "", {54, 419, 149, 20}, u"Currency Symbol", nullptr, false},
        {0, "EditField2", "QLineEdit", "", {214, 418, 33, 22}, nullptr, nullptr, false},
        {0, "Label13", "QLabel", "", {257, 419, 142, 20}, nullptr, nullptr, false},
        {0, "Label17", "QLabel", "", {54, 327, 149, 20}, u"Tips", nullptr, false},
        {0, "CheckBox3", "QCheckBox", "", {213, 328, 234, 19}, u"Show Tips of the Day", nullptr, false},
        {0, "Label20", "QLabel", "", {58, 191, 143, 20}, u"Show duration as", nullptr, false},
        {0, "pmDurationType", "QComboBox", "", {213, 190, 233, 20}, nullptr, nullptr, false},
        {0, "Label21", "QLabel", "", {92, 23, 111, 20}, u"Your Name", nullptr, false},
        {0, "NameField", "QLineEdit", "", {213, 21, 233, 22}, nullptr, nullptr, false},
        {0, "InitalsField", "QLineEdit", "", {212, 55, 233, 22}, nullptr, nullptr, false},
        {0, "Label23", "QLabel", "", {214, 81, 259, 13}, u"Used to identify you in team reports", nullptr, false},
        {0, "Label1", "QLabel", "", {40, 264, 161, 20}, u"When Stopping a Timer", nullptr, false},
        {0, "ToTheFront", "QCheckBox", "", {213, 266, 233, 16}, u"Bring Bellwick to the Front", nullptr, false},
        {0, "cbHideDone", "QCheckBox", "", {213, 359, 250, 20}, u"Hide Items Marked 'Done'", nullptr, false},
        {0, "Label34", "QLabel", "", {40, 359, 162, 20}, u"Everywhere But Reports", nullptr, false},
        {0, "Label35", "QLabel", "", {93, 56, 111, 20}, u"Your Initials", nullptr, false},
        {0, "Label36", "QLabel", "", {214, 449, 307, 58}, u"To change other currency or number formatting, please change your system settings under Region & Language, Formats.", nullptr, false},
        {0, "cbHideOtherTeamMembers", "QCheckBox", "", {213, 385, 297, 20}, u"Hide Other Team Members", nullptr, false},
        {0, "lChatter", "QLabel", "", {103, 499, 100, 20}, u"Chatter", nullptr, false},
        {0, "lFontSize", "QLabel", "", {103, 526, 100, 20}, u"Text Size", nullptr, false},
        {0, "lFontSizeVariable", "QLabel", "", {438, 523, 82, 25}, nullptr, nullptr, false},
        {0, "lRelativeDates", "QLabel", "", {102, 556, 100, 20}, u"Relative Dates", nullptr, false},
        {0, "cbRelativeDates", "QCheckBox", "", {212, 557, 300, 20}, u"Show \"Today and \"Yesterday\"", nullptr, false},
        {0, "Label51", "QLabel", "", {216, 528, 10, 20}, u"A", nullptr, false},
        {0, "Label52", "QLabel", "", {416, 527, 11, 20}, u"A", nullptr, false},
        {0, "pbChangeName", "QPushButton", "", {213, 22, 82, 20}, u"Change...", nullptr, true},
        {0, "cbChattiness", "QCheckBox", "", {213, 500, 300, 20}, u"No quotes or greetings, please", nullptr, false},
        {0, "sFontSize", "QSlider", "", {230, 531, 181, 23}, nullptr, nullptr, false},
        {0, "lOutlook1", "QLabel", "", {102, 583, 100, 20}, u"Outlook Sync", nullptr, true},
        {0, "cbOutlook1", "QCheckBox", "", {212, 584, 256, 20}, u"Get Contacts From Outlook", nullptr, true},
        {1, "GroupBox1", "QGroupBox", "", {85, 33, 377, 65}, u"Rounding Increment", nullptr, false},
        {1, "Label2", "QLabel", "GroupBox1", {98, 64, 72, 20}, u"Round To", nullptr, false},
        {1, "Increment_f", "QLineEdit", "", {183, 64, 44, 21}, nullptr, nullptr, false},
        {1, "Label3", "QLabel", "", {240, 65, 100, 20}, u"Minutes", nullptr, false},
        {1, "RoundBox", "QGroupBox", "", {85, 110, 377, 164}, u"Round My Times", nullptr, false},
        {1, "UpRadio", "QRadioButton", "RoundBox", {110, 138, 273, 20}, u"Round Up", nullptr, false},
        {1, "DownRadio", "QRadioButton", "RoundBox", {110, 170, 229, 20}, u"Round Down", nullptr, false},
        {1, "NearestRadio", "QRadioButton", "RoundBox", {110, 202, 165, 20}, u"Round to Nearest", nullptr, false},
        {1, "DontRadio", "QRadioButton", "RoundBox", {110, 234, 229, 20}, u"Do Not Round", u"Bellwick does not display seconds but they will be calculated in any totals if you don't round.", false},
        {1, "MinRounding", "QGroupBox", "", {85, 286, 377, 65}, u"Mininum Duration", nullptr, false},
        {1, "Label42", "QLabel", "MinRounding", {105, 317, 224, 20}, u"Timed sessions must be at least", nullptr, false},
        {1, "Increment_Min", "QLineEdit", "MinRounding", {341, 318, 44, 21}, nullptr, nullptr, false},
        {1, "Label53", "QLabel", "MinRounding", {398, 317, 57, 20}, u"Minutes", nullptr, false},
        {1, "ReapplyIcon", "CanvasRetina", "", {93, 374, 18, 20}, nullptr, nullptr, true},
        {1, "ReapplyNote", "QLabel", "", {131, 374, 314, 68}, u"You can choose if a single session gets rounded or not.  Select the session(s) and choose Edit->Apply/Remove Rounding", nullptr, true},
        {11, "btnNoSync4", "Button", "", {144, 28, 64, 64}, u"Cancel264.png", nullptr, false},
        {11, "btnWiFiSync4", "Button", "", {244, 28, 64, 64}, u"WifiSymbol64", nullptr, false},
        {11, "btnCloudSync4", "Button", "", {339, 28, 64, 64}, u"CloudSync64", nullptr, false},
        {11, "lblSyncInfoText1", "QLabel", "", {40, 154, 472, 31}, u"Sync all your time", nullptr, false},
        {11, "lblNone4", "QLabel", "", {145, 96, 64, 20}, u"None \u2713", nullptr, false},
        {11, "lblWiFi4", "QLabel", "", {242, 96, 64, 20}, u"WiFi", nullptr, false},
        {11, "lblCloud4", "QLabel", "", {340, 96, 64, 20}, u"Cloud", nullptr, false},
        {11, "MobilePromo", "CanvasRetina", "", {64, 345, 168, 211}, nullptr, nullptr, false},
        {11, "lUsingBellwickOnIPhone", "QLabel", "", {233, 385, 254, 93}, nullptr, nullptr, false},
        {11, "bShowMobileURL", "QPushButton", "", {283, 487, 144, 20}, u"Find Out More...", nullptr, false},
        {11, "Label54", "QLabel", "", {20, 187, 509, 20}, u"Choose Wifi or Cloud to get started", nullptr, false},
        {7, "btnNoSync", "Button", "", {144, 28, 64, 64}, u"Cancel264.png", nullptr, false},
        {7, "btnWiFiSync", "Button", "", {244, 28, 64, 64}, u"WifiSymbol64", nullptr, false},
        {7, "btnCloudSync", "Button", "", {340, 28, 64, 64}, u"CloudSync64", nullptr, false},
        {7, "lblSyncInfoText", "QLabel", "", {40, 142, 472, 56}, u"Sync to your mobile devices locally", nullptr, false},
        {7, "lblNone", "QLabel", "", {145, 96, 64, 20}, u"None", nullptr, false},
        {7, "lblWiFi", "QLabel", "", {242, 96, 64, 20}, nullptr, nullptr, false},
        {7, "lblCloud", "QLabel", "", {340, 96, 64, 20}, u"Cloud", nullptr, false},
        {7, "lblSyncProsCons", "QLabel", "", {40, 188, 482, 206}, nullptr, nullptr, true},
        {7, "btnStartWifi", "QPushButton", "", {236, 414, 80, 20}, u"Continue", nullptr, false},
        {7, "lHelpDesktopSync", "StaticURL", "", {313, 500, 225, 20}, u"How to sync other computers?", nullptr, false},
        {7, "cInfoIconDesktopSync", "CanvasRetina", "", {289, 501, 21, 21}, nullptr, nullptr, false},
        {8, "btnNoSync2", "Button", "", {144, 28, 64, 64}, u"Cancel264.png", nullptr, false},
        {8, "btnWiFiSync2", "Button", "", {244, 28, 64, 64}, u"WifiSymbol64", nullptr, false},
        {8, "btnCloudSync2", "Button", "", {340, 28, 64, 64}, u"CloudSync64", nullptr, false},
        {8, "lblNone2", "QLabel", "", {145, 96, 64, 20}, u"None", nullptr, false},
        {8, "lblWiFi2", "QLabel", "", {242, 96, 64, 20}, u"WiFi", nullptr, false},
        {8, "lblCloud2", "QLabel", "", {340, 96, 64, 20}, u"Cloud \u2713", nullptr, false},
        {8, "lNoneSyncHeader", "QLabel", "", {40, 142, 472, 56}, u"Easily sync all your devices", nullptr, false},
        {8, "lblCloudSyncProsCons", "QLabel", "", {40, 175, 482, 174}, nullptr, nullptr, false},
        {8, "btnContinueCloud", "QPushButton", "", {228, 355, 80, 20}, u"Continue", nullptr, false},
        {8, "lblWhatAboutiCloud", "StaticURL", "", {385, 501, 137, 20}, u"What about iCloud?", nullptr, true},
        {8, "cWhatAboutICloud", "CanvasRetina", "", {364, 503, 21, 21}, nullptr, nullptr, true},
        {6, "Label22", "QLabel", "", {253, 196, 100, 20}, u"Options", nullptr, false},
        {6, "rbAll", "QRadioButton", "", {57, 217, 201, 20}, u"All projects", nullptr, false},
        {6, "rbQuickStart", "QRadioButton", "", {57, 239, 214, 20}, u"QuickStart menu projects only", nullptr, false},
        {6, "Label44", "QLabel", "", {20, 134, 509, 51}, u"Sync to your mobile device locally", nullptr, false},
        {6, "canvasSyncNotAvailable", "CanvasRetina", "", {39, 358, 18, 23}, nullptr, nullptr, true},
        {6, "lLastSync", "QLabel", "", {63, 306, 205, 20}, nullptr, nullptr, false},
        {6, "lViewSyncLog", "StaticURL", "", {350, 305, 131, 20}, u"View sync log", nullptr, false},
        {6, "Label41", "QLabel", "", {41, 196, 100, 20}, u"Sync", nullptr, false},
        {6, "pbResync", "QPushButton", "", {57, 271, 131, 20}, u"Do Full Sync...", nullptr, false},
        {6, "btnNoSync1", "Button", "", {145, 28, 64, 64}, u"Cancel264.png", nullptr, false},
        {6, "btnWiFiSync1", "Button", "", {244, 28, 64, 64}, u"WifiSymbol64", nullptr, false},
        {6, "btnCloudSync1", "Button", "", {339, 28, 64, 64}, u"CloudSync64", nullptr, false},
        {6, "lblNone1", "QLabel", "", {145, 96, 64, 20}, u"None", nullptr, false},
        {6, "lblWiFi1", "QLabel", "", {242, 96, 64, 20}, nullptr, nullptr, false},
        {6, "lblCloud1", "QLabel", "", {340, 96, 64, 20}, u"Cloud", nullptr, false},
        {6, "cbInvoiced", "QCheckBox", "", {274, 217, 238, 20}, u"Sync sessions marked Done", nullptr, false},
        {6, "cbShowXMLSync", "QCheckBox", "", {274, 239, 245, 20}, u"Debug: Show Sync Communications ", nullptr, false},
        {6, "Label1211", "StaticURL", "", {70, 360, 302, 26}, u"Sync network is not available...", nullptr, true},
        {9, "btnCloudSync3", "Button", "", {339, 28, 64, 64}, u"CloudSync64", nullptr, false},
        {9, "btnNoSync3", "Button", "", {144, 28, 64, 64}, u"Cancel264.png", nullptr, false},
        {9, "btnWiFiSync3", "Button", "", {241, 28, 64, 64}, u"WifiSymbol64", nullptr, false},
        {9, "lblCloud3", "QLabel", "", {340, 96, 64, 20}, nullptr, nullptr, false},
        {9, "lblNone3", "QLabel", "", {145, 96, 64, 20}, u"None", nullptr, false},
        {9, "lblWiFi3", "QLabel", "", {242, 96, 64, 20}, u"WiFi", nullptr, false},
        {9, "lblCloudSignedIn", "QLabel", "", {40, 194, 465, 83}, nullptr, nullptr, false},
        {9, "btnCloudLogout", "QPushButton", "", {46, 525, 80, 22}, u"Sign Out", nullptr, false},
        {9, "lCloudSignedInHeader", "QLabel", "", {40, 142, 472, 32}, u"You're signed in as <<username>>", nullptr, false},
        {9, "pbGetiOSVersion", "QPushButton", "", {162, 316, 228, 20}, u"Get Bellwick for iPhone/iPad", nullptr, false},
        {9, "lLastCloudSync", "QLabel", "", {138, 513, 393, 38}, nullptr, nullptr, false},
        {9, "btnSyncNow", "QPushButton", "", {46, 495, 80, 22}, u"Sync Now", nullptr, false},
};

// The caption, or the picture of an image button or canvas.
QString text(QWidget* w) {
    // The picture classes are asked first, so that a widget with a picture name answers with that
    // name before any of the general text casts below can match it.
    if (auto* b = qobject_cast<Button*>(w))
        return b->RestPicName;
    // A canvas has no caption either, so its backdrop's name stands in for one.
    if (auto* c = qobject_cast<CanvasRetina*>(w))
        return c->BackdropName;
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // One cast covers push buttons, check boxes and radio buttons, since QAbstractButton is the
    // base of all three in Qt.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    // QGroupBox is no QAbstractButton and keeps its caption as a title, hence a branch of its own.
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    // A widget of any other kind gives an empty string. A row that states a non-empty caption for
    // such a widget therefore fails instead of being skipped.
    return QString();
}

// Goes over kExpected twice: first for what each control is, then for the order in which the
// controls were made. The second pass needs its own state for each page, because only the order
// within a page is stated by the table.
TEST_F(PrefWinControlTable, MatchesTheDesign) {
    Pref_win* w = open();
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        // The assertion below ends the whole test on an unknown name, since everything after it
        // dereferences the control. The trace set above names the row in the failure message.
        QWidget* c = w->Control(QString::fromLatin1(e.name));
        ASSERT_NE(c, nullptr);
        // className() gives the real class of the object and not the type of the pointer, which is
        // a plain QWidget here for every row.
        EXPECT_STREQ(c->metaObject()->className(), e.cls);
        const QString parent = QString::fromLatin1(e.parent);
        // An empty parent stands for the page's own widget. Being drawn inside a group box does
        // not make a control its child: Increment_f lies within the frame of GroupBox1, yet its
        // parent is the page, while Label2 is a child of the box.
        if (parent.isEmpty())
            EXPECT_EQ(c->parentWidget(), w->TabPanel1->widget(e.page));
        else
            EXPECT_EQ(c->parentWidget(), w->Control(parent));
        // mapTo adds up the offsets of all parents up to Content, so rows with different parents
        // share one coordinate system. It requires Content to be an ancestor of the control.
        EXPECT_EQ(QRect(c->mapTo(w->Content, QPoint(0, 0)), c->size()), e.frame);
        if (e.caption)
            EXPECT_EQ(text(c), QString::fromUtf16(e.caption));
        // Compared for every row, unlike the caption, so a tooltip that appears where the table
        // has none is caught.
        EXPECT_EQ(c->toolTip(), e.help ? QString::fromUtf16(e.help) : QString());
        // The hidden state of cbShowXMLSync is left out, so the value in its row is not a promise.
        // isHidden() is used because isVisible() would be false for controls on all pages but the
        // current one.
        if (qstrcmp(e.name, "cbShowXMLSync") != 0)
            EXPECT_EQ(c->isHidden(), e.hidden);
        // isEnabled() is also false when a parent is disabled, so this covers the page and the
        // group boxes too. The state of pbResync is left open.
        if (qstrcmp(e.name, "pbResync") != 0)
            EXPECT_TRUE(c->isEnabled());
    }
    // Made in the design's order, page by page.
    const QStringList made = w->ControlNames();
    // Position in the made list of the row before, or -1 at the start of a page. Since indexOf
    // gives -1 for a name that is not found, the strict comparison below fails for a missing first
    // name as well.
    int last = -1;
    int lastPage = -1;
    // Example: for the first row of a page, last is -1 and any found position passes; if that
    // position is 5, the next row of the page must be found at 6 or later. Other names may lie
    // between them.
    for (const Expected& e : kExpected) {
        const int at = made.indexOf(QString::fromLatin1(e.name));
        // Starting again for each page keeps the pages independent, so the table can list page 11
        // before page 7 whichever was made first.
        if (e.page != lastPage)
            last = -1;
        // The Rounding page's rows are grouped by how they look, for example UpRadio before
        // DownRadio, and that is not the order in which they were made. The list below covers that
        // page instead.
        if (e.page != 1)
            EXPECT_GT(at, last) << e.name;
        // Updated for the Rounding page too, which does no harm to the next page because the reset
        // above comes first.
        last = at;
        lastPage = e.page;
    }
    // The same fifteen names as the rows of page 1, in the order they were made. A control added
    // to that page's rows needs a place here too, or its order goes unchecked.
    const QStringList rounding = {"GroupBox1",   "Label2",      "RoundBox",    "DownRadio",     "NearestRadio",
                                  "UpRadio",     "DontRadio",   "Increment_f", "Label3",        "ReapplyNote",
                                  "ReapplyIcon", "MinRounding", "Label53",     "Increment_Min", "Label42"};
    // Filtering keeps the sequence of the made list, so the comparison fails on a wrong order, on
    // a missing name and on a name that occurs twice.
    QStringList roundingMade;
    for (const QString& n : made)
        if (rounding.contains(n))
            roundingMade << n;
    EXPECT_EQ(roundingMade, rounding);
    // The panel comes ahead of everything else in the list, including the window-level controls
    // that are not on a page.
    EXPECT_EQ(made.first(), QStringLiteral("TabPanel1"));
}

// The captions whose exact characters matter, the window-level controls and
// the six controls placed out of sight.
TEST_F(PrefWinControlTable, FrameAndExactCaptions) {
    // Several texts looked at here, such as those of lblSyncProsCons and lblCloudSyncProsCons,
    // have a null caption in kExpected, so these lines are what checks them.
    Pref_win* w = open();
    // The three quotes are the one before Today and the two around Yesterday.
    EXPECT_EQ(w->cbRelativeDates->text().count(QLatin1Char('"')), 3);
    // The trailing space is part of the caption. Trimming it would fail here and in the table.
    EXPECT_TRUE(w->cbShowXMLSync->text().endsWith(QLatin1Char(' ')));
    EXPECT_TRUE(w->lblSyncProsCons->text().contains(QStringLiteral("Doesn\u2019t work on some networks")));
    // There is a space between the word and the line break, and it counts.
    EXPECT_TRUE(w->lblCloudSyncProsCons->text().contains(QStringLiteral("Online backup \n")));
    EXPECT_TRUE(w->lblCloudSyncProsCons->text().endsWith(QStringLiteral("Share projects with your team ")));
    // A smaller row for direct children of Content. They need no page or parent field, and no
    // class is compared.
    struct Frame {
        const char* name;
        QRect frame;  // window coordinates
        bool hidden;
    };
    // Places outside the window are intended values. sbFontSize, for example, starts at -344 and
    // is 233 wide, so it ends at -111, left of the window's edge; Animate has a top of -54 and a
    // height of 20, so it ends above it.
    const Frame frames[] = {
        {"TabPanel1", {20, 20, 512, 596}, false},   {"BottomSeperator", {0, 614, 552, 1}, false},
        {"OKBut", {452, 633, 80, 20}, false},       {"pwCloudLogin", {35, 641, 16, 16}, true},
        {"TopSeparator", {1, 10, 552, 1}, true},    {"Animate", {773, -54, 80, 20}, true},
        {"Label33", {616, -54, 145, 20}, true},     {"Canvas1", {1145, 508, 22, 23}, true},
        {"Label121", {1168, 512, 101, 26}, true},   {"ReapplyNote2", {601, 434, 314, 33}, true},
        {"sbFontSize", {-344, 256, 233, 15}, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        QWidget* c = w->Control(QString::fromLatin1(f.name));
        ASSERT_NE(c, nullptr);
        // Checked before the frame because geometry() is relative to the parent. Only with Content
        // as the parent are its numbers window coordinates without mapTo.
        EXPECT_EQ(c->parentWidget(), w->Content);
        EXPECT_EQ(c->geometry(), f.frame);
        EXPECT_EQ(c->isHidden(), f.hidden);
    }
    EXPECT_TRUE(w->OKBut->isDefault());
    EXPECT_EQ(w->OKBut->text(), QStringLiteral("OK"));
    // The page fields of the three tables together use each index from 0 to 11. Adding or removing
    // a page shifts the indexes behind it, and the rows have to follow.
    EXPECT_EQ(w->TabPanel1->count(), 12);
    // The sample text is emptied on opening; the slider and the two fields.
    EXPECT_EQ(w->lFontSizeVariable->text(), QString());
    // Both ends are included, so the slider has 28 positions, 11 to 38.
    EXPECT_EQ(w->sFontSize->minimum(), 11);
    EXPECT_EQ(w->sFontSize->maximum(), 38);
    // Three characters, so a typed whole number of minutes can be 999 at most.
    EXPECT_EQ(w->Increment_f->maxLength(), 3);
    EXPECT_EQ(w->Increment_Min->maxLength(), 3);
    // Compared with a fresh QLineEdit, so the expectation is Qt's own default length, whatever its
    // number, and means that the window sets no limit for names.
    EXPECT_EQ(w->NameField->maxLength(), QLineEdit().maxLength());
    // One row for each day of the week.
    EXPECT_EQ(w->WeeksPop->count(), 7);
    EXPECT_EQ(w->PopupMenu2->itemText(0), QStringLiteral("Don't Stop Other Timers"));
    EXPECT_EQ(w->pmDurationType->itemText(1), QStringLiteral("1h 30m"));
}

// The short form of a row, shared by kExpected2 and kExpected3. It has no parent, tooltip or
// hidden field because those follow one rule for nearly all controls of these pages, and the tests
// state the few exceptions in code.
struct Expected2 {
    int page;
    const char* name;
    const char* cls;
    QRect frame;
    const char16_t* caption;
};

// The Backups, Update and Notifications pages.
const Expected2 kExpected2[] = {
        {2, "ChooseFolder1", "PushButtonAutoAdjust", {216, 40, 129, 20}, u"Show Backups"},
        {2, "Separator25", "QFrame", {20, 79, 512, 4}, nullptr},
        {2, "Label15", "QLabel", {30, 97, 149, 20}, u"When:"},
        {2, "cbKeepBackups", "QCheckBox", {200, 96, 280, 23}, u"Make Automatic Backups"},
        {2, "cbKeepCurrent", "QCheckBox", {214, 129, 248, 23}, u"Current"},
        {2, "cbKeepDay", "QCheckBox", {214, 164, 248, 23}, u"Daily"},
        {2, "cbKeepWeekly", "QCheckBox", {214, 199, 248, 23}, u"Weekly"},
        {2, "cbKeepMonthly", "QCheckBox", {214, 234, 248, 23}, u"Monthly"},
        {2, "Label55", "QLabel", {134, 275, 149, 20}, u"Number of each to keep"},
        {2, "tfNumberBackupsToKeep", "QLineEdit", {292, 275, 43, 22}, nullptr},
        {2, "Separator26", "QFrame", {20, 309, 512, 7}, nullptr},
        {2, "Label32", "QLabel", {30, 328, 155, 20}, u"Where:"},
        {2, "FolderLocation", "QLabel", {193, 328, 167, 20}, nullptr},
        {2, "RadioBackupToBackupFolder", "QRadioButton", {214, 360, 225, 20}, u"Backups Folder"},
        {2, "RadioBackupSame", "QRadioButton", {214, 392, 225, 20}, u"Same Folder as Data File"},
        {2, "RadioBackupSpecific", "QRadioButton", {214, 424, 225, 20}, u"Specific Place"},
        {2, "ChooseFolder", "PushButtonAutoAdjust", {242, 456, 129, 20}, u"Choose Folder..."},
        {2, "ReapplyIcon1", "CanvasRetina", {186, 500, 18, 20}, nullptr},
        {2, "ReapplyNote1", "QLabel", {216, 499, 253, 80}, nullptr},
        {5, "Label40", "QLabel", {29, 30, 491, 20}, u"Automatically Check for Updates"},
        {5, "RadioButton1", "QRadioButton", {229, 65, 109, 20}, u"Never"},
        {5, "RadioButton2", "QRadioButton", {229, 87, 110, 20}, u"Daily"},
        {5, "RadioButton3", "QRadioButton", {229, 111, 109, 20}, u"Weekly"},
        {5, "RadioButton4", "QRadioButton", {229, 134, 110, 20}, u"Monthly"},
        {5, "PushButton1", "QPushButton", {212, 174, 104, 24}, u"Check Now"},
        {10, "Label46", "QLabel", {40, 32, 100, 20}, u"Remind me"},
        {10, "cbNotTiming", "QCheckBox", {60, 66, 172, 20}, u"when not timing every"},
        {10, "tfNotTimingDuration", "QLineEdit", {238, 65, 40, 22}, nullptr},
        {10, "lNotMinutes", "QLabel", {282, 66, 100, 20}, u"minutes"},
        {10, "cbTiming", "QCheckBox", {60, 97, 160, 20}, u"when timing every"},
        {10, "tfTimingDuration", "QLineEdit", {238, 96, 40, 22}, nullptr},
        {10, "lMinutes", "QLabel", {282, 97, 100, 20}, u"minutes"},
        {10, "cbAway", "QCheckBox", {60, 130, 177, 20}, u"when timing but idle for"},
        {10, "tfIdleMinutes", "QLineEdit", {238, 128, 34, 22}, nullptr},
        {10, "Label7", "QLabel", {281, 131, 65, 20}, u"minutes"},
        {10, "InfoIcon_Notifications", "CanvasRetina", {64, 192, 18, 20}, nullptr},
        {10, "lHelpRemindMe", "QLabel", {94, 192, 415, 156}, nullptr},
};

// The rows of kExpected2 run roughly from top to bottom of each page, so they say nothing about
// the order of making. That is why the orders are listed separately after the loop.
TEST_F(PrefWinControlTable, BackupsUpdateAndNotificationsPages) {
    Pref_win* w = open();
    for (const Expected2& e : kExpected2) {
        SCOPED_TRACE(e.name);
        QWidget* c = w->Control(QString::fromLatin1(e.name));
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->metaObject()->className(), e.cls);
        // No control of these three pages sits inside another one, so the page is the expected
        // parent for every row.
        EXPECT_EQ(c->parentWidget(), w->TabPanel1->widget(e.page));
        EXPECT_EQ(QRect(c->mapTo(w->Content, QPoint(0, 0)), c->size()), e.frame);
        if (e.caption)
            EXPECT_EQ(text(c), QString::fromUtf16(e.caption));
        // Holds for every row without exception. A control here that gains a tooltip, or starts
        // hidden, needs a field or an exception first.
        EXPECT_TRUE(c->toolTip().isEmpty());
        EXPECT_FALSE(c->isHidden());
    }
    // One list for each of the pages Backups, Update and Notifications, with the same names as
    // that page's rows. Keeping them apart leaves open which page was made first.
    const QList<QStringList> orders = {
        {"Label15", "cbKeepBackups", "Label32", "ChooseFolder", "ReapplyIcon1", "RadioBackupSame",
         "RadioBackupSpecific", "cbKeepCurrent", "cbKeepDay", "cbKeepWeekly", "cbKeepMonthly", "FolderLocation",
         "ReapplyNote1", "RadioBackupToBackupFolder", "ChooseFolder1", "Separator25", "Separator26", "Label55",
         "tfNumberBackupsToKeep"},
        {"Label40", "PushButton1", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"},
        {"Label46", "cbNotTiming", "tfNotTimingDuration", "lNotMinutes", "cbTiming", "tfTimingDuration", "lMinutes",
         "lHelpRemindMe", "InfoIcon_Notifications", "cbAway", "tfIdleMinutes", "Label7"},
    };
    // Only names in the list are picked out, so a new control on the page passes unnoticed until
    // it is added both here and to the table.
    for (const QStringList& order : orders) {
        QStringList made;
        for (const QString& n : w->ControlNames())
            if (order.contains(n))
                made << n;
        EXPECT_EQ(made, order);
    }
    // The row of this label has a null caption, so its text is checked here, including the space
    // before the line break.
    EXPECT_EQ(w->Control<QLabel>(QStringLiteral("ReapplyNote1"))->text(),
              QStringLiteral("You can make your own backups as well. \nSee File->Backup Now... menu."));
}


// The graph colours and Menu Bar pages, in the order the window makes them.
const Expected2 kExpected3[] = {
        {3, "Label9", "QLabel", {176, 30, 196, 20}, u"Customize Graph Colors"},
        {3, "RoundRectangle1", "QWidget", {87, 51, 374, 241}, nullptr},
        {3, "TheGraph", "Graph", {176, 62, 217, 218}, nullptr},
        {3, "Label18", "QLabel", {109, 316, 100, 20}, u"Color Style"},
        {3, "ColorWildness", "QSlider", {222, 317, 177, 16}, nullptr},
        {3, "Wildness", "QLabel", {411, 313, 29, 20}, nullptr},
        {3, "Label24", "QLabel", {211, 342, 43, 20}, u"Mellow"},
        {3, "Label25", "QLabel", {366, 342, 43, 20}, u"Distinct"},
        {3, "Label16", "QLabel", {109, 381, 100, 20}, u"Hue"},
        {3, "StartColor", "QSlider", {222, 384, 177, 16}, nullptr},
        {3, "HueText", "QLabel", {411, 380, 29, 20}, nullptr},
        {3, "Label26", "QLabel", {211, 409, 43, 20}, u"Reds"},
        {3, "Label29", "QLabel", {260, 409, 43, 20}, u"Greens"},
        {3, "Label31", "QLabel", {312, 409, 43, 20}, u"Blues"},
        {3, "Label27", "QLabel", {366, 409, 43, 20}, u"Purples"},
        {3, "Label19", "QLabel", {109, 444, 100, 20}, u"Shade"},
        {3, "Darkness", "QSlider", {222, 448, 177, 16}, nullptr},
        {3, "ShadeText", "QLabel", {411, 444, 29, 20}, nullptr},
        {3, "Label28", "QLabel", {211, 470, 43, 20}, u"Dark"},
        {3, "Label30", "QLabel", {366, 470, 43, 20}, u"Light"},
        {3, "BevelButton1", "QPushButton", {231, 502, 140, 20}, u"Restore Default Colors"},
        {4, "Label39", "QLabel", {98, 29, 181, 20}, u"Track your time from the tray:"},
        {4, "GlobalIconExample", "QLabel", {165, 61, 274, 25}, nullptr},
        {4, "GlobalIconText", "QLabel", {192, 61, 252, 20}, nullptr},
        {4, "Label56", "QLabel", {98, 102, 100, 20}, u"Text Size"},
        {4, "sTextSize", "QSlider", {165, 104, 227, 23}, nullptr},
        {4, "MenuBar1", "QCheckBox", {165, 138, 270, 20}, u"Show Icon"},
        {4, "ShowTimeBox", "QCheckBox", {165, 170, 270, 20}, u"Show Elapsed Time"},
        {4, "MenuBar2", "QCheckBox", {165, 202, 216, 20}, u"Show Project Name"},
        {4, "MenuBar3", "QCheckBox", {183, 235, 235, 20}, u"Maximum Name Length"},
        {4, "Menubar4", "QLineEdit", {204, 267, 33, 22}, nullptr},
        {4, "Menubar4b", "QLabel", {248, 268, 100, 20}, u"Characters"},
        {4, "ReapplyIcon11", "CanvasRetina", {97, 313, 18, 20}, nullptr},
        {4, "Menubar5", "QLabel", {123, 313, 312, 86},
         u"You can start, stop and pause a project from within any application using the small play icon in your "
         u"desktop's tray.\n\nTrack from the tray menu too. Click or right click the Bellwick icon."},
};

// Differs from the test before it in that kExpected3 is already in the order of making, so the
// rows serve for both the properties and the sequence. The tick marks are absent from the table
// and are worked out from their number.
TEST_F(PrefWinControlTable, GraphColorsAndMenuBarPages) {
    // Every check box of the Menu Bar page is ticked by its setting.
    app->Prefs->MenuLetShowIcon = app->Prefs->MenuLetShowTime = app->Prefs->MenuLetShowName = true;
    // The fourth setting for the four check boxes of the page. All of them are set before open(),
    // as the loop expects every box ticked in the window just opened.
    app->Prefs->MenuLetNameMaxLengthEnabled = true;
    Pref_win* w = open();
    // Looked up ahead of the loop because it is the expected parent of the chart.
    QWidget* round = w->Control(QStringLiteral("RoundRectangle1"));
    // The number labels beside the three colour sliders start hidden. They are the only hidden
    // controls in this table.
    const QStringList hiddenReadouts = {"Wildness", "HueText", "ShadeText"};
    // Collects the names in table order, to be completed with the tick marks and compared with the
    // made list at the end.
    QStringList order;
    for (const Expected2& e : kExpected3) {
        SCOPED_TRACE(e.name);
        QWidget* c = w->Control(QString::fromLatin1(e.name));
        ASSERT_NE(c, nullptr);
        order << QString::fromLatin1(e.name);
        EXPECT_STREQ(c->metaObject()->className(), e.cls);
        // The example chart moves into its frame when it opens.
        EXPECT_EQ(c->parentWidget(), c == static_cast<QWidget*>(w->TheGraph) ? round : w->TabPanel1->widget(e.page));
        // Stays the same whatever the parent is. The chart is at 176, 62 in the window, which is
        // 89, 11 inside RoundRectangle1 at 87, 51.
        EXPECT_EQ(QRect(c->mapTo(w->Content, QPoint(0, 0)), c->size()), e.frame);
        if (e.caption)
            EXPECT_EQ(text(c), QString::fromUtf16(e.caption));
        // Both directions are checked: the three readouts must be hidden and every other row must
        // not be.
        EXPECT_EQ(c->isHidden(), hiddenReadouts.contains(e.name));
        EXPECT_TRUE(c->isEnabled());
        // The text size slider is the one control here with a tooltip. Its wording is compared
        // after the loop.
        if (c != w->sTextSize)
            EXPECT_TRUE(c->toolTip().isEmpty());
        // The check boxes in this table are all on the Menu Bar page, so this tests the four
        // settings made above.
        if (auto* box = qobject_cast<QCheckBox*>(c))
            EXPECT_TRUE(box->isChecked());
    }
    EXPECT_EQ(w->sTextSize->toolTip(), QStringLiteral("Reduce the text size so that project names fit on a small display"));
    // Hidden labels can still be asked for their palette, so the grey is checked without showing
    // them.
    for (const char* readout : {"Wildness", "HueText", "ShadeText"})
        EXPECT_EQ(w->Control(QString::fromLatin1(readout))->palette().color(QPalette::WindowText), QColor(0x7D, 0x7D, 0x7D));
    // Nearly black, but not equal to Qt::black.
    EXPECT_EQ(w->GlobalIconText->palette().color(QPalette::WindowText), QColor(0x04, 0x04, 0x04));
    // Two characters, so a typed number can be 99 at most.
    EXPECT_EQ(w->Menubar4->maxLength(), 2);
    // Neither a click nor the Tab key moves the keyboard focus to this button.
    EXPECT_EQ(w->BevelButton1->focusPolicy(), Qt::NoFocus);

    // The sliders' ranges and steps.
    struct Range {
        // One row for each slider, holding the values that differ. The single step and tracking
        // are the same for all four and are written out in the loop.
        QSlider* slider;
        int minimum, maximum, pageStep;
    };
    // A page step stops at the end of the range. From 1, ColorWildness goes to 6, 11 and 16 and
    // then to 20, not 21.
    for (const Range& r : {Range{w->ColorWildness, 1, 20, 5}, Range{w->StartColor, 0, 88, 20},
                           Range{w->Darkness, 10, 100, 20}, Range{w->sTextSize, 11, 14, 1}}) {
        // The sliders come from member pointers and not from a name in a row, so the object name
        // is what tells them apart in a failure message.
        SCOPED_TRACE(r.slider->objectName().toStdString());
        EXPECT_EQ(r.slider->minimum(), r.minimum);
        EXPECT_EQ(r.slider->maximum(), r.maximum);
        EXPECT_EQ(r.slider->singleStep(), 1);
        EXPECT_EQ(r.slider->pageStep(), r.pageStep);
        // With tracking on, a slider reports each value while it is dragged, not just the one at
        // which it is released.
        EXPECT_TRUE(r.slider->hasTracking());
    }
    // The marks under this slider are separate controls, checked below, so the slider must draw
    // none of its own. The text size slider has no such controls and draws its marks itself.
    EXPECT_EQ(w->ColorWildness->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(w->sTextSize->tickPosition(), QSlider::TicksBelow);

    // The 24 tick marks: eight under each slider at the same eight lefts.
    const int lefts[] = {231, 253, 277, 299, 320, 342, 366, 388};
    // One top for each slider, in the order ColorWildness, StartColor, Darkness. The first slider
    // has its lower edge at 317 + 16 = 333, and its marks begin at 335.
    const int tops[] = {335, 402, 463};
    QStringList ticks;
    // The number gives the place: the remainder of n - 1 by 8 is the column and the quotient is
    // the row. Separator10 has 9, so column 1 and row 1, which is 253, 402; Separator24 has 23, so
    // column 7 and row 2, which is 388, 463.
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        const QString name = QStringLiteral("Separator%1").arg(n);
        QWidget* tick = w->Control(name);
        ASSERT_NE(tick, nullptr);
        // The marks are children of the page, not of the sliders they stand under.
        EXPECT_EQ(tick->parentWidget(), w->TabPanel1->widget(3));
        EXPECT_EQ(QRect(tick->mapTo(w->Content, QPoint(0, 0)), tick->size()),
                  QRect(lefts[(n - 1) % 8], tops[(n - 1) / 8], 1, 6));
        ticks << name;
    }
    // Made after the page's other controls, before the Menu Bar page's.
    order.insert(order.indexOf(QStringLiteral("BevelButton1")) + 1, ticks.size(), QString());
    // Fills the empty places inserted above. BevelButton1 is at index 20, so the 24 marks take 21
    // to 44 and Label39, the first name of the Menu Bar page, moves from 21 to 45. The button's
    // index does not change, so looking it up each time gives the same place.
    for (qsizetype i = 0; i < ticks.size(); ++i)
        order[order.indexOf(QStringLiteral("BevelButton1")) + 1 + i] = ticks[i];

    // Both pages are compared as one sequence, so this also requires the graph colours page to be
    // made before the Menu Bar page. The chart keeps its place in the list although it has moved
    // to another parent.
    QStringList made;
    for (const QString& n : w->ControlNames())
        if (order.contains(n))
            made << n;
    EXPECT_EQ(made, order);

    // An unset variable gives an empty string, and then no pictures are written. The pictures are
    // an extra for looking at; no expectation depends on them.
    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    if (!dir.isEmpty())
        for (const char* pane : {"tbBackups", "tbUpdate"}) {
            // The page has to be brought to the front first, since grab() draws the window as it
            // is at that moment.
            w->PressButton(QString::fromLatin1(pane), true);
            // Written as tbBackups.png and tbUpdate.png. The directory must exist beforehand,
            // because save() does not create it, and an older picture of the same name is
            // replaced.
            w->grab().save(QDir(dir).filePath(QString::fromLatin1(pane) + QStringLiteral(".png")));
        }
}

}  // namespace
