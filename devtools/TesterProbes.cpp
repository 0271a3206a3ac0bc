// The Tester's probes: one handler per control, each running the routine of
// its row and showing what came of it.
#include "devtools/Tester.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/SystemVersion.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/sound/Sounds.h"
#include "core/text/DiskIO.h"
#include "core/text/Globals.h"
#include "core/text/mLineEndings.h"
#include "core/utils/UtilsCrypto.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsUID.h"
#include "core/utils/UtilsWindows.h"
#include "devtools/GrepTester.h"
#include "devtools/LineEndingDisplayer.h"
#include "devtools/TesterText.h"
#include "devtools/cTestWait.h"
#include "devtools/wCloudStressTest.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/CalParser.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/idle/IdleKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/contacts/AddressBookContact.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/notify/NotificationsCenter.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileClosing.h"
#include "storage/datafile/FileKeeper.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/DateParsing.h"
#include "ui/controls/TypedText.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "windows/devicesync/XMLTest.h"
#include "windows/support/BellwickiOSAvailable.h"
#include "ui/ShellCommands.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>

// Every handler begins here: a test may stand in for the probe.
#define TESTER_PROBE()    \
    if (StoodIn(__func__)) \
        return

namespace {

// Hands back a reference, so callers need no null check of their own. A missing application ends
// the probe with a NilObjectException. Handlers that must carry on without one, such as
// EditField1_Open, ask App::instance() directly instead.
App& theApp() {
    App* app = App::instance();
    if (!app)
        throw NilObjectException(QStringLiteral("No application"));
    return *app;
}

// Checks the application first and the preferences second, so the exception text tells which of
// the two was absent.
Preferences_o& prefs() {
    App& app = theApp();
    if (!app.Prefs)
        throw NilObjectException(QStringLiteral("No preferences"));
    return *app.Prefs;
}

// Turns a shared service pointer into a plain reference, or throws with the given text when the
// pointer is empty. The reference takes no share in the ownership: it is good only while the
// application still holds the service, so use it within the handler and do not store it.
template <class T>
T& need(const std::shared_ptr<T>& service, const char* what) {
    if (!service)
        throw NilObjectException(QString::fromLatin1(what));
    return *service;
}

void message(const QString& text) {
    UserDialogs::instance().Message(text);
}

void beep() {
    UserDialogs::instance().Beep();
}

QString truth(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The platform's end of line.
const QString kLineEnd = QStringLiteral("\n");

// The framework's tick counter: sixtieths of a second, from the clock.
qint64 ticks() {
    // Multiplying before dividing keeps the fraction that whole-number division would lose: 500 ms
    // gives 30000 / 1000 = 30 ticks, and 16 ms gives 960 / 1000 = 0. Two readings less than a tick
    // apart can therefore be equal.
    return Clock::nowMSecs() * 60 / 1000;
}

// The framework's default text form of a double.
QString numberText(double value) {
    // QString::number keeps six significant digits and turns to an exponent for large values: 1.5
    // stays "1.5", while 1234567 becomes "1.23457e+06".
    return QString::number(value);
}

}  // namespace

void Tester::showTruth(bool value) {
    message(truth(value));
}

// ---------------------------------------------------------------- diagnostics

void Tester::Crash2() {
    // The crash probes form a chain. Crash2 raises the error and passes it to Cascade under its
    // own label, Crash runs Crash2 inside a second try, and the button handler wraps Crash in a
    // third. Whatever Cascade lets out is thus labelled from the innermost level outwards: Crash2,
    // Crash1, then the button.
    Debug::Msg(QStringLiteral("Running Crash2"));
    try {
        std::shared_ptr<Project> never;
        // Naming a project that was never set: the nil is caught here, before
        // anything is dereferenced.
        if (!never)
            throw NilObjectException(QStringLiteral("The project is nil"));
        never->SetName(QStringLiteral("Crash!"));
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Crash2"));
    }
}

void Tester::Crash() {
    Debug::Msg(QStringLiteral("running crash 1"));
    try {
        Crash2();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Crash1"));
    }
}

void Tester::HardCrash() {
    hardCrash(0);
}

// Calls itself with a growing depth until the guard throws. Counting starts at 0, so a limit of 3
// would enter depths 0, 1, 2 and 3 and throw in the last. The guard has to stand before the
// recursive call, or the recursion would never end.
void Tester::hardCrash(int depth) {
    // A date made and dropped at every level, as the probe asks.
    { const Date moment = Date::now(); (void)moment; }
    // The stack guard: far inside the stack of any build, it raises a
    // catchable error that unwinds through every level.
    if (depth >= kHardCrashDepth)
        throw StackOverflowException(QStringLiteral("Stack overflow"));
    hardCrash(depth + 1);
}

void Tester::PushButton1_Action() {
    // The macro has to be expanded directly in the handler's body: its return must leave the
    // handler, and __func__ must yield the handler's name, here "PushButton1_Action", for StoodIn
    // to match. As the first statement it also keeps a replaced probe from having any effect.
    TESTER_PROBE();
    // One sample carries three kinds of line end: a lone carriage return, a lone line feed and the
    // pair of both. The pair must come out as one mark, not two.
    const QString sample = QStringLiteral("Hello\rgood\npeople\r\nAll done.");
    DisplayResult(mLineEndings::Encode(sample), QStringLiteral("No line returns. \\n between all words)"));
}

void Tester::PushButton2_Action() {
    TESTER_PROBE();
    // The doubled backslash puts two characters into the string, a backslash and an n, not a line
    // feed. The sample thus mixes two written marks, \n and ^r, that Decode has to turn into real
    // line ends.
    DisplayResult(mLineEndings::Decode(QStringLiteral("Line1\\nLine2^rLine3^r")),
                  QStringLiteral("Three lines of text with returns"));
}

void Tester::PushButton12_Action() {
    TESTER_PROBE();
    if (!TestWait)
        throw NilObjectException(QStringLiteral("TestWait"));
    TestWait->WaitNow();
}

void Tester::PushButton28_Action() {
    TESTER_PROBE();
    Debug::Warning(QStringLiteral("Press button warning!"), 3, nullptr, false);
}

void Tester::PushButton31_Action() {
    TESTER_PROBE();
    try {
        // The guard's exception has already unwound the whole recursion when it arrives here, so
        // the handler goes on with a normal stack.
        HardCrash();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Pushed Crash Button "));
    }
}

void Tester::PushButton44_Action() {
    TESTER_PROBE();
    // The lock is given back at once with no file work between, so the press tries out just the
    // taking and the release. Anything added between the two calls must not leave early, or the
    // release would be skipped.
    ThreadKeeper::FileActivityFirmLock();
    ThreadKeeper::FileActivityRelease();
}

void Tester::PushButton45_Action() {
    TESTER_PROBE();
    try {
        Crash();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Pushed Crash Button "));
    }
}

void Tester::PushButton47_Action() {
    TESTER_PROBE();
    ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral("Yo"));
    ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral("Ho"));
    ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral("hey"));
}

