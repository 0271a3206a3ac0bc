/*
 * Builds a window whose buttons either start long stress runs on threads or make one change to the
 * data on the spot. The start buttons go through startThread, which copies the pause and the count
 * from the two fields into the thread object and then starts it. Progress comes back by polling: a
 * repeating timer reads the thread's task and counters and writes them into two labels, so no
 * thread touches a widget from here. The single-change buttons work directly on the stores, and
 * three of them share the test project that the one-project thread supplies.
 */
#include "devtools/wCloudStressTest.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "devtools/TextNumbers.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/File.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect frame) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(frame);
    // A dialog makes its push buttons auto-default, and the one with the focus would then take
    // Enter. Turned off, Enter stays with the button that is set as default.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect frame) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(frame);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, const QString& text, QRect frame) {
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(frame);
    return f;
}

}  // namespace

// The QPointer turns null by itself when the window is destroyed, so Get never returns a closed
// and deleted window but makes a new one.
QPointer<wCloudStressTest>& wCloudStressTest::current() {
    static QPointer<wCloudStressTest> window;
    return window;
}

wCloudStressTest* wCloudStressTest::Get() {
    if (!current())
        current() = new wCloudStressTest;
    return current();
}

wCloudStressTest* wCloudStressTest::OpenFromTestBench() {
    // Checked before Get, so that without a data file no window is even built.
    if (!File::FileLoaded.load()) {
        UserDialogs::instance().Beep();
        return nullptr;
    }
    wCloudStressTest* w = Get();
    // The window may be open already behind others, where show alone changes nothing; raise and
    // activateWindow bring it to the front.
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

wCloudStressTest::wCloudStressTest(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Cloud Sync Stress Test"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // Closing destroys the window, which empties current(); the next Get builds one with the
    // default field texts again.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(654, 370);
    setMinimumSize(645, 370);

    Label1 = label(this, "Label1",
                   QStringLiteral("This will bulk change your data to test cloud synchronization.  Do not run this "
                                  "when you have data you want to keep loaded."),
                   QRect(20, 20, 464, 56));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2 = label(this, "Label2", QStringLiteral("New change every"), QRect(20, 77, 135, 20));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = label(this, "Label3", QStringLiteral("seconds."), QRect(250, 77, 100, 20));
    tfSeconds = field(this, "tfSeconds", QStringLiteral("0.5"), QRect(167, 76, 71, 22));
    pbStart = button(this, "pbStart", QStringLiteral("Start"), QRect(554, 330, 80, 20));
    // Enter in a field presses Start, which still asks before it changes anything.
    pbStart->setDefault(true);
    pbStop = button(this, "pbStop", QStringLiteral("Stop"), QRect(462, 330, 80, 20));
    Label4 = label(this, "Label4", QStringLiteral("Number of changes"), QRect(20, 110, 135, 20));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tfChanges = field(this, "tfChanges", QStringLiteral("200"), QRect(167, 109, 71, 22));
    tfCurrentTask = label(this, "tfCurrentTask", QString(), QRect(214, 246, 420, 50));
    tfCurrentTask->setWordWrap(true);
    tfCurrentTask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child of the window, so it is destroyed with it and can't tick into a handler of a closed
    // window.
    UpdateThreadStatusTimer = new QTimer(this);
    UpdateThreadStatusTimer->setObjectName(QStringLiteral("UpdateThreadStatusTimer"));
    UpdateThreadStatusTimer->setInterval(200);
    PushButton1 = button(this, "PushButton1", QStringLiteral("Session Test"), QRect(20, 252, 168, 20));
    PushButton3 = button(this, "PushButton3", QStringLiteral("Project Archive Change"), QRect(20, 220, 168, 20));
    PushButton4 = button(this, "PushButton4", QStringLiteral("Project Divider Change"), QRect(20, 188, 168, 20));
    PushButton5 = button(this, "PushButton5", QStringLiteral("Project Client Change"), QRect(20, 156, 168, 20));
    lblIterationcount = label(this, "lblIterationcount", QString(), QRect(20, 330, 417, 20));
    PushButton2 = button(this, "PushButton2", QStringLiteral("Stress One Project"), QRect(20, 284, 168, 20));
    btnLoginLogout =
        button(this, "btnLoginLogout", QStringLiteral("Login/Logout Stress Test"), QRect(462, 156, 168, 20));

    // Only the controls that take input are listed. setTabOrder links two widgets at a time, so
    // the loop ties each one to the one before it: tfSeconds to pbStart, pbStart to pbStop and so
    // on.
    QWidget* order[] = {tfSeconds,   pbStart,     pbStop,      tfChanges,   PushButton1,
                        PushButton3, PushButton4, PushButton5, PushButton2, btnLoginLogout};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Made with the window, before any tick or press can reach them.
    ChangeThread = std::make_shared<BulkChangeThread>();
    ChangeThreadOneProject = std::make_shared<BulkChangeThreadForOneProject>();
    ThreadLoginLogout = std::make_shared<LoginLogoutThread>();

    connect(pbStart, &QPushButton::clicked, this, &wCloudStressTest::pbStart_Action);
    connect(pbStop, &QPushButton::clicked, this, &wCloudStressTest::pbStop_Action);
    connect(UpdateThreadStatusTimer, &QTimer::timeout, this, &wCloudStressTest::UpdateThreadStatusTimer_Action);
    connect(PushButton1, &QPushButton::clicked, this, &wCloudStressTest::PushButton1_Action);
    connect(PushButton3, &QPushButton::clicked, this, &wCloudStressTest::PushButton3_Action);
    connect(PushButton4, &QPushButton::clicked, this, &wCloudStressTest::PushButton4_Action);
    connect(PushButton5, &QPushButton::clicked, this, &wCloudStressTest::PushButton5_Action);
    connect(PushButton2, &QPushButton::clicked, this, &wCloudStressTest::PushButton2_Action);
    connect(btnLoginLogout, &QPushButton::clicked, this, &wCloudStressTest::btnLoginLogout_Action);
    // Runs for as long as the window exists; a tick with no thread running writes nothing.
    UpdateThreadStatusTimer->start();
}

// Gives up the window's shares of the three threads without calling Stop on them.
wCloudStressTest::~wCloudStressTest() = default;

void wCloudStressTest::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // Start and Stop keep to the lower right corner; the task label widens
    // with the window.
    if (!pbStart)
        return;
    // The offsets repeat the constructor's layout: at 654 by 370, Start lands at 554, 330, Stop at
    // 462, 330, and the label is 420 wide. A change to those frames must be made here too, or the
    // first resize undoes it.
    pbStart->move(width() - 20 - 80, height() - 20 - 20);
    pbStop->move(width() - 112 - 80, height() - 20 - 20);
    tfCurrentTask->resize(width() - 214 - 20, tfCurrentTask->height());
}

