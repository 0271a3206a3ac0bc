/*
 * Runs the preset export window: it builds the controls, turns their states into arguments for the
 * session list's text export, and saves the result as a .txt or .csv file. Constructor has to run
 * first, since it creates the controls the other methods read. Presets hold no format of their
 * own; they set the advanced controls through applySettings, and readRows reads those controls at
 * export time. GetData asks readRows for one string, SaveFile for UTF-8 parts.
 * DontClearOptimizeButtons tells the code's own changes from the user's, which switch the pressed
 * preset to Custom.
 */
#include "reports/export/ExportReport.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/Globals.h"
#include "core/utils/UtilsDates.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/HeldSelection.h"
#include "storage/datafile/FileDialogs.h"
#include "storage/datafile/FileTypes.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Returns the widget it was given, so creating, naming, placing and storing a control fit in one
// expression. The position is relative to the widget's parent, so controls inside a group box
// count from that box's corner.
template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Duration modes of FormatPop's rows: decimal, colon, letters.
int timeMode(int row) {
    // The numbers are the list's own mode codes, not row numbers: row 1 (colon) gives 4, row 2
    // (letters) gives 6. Row 0, and -1 for no choice, fall through to decimal, 7. Reordering
    // FormatPop's items means changing this too.
    return row == 1 ? 4 : row == 2 ? 6 : 7;
}

// Date styles of DateFormatPop's rows: the system's, SQL, US.
int dateStyle(int row) {
    // Row 1 (SQL) gives 0 and row 2 (US) gives 2; row 0 or no choice gives 1, the system's style.
    // The rows are those fillDateFormats adds, in that order.
    return row == 1 ? 0 : row == 2 ? 2 : 1;
}

// The tab panel lies outside the laid-out area and keeps its distances to
// all four edges of the laid-out window.
constexpr int kTabLeft = 577;
constexpr int kTabTop = 485;
constexpr int kTabWidth = 240;
constexpr int kTabHeight = 120;

}  // namespace

bool& ExportReportBonus::CustomTabTall() {
    static bool tall = false;
    return tall;
}

void ExportReportBonus::PresetFileBytes(std::vector<QByteArray>& utf8) {
    // ASCII is the same in UTF-8 and in Latin-1.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](const QByteArray& part) { return QtPrivate::isAscii(QLatin1StringView(part)); });
    // The mark goes in as a part of its own at the front, so the row parts are not joined or
    // copied for it. It must be the first bytes of the file, so call this once, when the parts are
    // complete. An empty list counts as ASCII and stays empty.
    if (!ascii)
        utf8.insert(utf8.begin(), QByteArrayLiteral("\xEF\xBB\xBF"));
}

ExportReportBonus::ExportReportBonus(QWidget* parent) : ExportReport(parent) {}

