// The project dialog's name and job number: the rules a name and job number
// must pass, the job number shown in brackets in the name, the coupling of
// the two fields and the last-job-number hint.
#include "windows/projects/NewProjectDialog.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The first captured group of the first match, or empty. Case ignored and
// "." matching line ends; not greedy unless asked.
QString grepFind(const QString& target, const QString& pattern, bool greedy) {
    QRegularExpression::PatternOptions options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    if (!greedy)
        options |= QRegularExpression::InvertedGreedinessOption;
    const QRegularExpression re(pattern, options);
    if (!re.isValid()) {
        Debug::Warning(QStringLiteral("Grep.Find"), 3);
        return QString();
    }
    const QRegularExpressionMatch m = re.match(target);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Replaces the first match (greedy, "." matching line ends) by the literal
// text; true when there was one.
bool replaceFirst(QString& text, const QString& pattern, const QString& literal) {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    text.replace(m.capturedStart(), m.capturedLength(), literal);
    return true;
}

const QString kTagWithSpace = QStringLiteral("\\s*[[].*[]]\\s*");
const QString kTag = QStringLiteral("[[].*[]]");

// A name (or a job number) as it reads on the screen: "Café" typed with one
// accented letter or with an "e" and a combining accent is one name to the
// user.
QString lookOf(const QString& name) {
    return name.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool looksTaken(const ProjectKeeper_o& store, const QString& name, const std::shared_ptr<Project>& own) {
    const QString look = lookOf(name);
    for (const auto& p : store.GetAllProjects())
        if (p && p != own && !p->Deleted() && lookOf(p->GetName()) == look)
            return true;
    return false;
}

}  // namespace

bool NewProjectDialog::VerifyProjectName() {
    const QString name = Name_f->text();
    const QString job = JobNumberField->text();
    auto refuse = [](const QString& message) {
        UserDialogs::instance().Box(message, UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
        return false;
    };
    // A project's own name and job number never clash with itself: a
    // project whose twin shares its name keeps it, while a new or changed
    // name or job number may not be another project's. Nor do the rules of
    // typing refuse them: a name or job number that came from a phone, the
    // cloud or an older file ("Tom & Jerry", 150 characters) stays, so that
    // the project can still be edited without being renamed.
    const bool ownName = theProject && name == theProject->GetName();
    const bool ownJob = theProject && job == theProject->JobNumber();
    if (name.isEmpty())
        return refuse(QStringLiteral("Please enter a project name."));
    if (!ownName && Utils::CharacterCount(name) > 100)
        return refuse(QStringLiteral("That's a very descriptive project. Please make the name a bit shorter."));
    App* app = App::instance();
    auto store = app ? app->ProjectKeeper : nullptr;
    if (store) {
        if (!ownName && (store->ProjectNamed(name, theProject).Any() || looksTaken(*store, name, theProject)))
            return refuse(QStringLiteral("You already have a project called ") + name + QStringLiteral(".") +
                          QStringLiteral("\n\n") + QStringLiteral("Try '") + name +
                          QStringLiteral(" - Project 2' instead.") + QStringLiteral("\n\n") +
                          QStringLiteral("If you have recently deleted a project with this name, you may need to "
                                         "restart Bellwick."));
        // A job number is looked up as it reads, as a name is: one stored
        // with blanks around it or a decomposed accent (from a phone, the
        // cloud or an older file) is the job number typed without them, and
        // two projects showing one job number would both claim its events.
        std::shared_ptr<Project> sameJob;
        if (!ownJob && !job.isEmpty()) {
            const QString look = lookOf(job);
            for (const auto& p : store->GetAllProjects())
                if (p && p != theProject && !p->Deleted() && lookOf(p->JobNumber()) == look) {
                    sameJob = p;
                    break;
                }
        }
        if (sameJob)
            return refuse(QStringLiteral("You already have a project with that job number. The other project is ") +
                          sameJob->GetName() + QStringLiteral("."));
    }
    if (!ownName && name.startsWith(QLatin1String("###")))
        return refuse(QStringLiteral("Sorry.  You can't have a project that starts with \"###\"."));
    if (!ownJob && job.startsWith(QLatin1String("###")))
        return refuse(QStringLiteral("Sorry.  You can't have a job number that starts with \"###\"."));
    if (ownName)
        return true;
    if (name.contains(QLatin1String("^r"), Qt::CaseInsensitive) ||
        name.contains(QLatin1String("\\n"), Qt::CaseInsensitive) || name.contains(QChar(0x2202)))
        return refuse(QStringLiteral("Sorry.  You can't use the reserved words ^r, \\n or ") + QChar(0x2202) +
                      QStringLiteral(" in your name."));
    if (name.contains(QLatin1Char('&')))
        return refuse(QStringLiteral("Sorry.  You can't use '&' in your project name. Try 'and' instead."));
    return true;
}

QString NewProjectDialog::JobNumberTag(const QString& job) {
    QString bare = job;
    bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return QLatin1Char('[') + bare + QLatin1Char(']');
}

void NewProjectDialog::AddJobNumberToName(bool fresh) {
    QString n = Name_f->text();
    const QString j = JobNumberField->text();
    if (j.isEmpty()) {
        replaceFirst(n, kTagWithSpace, QString());
        Name_f->setText(n);
        return;
    }
    const QString tag = JobNumberTag(j);
    const bool atEnd = JobAddToEnd->isChecked();
    if (fresh) {
        replaceFirst(n, kTagWithSpace, QString());
        n = atEnd ? n + QLatin1Char(' ') + tag : tag + QLatin1Char(' ') + n;
    } else {
        // The tag goes in as it stands: a "$1" or "\1" in a job number is
        // text, not a reference to a captured group.
        replaceFirst(n, kTag, tag);
        if (!n.contains(QLatin1Char('[')))
            n = atEnd ? n + QLatin1Char(' ') + tag : tag + QLatin1Char(' ') + n;
    }
    Name_f->setText(n);
}

void NewProjectDialog::RemoveJobNumberFromName() {
    QString n = Name_f->text();
    replaceFirst(n, kTag, QString());
    n = n.trimmed();
    FreezeUpdateJobNumber = true;
    Name_f->setText(n);
    FreezeUpdateJobNumber = false;
}

void NewProjectDialog::Name_f_TextChange() {
    HelpCopyOnly();
    if (FreezeUpdateJobNumber)
        return;
    const QString job = grepFind(Name_f->text(), QStringLiteral("\\[(.*)\\]"), false);
    if (job.isEmpty())
        return;
    FreezeUpdateJobNumber = true;
    JobNumberField->setText(job);
    FreezeUpdateJobNumber = false;
}

void NewProjectDialog::JobNumberField_TextChange() {
    if (FreezeUpdateJobNumber)
        return;
    if (JobAddToName->isChecked()) {
        FreezeUpdateJobNumber = true;
        AddJobNumberToName(false);
        FreezeUpdateJobNumber = false;
    }
    HelpCopyOnly();
}

void NewProjectDialog::JobAddToName_Action() {
    const bool on = JobAddToName->isChecked();
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->NewProjectWinAddJobNumberToName = on;
    JobAddToEnd->setEnabled(on);
    if (on)
        addTagFromABox(false);
    else
        RemoveJobNumberFromName();
}

// A box moves the tag or puts it in; the job number stays as typed. Read
// back from the name, a job number holding brackets of its own ("A[1]",
// shown as "[A1]") would lose them.
void NewProjectDialog::addTagFromABox(bool fresh) {
    const bool frozen = FreezeUpdateJobNumber;
    FreezeUpdateJobNumber = true;
    AddJobNumberToName(fresh);
    FreezeUpdateJobNumber = frozen;
}

void NewProjectDialog::JobAddToEnd_Action() {
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->NewProjectWinAddJobNumberToEnd = JobAddToEnd->isChecked();
    addTagFromABox(true);
}

void NewProjectDialog::JobNumberField_GotFocus() {
    App* app = App::instance();
    const QString last = app && app->Prefs ? app->Prefs->LastJobNumber : QString();
    if (!last.isEmpty()) {
        LastJobLabel->setText(QStringLiteral("Last job number was ") + last);
        LastJobLabel->setVisible(true);
    }
    HelpJobNumbers();
}

void NewProjectDialog::JobNumberField_LostFocus() {
    LastJobLabel->setVisible(false);
}