void Tester::PushButton82_Action() {
    TESTER_PROBE();
    // The ending exceptions are no RuntimeException: they pass on untouched.
    try {
        // Runs the same chain as PushButton45, but what arrives here is shown as a warning and
        // goes no further. The narrower catch type matters: std::exception would also take in
        // errors that are not a RuntimeException.
        Crash();
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Tester.PushButton82.Action"), 3, e, false);
    }
}

// ---------------------------------------------------------------- system and interface

void Tester::PushButton8_Action() {
    TESTER_PROBE();
    LineEndingDisplayer::Show();
}

void Tester::PushButton17_Action() {
    TESTER_PROBE();
    GrepTester::Show();
}

void Tester::PushButton41_Action() {
    TESTER_PROBE();
    GrepTester::Show();
}

void Tester::PushButton13_Action() {
    TESTER_PROBE();
    // The order counts: the file is closed first, because the FileLoaded test below asks for the
    // state after the close. NewUser is set before the welcome is asked for, and it stays set even
    // if a file is still loaded and the welcome is passed over.
    File::CloseWithoutSaving(true);
    prefs().NewUser = true;
    // The new-document request: with no file loaded and a new user, the
    // application's new-document step is the first-time welcome. The launch
    // ran that step once already, so the welcome is asked for directly.
    if (!File::FileLoaded)
        ShellCommands::Of().NewUser();
}