// Creates the controls with fixed positions, except the bottom row and the tab panel, which
// layoutBottom places. The signals are connected last, so the initial states set here do not run
// the handlers.
void ExportReportBonus::buildBonusControls() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);
    resize(kLaidOutWidth, kLaidOutHeight);

    GroupBox1 = place(new QGroupBox(QStringLiteral("What to Export"), this), "GroupBox1", 20, 14, 413, 80);
    ExportSelected = place(new QRadioButton(QStringLiteral("Export Selected Sessions"), GroupBox1), "ExportSelected",
                           14, 24, 380, 20);
    ExportAll =
        place(new QRadioButton(QStringLiteral("Export All Sessions"), GroupBox1), "ExportAll", 14, 48, 380, 20);
    // The two radio buttons share GroupBox1 as parent, which makes them exclusive: checking one
    // releases the other. readRows therefore needs to look at ExportAll only.
    ExportAll->setChecked(true);
    GroupBox3 = place(new QGroupBox(QStringLiteral("Record Export"), this), "GroupBox3", 20, 100, 413, 54);
    MarkReported = place(new QCheckBox(QStringLiteral("Mark Sessions as [\"x\"] Reported"), GroupBox3), "MarkReported",
                         14, 24, 380, 20);
    GroupBox2 = place(new QGroupBox(QStringLiteral("Optimize Export"), this), "GroupBox2", 20, 160, 413, 96);
    struct PresetRow {
        QPushButton** button;
        const char* name;
        const char* caption;
        int x;
    };
    // Each row holds the address of a button field, so the loop below can create the button and
    // store it in the right member.
    const PresetRow presets[] = {{&BevelExcel, "BevelExcel", "Excel", 14},
                              {&BevelText, "BevelText", "Text", 112},
                              {&BevelCustom, "BevelCustom", "Custom", 210},
                              {&BevelCaselode, "BevelCaselode", "Caselode", 308}};
    for (const PresetRow& p : presets) {
        *p.button = place(new QPushButton(QString::fromUtf8(p.caption), GroupBox2), p.name, p.x, 26, 90, 28);
        (*p.button)->setCheckable(true);
        // The lambda keeps this copy of the pointer. The table and its rows are locals and are
        // gone by the time a button is clicked.
        QPushButton* b = *p.button;
        connect(b, &QPushButton::clicked, this, [this, b] { Preset(b); });
    }
    BevelExcel->setChecked(true);
    // Read once, while the window is built. When hidden, the button still exists, so Preset and
    // ClearOptimizeButtons can use it without a null test.
    BevelCaselode->setVisible(Globals::gShowBonusFeatures.load());
    AdvancedTriangle = place(new QToolButton(GroupBox2), "AdvancedTriangle", 14, 66, 18, 18);
    AdvancedTriangle->setCheckable(true);
    AdvancedTriangle->setArrowType(Qt::RightArrow);
    AdvancedTriangle->setAutoRaise(true);
    ShowHideChart_t = place(new QLabel(QStringLiteral("Advanced"), GroupBox2), "ShowHideChart_t", 36, 66, 100, 18);
    QFont small = ShowHideChart_t->font();
    // Two points smaller than the default, but not under 8: 13 becomes 11, 9 becomes 8. A font
    // sized in pixels reports -1 and also gets 8.
    small.setPointSize(std::max(8, small.pointSize() - 2));
    ShowHideChart_t->setFont(small);
    // A label has no click signal; eventFilter catches the mouse press so that the word works like
    // the triangle beside it.
    ShowHideChart_t->installEventFilter(this);

    // The advanced section, under the presets.
    auto* separator1 = place(new QFrame(this), "Separator1", 20, 266, 413, 4);
    separator1->setFrameShape(QFrame::HLine);
    auto* textDate = place(new QLabel(QStringLiteral("Date Format:"), this), "TextDate", 20, 282, 100, 22);
    DateFormatPop = place(new QComboBox(this), "DateFormatPop", 130, 280, 300, 24);
    CombineDateTimeCheckBox = place(new QCheckBox(QStringLiteral("Combine Date && Start Time"), this),
                                    "CombineDateTimeCheckBox", 130, 310, 300, 20);
    auto* textColumns = place(new QLabel(QStringLiteral("Columns:"), this), "TextColumns", 20, 342, 100, 22);
    TextSeparatorPop = place(new QComboBox(this), "TextSeparatorPop", 130, 340, 300, 24);
    TextSeparatorPop->addItems({QStringLiteral("Separate with Tabs"), QStringLiteral("Separate with Commas")});
    auto* textTime = place(new QLabel(QStringLiteral("Time:"), this), "TextTime", 20, 378, 100, 22);
    FormatPop = place(new QComboBox(this), "FormatPop", 130, 376, 300, 24);
    FormatPop->addItems({QStringLiteral("Decimal (Example: 1.5)"), QStringLiteral("Colon (Example: 1:30)"),
                         QStringLiteral("Letters (Example: 1h30m)")});
    auto* textExtras = place(new QLabel(QStringLiteral("Extras:"), this), "TextExtras", 20, 414, 100, 22);
    HeaderCheckBox =
        place(new QCheckBox(QStringLiteral("Include Summary Header"), this), "HeaderCheckBox", 130, 414, 300, 20);
    TotalCheckBox = place(new QCheckBox(QStringLiteral("Include Total"), this), "TotalCheckBox", 130, 440, 300, 20);
    // setAdvancedShown shows and hides what is in this list. These are children of the window, not
    // of a common panel, so a control added to the section but not listed here would stay visible
    // when it is closed.
    Advanced = {separator1,       textDate,   DateFormatPop,  CombineDateTimeCheckBox,
                textColumns,      TextSeparatorPop, textTime, FormatPop,
                textExtras,       HeaderCheckBox,   TotalCheckBox};
    for (QLabel* l : {textDate, textColumns, textTime, textExtras})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label1 = new QLabel(QStringLiteral("Customize your export: Make a report of select projects, dates or categories "
                                       "first then choose Export."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    PushButton3 = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton1 = new QPushButton(QStringLiteral("Export..."), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);

    TabPanel1 = new QTabWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    const char* tabs[][2] = {{"Excel", "Optimizes your settings for export to Excel"},
                             {"Text", "Optimize to export to a text document"},
                             {"Custom...", "Customize your export to suit"}};
    for (const auto& t : tabs) {
        auto* page = new QWidget;
        auto* label = new QLabel(QString::fromUtf8(t[1]), page);
        label->setGeometry(10, 10, 220, 40);
        label->setWordWrap(true);
        TabPanel1->addTab(page, QString::fromUtf8(t[0]));
    }
    // A hidden window gets its resize event only when it is shown, so the bottom row is placed
    // here once by hand.
    layoutBottom();

    connect(PushButton1, &QPushButton::clicked, this, [this] { pExport_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    // Connected to toggled rather than clicked, because Preset and eventFilter open the section
    // with setChecked, which sends no clicked signal.
    connect(AdvancedTriangle, &QToolButton::toggled, this, [this](bool open) { setAdvancedShown(open); });
    // These signals also fire when code changes a control. Code that does so sets
    // DontClearOptimizeButtons first, or the pressed preset would jump to Custom.
    for (QComboBox* pop : {DateFormatPop, TextSeparatorPop, FormatPop})
        connect(pop, &QComboBox::currentIndexChanged, this, [this] { ClearOptimizeButtons(); });
    for (QCheckBox* box : {CombineDateTimeCheckBox, HeaderCheckBox, TotalCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { ClearOptimizeButtons(); });
    // Adding the first page already makes it current and sends currentChanged. Connecting after
    // the pages are in keeps that from applying the first tab's settings during the build.
    connect(TabPanel1, &QTabWidget::currentChanged, this, [this](int i) { TabPanel1_Change(i); });
}

void ExportReportBonus::Constructor(SessionBox_o* list) {
    buildBonusControls();
    // Open events: the date popup is filled; then the window's own open
    // closes the advanced section, so it opens 230 shorter.
    fillDateFormats();
    // Laid out open; closing the triangle collapses the section.
    setAdvancedShown(false);
    // Held weakly: if the list is destroyed while this window is open, the pointer becomes null
    // and readRows returns nothing.
    MySessionBox = list;
    // "Export Selected Sessions" over a list reloaded for a record that came
    // in meanwhile (a sync, another window) would find nothing selected.
    KeepSelectionOverReloads(this, list, [this] { return ExportSelected->isChecked(); });
    show();
}

void ExportReportBonus::fillDateFormats() {
    // Clearing the popup and adding the first item both change the current index, which would
    // otherwise reach ClearOptimizeButtons.
    const QScopedValueRollback<bool> quiet(DontClearOptimizeButtons, true);
    DateFormatPop->clear();
    const Date now = Date::now();
    // The same day as in the two fixed examples below, so the three rows can be compared. As 25
    // cannot be a month, the example shows which order the computer's format uses for day and
    // month.
    const Date christmas = Date::fromLocalFields(2009, 12, 25, now.Hour(), now.Minute());
    DateFormatPop->addItem(QStringLiteral("My Computer's ( ") + Utils::ShortDateWorking(christmas) +
                           QStringLiteral(" )"));
    DateFormatPop->addItem(QStringLiteral("SQL Database ( 2009-12-25 )"));
    DateFormatPop->addItem(QStringLiteral("US Standard ( 12/25/2009 )"));
    DateFormatPop->setCurrentIndex(0);
}

// Call it only when the state really changes, since each call adds or takes 230 pixels. The
// toggled signal ensures that; Constructor calls it directly because the triangle starts unchecked
// and unchecking it would send nothing. From 657 the window goes to 427; if the user drags it to
// 500, opening gives 730.
void ExportReportBonus::setAdvancedShown(bool shown) {
    for (QWidget* w : Advanced)
        w->setVisible(shown);
    AdvancedTriangle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    // Relative to the height now, so a size the user chose keeps its
    // difference.
    resize(width(), height() + (shown ? kAdvancedHeight : -kAdvancedHeight));
}

void ExportReportBonus::layoutBottom() {
    // The bottom row keeps its distance to the window's bottom edge.
    const int h = height();
    const int w = width();
    // In the collapsed window, 453 by 427, the label starts at y 317 and the buttons at 377, with
    // Cancel at x 233 and Export at x 333. The label and the right-hand buttons follow the width.
    Label1->setGeometry(20, h - 110, w - 40, 40);
    PushButton3->setGeometry(20, h - 50, 140, 28);
    PushButton2->setGeometry(w - 20 - 100 - 10 - 90, h - 50, 90, 28);
    PushButton1->setGeometry(w - 20 - 100, h - 50, 100, 28);
    // The panel reaches past the laid-out right edge, so this distance is negative: 453 - 817 =
    // -364, while bottom is 657 - 605 = 52. At 453 by 657 that gives back 240 by 120. In a smaller
    // window the size stops at 0 instead of going negative.
    const int right = kLaidOutWidth - (kTabLeft + kTabWidth);
    const int bottom = kLaidOutHeight - (kTabTop + kTabHeight);
    TabPanel1->setGeometry(kTabLeft, kTabTop, std::max(0, w - right - kTabLeft), std::max(0, h - bottom - kTabTop));
}

void ExportReportBonus::resizeEvent(QResizeEvent* event) {
    ExportReport::resizeEvent(event);
    // Null until buildBonusControls has made the bottom row, so an earlier resize has nothing to
    // lay out.
    if (PushButton1)
        layoutBottom();
}

bool ExportReportBonus::eventFilter(QObject* watched, QEvent* event) {
    // Only the triangle's state is flipped; its toggled signal then does the showing and resizing.
    // The press is still passed on to the base class.
    if (watched == ShowHideChart_t && event->type() == QEvent::MouseButtonPress)
        AdvancedTriangle->setChecked(!AdvancedTriangle->isChecked());
    return ExportReport::eventFilter(watched, event);
}

void ExportReportBonus::ClearOptimizeButtons() {
    if (DontClearOptimizeButtons)
        return;
    // setChecked sends no clicked signal, so Preset does not run and the setting the user just
    // changed is kept.
    BevelExcel->setChecked(false);
    BevelText->setChecked(false);
    BevelCaselode->setChecked(false);
    BevelCustom->setChecked(true);
}

void ExportReportBonus::applySettings(int date, bool combine, int separator, int duration, bool header,
                                      bool total) {
    // Puts the flag back to its earlier value on every way out, so the six changes below leave the
    // preset buttons as the caller set them. The int arguments are popup rows, not the codes
    // timeMode and dateStyle return.
    const QScopedValueRollback<bool> quiet(DontClearOptimizeButtons, true);
    DateFormatPop->setCurrentIndex(date);
    CombineDateTimeCheckBox->setChecked(combine);
    TextSeparatorPop->setCurrentIndex(separator);
    FormatPop->setCurrentIndex(duration);
    HeaderCheckBox->setChecked(header);
    TotalCheckBox->setChecked(total);
}

void ExportReportBonus::Preset(QPushButton* clicked) {
    // The clicked button stays pressed, also when it was pressed already;
    // the other three are released.
    for (QPushButton* b : {BevelExcel, BevelText, BevelCustom, BevelCaselode})
        b->setChecked(b == clicked);
    // Excel takes SQL dates, date and time combined, tabs and decimal hours: rows 1 and 0, which
    // readRows turns into date style 0 and time mode 7. Text adds the header and total and uses
    // colon times. Custom changes no setting and just opens the advanced section if it is closed.
    if (clicked == BevelExcel)
        applySettings(1, true, 0, 0, false, false);
    else if (clicked == BevelText)
        applySettings(0, true, 0, 1, true, true);
    else if (clicked == BevelCaselode)
        applySettings(2, false, 1, 0, false, false);
    else if (!AdvancedTriangle->isChecked())
        AdvancedTriangle->setChecked(true);
}

void ExportReportBonus::TabPanel1_Change(int index) {
    bool& tall = CustomTabTall();
    // Only the third tab makes the window taller. The flag makes the 200 pixels come off once on
    // leaving it; going from the first tab to the second leaves the height alone.
    if (index == 2) {
        resize(width(), height() + 200);
        tall = true;
    } else if (tall) {
        resize(width(), height() - 200);
        tall = false;
    }
    if (index == 0)
        applySettings(1, true, 1, 0, false, false);
    else if (index == 1)
        applySettings(0, true, 0, 1, true, true);
    mLastTab = index;
}

QString ExportReportBonus::GetData() {
    // No byte list is passed, so the rows come back as one string. An empty result can mean no
    // list, no rows or a failure, which is only logged.
    return readRows(nullptr);
}

QString ExportReportBonus::readRows(std::vector<QByteArray>* utf8) {
    try {
        SessionBox_o* list = MySessionBox;
        if (!list)
            return {};
        // The export reads the list's selection, so exporting all rows means selecting them in the
        // list first. This changes what the user sees selected there.
        if (ExportAll->isChecked())
            list->mSelectAll();
        const QString separator = TextSeparatorPop->currentIndex() == 1 ? QStringLiteral(",") : QStringLiteral("\t");
        // The file and the clipboard hold the same text.
        return list->GetSelectedAsText(HeaderCheckBox->isChecked(), TotalCheckBox->isChecked(), false,
                                       timeMode(FormatPop->currentIndex()), separator,
                                       dateStyle(DateFormatPop->currentIndex()), CombineDateTimeCheckBox->isChecked(),
                                       false, utf8);
    } catch (...) {
        // Must come first in the handler: what it rethrows has to leave this method instead of
        // being logged and turned into an empty result.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ExportReport.GetData exception error"), 3, std::current_exception());
        return {};
    }
}

QString ExportReportBonus::SavedQuestion() const {
    return QStringLiteral("Would you like to open your saved report now?\n\nIf it does not open automatically in "
                          "Excel, switch to Excel and select File->Open and choose your report. \n\nYou may need to "
                          "increase the width of the date column if it shows '#########'.");
}

void ExportReportBonus::OpenSaved(const FolderItem& file) {
    // fromLocalFile escapes the path, so a file name with a space or # still makes a valid
    // address. Unlike the base class, this does not go through OpenWithExcel.
    DesktopShell::instance().openUrlOrTell(QUrl::fromLocalFile(file.nativePath()));
}

FolderItem ExportReportBonus::SaveFile() {
    // Held until the method returns, so it also covers the time the save dialog is open.
    ThreadKeeper::FileActivityScope lock;
    UserDialogs& dialogs = UserDialogs::instance();
    try {
        // The file's bytes are made in parts, on the threads that write the
        // rows, and written one after another: a long export never stands
        // as one text of twice its size, nor is that copied into bytes.
        beginTaking();
        std::vector<QByteArray> bytes;
        readRows(&bytes);
        // This path does not use takeText, so it calls both halves itself. It has to happen before
        // the dialog: the sessions kept for markDone are those in these rows, whatever reaches the
        // list while the user picks a name.
        noteWritten(!bytes.empty());
        if (bytes.empty()) {
            dialogs.Message(QStringLiteral("There was no data to export."));
            return {};
        }
        // The suggested name follows the separator: commas give "Bellwick Report.csv", tabs give
        // "Bellwick Report.txt".
        const QString extension =
            TextSeparatorPop->currentIndex() == 1 ? QStringLiteral(".csv") : QStringLiteral(".txt");
        App* app = App::instance();
        UserDialogs::SaveFile request;
        request.folder = app ? FileDialogs::GetDefaultFolder() : FolderItem();
        request.prompt = QStringLiteral("Enter a filename");
        request.name = QStringLiteral("Bellwick Report") + extension;
        request.title = QStringLiteral("Save your Report");
        if (const auto type = FileTypes::TextPlain())
            request.filters = {{type->Name, type->suffixes()}};
        FolderItem chosen = dialogs.ChooseSave(request);
        if (chosen.isNil()) {
            Debug::Msg(QStringLiteral("FAILED TO WRITE export. Path is nil or user canceled."));
            return {};
        }
        chosen = FileDialogs::CompletedWithExtension(chosen, extension);
        // Completing the name can also end without a file; like a cancelled dialog, this returns
        // nil and shows no message here.
        if (chosen.isNil())
            return {};
        Debug::Msg(QStringLiteral("Writing to ") + chosen.nativePath());
        QString why;
        // Added only after the test for an empty export, which it would otherwise defeat, and
        // before PresetFileBytes, which needs the finished list of parts.
        bytes.push_back(QByteArrayLiteral("\n"));
        PresetFileBytes(bytes);
        if (!WriteFile(chosen.nativePath(), bytes, &why)) {
            tellWriteFailure(why, false);
            return {};
        }
        return chosen;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        dialogs.Message(QStringLiteral("An error prevented your report from being saved."));
        Debug::WarningFor(QStringLiteral("FAILED TO WRITE FILE. Exception Error."), 3, std::current_exception());
        return {};
    }
}
