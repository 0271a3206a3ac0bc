// The menu items the main window answers itself, and the enabling and
// retitling of the timing, project and session-list items while the window
// is in front.
#include "ui/main/MainWindow.h"

#include "reports/ReportWin.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/WindowMakers.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Globals.h"
#include "model/project/Project.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/TimingItemOffer.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/ShellCommands.h"

#include <QAction>
#include <QMetaObject>

namespace {

// Windows opened by these commands that live in later layers.
const QString kProjectNotes = QStringLiteral("ProjectNotes");
// The same key is tested by Has when EnableMenuItems sets the item's state and passed to Make when
// the command opens the window, so a change of spelling affects both.
const QString kInvoiceGenerator = QStringLiteral("InvoiceGenerator");
const QString kExportReport = QStringLiteral("ExportReport");
const QString kExportReportBonus = QStringLiteral("ExportReportBonus");

void beep() {
    UserDialogs::instance().Beep();
}

// Asks the session list for one of its commands when it has it.
bool askList(SessionBox_o* list, const char* method, bool withTrue) {
    if (!list)
        return false;
    // The lookup goes through Qt's meta-object, so it finds only methods registered there under
    // the exact normalized signature, such as "mEditDelete(bool)". An absent method answers false
    // without a call.
    const QByteArray signature = withTrue ? QByteArray(method) + "(bool)" : QByteArray(method) + "()";
    if (list->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    // This stays false if the invocation itself fails, for instance because the method does not
    // return bool. The direct connection runs the method before invokeMethod returns, which makes
    // its return value available here.
    bool done = false;
    if (withTrue)
        QMetaObject::invokeMethod(list, method, Qt::DirectConnection, Q_RETURN_ARG(bool, done), Q_ARG(bool, true));
    else
        QMetaObject::invokeMethod(list, method, Qt::DirectConnection, Q_RETURN_ARG(bool, done));
    return done;
}

}  // namespace

// Names of up to 20 characters come back whole. A longer one keeps its first 17 and gains three
// dots, so 21 characters become 20.
QString MainWindow::MenuProjectName(const QString& name) {
    // Characters, not UTF-16 units: a pair is never cut in two.
    const QList<uint> characters = name.toUcs4();
    if (characters.size() <= 20)
        return name;
    // toUcs4 yields 32-bit uints while fromUcs4 takes char32_t of the same width, so the cast
    // changes only the type. More than 20 characters are present here, so reading 17 stays inside
    // the list.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), 17) + QStringLiteral("...");
}

// In QAction text a single & marks the mnemonic and a tab starts the shortcut column, so neither
// may come from a name. Shortening runs first, so a doubled & is never cut apart: "R&D" becomes
// "R&&D" and is shown as R&D.
QString MainWindow::MenuCaptionName(const QString& name) {
    return MenuProjectName(name)
        .replace(QLatin1Char('&'), QStringLiteral("&&"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Without a current project this only drops the earlier timing offers. Otherwise it sets the items
// from the timing state, the registered windows and the list's selection. A failure midway is
// logged, and the items after it stay as they were.
void MainWindow::EnableMenuItems() {
    try {
        App* app = App::instance();
        MenuBarItems* bar = app ? app->MenuBar.get() : nullptr;
        if (bar && !CurrentProject) {
            TimingItemOffer::Forget(bar->Lookup(QStringLiteral("EditStartPause")));
            TimingItemOffer::ForgetEdit(bar->Lookup(QStringLiteral("EditEditCurrentProject")));
            TimingItemOffer::ForgetStop(bar->Lookup(QStringLiteral("EditStop")));
        }
        if (!bar || !CurrentProject)
            return;
        // A missing item throws here instead of handing a null pointer to the calls below. The
        // handler at the end of the method catches it.
        auto item = [bar](const char* name) {
            QAction* a = bar->Lookup(QString::fromLatin1(name));
            if (!a)
                throw NilObjectException(QStringLiteral("no menu item ") + QString::fromLatin1(name));
            return a;
        };
        const QString shown = MenuCaptionName(CurrentProject->GetName());
        QString edit = QStringLiteral("&Edit ") + shown;
        // A shortened name already ends in dots, so they are added only when absent: "Garden"
        // gives "&Edit Garden...", while a name cut to 17 characters plus dots gets no second set.
        if (!edit.endsWith(QLatin1String("...")))
            edit += QStringLiteral("...");
        item("EditEditCurrentProject")->setText(edit);
        // Caption and offer are set from the same CurrentProject. EditEditCurrentProject_Action
        // later hands this item back to TimingItemOffer before it opens anything.
        TimingItemOffer::OfferEdit(item("EditEditCurrentProject"), this, CurrentProject);
        QAction* start = item("EditStartPause");
        QAction* stop = item("EditStop");
        if (Running()) {
            start->setText(QStringLiteral("&Pause ") + shown + QStringLiteral("        space"));
            stop->setText(QStringLiteral("&Stop ") + shown);
            stop->setEnabled(true);
        } else if (Paused()) {
            start->setText(QStringLiteral("&Resume ") + shown + QStringLiteral("        space"));
            stop->setText(QStringLiteral("&Stop  ") + shown);
            stop->setEnabled(true);
        } else {
            start->setText(QStringLiteral("&Start ") + shown + QStringLiteral("        space"));
            stop->setText(QStringLiteral("&Stop  ") + shown);
            stop->setEnabled(false);
        }
        TimingItemOffer::Offer(start, this, Running() && !Paused(), CurrentProject);
        TimingItemOffer::OfferStop(stop, this, CurrentProject, mCurrentSession);
        start->setEnabled(true);
        item("FileExportReport")->setEnabled(WindowMakers::Has(kExportReport));
        item("FileMakeInvoice")->setEnabled(WindowMakers::Has(kInvoiceGenerator));
        item("EditEditProjectNotes")->setEnabled(WindowMakers::Has(kProjectNotes));
        // Back leaves a drill-down view; with none shown there is nowhere to
        // go back to, and the greyed item says so instead of doing nothing.
        item("WindowGoBack")->setEnabled(mUIState && mUIState->IsShowingBackMode());
        // With nothing selected, or no list at all, the delete and duplicate items keep the text
        // and state they have; this method does not disable them.
        const int selected = SessionBox() ? SessionBox()->SelectedRowCount() : 0;
        if (selected > 0) {
            QAction* del = item("EditDelete");
            QAction* dup = item("EditDuplicateSession");
            del->setEnabled(true);
            dup->setEnabled(true);
            del->setText(selected == 1 ? QStringLiteral("&Delete Session") : QStringLiteral("&Delete Sessions"));
            dup->setText(selected == 1 ? QStringLiteral("D&uplicate Session") : QStringLiteral("D&uplicate Sessions"));
        }
    } catch (...) {
        // This runs before the warning, so an exception it rethrows leaves the method unlogged.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.EnableMenuItems"), 3, std::current_exception());
    }
}

bool MainWindow::EditDelete_Action() {
    // The true makes askList look for the signature with a bool parameter and pass true to it; a
    // method without parameters would not match.
    return askList(SessionBox(), "mEditDelete", true);
}

bool MainWindow::EditDuplicateSession_Action() {
    return askList(SessionBox(), "mDuplicateSession", false);
}

bool MainWindow::EditPaste_Action() {
    return askList(SessionBox(), "mEditPaste", false);
}

bool MainWindow::EditEditCurrentProject_Action() {
    try {
        if (App* app = App::instance()) {
            QAction* item = app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("EditEditCurrentProject")) : nullptr;
            // A true answer ends the command here, without EditProject being called for the
            // window's own project.
            if (TimingItemOffer::EditNamedAnother(item, this, CurrentProject))
                return true;
            ShellCommands::Of().EditProject(this, CurrentProject);
        }
    } catch (const std::exception& e) {
        rethrowIfEnding(std::current_exception());
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:Editproject"));
    }
    return true;
}

bool MainWindow::EditEditProjectNotes_Action() {
    EditProjectNotes();
    return true;
}

// A project is taken only when the view shows a single project and its list holds exactly one
// entry. Otherwise the pointer stays null and EditProjectNotes falls back to the current project.
bool MainWindow::EditNotesOfTheProjectShown() {
    std::shared_ptr<Project> shown;
    if (mUIState && mUIState->IsShowingSingleProject())
        if (::ViewData* view = mUIState->GetCurrentState()->ViewData())
            if (const auto& projects = view->GetProjects(); projects.size() == 1)
                shown = projects.front();
    EditProjectNotes(shown);
    return true;
}

void MainWindow::EditProjectNotes(const std::shared_ptr<Project>& project) {
    // A project passed in wins over the current one even when it is deleted: the call then beeps
    // and stops without trying CurrentProject.
    const std::shared_ptr<Project> target = project ? project : CurrentProject;
    if (!target || target->Deleted()) {
        beep();
        Debug::Msg(QStringLiteral("Current project is nil or deleted"));
        return;
    }
    WindowMakers::Request request;
    request.responder = this;
    request.project = target;
    if (QWidget* notes = WindowMakers::Make(kProjectNotes, request))
        notes->show();
}

bool MainWindow::FileExportReport_Action() {
    try {
        WindowMakers::Request request;
        request.project = CurrentProject;
        request.sessionList = SessionBox();
        // The bonus flag is read when the command runs, so a change takes effect with the next
        // export.
        QWidget* w = WindowMakers::Make(Globals::gShowBonusFeatures.load() ? kExportReportBonus : kExportReport, request);
        if (w)
            w->show();
        return w != nullptr;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.FileExportReport"), 3, std::current_exception());
        return false;
    }
}

bool MainWindow::filemakeInvoice_Action() {
    try {
        WindowMakers::Request request;
        request.project = CurrentProject;
        request.sessionList = SessionBox();
        QWidget* w = WindowMakers::Make(kInvoiceGenerator, request);
        if (!w)
            return false;
        w->show();
        if (mUIState) {
            // The flag is set before Update so that the refresh works from the new value. A
            // missing state or view data skips the flag but not the refresh.
            if (ModeState* state = mUIState->GetCurrentState(); state && state->ViewData())
                state->ViewData()->ShowFilters = true;
            mUIState->Update(false);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.mFileMakeInvoice"), 3, std::current_exception());
    }
    // This is also reached after a logged exception; false comes only from a null window.
    return true;
}

bool MainWindow::FileNewProject_Action() {
    if (App* app = App::instance())
        ShellCommands::Of().EditProject(this, nullptr);
    return true;
}

void MainWindow::mQuickReport() {
    try {
        ReportWin::MakeQuickReport(CurrentProject);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("MainWindow:mQuickReport"));
    }
}

bool MainWindow::FileNewSession_Action() {
    // Only a main area showing nothing timing can switch to adding. Otherwise the command beeps,
    // and it returns true either way.
    if (!mUIState || !mUIState->MainAreaShowingNothingTiming()) {
        beep();
        return true;
    }
    mUIState->SetMainAreaShowingAdd(true);
    mUIState->Update(true);
    return true;
}

bool MainWindow::FileNewExpense_Action() {
    try {
        if (mUIState && mUIState->MainAreaShowingNothingTiming()) {
            // Both flags must be set before Update: the first alone is what FileNewSession_Action
            // uses for a session, and the second makes it an expense.
            mUIState->SetMainAreaShowingAdd(true);
            mUIState->MainAreaShowingAddExpense = true;
            mUIState->Update(false);
            return true;
        }
        // The session list's new expense: the dialog for the window's project.
        if (!CurrentProject) {
            beep();
            Debug::Msg(QStringLiteral("SessionBox.CreateNewExpense no project"));
            return true;
        }
        // show returns at once, so the dialog has to outlive this method; WA_DeleteOnClose frees
        // it when the user closes it.
        auto* dialog = new Expense_Win(CurrentProject, std::nullopt, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.FileNewExpense"), 3, std::current_exception());
        beep();
        return false;
    }
}

bool MainWindow::WindowGoBack_Action() {
    mWindowGoBack();
    return true;
}

void MainWindow::mWindowGoBack() {
    // This is the same test that enables the WindowGoBack item, so a call arriving without a back
    // view changes nothing.
    if (mUIState && mUIState->IsShowingBackMode())
        mUIState->LeaveBackMode(true);
}

void MainWindow::ConstraintError(const QString&, const QString&) {
    Debug::Warning(QStringLiteral("MainWindow.ConstraintError not used"), 3);
}
