#include "windows/support/BugReporter.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/crash/CrashReports.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/FileClosing.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/TypedText.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {

QPointer<BugReporter>& shared() {
    static QPointer<BugReporter> window;
    return window;
}

const QString kEol = QStringLiteral("\n");

// The text with its middle replaced by one marked line when longer than keep.
QString cutMiddle(const QString& text, qsizetype keep) {
    if (text.size() <= keep)
        return text;
    // Both ends are cut between characters, never inside a pair of surrogates.
    const QString start = Utils::CutToCharacters(text, keep / 2);
    qsizetype tailFrom = std::max(start.size(), text.size() - (keep - keep / 2));
    if (tailFrom > 0 && tailFrom < text.size() && text.at(tailFrom).isLowSurrogate() &&
        text.at(tailFrom - 1).isHighSurrogate())
        ++tailFrom;
    const QString end = text.mid(tailFrom);
    return start + QStringLiteral("\n[... %1 characters cut from the middle ...]\n").arg(text.size() - start.size() - end.size()) +
           end;
}

}  // namespace

std::function<void(bool)>& BugReporter::QuitHook() {
    static std::function<void(bool)> hook = [](bool dontSave) { File::QuitNow(dontSave); };
    return hook;
}

BugReporter* BugReporter::Shared() {
    if (!shared())
        shared() = new BugReporter;
    return shared();
}

BugReporter::BugReporter(QWidget* parent) : BWWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sorry. We've found a bug."));
    resize(490, 255);
    // The controls keep their design places and sizes: a smaller window
    // would cut their texts or lay them over each other.
    setMinimumSize(490, 255);
    userDescription = new TextAreaWithSpellCheckingAndCopyPasteMenu(this);
    userDescription->setTabChangesFocus(true);
    QFont f = userDescription->font();
    f.setPointSize(12);
    userDescription->setFont(f);
    cancel = new QPushButton(QStringLiteral("Quit"), this);
    cancel->setDefault(true);
    ok = new QPushButton(QStringLiteral("E-mail Bug Report"), this);
    ok->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("Describe what you were doing and click below to email us a report. "), this);
    Label1->setWordWrap(true);
    Label3 = new QLabel(QStringLiteral("Help us fix this bug!"), this);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Canvas1 = new QLabel(this);
    Canvas1->setPixmap(PictureFactory::GetPicture(QStringLiteral("infoicon_ongrey"), this, false, false));
    Canvas1->setGeometry(64, 15, 22, 25);
    // The texts end where the description area ends: wider, the wrapped
    // line would run past the window's edge.
    Label3->setGeometry(91, 14, 379, 20);
    Label1->setGeometry(91, 37, 379, 40);
    setTabOrder(userDescription, cancel);
    setTabOrder(cancel, ok);
    connect(cancel, &QPushButton::clicked, this, &BugReporter::cancel_Action);
    connect(ok, &QPushButton::clicked, this, &BugReporter::SendReport);
}

void BugReporter::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    const int dw = width() - 490;
    const int dh = height() - 255;
    userDescription->setGeometry(64, 82, 406 + dw, 113 + dh);
    cancel->setGeometry(240 + dw, 217 + dh, 79, 20);
    ok->setGeometry(331 + dw, 217 + dh, 140, 20);
    Label1->resize(379 + dw, 40);
    Label3->resize(379 + dw, 20);
}

void BugReporter::askToSend(const std::exception_ptr& error, const QString& location) {
    App* app = App::instance();
    BugReporter* w = Shared();
    w->ContinueOn = false;
    w->Err = error;
    w->Location = location;
    if (!app || app->BuginProgress.exchange(true)) {
        // A second failure while a report is under way: no second window.
        QuitHook()(false);
        return;
    }
    // The start-up offer may still be open in this window: its "Continue"
    // would now quit without saving, so the window says what it does.
    w->setWindowTitle(QStringLiteral("Sorry. We've found a bug."));
    w->Label3->setText(QStringLiteral("Help us fix this bug!"));
    w->cancel->setText(QStringLiteral("Quit"));
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
}

void BugReporter::ShowOnStartup(const QString& location) {
    try {
        BugReporter* w = Shared();
        w->ContinueOn = true;
        w->setWindowTitle(QStringLiteral("Did Bellwick crash?"));
        w->Label3->setText(QStringLiteral("Was this a bug? If so we want to hear about it!"));
        w->cancel->setText(QStringLiteral("Continue"));
        w->Location = location;
        w->show();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BugReporter.ShowOnStartup"), 3, std::current_exception());
    }
}

QString BugReporter::GetCrashLogLeopard() {
    try {
        // The first existing folder is used, matching file or not.
        QString folder = CrashReports::CrashReporterFolder();
        if (!QFileInfo(folder).isDir())
            folder = CrashReports::DiagnosticReportsFolder();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return QString();
        const QString product = QStringLiteral("Bellwick");
        QString kept;
        QDateTime keptDate;
        const QFileInfoList items =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& item : items) {
            if (item.fileName().left(product.size()).compare(product, Qt::CaseInsensitive) != 0)
                continue;
            const QDateTime modified = item.lastModified();
            if (kept.isEmpty() || modified > keptDate) {
                kept = item.absoluteFilePath();
                keptDate = modified;
            }
        }
        return kept;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BugReporter.GetCrashLogLeopard"), 3, std::current_exception());
        return QString();
    }
}

