// The main window's layout under this desktop's fonts: the notes hints, the
// session list's time column, the duration field in add mode, the date
// picker after Esc and the window's place on the screen, each with pictures
// at the default size and with long texts.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/support/LayoutRules.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/sessionlist/ColumnList.h"
#include "model/money/Number.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/Hello.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace LayoutRules;

// Drives a real main window through its entry, list and date actions, then measures the laid-out
// widgets for cut or overlapping texts, sizes and positions. The set-up fixes locale, colour
// scheme and clock first, so the results don't hang on the machine's own settings. Most tests call
// open(), which stores the window in w; settle() then runs queued work before anything is
// measured, and control() finds widgets in w by name. A test that opens several windows deletes
// each one and clears w. The tear-down removes windows left over, also after a failed assertion,
// before it takes the clock and the colour source away.
class MainWindowLayout : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // QLocale() copies the current default, so it has to be read before the next line replaces
        // that default; TearDown puts it back.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        // The lambda reads micros through this on each call, so the source must be replaced before
        // the fixture object goes; TearDown does so.
        SteadyClock::setSource([this] { return micros; });
        design = newProject(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
        app->MenuBar = std::make_shared<MenuBar1>();
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        // Deleting one window may take another in the list with it, such as a picker the main
        // window owns. The QPointer is then null and the delete below does nothing.
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<CalendarPicker*>(top) || qobject_cast<MainWindow*>(top))
                tops << top;
        for (const QPointer<QWidget>& top : tops)
            delete top.data();
        app->MenuBar.reset();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    // w is set before the first settle(), which reads it. A second call overwrites w without
    // deleting the old window, so tests that loop delete it themselves.
    MainWindow* open(const std::shared_ptr<Project>& project) {
        w = new MainWindow(project);
        settle();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
        return w;
    }
    // Work handled in one round can queue more for the next, hence three rounds, which take at
    // least 180 ms together. With w null, as in the test of window placement, only the flush and
    // the wait run.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            flush();
            if (w && w->CurrentSession() && w->CurrentSession()->BusIfAny())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            QTest::qWait(60);
        }
    }
    template <typename T>
    T* control(const char* name) {
        return w->ControlAs<T>(QString::fromLatin1(name));
    }
    // A session today from 09:00 to 10:30.
    std::shared_ptr<Session> morning(const std::shared_ptr<Project>& project, const QString& notes,
                                     const std::shared_ptr<Category>& category = nullptr) {
        Date start = Date::now();
        start.SetHour(9);
        start.SetMinute(0);
        start.SetSecond(0);
        // 5400 seconds are 90 minutes, which makes 09:00 end at 10:30.
        return project->AddSession(start, 5400, notes, category, Currency(), Currency(), QString(), true, false,
                                   nullptr, false, QString(), true, false);
    }
    // Counts pickers on the screen only: a hidden one that still exists is left out.
    static QList<CalendarPicker*> openPickers() {
        QList<CalendarPicker*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CalendarPicker*>(top); p && p->isVisible())
                out << p;
        return out;
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    // Declared after dialogs and therefore destroyed before it, so the installed pointer doesn't
    // outlive its target.
    ScopedUserDialogs installed{&dialogs};
    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::shared_ptr<Project> design;
    // No test changes this, so the steady clock stands still throughout.
    qint64 micros = 10'000'000;
    // Must be null or a live window, since settle() dereferences whatever else it holds.
    MainWindow* w = nullptr;
};