void Tester::PushButton20_Action() {
    TESTER_PROBE();
    Utils::KeepWindowOnScreen(this, false);
}

void Tester::PushButton22_Action() {
    TESTER_PROBE();
    File::CloseWithoutSaving(true);
}

void Tester::PushButton27_Action() {
    TESTER_PROBE();
    // Each check sends two messages, its label and then its result, so the pairs must stay
    // together for the log to be readable.
    Debug::Msg(QStringLiteral("utils.IsPreTiger "));
    Debug::Msg(Utils::IsPreTiger());
    Debug::Msg(QStringLiteral("isTigerOrBefore "));
    Debug::Msg(Utils::isTigerOrBefore());
    Debug::Msg(QStringLiteral("utils.isTiger "));
    Debug::Msg(Utils::isTiger());
    Debug::Msg(QStringLiteral("utils.IsLeopardOrGreater "));
    Debug::Msg(Utils::IsLeopardOrGreater());
}

void Tester::PushButton32_Action() {
    TESTER_PROBE();
    ShellCommands::Of().AutoCheckNewVersion();
}

void Tester::PushButton34_Action() {
    TESTER_PROBE();
    if (!TestWait)
        throw NilObjectException(QStringLiteral("TestWait"));
    TestWait->WaitNow();
}

void Tester::PushButton35_Action() {
    TESTER_PROBE();
    XMLTest::Show();
}

void Tester::GetContactsPC_Action() {
    TESTER_PROBE();
    // The worker registers itself, so a quit waits for it; it deletes itself
    // when its run ends and the button keeps no reference.
    QThread* thread = QThread::create([] {
        // Built inside the thread's own function, so it is made on the worker thread and lasts
        // until Run has returned or thrown. Made outside the lambda, it would belong to the thread
        // that handles the button.
        ThreadKeeper::Registration registration;
        GetContactsPCThread().Run();
    });
    // Connected before start(), so that even a very short run cannot finish unnoticed. The QThread
    // object belongs to the thread that created it, and deleteLater leaves the deletion to that
    // thread's event loop.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void Tester::PushButton43_Action() {
    TESTER_PROBE();
    BellwickiOSAvailable* w = BellwickiOSAvailable::instance();
    // show() alone leaves a window that is already open where it is in the stack; raise() then
    // brings it to the front.
    w->show();
    w->raise();
}

void Tester::PushButton46_Action() {
    TESTER_PROBE();
    // The tests below run from left to right and stop at the first empty link, so no pointer is
    // followed before it has been checked. A break anywhere in the chain ends in the same
    // exception.
    App& app = theApp();
    if (app.GlobalMenu && app.GlobalMenu->DockMenu && app.GlobalMenu->DockMenu->Item)
        app.GlobalMenu->DockMenu->Item->ResetIcon();
    else
        throw NilObjectException(QStringLiteral("No Dock item"));
}

void Tester::PushButton52_Action() {
    TESTER_PROBE();
    // There are no window messages here: the query a Windows session sends
    // before it ends has no counterpart, and nothing of ours would get it.
    Debug::Msg(QStringLiteral("WM_QUERYENDSESSION: no window messages on this system"));
}

void Tester::PushButton54_Action() {
    TESTER_PROBE();
    // A query and not a stored value: the preference is read at the moment the function is called,
    // so a change of Mute between two sounds can be seen. Without an application or preferences it
    // answers false, which means not muted.
    const Sounds::MuteQuery muted = [] {
        App* app = App::instance();
        return app && app->Prefs && app->Prefs->Mute.load();
    };
    Sounds::PlayStopSound(muted);
    Sounds::PlayStartSound(muted);
    Sounds::PlayPauseSound(muted);
    Sounds::PlayResumeSound(muted);
}

void Tester::PushButton55_Action() {
    TESTER_PROBE();
    theApp().Freeze = true;
}

