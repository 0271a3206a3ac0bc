/*
 * Holds the texts, pictures and places of the guided tour (pages 0 to 6) and of the tips (pages 7
 * to 50) as one flat list of controls. Small helpers turn literals into rows, build() lists them,
 * and Table() keeps the one copy that its callers share by const reference. Texts are stored raw,
 * with a carriage return for a line break and a doubled ampersand for a single one; Shown() turns
 * such a text into what the user reads. Dump() writes the stored rows out as text and does not go
 * through Shown(), so both raw forms can still be seen in it.
 */
#include "windows/support/TipsPages.h"

namespace {

using K = TipsControl::Kind;

// The places most tip pages share: the title line and the body below it.
// A title is as wide as the page leaves it; one too long for that wraps
// onto a second line (kLongTitle), and its page's body starts that much
// lower (kLongBody).
const QRect kTitle(24, 14, 329, 20);
// A height of -1 means that the height is not fixed here; Dump() writes it as "auto". QRect keeps
// its edges, not its size: top 46 with height -1 gives a bottom of 44, and height() gives 44 - 46
// + 1 = -1 back. Such a rect is not valid in QRect's sense, so isValid() is false for it, and
// bottom() does not tell where the text ends. Test the height before using either.
const QRect kBody(24, 46, 321, -1);
const QRect kLongTitle(24, 14, 329, 40);
// The long title is 20 higher than the normal one, so this body starts 20 lower: 46 + 20 = 66. The
// gap between title and body stays 12 in both cases (34 to 46, 54 to 66). Use the two long places
// together; a long title over kBody would cover the body's first 8 pixels, from 46 to 54.
const QRect kLongBody(24, 66, 321, -1);

// The one place where a row is put together; title(), body() and picture() only fix the kind and,
// for the first two, a usual place. Call it directly for the kinds without a helper of their own:
// button, check box, bold label and link. The file is left empty for everything but a picture.
TipsControl row(int page, const char* name, K kind, QRect rect, const char* text, const char* file = "") {
    // The values must keep the order of the fields in TipsControl. Name, text and file are all
    // strings, so swapping two of them would still compile. The text is read as UTF-8 because some
    // texts go beyond ASCII, such as the dash on page 12 and the bullets on page 31; a bullet is
    // three bytes, which Latin-1 would turn into three wrong characters. Names and file names here
    // are plain ASCII, where Latin-1 gives the same result, so keep them that way or change the
    // conversion too.
    return {page, QString::fromLatin1(name), kind, rect, QString::fromUtf8(text), QString::fromLatin1(file)};
}

// Without a place the title gets the single line of kTitle. Nothing here measures the text: a
// title too wide for 329 pixels has to be given kLongTitle by hand, as on pages 25, 27, 30 and 50,
// and its body kLongBody.
TipsControl title(int page, const char* name, const char* text, QRect rect = kTitle) {
    return row(page, name, K::Title, rect, text);
}

// Without a place the body starts at 46 and has no fixed height, which suits a page with just a
// title and one text. Tour pages have no title, so their bodies each pass a place of their own,
// many of them starting at 14, where a title would otherwise be.
TipsControl body(int page, const char* name, const char* text, QRect rect = kBody) {
    return row(page, name, K::Label, rect, text);
}

// For a picture the text field holds the picture's name, not a caption: "icon64" goes with the
// file "icon64.png". The file is passed in full and not made from the name, because the pictures
// are partly .png and partly .tif. One file may serve several pages, as totd35_showtotals.tif does
// on pages 34 and 35.
TipsControl picture(int page, const char* name, QRect rect, const char* picture, const char* file) {
    return row(page, name, K::Picture, rect, picture, file);
}

// Makes a new list on each call; go through Table() to share one. Each row carries its page
// number, and that number is not the row's place in the list: page 0 has two rows and page 1 has
// five, so page 2 begins at index 7. Rows of a page stand together and the pages rise from 0 to 50
// without a gap. To put a page in the middle, renumber every row after it.
QList<TipsControl> build() {
    // All places are fixed numbers, so a picture does not move when the text near it changes. On
    // page 7 the body starts at 46 and the picture at 113, which leaves the text 67 pixels. On
    // pages 9, 22 and 34 the picture lies inside the body's area, and the run of \r in the text
    // leaves the blank lines it sits on: on page 9 the body covers 46 to 224 and the picture 92 to
    // 146. After changing words, breaks or a picture's height on such a page, look at both
    // together.
    return {
        // ---- the guided tour
        picture(0, "Canvas2", {18, 14, 71, 78}, "icon64", "icon64.png"),
        body(0, "Label1",
             "Welcome to Bellwick!\r\rTo help you get started quickly, we've put together a 2-minute guided tour, "
             "that'll make you an Bellwick pro in no time.\r\rTo view this quick start guide, click \"Next\"...",
             {122, 14, 210, 244}),

        picture(1, "Canvas1", {32, 14, 61, 57}, "qs01_playbutton", "qs01_playbutton.png"),
        body(1, "Label95",
             "Click the \"Play\" button to start timing.\r(Try it now in the other window.)\r\rClick it again to stop.",
             {105, 14, 240, 71}),
        body(1, "Label2", "The time displayed next to the button\rshows you hours:minutes.\r", {29, 91, 327, 42}),
        picture(1, "Canvas3", {30, 134, 307, 48}, "qs01_statusline", "qs01_statusline.png"),
        body(1, "Label5", "When you start timing, a new session appears in the area below the Play button.  ",
             {29, 183, 316, 103}),

        body(2, "Label3", "Once you start timing, you can make notes on what you are doing.", {29, 14, 307, 43}),
        picture(2, "Canvas4", {29, 59, 290, 57}, "qs02_sessionnotes", "qs02_sessionnotes.png"),
        body(2, "Label99",
             "Click to the right of the session or for more room, click the big text area at the bottom.\r\rIf you "
             "want to edit notes for old sessions, first click on the old session and then click on the notes.",
             {29, 128, 307, 133}),

        body(3, "Label4", "It's easy to make adjustments to any of the information in a timing session.",
             {24, 14, 321, 52}),
        picture(3, "Canvas5", {24, 64, 309, 60}, "qs03_clicktoedit", "qs03_clicktoedit.png"),
        body(3, "Label100",
             "Just select the session you wish to edit (by clicking on the session's row) and then click on the "
             "information you wish to adjust.",
             {24, 123, 321, 61}),

        picture(4, "GUIMiddle1", {24, 14, 239, 67}, "qs04_project", "qs04_project.png"),
        body(4, "Label6",
             "Click on the project name, near the top right of the window, to change to another project.\r \rA "
             "project can be any on-going activity, like a billable job for a client, time spent on your thesis, "
             "office administration work, etc.\r",
             {24, 76, 321, 198}),

        picture(5, "Canvas7", {22, 14, 320, 66}, "qs05_newproject", "qs05_newproject.png"),
        body(5, "Label7",
             "To time a project of your own, choose \"New Project\" from the \"File\" menu. You can have as many "
             "projects as you like.\r\rTick the box \"Sync with Calendar\" and your time shows in your calendar, "
             "and your calendar's entries show in Bellwick.\r\rThere is more in the \"Help FAQ\" under the \"Help\" menu.",
             {28, 92, 318, 194}),

        picture(6, "Canvas8", {24, 21, 57, 50}, "icon48", "icon48.png"),
        body(6, "Label96", "Congratulations!\rNow you're ready to get started!", {85, 21, 266, 50}),
        body(6, "Label8",
             "Much of Bellwick's power stays out of sight until you need it, so we'll show you a new hint every "
             "day.\r\rBellwick's real value lies in its flexibility: it bends to the way you work.\r\rClose this "
             "window to dive right in, or click the button below to explore more hints.",
             {24, 83, 321, 184}),
        row(6, "MoreHints", K::Button, {210, 279, 135, 20}, "Show me more hints now"),

        // ---- the tips of the day
        title(7, "Label12", "Tip of the Day: View Multiple Projects"),
        body(7, "Label9",
             "Want to see how you've been spending time across all your projects?  Go to the Reports menu and "
             "select a report like \"Last Year\"."),
        picture(7, "Canvas27", {24, 113, 263, 73}, "totd07_thisyear", "totd07_thisyear.tif"),
        body(7, "Label101",
             "You can choose to see your time across just a few projects rather than all of them, by choosing "
             "\"Multiple Projects\" from the Project dropdown menu. In the drawer that opens, you can choose which "
             "projects are shown.",
             {24, 191, 321, 108}),

        title(8, "Label13", "Tip of the Day: Categories && Rates"),
        body(8, "Label11",
             "Categories tell what kind of work a session was. Click a session, click its category and choose "
             "\"New Category\" to make one.\r\rGive a category a billing rate and the cost of its time is "
             "calculated automatically. Several categories can each carry their own rate.\r\rReports can show only "
             "the time of certain categories, across all your projects or within one."),

        title(9, "Label14", "Tip of the Day: Manually Enter Time"),
        body(9, "Label10",
             "Forgot to start the timer or didn't have your computer with you?  No problem.\r\r\r\r\r\rClick the "
             "\"Add Session\" icon. \rA new session is created.  Click any of the information fields to enter the "
             "session details.",
             {22, 46, 321, 178}),
        picture(9, "Canvas19", {22, 92, 213, 54}, "totd09_iconsession", "totd09_iconsession.png"),

        title(10, "Label58", "Tip of the Day: Restart an Old Session"),
        picture(10, "Canvas14", {143, 46, 28, 25}, "playgreytiny", "playgreytiny.png"),
        body(10, "Label57",
             "Need to restart a session you stopped?  No problem.\r\rClick on the session.\rClick on the small play "
             "button that appears.\r\rVoila!  You're right back where you left off. ",
             {22, 72, 321, 214}),

        title(11, "Label16", "Tip of the Day: Multiple Windows"),
        body(11, "Label15",
             "Some people find it convenient to work with several windows open at once.  This makes it particularly "
             "easy to switch back and forth between multiple projects.\r\rJust choose \"New Window\" from the File "
             "menu, and choose the project you want in the window that pops up.\r\rYou can also drag sessions "
             "between projects."),

        title(12, "Label18", "Tip of the Day: Project-Wide Notes"),
        body(12, "Label17",
             "In addition to the notes you make for each timing session, you can also enter notes that refer to a "
             "whole project –  just click the pencil icon, and type into the space that appears. To go back, click "
             "the pencil icon again. \r"),
        picture(12, "Canvas9", {25, 138, 227, 56}, "totd12_iconnotes", "totd12_iconnotes.png"),
        body(12, "Label111", "These notes are not associated with any particular session and will be always available.",
             {24, 200, 304, 62}),

        title(13, "Label20", "Tip of the Day: Multiple Timers"),
        body(13, "Label19",
             "If you start timing any current timer will automatically pause for you.\r\rIf you need to time "
             "multiple projects at once, go to Preferences, General and change the \"When Starting a Timer\" "
             "option.\r\rThis works best when you have multiple windows open (File->New Window)."),
        picture(13, "Canvas10", {14, 242, 331, 44}, "totd13_startpref", "totd13_startpref.tif"),

        title(14, "Label22", "Tip of the Day: Flexible Time Rounding"),
        body(14, "Label21",
             "Bellwick has many options for rounding time: go to \"Preferences\" and choose the \"Rounding\" "
             "tab.\r\rTime is rounded only when a session is stopped, not when it is paused. Resuming a session "
             "takes the rounding away again, and it is applied anew at the next stop."),

        title(15, "Label24", "Tip of the Day: Default Categories"),
        body(15, "Label23",
             "If you do one thing often within a project, consider making it the default category which will apply "
             "to new sessions.  You can always override it on the session."),
        picture(15, "Canvas20", {13, 148, 332, 150}, "totd15_editdefcat", "totd15_editdefcat.tif"),

        title(16, "Label26", "Tip of the Day: Edit an Active Timer"),
        picture(16, "Canvas11", {24, 46, 161, 65}, "totd16_editmaintime", "totd16_editmaintime.png"),
        body(16, "Label25", "You can also edit the current session time by clicking on the large time display.\r",
             {24, 114, 323, 109}),

        title(17, "Label28", "Tip of the Day: Minimize the Window"),
        body(17, "Label27",
             "If you want Bellwick to take up the smallest possible space, just hit the green button in the top "
             "left. Poof! A tiny window with all the power you need. Click the green button again to get back to "
             "the original window size.",
             {24, 39, 321, 94}),
        picture(17, "Canvas12", {24, 130, 262, 146}, "totd17_minimize", "totd17_minimize.tif"),

        title(18, "Label30", "Tip of the Day: Invoiced / Reported Time"),
        picture(18, "Canvas13", {24, 46, 179, 90}, "totd18_checkreported", "totd18_checkreported.tif"),
        body(18, "Label74", "You can mark a session as invoiced or reported, by checking the box beside its name in a report.",
             {215, 46, 130, 129}),
        row(18, "Label55", K::BoldLabel, {24, 155, 100, 20}, "Show"),
        row(18, "ShowHidden", K::CheckBox, {23, 179, 206, 20}, "Invoiced / Reported ( \"x\" ) "),
        body(18, "Label29",
             "Uncheck the \"Invoiced / Reported \" box (at the bottom of any report window) and your checked time "
             "will not display in reports.  This way, you can generate reports on new activity only.",
             {24, 204, 321, 102}),

        title(19, "Label32", "Tip of the Day: Billable vs Non-Billable"),
        body(19, "Label31",
             "Set up both billable and non-billable categories: \"Office Administration\" and \"Staff Meetings\" "
             "might be non-billable, \"Client Contact\" and \"Writing\" billable.\r\rWhen you make a report, choose "
             "\"Multiple Categories\" from the \"Categories\" drop-down menu and pick the categories to show."),

        title(20, "Label84", "Tip of the Day: Global Menu Start && Stop"),
        body(20, "Label83",
             "Need to start or stop timing from any application?\r\rLook for the play button, in the tray of "
             "your desktop's panel.\r\rYou can quickly start, stop and pause any project via this control.",
             {24, 46, 114, 243}),
        picture(20, "Canvas17", {147, 46, 198, 205}, "totd20_quickstart", "totd20_quickstart.tif"),

        title(21, "Label61", "Tip of the Day: The Tray Menu"),
        body(21, "Label97",
             "There is also a handy tray menu to allow you to start, stop and pause any project.\r\rJust click "
             "on the Bellwick icon in your desktop's tray.",
             {24, 46, 139, 236}),
        picture(21, "Canvas21", {85, 77, 260, 205}, "totd21_dock", "totd21_dock.tif"),

        title(22, "Label34", "Tip of the Day: Tracking Expenses"),
        body(22, "Label33",
             "To record an expense, choose New Expense from the File menu, or click the Add Expense "
             "icon.\r\r\r\r\r\rThis can also be used to track fixed cost projects and fees.\r\rWhen it comes time to "
             "make a report or invoice, you can choose to include or exclude your expenses.\r\r"),
        picture(22, "Canvas22", {22, 84, 203, 58}, "totd22_iconexpense", "totd22_iconexpense.png"),

        title(23, "Label65", "Tip of the Day: Tick Multiple Sessions"),
        body(23, "Label64",
             "You can mark a range of sessions as \"reported\":\r\r1) Select the sessions and choose\r    "
             "Edit->Mark Invoiced/Reported\ror\r2) Make an Invoice and choose\r    \"Mark Invoiced Items as "
             "Billed\"\ror\r3) Export a Report (File->Export Report)\r    and choose \"Mark Sessions as Reported\""),

        title(24, "Label63", "Tip of the Day: Pause"),
        body(24, "Label62",
             "Pause a session by hitting the space bar.\rOr, right-click on the spinning gears button "
             "instead.\r\rIf you're in another application, you can pause a session by selecting it from the "
             "Bellwick icon in your desktop's tray."),
        picture(24, "Canvas18", {24, 167, 289, 126}, "totd24_globalmenu", "totd24_globalmenu.tif"),

        title(25, "Label36", "Tip of the Day: Group and Archive Projects", kLongTitle),
        body(25, "Label35",
             "Organise your project lists, grouping projects together or setting them apart, with \"Edit "
             "Projects\" in the \"Edit\" menu.\r\rYou can archive projects there too: less clutter, and you can show "
             "an archived project again at any time. Its time still counts in reports set to include \"All "
             "Projects\", such as \"Last Year\".",
             kLongBody),

        title(26, "Label38", "Tip of the Day: Powerful Reporting"),
        body(26, "Label37",
             "You can easily make reports that tell you how many hours were spent last week on, for example, the "
             "categories of \"Administration\" and \"Other Non-Billable\" across Project A, Project B and Project C "
             "together. \r\rJust make a report and choose Multiple Categories and Multiple Projects from the "
             "dropdown menus.\r"),
        picture(26, "Canvas24", {24, 227, 265, 68}, "totd26_multiprojects", "totd26_multiprojects.tif"),

        title(27, "Label40", "Tip of the Day: Quick-Reporting Your Hours", kLongTitle),
        body(27, "Label39",
             "The easiest way to report time is to select the sessions you want to report, and then copy-and-paste "
             "them into your e-mail program or word processor.\r\rSelect All, in the Edit menu, can be helpful if "
             "you want to select all of your sessions.\r\rThis trick works in both report windows and project "
             "windows.\r\r",
             kLongBody),

        title(28, "Label86", "Tip of the Day: Full Reporting"),
        body(28, "Label85",
             "For full reporting, e-mail your Bellwick data file to your supervisor, who opens it in their own copy "
             "of Bellwick and reports on it.\r\rThey can also merge the data files of many people into team "
             "reports, with graphs that compare the time of each employee."),

        title(29, "Label88", "Tip of the Day: Moving Sessions"),
        body(29, "Label87",
             "Need to change the project of a session?\r\rMake a report and click on the project name of any "
             "session to change it.\r\rOr open up a new window (File->New Window), and drag your sessions from one "
             "window to the next.\r\rOr just cut-and-paste!"),

        title(30, "Label42", "Tip of the Day: See More Sessions or Notes", kLongTitle),
        body(30, "Label41",
             "You can click-and-drag in the area immediately below the list of sessions to move the separator up "
             "and down.",
             kLongBody),

        title(31, "Label78", "Tip of the Day: Editing Time"),
        body(31, "Label77",
             "Click on a session's time, then change it in any of these ways:\r\r• the little arrows that "
             "appear\r• the arrow keys\r• the \"(+)\" and \"(-)\" keys\r• typing the minutes or hours\r\rPS - Use "
             "TAB and SHIFT-TAB to move between the hours and minutes."),

        title(32, "Label44", "Tip of the Day: Violate Causality"),
        body(32, "Label43",
             "Press \"CTRL SHIFT T\" in any timing window and you go back in time by the amount on the "
             "timer.\r(Note: time travel not supported on all computers.)\r\r\r\r\r\r\r\rAlso, you can get a quick "
             "report started by clicking the Report icon:",
             {24, 46, 326, 220}),
        picture(32, "Canvas28", {24, 240, 223, 59}, "totd32_iconreports", "totd32_iconreports.png"),

        title(33, "Label76", "Tip of the Day: Tracking Project Time"),
        body(33, "Label75",
             "How much time went to each project last week? Make any report: to the left of the pie graph you find "
             "a legend of the pie's colours and a summary of the total hours by category, project or "
             "employee.\r\rCopy the summary and paste it wherever you need it. It works over any time period."),

        title(34, "Label69", "Tip of the Day: Multiple Session Totals"),
        body(34, "Label68",
             "Interested in a quick tally of the time spent over several sessions?\r\r\r\r\r\r\rJust select "
             "multiple sessions and the total at the bottom of the window will update to show you the sum of those "
             "sessions."),
        picture(34, "Canvas25", {12, 85, 329, 89}, "totd35_showtotals", "totd35_showtotals.tif"),

        title(35, "Label67", "Tip of the Day: Time=Money"),
        body(35, "Label66", "How much is your time worth?"),
        picture(35, "Canvas15", {13, 70, 329, 89}, "totd35_showtotals", "totd35_showtotals.tif"),
        body(35, "Label102",
             "Click where it shows your total time and it will change to show the total value of your unbilled or "
             "unreported time (if you gave an hourly rate to your categories.)",
             {24, 168, 321, 97}),

        title(36, "Label71", "Tip of the Day: Sort Things Out"),
        picture(36, "Canvas16", {24, 46, 329, 70}, "totd36_sortorder", "totd36_sortorder.tif"),
        body(36, "Label70",
             "In any window or report, you can sort your sessions by clicking on Date, Time, $ or Category. Click on "
             "the column head again to sort in the reverse order.",
             {24, 128, 321, 150}),

        title(37, "Label80", "Tip of the Day: Three More Shortcuts"),
        body(37, "Label79",
             "Hit the SPACE BAR to start and pause timers.\r\rHit CTRL-period to stop "
             "a timer.\r\rIf you have a lot of projects, you can start typing the project name when the Projects "
             "pulldown menu is open, to jump right to it in the list."),

        title(38, "Label46", "Tip of the Day: Back It Up"),
        body(38, "Label45",
             "Bellwick automatically makes a number of backups for you.  To see them choose, File-Show "
             "Backups.\r\rYou can make your own backups too. Use File-Backup Now."),

        title(39, "Label92", "Tip of the Day: Invoice Templates"),
        body(39, "Label91",
             "How your invoices look is set by the invoice template, which you can edit.\r\rYou can have one "
             "template for each client or billing style: duplicate an existing template, change it, and choose it "
             "when you make the invoice.",
             {24, 44, 319, 214}),

        title(40, "Label48", "Tip of the Day: Change the Billable Rate"),
        body(40, "Label47",
             "You can change a category's billable rate at any time, retroactively or going forward: choose \"Edit "
             "Categories\" in the \"Edit\" menu, then double-click the category.\r\rWhen the rate changes, you "
             "choose whether to change all the old sessions, none of them, or only those not individually "
             "modified."),

        title(41, "Label73", "Tip of the Day: Autosave"),
        body(41, "Label72",
             "Bellwick automatically saves your work.  You can locate your data file by selecting the menu "
             "File-Show File..."),

        title(42, "Label90", "Tip of the Day: Where's My Data?\r\r"),
        body(42, "Label89",
             "Use File->Show File... to see where your data file is.\r\rUse File->Move File...  to move your data to "
             "a new location."),

        title(43, "Label98", "Tip of the Day: Summary of Your Time\r\r"),
        body(43, "Label81",
             "Use the Report Menu to see a summary of your time by category, project, employee or day without all "
             "the messy details.\r\rYou can even Export or Invoice this report to provide a summary of your time to "
             "a client or boss.",
             {24, 45, 320, 214}),

        title(44, "Label94", "Tip of the Day: Custom Time Reports", {24, 13, 321, 20}),
        body(44, "Label93",
             "To send custom time reports, copy an invoice template in the Bellwick folder and edit out the client "
             "fields, the currency fields and whatever else you don't want.\r\rGenerate an \"Invoice\" with it and "
             "you get a custom report, while your regular templates still make invoices.",
             {24, 45, 321, 260}),

        title(45, "Label50", "Tip of the Day: What's New?"),
        body(45, "Label49", "We're adding new features all the time.\r\rSee what's changed under the menu Help->What's New."),

        title(46, "Label104", "Tip of the Day: Decimal", {26, 16, 321, 20}),
        body(46, "Label103",
             "You can enter your time in decimal.   Just click on the hour or minute and type your time in decimal "
             "such as \"0.5\" or \".2\" or \"1.5\". \r\rYour time will appear on screen in minutes but you have the "
             "option to export reports or create invoices showing all time back in decimal.",
             {26, 48, 321, 166}),

        title(47, "Label105", "Tip of the Day: Bellwick for iPhone"),
        picture(47, "Canvas23", {24, 46, 125, 246}, "totdiPhone", "totdiPhone.png"),
        body(47, "Label106",
             "You can track your time on the go with Bellwick for the iPhone, iPad or iPod Touch.\r\rIt "
             "automatically syncs your time and expenses both ways so you're always up to date.",
             {168, 46, 177, 197}),
        row(47, "PushButton1", K::Button, {174, 245, 156, 20}, "Find out more"),

        title(48, "Label107", "Join Us on Facebook"),
        picture(48, "Canvas29", {35, 60, 144, 51}, "facebookLike", "facebookLike.png"),
        body(48, "Label108", "Join the community. Get hints, tips and more.", {191, 60, 152, 82}),
        row(48, "PushButton2", K::Button, {98, 162, 156, 20}, "Find out more"),

        title(49, "Label110", "Tweet, Tweet...   Tweet!"),
        picture(49, "Canvas30", {32, 46, 129, 122}, "twitterLike", "twitterLike.png"),
        body(49, "Label109", "The latest news, tips and more.  Join the community.", {191, 60, 152, 66}),
        row(49, "PushButton3", K::Button, {110, 174, 156, 20}, "Find out more"),

        title(50, "Label52", "Tip of the Day: Tell Us Your Hopes && Dreams", kLongTitle),
        body(50, "Label51",
             "We've made Bellwick for busy people like you. And when you have a moment, we'd like to hear from "
             "you.\r\rSend us your feedback on what you like, what you don't like and you want to see in future "
             "versions.\r\rWe continue to develop Bellwick so it remains simply the best way to track your "
             "time.\r\r",
             kLongBody),
        row(50, "Label53", K::Link, {24, 272, 311, 20}, "Send Us Your Feedback"),
    };
}

}  // namespace