int64_t wCloudStressTest::PauseFromText(const QString& text) {
    // Multiplied before the fraction is cut, so parts of a second survive: "0.5" gives 500. A text
    // without a number gives 0, and a minus sign is kept.
    return TextNumbers::TruncateToInt64(TextNumbers::LeadingNumber(text) * 1000.0);
}

int64_t wCloudStressTest::CountFromText(const QString& text) {
    // The fraction is dropped, so "200.9" gives 200.
    return TextNumbers::TruncateToInt64(TextNumbers::LeadingNumber(text));
}

void wCloudStressTest::startThread(StressThread& thread) {
    // Tested before the fields are written, so a press during a run can't change the pause or the
    // count under it.
    if (thread.IsRunning()) {
        Debug::Msg(QStringLiteral("wCloudStressTest: the thread runs already; the press is ignored"));
        return;
    }
    // Both values are in place before Start, so the new run finds them from its first step.
    thread.SleepMilliseconds = PauseFromText(tfSeconds->text());
    thread.MaxChanges = CountFromText(tfChanges->text());
    thread.Start();
}

void wCloudStressTest::pbStart_Action() {
    const QString nl = QStringLiteral("\n");
    const QString text = QStringLiteral("Your data will be randomly changed!") + nl + nl +
                         QStringLiteral("This will write random data into your file to test cloud "
                                        "synchronization.  You only want to do this with a test file loaded.") +
                         nl + nl + QStringLiteral("Ok to bulk write change data?");
    // No is the default button, and any answer but Yes ends here with the data untouched.
    if (UserDialogs::instance().Box(text, UserDialogs::Icon::Stop, UserDialogs::Buttons::YesNoDefaultNo) !=
        UserDialogs::Answer::Yes)
        return;
    startThread(*ChangeThread);
}