void Tester::PushButton56_Action() {
    TESTER_PROBE();
    theApp().Unfreeze(1);
}

void Tester::PushButton57_Action() {
    TESTER_PROBE();
    showTruth(Utils::isWindows7());
}

void Tester::PushButton58_Action() {
    TESTER_PROBE();
    showTruth(Utils::isWindows8());
}

void Tester::PushButton59_Action() {
    TESTER_PROBE();
    showTruth(Utils::isWindows10());
}

void Tester::PushButton62_Action() {
    TESTER_PROBE();
    Date wentIdle = Date::now();
    // Puts the start of the idle time 300 seconds, or five minutes, into the past: at 12:02:00 the
    // away windows are told 11:57:00. The probe needs no real waiting this way, and counting in
    // total seconds also works across midnight.
    wentIdle.SetTotalSeconds(wentIdle.TotalSeconds() - 300);
    need(theApp().IdleKeeper, "No idle keeper").DisplayAwayWindows(wentIdle);
}

void Tester::PushButton66_Action() {
    TESTER_PROBE();
    showTruth(Utils::IsMountainLionOrGreater());
}

void Tester::PushButton67_Action() {
    TESTER_PROBE();
    showTruth(Utils::IsLeopardOrGreater());
}

void Tester::PushButton68_Action() {
    TESTER_PROBE();
    showTruth(Utils::IsSnowLeopardOrGreater());
}

void Tester::PushButton69_Action() {
    TESTER_PROBE();
    message(QSysInfo::prettyProductName());
}

void Tester::PushButton70_Action() {
    TESTER_PROBE();
    showTruth(Utils::IsBigSurOrGreater());
}

void Tester::PushButton71_Action() {
    TESTER_PROBE();
    showTruth(Utils::isCatalinaOrGreater());
}

void Tester::PushButton83_Action() {
    TESTER_PROBE();
    NotificationsCenter::ShowIdleNotification();
}

// ---------------------------------------------------------------- text, dates and records

void Tester::PushButton3_Action() {
    TESTER_PROBE();
    const auto project = need(theApp().ProjectKeeper, "No project store").FindProject(TypedText(*eInput), false,
                                                                                      nullptr);
    eOutput->setPlainText(project ? project->Name() : QStringLiteral("No project found"));
}

void Tester::PushButton6_Action() {
    TESTER_PROBE();
    eOutput->setPlainText(CalendarKeeper::GetUniqueID());
}

void Tester::PushButton11_Action() {
    TESTER_PROBE();
    showTruth(Utils::isDaylightSavings(Date::now()));
}

void Tester::PushButton15_Action() {
    TESTER_PROBE();
    std::vector<std::shared_ptr<cEmployee>> members;
    need(theApp().EmployeeKeeper, "No team store").GetAllEmployees(members);
    // Empties the box first, since the loop adds each name to what the box already shows. Without
    // this a second press would list the team twice. An empty team leaves the box empty.
    eOutput->setPlainText(QString());
    for (const auto& member : members)
        eOutput->setPlainText(TypedText(*eOutput) + member->GetName() + kLineEnd);
}

void Tester::PushButton16_Action() {
    TESTER_PROBE();
    // Unfit text raises no error: "90 min" gives 90, "12.9" gives 12, and "abc" gives 0.
    const qint64 minutes = TesterText::WholeNumber(TypedText(*eInput));
    App& app = theApp();
    // The application's own formatter comes first; the shared one steps in when none has been set,
    // so a missing formatter does not stop the probe.
    const Number& formatter = app.TimeFormatter ? *app.TimeFormatter : Number::Shared();
    eOutput->setPlainText(formatter.GetVerboseHoursAndMinutes(minutes));
}