TEST_F(MainWindowLayout, NotesHintsFitTheirTextsAndKeepApart) {
    struct Row {
        const char* name;
        // The action that starts the entry; a member pointer lets both kinds of entry run through
        // the same steps.
        bool (MainWindow::*open)();
        const char* words;  // the last hint in this entry
    };
    const Row rows[] = {
        {"session", &MainWindow::FileNewSession_Action, "to add more sessions"},
        {"expense", &MainWindow::FileNewExpense_Action, "to add expense"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(design);
        ASSERT_TRUE((w->*row.open)());
        settle();
        control<MainComment>("taMainComment")->TabInto();
        settle();
        // A keystroke writes the entry's own hint.
        QTest::keyClicks(control<QWidget>("taMainCommentEditing"), QStringLiteral("a"));
        settle();
        // The order counts: last() below has to be lHintNotes3, the hint whose words the row
        // gives.
        QList<QWidget*> hints;
        for (const char* name : {"lHintNotes1", "lHintNotes", "lHintNotes2", "lHintNotes3"})
            hints << control<QWidget>(name);
        ASSERT_TRUE(hints.last()->isVisible());
        EXPECT_EQ(control<QLabel>("lHintNotes3")->text(), row.words);
        EXPECT_NO_FAULTS(textsThatDontFit(hints));
        EXPECT_NO_FAULTS(overlaps(hints));
        // The row still ends where the design ends it, beside the notes.
        EXPECT_EQ(inWindow(hints.last()).right(), inWindow(control<QWidget>("lHintNotes3")).right());
        shoot(w, QStringLiteral("main-notes-hints-") + QString::fromLatin1(row.name));
        delete w;
        w = nullptr;
    }
}

TEST_F(MainWindowLayout, TimeColumnShowsTheWholeRangeInEveryLocaleAndLayout) {
    struct Row {
        const char* name;
        QLocale locale;
        void (SessionBox_o::*layout)();
    };
    const Row rows[] = {
        {"C locale (seconds), details", QLocale::c(), &SessionBox_o::SetColumnsDetails},
        {"C locale (seconds), summary and details", QLocale::c(), &SessionBox_o::SetColumnsSummaryAndDetails},
        {"en_US (AM/PM), details", QLocale(QLocale::English, QLocale::UnitedStates), &SessionBox_o::SetColumnsDetails},
        {"en_GB, details", QLocale(QLocale::English, QLocale::UnitedKingdom), &SessionBox_o::SetColumnsDetails},
    };
    // Long project, category and note texts compete with the time column for the list's width.
    auto longName = newProject(QStringLiteral("Quarterly accounts for the regional office and its branches"));
    auto category = newCategory(QStringLiteral("Client Contact and Correspondence"), Currency());
    morning(longName, QStringLiteral("A long note about planning the week ahead with the whole team"), category);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the window is built, so that its times are written in this row's locale from
        // the start.
        QLocale::setDefault(row.locale);
        // Each row starts from the same width preferences, whatever the window before it stored
        // there.
        app->Prefs->ColumnWidthsDetails = QString();
        app->Prefs->ColumnWidthsSummaryAndDetails = QString();
        open(longName);
        SessionBox_o* list = w->SessionBox();
        (list->*row.layout)();
        settle();
        const int column = int(list->ColumnList->StartEndTime);
        QFont rowFont = list->font();
        rowFont.setPixelSize(int(app->Prefs->ListBoxFontSize()));
        // Rows without " - " are skipped, so the loop could pass without checking a width. The
        // count of one proves that the session's range was found.
        int rangesSeen = 0;
        for (int r = 0; r < list->ListCount(); ++r) {
            const QString text = list->Cell(r, column);
            if (!text.contains(QLatin1String(" - ")))
                continue;
            ++rangesSeen;
            // Asks for 4 pixels beyond the text: a range 120 pixels wide needs a column of at
            // least 124.
            EXPECT_GE(list->ColumnWidthActual(column), QFontMetrics(rowFont).horizontalAdvance(text) + 4)
                << text.toStdString();
        }
        EXPECT_EQ(rangesSeen, 1);
        // Each run of characters other than letters becomes one hyphen, so "en_GB, details" gives
        // "en-GB-details" in the picture's name.
        shoot(w, QStringLiteral("main-list-%1").arg(QString::fromLatin1(row.name).replace(QRegularExpression("[^a-zA-Z]+"), "-")));
        delete w;
        w = nullptr;
    }
}

TEST_F(MainWindowLayout, DurationEditorShowsItsWholeTextBesideItsArrows) {
    open(design);
    ASSERT_TRUE(w->FileNewSession_Action());
    settle();
    auto* display = w->SessionTotal();
    display->TabInto();
    settle();
    MainDurationEditing* editor = display->ChildControl();
    ASSERT_TRUE(editor && editor->isVisible());
    // Taken once, before the texts change, so that every length is held against the same left
    // edge.
    const int left = editor->x();
    for (const char* text : {"0m", "1h 30m", "10h 45m", "123h 59m"}) {
        SCOPED_TRACE(text);
        editor->setText(QString::fromLatin1(text));
        EXPECT_EQ(textFits(editor), QString()) << text;
        EXPECT_EQ(editor->x(), left) << text << ": the editor grows to the right";
        auto* arrows = control<QWidget>("DurationAdjustment");
        ASSERT_TRUE(arrows->isVisible());
        // With its left edge fixed, a longer text can only push the editor's right edge outwards,
        // towards the arrows.
        EXPECT_NO_FAULTS(overlaps({editor, arrows}));
    }
    shoot(w, QStringLiteral("main-duration-editing"));
}