void wCloudStressTest::PushButton2_Action() {
    startThread(*ChangeThreadOneProject);
}

void wCloudStressTest::btnLoginLogout_Action() {
    // The pause and the count come from the same two fields as for the bulk change.
    startThread(*ThreadLoginLogout);
}

void wCloudStressTest::pbStop_Action() {
    // startThread looks only at the thread it is given, so several can be running at once; each is
    // therefore told to stop.
    if (ChangeThread)
        ChangeThread->Stop();
    if (ThreadLoginLogout)
        ThreadLoginLogout->Stop();
    if (ChangeThreadOneProject)
        ChangeThreadOneProject->Stop();
}

void wCloudStressTest::UpdateThreadStatusTimer_Action() {
    // Takes the base class, so one piece of code serves different threads; only the leading word
    // differs, as in "Change 17 of 200 complete".
    const auto show = [this](StressThread& t, const QString& word) {
        tfCurrentTask->setText(t.CurrentTask());
        lblIterationcount->setText(word + QString::number(t.StepCount.load()) + QStringLiteral(" of ") +
                                   QString::number(t.MaxChanges.load()) + QStringLiteral(" complete"));
    };
    // The two labels can show one run at a time, so the login test comes first if both are
    // running. With neither of these two running, the labels keep what an earlier tick wrote.
    if (ThreadLoginLogout && ThreadLoginLogout->IsRunning())
        show(*ThreadLoginLogout, QStringLiteral("Test "));
    else if (ChangeThread && ChangeThread->IsRunning())
        show(*ChangeThread, QStringLiteral("Change "));
}

// ---------------------------------------------------------------- single-shot tests

void wCloudStressTest::PushButton1_Action() {
    App* app = App::instance();
    // Without the application object or its project store there is nothing to attach a session to,
    // and the press does nothing.
    if (!app || !app->ProjectKeeper)
        return;
    const auto project = app->ProjectKeeper->GetAProject();
    const auto s = Session::Create(project, QString(), false);
    s->Update(false, false, std::nullopt, false);
    // The project's name is read only if the session has a project; otherwise the log line carries
    // just the UID.
    StressThread::SyncLog(QStringLiteral("New session: ") + (s->myProject() ? s->myProject()->Name() : QString()) +
                          QStringLiteral(" ") + s->GetUID());
    // The time and the comment are set between StartTiming and StopTiming, so both changes fall on
    // a session that is being timed.
    s->StartTiming(false);
    s->SetTime(500);
    s->Update(false, false, std::nullopt, false);
    s->SetComment(QStringLiteral("Test session!"));
    s->StopTiming(true, false);
}

void wCloudStressTest::PushButton3_Action() {
    const auto p = BulkChangeThreadForOneProject::FindOrMakeTestProject();
    // Sets the opposite of the present value, so a press is a real change and a second press puts
    // it back.
    p->SetArchived(!p->Archived());
}

void wCloudStressTest::PushButton4_Action() {
    const auto p = BulkChangeThreadForOneProject::FindOrMakeTestProject();
    // Flips the flag in the same way as the archive button does.
    p->SetdividerFollows(!p->dividerFollows());
}

void wCloudStressTest::PushButton5_Action() {
    const auto p = BulkChangeThreadForOneProject::FindOrMakeTestProject();
    StressRandom r;
    const auto clients = App::instance()->ClientKeeper->GetAll();
    std::shared_ptr<Client> drawn;
    // An empty list must skip the draw, since its upper bound would be -1. With three clients the
    // bounds are 0 and 2.
    if (!clients.empty())
        drawn = clients[size_t(r.InRange(0, int64_t(clients.size()) - 1))];
    // Also catches an empty entry in the list, not just an empty list.
    if (!drawn) {
        UserDialogs::instance().Message(QStringLiteral("Please create at least one client"));
        return;
    }
    p->SetClient(drawn);
}