void Tester::PushButton19_Action() {
    TESTER_PROBE();
    QString text = TypedText(*eInput);
    // The written mark has to go before decoding. Of "^LINEFEED" the decoder would skip just the
    // caret; the eight letters are valid Base64 and would be decoded as data, spoiling what
    // follows. The line end put in its place is skipped.
    text.replace(QStringLiteral("^LINEFEED"), kLineEnd);
    // The decoder skips what is not Base64 (line ends among it). The folder
    // references of the old preferences file are UTF-8 paths and their
    // reader takes them as UTF-8, so bytes that are UTF-8 show as the letters
    // the reader gets; any other bytes show one character of their value each.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Calling the decoder gives a result that is not converted until it becomes a QString. Storing
    // it in a QString here runs the conversion, so hasError() on the next line has something to
    // report.
    const QString asUtf8 = utf8(bytes);
    // The bytes C3 A9 are valid UTF-8 and show as one letter, é. The bytes E9 41 are not, so they
    // are read as Latin-1 and show as éA.
    eOutput->setPlainText(utf8.hasError() ? QString::fromLatin1(bytes) : asUtf8);
}

void Tester::PushButton24_Action() {
    TESTER_PROBE();
    need(theApp().ProjectKeeper, "No project store").GetNoProject();
}

void Tester::EditField1_Open() {
    TESTER_PROBE();
    App* app = App::instance();
    // The two branches yield a temporary optional, which the reference keeps alive to the end of
    // the function. It is a copy, so nothing done through it would reach the preferences. A
    // missing application or preferences gives an empty date and so an empty field.
    const auto& last = app && app->Prefs ? app->Prefs->CheckUpdatesLastCheck : std::optional<Date>();
    EditField1->setText(last ? Utils::ShortDateWorking(*last) : QString());
}

void Tester::EditField1_TextChange() {
    TESTER_PROBE();
    // Text that is not a date just beeps and leaves the stored date as it was, so a half-typed
    // entry does no harm to the preference.
    const std::optional<Date> date = DateParsing::ParseDate(EditField1->text());
    if (!date) {
        beep();
        return;
    }
    prefs().CheckUpdatesLastCheck = *date;
}

void Tester::PushButton33_Action() {
    TESTER_PROBE();
    try {
        const auto store = ALCalendarKit::GetStore();
        if (!store)
            throw NilObjectException(QStringLiteral("No calendar store"));
        // An empty list pointer ends the probe quietly, while a missing store or a missing
        // calendar entry throws and is shown as a warning by the catch below. Lines written before
        // a bad entry stay in the box.
        const ALCalendarList calendars = store->Calendars();
        if (!calendars)
            return;
        for (const auto& calendar : *calendars) {
            if (!calendar)
                throw NilObjectException(QStringLiteral("A calendar"));
            // The box is not cleared beforehand, so a further press adds the calendars below the
            // earlier text, unlike the team list of PushButton15.
            eOutput->setPlainText(TypedText(*eOutput) + calendar->title() + QLatin1Char(' ') + calendar->uid() +
                                  kLineEnd);
        }
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Tester.PushButton33.Action"), 3, e, false);
    }
}

void Tester::CheckBox2_Open() {
    TESTER_PROBE();
    CheckBox2->setChecked(Globals::gShowBonusFeatures.load());
}

void Tester::CheckBox2_Action() {
    TESTER_PROBE();
    // Writes the global flag that CheckBox2_Open reads, so the box shows the current setting when
    // it opens again.
    Globals::gShowBonusFeatures = CheckBox2->isChecked();
}

void Tester::PushButton36_Action() {
    TESTER_PROBE();
    // A round trip: the typed text is encrypted and decrypted at once, so the output can be
    // compared with the input. PushButton72 and PushButton73 run the two halves separately.
    eOutput->setPlainText(Utils::Decrypt(Utils::Encrypt(TypedText(*eInput))));
}

void Tester::PushButton38_Action() {
    TESTER_PROBE();
    CatKeeper_o& cats = need(theApp().CatKeeper, "No category store");
    cats.ReorderCategoriesByMenuOrder();
    // The reorder posts nothing itself: the open category menus are told, so
    // that they show the order the store now holds.
    cats.Update();
}