TEST_F(MainWindowLayout, EscThatEndsTheEntryClosesItsDatePicker) {
    open(design);
    ASSERT_TRUE(w->FileNewSession_Action());
    settle();
    w->tDate()->ShowCalendar();
    settle();
    // Without a picker open at this point, the count of zero after Esc would prove nothing.
    ASSERT_EQ(openPickers().size(), 1);
    // The Esc reaches the window, not the picker (a window manager may not
    // hand the picker the focus).
    EXPECT_TRUE(w->Event_KeyDown(QString(QChar(27)), Qt::NoModifier));
    settle();
    EXPECT_FALSE(w->TheUIState()->MainAreaShowingAdd());
    EXPECT_EQ(openPickers().size(), 0);
    // A picker merely hidden would pass the count above, but the date field would still hold it.
    EXPECT_EQ(w->tDate()->myCalendar, nullptr);
}

TEST_F(MainWindowLayout, WindowsArePlacedAndSavedByTheirFrame) {
    // The available area leaves out panels and docks, so its corner need not be (0, 0); the places
    // are offsets from it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint place : {QPoint(0, 0), QPoint(100, 80)}) {
        // Built without open(), so w stays null and the test deletes the window itself. Nothing
        // here calls show(): the wait below requires that this constructor leads to a window on
        // the screen.
        auto* restored = new MainWindow(screen.left() + place.x(), screen.top() + place.y(), 700, 300, 1, 1, design);
        settle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(restored));
        EXPECT_EQ(restored->frameGeometry().topLeft(), screen.topLeft() + place)
            << "the title bar is on the screen, where the window is dragged";
        // Without a frame both rectangles would be equal, and the position check couldn't tell
        // frame from content.
        EXPECT_GT(restored->frameGeometry().height(), restored->geometry().height()) << "the window has a frame";
        QMap<QString, QVariant> saved;
        restored->WriteWindowAttributes(saved, QStringLiteral("w"));
        // A missing key reads as 0, which could pass for the first place on a screen that starts
        // at (0, 0); the second place, 100 by 80 further in, would show it.
        EXPECT_EQ(QPoint(saved.value("wleft").toInt(), saved.value("wtop").toInt()), screen.topLeft() + place)
            << "saved as it is placed again";
        delete restored;
    }
}

TEST_F(MainWindowLayout, TheWindowANewUserMeetsShowsEveryTextWhole) {
    auto writing = newProject(QStringLiteral("Website redesign"));
    auto accounts = newProject(QStringLiteral("Quarterly accounts"));
    auto contact = newCategory(QStringLiteral("Client Contact"), Currency());
    // Hides the fixture's project of the same name: within this test, design is a category.
    auto design = newCategory(QStringLiteral("Design"), Currency());
    struct Entry {
        std::shared_ptr<Project> project;
        int hour, minute, minutes;
        const char* notes;
        std::shared_ptr<Category> category;
    };
    const Entry entries[] = {
        {writing, 9, 0, 90, "Sketches for the new home page", design},
        {accounts, 10, 45, 40, "Call with the auditors", contact},
        {writing, 13, 15, 120, "Colour scheme and type", design},
    };
    for (const Entry& e : entries) {
        Date start = Date::now();
        start.SetHour(e.hour);
        start.SetMinute(e.minute);
        start.SetSecond(0);
        e.project->AddSession(start, e.minutes * 60, QString::fromLatin1(e.notes), e.category, Currency(), Currency(),
                              QString(), true, false, nullptr, false, QString(), true, false);
    }
    open(writing);
    // The text checks below hold for this size only, so a changed default stops the test here.
    ASSERT_EQ(QSize(w->ContentWidth(), w->ContentHeight()), QSize(1035, 534)) << "the default size";
    QList<QWidget*> shown;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (child->isVisible() && (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child)))
            shown << child;
    EXPECT_NO_FAULTS(textsThatDontFit(shown));
    shoot(w, QStringLiteral("main-window"));

    // The greeting now and then shows a quotation: each fits the panel.
    Hello* hello = w->IdlePanel()->lHello;
    const QStringList quotes = Hello::Quotes();
    // Gathers the faults, so one run names every quotation that is cut.
    QStringList cut;
    for (qsizetype i = 0; i < quotes.size(); ++i) {
        // Aims at the middle of slot i, away from rounding at its edges: with 4 quotations, i = 1
        // gives 0.375, and 0.375 × 4 = 1.5 falls in slot 1. The text comparison below confirms
        // that the quotation meant was shown.
        Hello::Random = [&] { return (double(i) + 0.5) / double(quotes.size()); };
        hello->ShowQuote();
        EXPECT_EQ(hello->text(), quotes[i]);
        if (const QString fault = textFits(hello); !fault.isEmpty())
            cut << fault;
    }
    // The lambda holds references to i and quotes, so it must not stay installed once they are
    // gone.
    Hello::Random = nullptr;
    EXPECT_NO_FAULTS(cut);
}