namespace TipsPages {

// The reference stays good for the rest of the run, so callers may keep it or pointers to its
// rows. The list is const: a caller that wants a text in another form works on a copy, as Shown()
// and Dump() do.
const QList<TipsControl>& Table() {
    // Built on the first call and not at program start, so a run that never asks for the tips does
    // not pay for it. The language makes this first building happen once even when two threads
    // call at the same time.
    static const QList<TipsControl> table = build();
    return table;
}

// The kind's name in words, as it stands in the third column of Dump(). Changing a word here
// changes that output for each row of the kind.
QString KindName(TipsControl::Kind kind) {
    // There is no default case on purpose of the check it allows: a compiler that warns about
    // unhandled enumerators can then point here when a kind is added to TipsControl.
    switch (kind) {
    case K::Title: return QStringLiteral("title");
    case K::Label: return QStringLiteral("label");
    case K::BoldLabel: return QStringLiteral("bold label");
    case K::Picture: return QStringLiteral("picture");
    case K::Button: return QStringLiteral("button");
    case K::CheckBox: return QStringLiteral("check box");
    case K::Link: return QStringLiteral("link");
    }
    // Reached only for a value that none of the cases names. The result is then a null string,
    // which Dump() would write as an empty column.
    return QString();
}

// Turns a stored text into the one to read. "Start && Stop" in the title of page 20 becomes "Start
// & Stop", and "Hello\r\rWorld" would become two lines with a blank one between them. Nothing is
// trimmed: the two breaks at the end of the titles on pages 42 and 43 stay, as line feeds. Apply
// it once; it is not meant for a text that has been through it already, since a pair of ampersands
// left by the first pass would shrink again.
QString Shown(const QString& text) {
    QString shown = text;
    // Each carriage return becomes one line feed. The table uses \r alone; a text written with
    // \r\n would come out with two breaks for each one meant.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Pairs are taken from left to right and the result is not read again, so four ampersands give
    // two. A single one is left alone. In a Qt button or check box a single ampersand marks the
    // shortcut letter and is not drawn, so a caption with one would need it doubled again; no
    // button or check box text in the table has any.
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

// One line for each row, in table order, with five columns parted by tabs: page, name, kind,
// place, text. The title of page 7 gives 7, Label12, title, 24,14,329x20 and then its words; the
// body below it has 24,46,321xauto as its place. The picture's file name is not written, so a
// change to that field alone leaves the output as it was.
QString Dump() {
    QString out;
    for (const TipsControl& c : Table()) {
        // Only a negative height counts as automatic; a height of 0 would be written as 0.
        const QString height = c.rect.height() < 0 ? QStringLiteral("auto") : QString::number(c.rect.height());
        // A copy, because the rows of the table are const and shared.
        QString text = c.text;
        // The break is written as the two characters backslash and r. A real carriage return would
        // break up the line, and the rule of one line for each row would be lost. Ampersands stay
        // doubled, as they are stored.
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        // Each arg() fills the lowest numbers still open, so the calls must follow the order of
        // the columns. The text goes in last and in the same call as the height: arg() with
        // several strings replaces them in one pass, so a percent sign followed by a digit in a
        // text is kept as it is and not taken for a place to fill. Name and kind share a call for
        // the same reason, but later calls do read them again, so a name must not contain such a
        // sequence.
        out += QStringLiteral("%1\t%2\t%3\t%4,%5,%6x%7\t%8\n")
                   .arg(c.page)
                   .arg(c.name, KindName(c.kind))
                   .arg(c.rect.x())
                   .arg(c.rect.y())
                   .arg(c.rect.width())
                   .arg(height, text);
    }
    // The last row ends with a line feed too, so splitting the result at line feeds gives one
    // empty piece at the end.
    return out;
}

}  // namespace TipsPages