QString BugReporter::GetCrashLog() {
    const QString path = GetCrashLogLeopard();
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A report of any size: its head says what happened. A head cut inside
    // a character would end in a replacement mark, so the cut moves back to
    // the start of that character.
    QByteArray head = file.read(kMaxCrashLogBytes);
    if (!file.atEnd()) {
        qsizetype start = head.size();
        while (start > 0 && (static_cast<unsigned char>(head.at(start - 1)) & 0xC0) == 0x80 &&
               head.size() - start < 3)
            --start;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(head.at(start - 1));
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (lead >= 0xC0 && head.size() - (start - 1) < length)
                head.truncate(start - 1);
        }
    }
    return QString::fromUtf8(head);
}

QString BugReporter::BoundedBody(const QString& head, const QString& warnings, const QString& middle,
                                 const QString& crashLog) {
    qsizetype keepWarnings = warnings.size();
    qsizetype keepCrash = crashLog.size();
    qsizetype keepHead = head.size();
    for (;;) {
        const QString body =
            cutMiddle(head, keepHead) + cutMiddle(warnings, keepWarnings) + middle + cutMiddle(crashLog, keepCrash);
        const QString link = Utils::GetMailURL(QStringLiteral("Crash report"), body);
        if (link.size() < kMaxMailLinkChars || (keepWarnings == 0 && keepCrash == 0 && keepHead == 0))
            return body;
        // Encoding may triple a character: shrink the larger part first; the
        // user's own words only when the others are gone.
        if (keepWarnings == 0 && keepCrash == 0)
            keepHead = keepHead / 2;
        else if (keepWarnings >= keepCrash)
            keepWarnings = keepWarnings / 2;
        else
            keepCrash = keepCrash / 2;
    }
}

QString BugReporter::reportHead() const {
    QString head;
    if (Err)
        head += QStringLiteral("RuntimeException: ") + RuntimeExceptionPlus::typeOfException(Err) + kEol;
    head += kEol;
    head += QStringLiteral("User description: ") + TypedText(*userDescription) + kEol + kEol;
    head += QStringLiteral("Location: ") + Location + kEol + kEol;
    return head;
}

QString BugReporter::reportMiddle() {
    return kEol + kEol + QStringLiteral("Time: ") +
           Date::now().toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString BugReporter::ReportBody() const {
    return BoundedBody(reportHead(), Debug::WarningHistory(), reportMiddle(), GetCrashLog());
}

void BugReporter::SendReport() {
    const QString head = reportHead();
    const QString warnings = Debug::WarningHistory();
    const QString middle = reportMiddle();
    const QString crashLog = GetCrashLog();
    const QString body = BoundedBody(head, warnings, middle, crashLog);
    // The whole report is kept in a file before it is handed on: a mail
    // program can still fail after the desktop took the link (the launcher
    // finds none), and by then this window, and often the program, is gone;
    // and the link may have had to lose the middles of its long parts.
    const QString whole = head + warnings + middle + crashLog;
    // The wall clock can read the same for two reports (one second, or the
    // hour the clocks go back): a name already taken gets a number, so an
    // earlier report the user was pointed to is never written over.
    const QString stem = UserFolders::applicationSupport() + QStringLiteral("/Bug Report ") +
                         Date::now().toQDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = stem + QStringLiteral(".txt");
    QFile out;
    bool opened = false;
    for (int n = 1; n < 1000 && !opened; ++n) {
        path = n == 1 ? stem + QStringLiteral(".txt") : QStringLiteral("%1 %2.txt").arg(stem).arg(n);
        out.setFileName(path);
        opened = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!opened && !QFileInfo::exists(path))
            break;  // not a name taken: the folder refuses, and another name won't help
    }
    const bool saved = opened && out.write(whole.toUtf8()) == whole.toUtf8().size() && out.flush();
    out.close();
    const QString link = Utils::GetMailURL(QStringLiteral("Crash report"), body);
    const bool handed = !link.isEmpty() && DesktopShell::instance().openUrl(QUrl(link, QUrl::StrictMode));
    if (!handed) {
        // Never a silent success: the report waits in its file for the user.
        UserDialogs::instance().Box(
            QStringLiteral("The report could not be handed to your mail program.") +
                (saved ? QStringLiteral(" It was saved as \"") + path + QStringLiteral("\"; please send it to ") +
                             Utils::SupportAddress() + QStringLiteral(".")
                       : QStringLiteral(" Please write to ") + Utils::SupportAddress() + QStringLiteral(".")),
            UserDialogs::Icon::Caution, UserDialogs::Buttons::Ok);
    }
    if (ContinueOn)
        close();
    else
        quit(true);
}

void BugReporter::cancel_Action() {
    if (ContinueOn)
        close();
    else
        quit(true);
}

void BugReporter::quit(bool dontSave) {
    m_quitAsked = true;
    QuitHook()(dontSave);
    // The window goes with the run; a modal one must also end its loop.
    close();
}

void BugReporter::closeEvent(QCloseEvent* event) {
    App* app = App::instance();
    if (!ContinueOn && !m_quitAsked && !(app && app->IsQuiting())) {
        m_quitAsked = true;
        QuitHook()(true);
    }
    // Not the dialog's own close handling, which would reject (quit) again.
    event->accept();
    // The next request makes a new window: this one is on its way out.
    if (shared() == this)
        shared() = nullptr;
}