void Tester::PushButton48_Action() {
    TESTER_PROBE();
    // Another round trip: the present time is turned into an export number and read back with the
    // delta now in force. The time shown can then be held against the clock.
    const double seconds = xmlUtils::GetDateForExportOLD(Date::now());
    const std::optional<Date> back = xmlUtils::GetDateFromImportOLD(seconds, xmlUtils::CurrentDelta.load());
    if (!back)
        throw NilObjectException(QStringLiteral("No date"));
    message(Utils::LongTimeWorking(*back));
}

void Tester::PushButton49_Action() {
    TESTER_PROBE();
    const auto project = need(theApp().ProjectKeeper, "No project store").GetAProject();
    if (!project)
        throw NilObjectException(QStringLiteral("No project"));
    // Read after the project lookup, so that only the adding of the sessions is measured.
    const qint64 start = ticks();
    for (int i = 0; i < kBulkSessions; ++i)
        project->AddSession(Date::now(), 0, QString(), nullptr, Currency(), Currency(), QString(), false, false,
                            nullptr, false, QString(), true, false);
    // Sixty ticks make a second: 90 ticks give 1.5. The result moves in steps of one sixtieth, so
    // a very quick run can show 0.
    const double seconds = double(ticks() - start) / 60.0;
    // No session was announced on its own (that is what is timed), so the
    // open windows are told once, outside the timing: without it they would
    // go on listing the project without its new sessions.
    theApp().UpdateAllWindows();
    message(QStringLiteral("Took ") + numberText(seconds) + QStringLiteral(" seconds"));
}

void Tester::PushButton39_Action() {
    TESTER_PROBE();
    eOutput->setPlainText(CalParser::GetExpense(TypedText(*eInput)).toString());
}

void Tester::PushButton63_Action() {
    TESTER_PROBE();
    // Starts from what the box already holds, so new identifiers are added below the old ones. The
    // text is put together in one string and written to the box once, after the loop.
    QString text = TypedText(*eOutput);
    for (int i = 0; i < kGUIDs; ++i)
        text += Utils::GetUID(QString()) + kLineEnd;
    eOutput->setPlainText(text);
}

void Tester::PushButton72_Action() {
    TESTER_PROBE();
    eOutput->setPlainText(Utils::Encrypt(TypedText(*eInput)));
}

void Tester::PushButton73_Action() {
    TESTER_PROBE();
    eOutput->setPlainText(Utils::Decrypt(TypedText(*eInput)));
}

// ---------------------------------------------------------------- files, preferences and backups

void Tester::PushButton18_Action() {
    TESTER_PROBE();
    prefs().Read();
    Debug::Msg(QStringLiteral("Preferences file reloaded."));
}

void Tester::CheckBox1_Action() {
    TESTER_PROBE();
    prefs().MakeSaveFail = CheckBox1->isChecked();
}

void Tester::PushButton21_Action() {
    TESTER_PROBE();
    UserDialogs::OpenFile request;
    const FolderItem current = prefs().FilePath;
    // The dialog opens at the current data file; with none set, it starts in the documents folder.
    request.start = current.isNil() ? FolderItem(UserFolders::documents()) : current;
    request.title = QStringLiteral("Select your Bellwick data file");
    const FolderItem chosen = UserDialogs::instance().ChooseOpen(request);
    // A cancelled dialog and a file that no longer exists both end here without a message, and the
    // output box keeps its text.
    if (chosen.isNil() || !chosen.exists())
        return;
    DiskIO io;
    // Mode 1: Mac Roman, the whole file as one value.
    if (!io.ReadAll(chosen.nativePath(), false, 1)) {
        message(QStringLiteral("Didn't work"));
        return;
    }
    // A value that begins "###" is a comment: reading skips it, and past the
    // last value there is nothing to show.
    const QString value = io.Get(false);
    // PastEnd() is asked after Get(), because it is that read, with its skipping of comments, that
    // may run off the end. A file holding nothing but comments therefore shows an empty box.
    eOutput->setPlainText(io.PastEnd() ? QString() : value);
}

void Tester::PushButton23_Action() {
    TESTER_PROBE();
    if (!File::SaveFile())
        message(QStringLiteral("save failed"));
}

void Tester::PushButton26_Action() {
    TESTER_PROBE();
    message(QStringLiteral("This routine needs absolutepath replaced with NativePath to work"));
}

