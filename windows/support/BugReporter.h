#pragma once

#include "ui/controls/BWWindow.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QLabel;
class QPushButton;
class TextAreaWithSpellCheckingAndCopyPasteMenu;

// The window through which the user reports a failure: after an error
// nothing handled (every way out ends the run without saving) or, at launch,
// after a run that ended without a clean quit (the user may go on). The
// report becomes a mail link handed to the user's mail program, so the user
// sees and sends it; a report the mail program can't take is saved to a file
// the user is told of. Main thread.
class BugReporter : public BWWindow {
    Q_OBJECT
public:
    // The longest crash report read (its head) and the longest mail link made.
    static constexpr qint64 kMaxCrashLogBytes = 64 * 1024;
    static constexpr int kMaxMailLinkChars = 100 * 1024;

    // The one window (made on first use, again after it closed).
    static BugReporter* Shared();

    // Reports an error: shown modally, the call returns when the window has
    // closed. A second report while one is under way quits at once.
    static void askToSend(const std::exception_ptr& error, const QString& location);
    // The start-up offer: shown without modality, returns at once.
    static void ShowOnStartup(const QString& location);

    // The mail body as it would be sent now.
    QString ReportBody() const;
    // Keeps the whole report in a file, builds the link and hands it on;
    // then closes or quits.
    void SendReport();
    // The head of the newest crash report of the program, or "".
    static QString GetCrashLog();
    // The newest "Bellwick…" file of the crash-report folder (the first
    // listed among equal dates), or "" when none.
    static QString GetCrashLogLeopard();
    // The body shortened so that its mail link stays under kMaxMailLinkChars:
    // the warning history and the crash report lose their middles, marked;
    // when that is not enough (a description or location of their own too
    // long for a link), the head loses its middle too. The file SendReport
    // keeps holds the whole report.
    static QString BoundedBody(const QString& head, const QString& warnings, const QString& middle,
                               const QString& crashLog);

    void cancel_Action();

    bool ContinueOn = false;
    std::exception_ptr Err;
    QString Location;

    TextAreaWithSpellCheckingAndCopyPasteMenu* userDescription = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Canvas1 = nullptr;

    // How the window quits the program (File::QuitNow; tests record it).
    static std::function<void(bool dontSave)>& QuitHook();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override { cancel_Action(); }

private:
    explicit BugReporter(QWidget* parent = nullptr);
    // The body's pieces before the warnings, and between them and the
    // crash report (the time).
    QString reportHead() const;
    static QString reportMiddle();
    void quit(bool dontSave);
    bool m_quitAsked = false;
};