void Tester::PushButton37_Action() {
    TESTER_PROBE();
    try {
        eOutput->setPlainText(Utils::GetAppResourcesFolder().nativePath());
    } catch (...) {
        // Must come first: catch (...) takes in every exception, the ending ones too, and those
        // have to travel on and not be turned into a warning.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Tester.PushButton37.Action"), 3, std::current_exception(), false);
    }
}

void Tester::BevelButton2_Action() {
    TESTER_PROBE();
    const FolderItem source = UserDialogs::instance().ChooseFolder();
    UserDialogs::SaveFile request;
    request.name = QStringLiteral("Test");
    const FolderItem target = UserDialogs::instance().ChooseSave(request);
    // Without a chosen place there is nothing to copy to. A folder copy that
    // left out a file is no success, though the folder itself was made.
    bool allCopied = false;
    // The chosen place is handed over as a folder and a name: "Test" chosen in Documents becomes
    // the folder Documents and the name "Test". The outcome is read from the flag alone, which
    // starts as false, so a cancelled save dialog also shows "Fail!".
    if (!target.isNil())
        Utils::CopyFileorFolder(source, target.parent(), target.name(), true, &allCopied);
    eOutput->setPlainText(allCopied ? QStringLiteral("Success") : QStringLiteral("Fail!"));
}

void Tester::PushButton40_Action() {
    TESTER_PROBE();
    File::RemoveTempFiles();
}

void Tester::PushButton53_Action() {
    TESTER_PROBE();
    Preferences_o& p = prefs();
    // A backup that has never run gives an empty text and not a skipped message, so the four
    // values still match the order named in the heading.
    const auto text = [](const std::optional<Date>& d) { return d ? d->SQLDateTime() : QString(); };
    Debug::Msg(QStringLiteral("LAST BACKUPS: Hourly, daily, weekly, monthly"));
    Debug::Msg(text(p.BackupLastHourly));
    Debug::Msg(text(p.BackupLastDaily));
    Debug::Msg(text(p.BackupLastWeekly));
    Debug::Msg(text(p.BackupLastMonthly));
}

void Tester::PushButton60_Action() {
    TESTER_PROBE();
    prefs().SetDefaultPrefs();
}

void Tester::PushButton61_Action() {
    TESTER_PROBE();
    // The four dates have to be reset before DoBackups is called. They are changed in the live
    // preferences, so the reset stands even if the file keeper turns out to be missing and need()
    // throws.
    Preferences_o& p = prefs();
    // The dates are changed in place, to the framework's zero date.
    for (std::optional<Date>* d : {&p.BackupLastHourly, &p.BackupLastDaily, &p.BackupLastWeekly, &p.BackupLastMonthly}) {
        if (*d)
            (*d)->SetTotalSeconds(0);
        else
            *d = Date();
    }
    need(theApp().FileKeeper, "No file keeper").DoBackups();
}

void Tester::PushButton64_Action() {
    TESTER_PROBE();
    MainWindow* window = ShellCommands::Of().GetTopWindow();
    if (!window || !window->TheUIState())
        throw NilObjectException(QStringLiteral("No main window"));
    window->TheUIState()->Save();
}

void Tester::PushButton80_Action() {
    TESTER_PROBE();
    Preferences_o& p = prefs();
    // Three of the dates are stamped before old backups are removed; BackupLastHourly keeps its
    // value.
    p.BackupLastMonthly = Date::now();
    p.BackupLastDaily = Date::now();
    p.BackupLastWeekly = Date::now();
    need(theApp().FileKeeper, "No file keeper").RemoveOldBackups(QStringLiteral("mm"));
}

void Tester::PushButton81_Action() {
    TESTER_PROBE();
    need(theApp().FileKeeper, "No file keeper").SaveChangesIfNeeded();
}

// ---------------------------------------------------------------- sync

namespace {

// Posts a session row on the sync controller's bus, with a fresh key.
void postRow(const std::shared_ptr<DataToFromSync>& row) {
    auto& dravik = need(theApp().Dravik, "No sync controller");
    // The variant carries the shared pointer and not a copy of the row, so a receiver sees the
    // very object the handler filled. Add all fields before posting.
    need(dravik.MyBroadcaster, "No sync bus").Broadcast(QVariant::fromValue(row), nullptr, QString());
}

QString randomText() {
    // Gives a short decimal text such as "0.437219", so that repeated presses send differing
    // values.
    return numberText(QRandomGenerator::global()->generateDouble());
}

}  // namespace

void Tester::PushButton7_Action() {
    TESTER_PROBE();
    const auto project = need(theApp().ProjectKeeper, "No project store").GetAProject();
    if (!project)
        throw NilObjectException(QStringLiteral("No project"));
    // A project without sessions is an ordinary state and just beeps, whereas a missing project
    // throws.
    const auto session = project->GetLastSession(nullptr);
    if (!session) {
        beep();
        return;
    }
    const Date now = Date::now();
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    // The row carries the identifier of a session that already exists, so it stands for a change
    // to that session: the notes are new and lastModified is the present moment. The same
    // identifier goes out under both "uid" and "guid".
    row->AddDataPublic(QStringLiteral("uid"), session->GetUID());
    row->AddDataPublic(QStringLiteral("lastModified"), now.TotalSeconds());
    row->AddDataPublic(QStringLiteral("notes"), randomText());
    row->AddDataPublic(QStringLiteral("guid"), session->GetUID());
    row->AddDataPublic(QStringLiteral("project_guid"), project->GetUID());
    postRow(row);
}

void Tester::PushButton50_Action() {
    TESTER_PROBE();
    const auto project = need(theApp().ProjectKeeper, "No project store").GetAProject();
    if (!project)
        throw NilObjectException(QStringLiteral("No project"));
    const Date now = Date::now();
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    // A random uid, unlike in PushButton7, makes the row stand for a session not known here. The
    // project is named under "projectID" and not "project_guid", and there is no "guid" field.
    row->AddDataPublic(QStringLiteral("uid"), randomText());
    row->AddDataPublic(QStringLiteral("lastModified"), now.TotalSeconds());
    row->AddDataPublic(QStringLiteral("notes"), randomText());
    row->AddDataPublic(QStringLiteral("projectID"), project->GetUID());
    postRow(row);
}

void Tester::PushButton51_Action() {
    TESTER_PROBE();
    message(QStringLiteral("Will only work if you've preloaded data into changekeeper"));
    // This handler loads nothing itself; what is sent depends on what the change keeper was given
    // earlier.
    need(theApp().ChangeKeeper, "No change keeper").BroadcastPreloaded();
}

void Tester::cbWinPrefSyncCloud_Action() {
    TESTER_PROBE();
    prefs().WinPrefSyncCloud = cbWinPrefSyncCloud->isChecked();
}

// Serves four buttons: outbound picks the flag and value sets or clears it, so setPause(true,
// false) lifts the outbound pause and leaves PauseSyncing alone. Without a loaded file it beeps;
// without a controller or a login it does nothing and gives no sign.
void Tester::setPause(bool outbound, bool value) {
    if (!File::FileLoaded) {
        beep();
        return;
    }
    App& app = theApp();
    if (!app.Dravik || !app.Dravik->isLoggedIn())
        return;
    (outbound ? app.Dravik->PauseOutboundSyncing : app.Dravik->PauseSyncing) = value;
}

void Tester::PushButton74_Action() {
    TESTER_PROBE();
    setPause(true, true);
}

void Tester::PushButton75_Action() {
    TESTER_PROBE();
    setPause(false, true);
}

void Tester::PushButton76_Action() {
    TESTER_PROBE();
    setPause(true, false);
}

void Tester::PushButton77_Action() {
    TESTER_PROBE();
    setPause(false, false);
}

void Tester::PushButton78_Action() {
    TESTER_PROBE();
    // The same condition as in setPause, but no login is asked for here.
    if (!File::FileLoaded) {
        beep();
        return;
    }
    // One window: a second press brings the same one forward.
    wCloudStressTest::OpenFromTestBench();
}
