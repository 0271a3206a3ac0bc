// The project dialog's confirmation: tidying and checking the form, the
// warnings about other projects on the same calendar, creating a new project
// or changing the existing one (renaming it and moving its calendar events),
// and writing the remaining fields as one recorded change.
#include "windows/projects/NewProjectDialog.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsWindows.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/ciCalPopup.h"
#include "model/calendar/Cal.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/Contact.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/HeldFields.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/wBudgetChooser.h"
#include "ui/main/ProjectMenuResponder.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <optional>
#include <QRadioButton>

namespace {

const QString kTwoEOL = QStringLiteral("\n\n");

using Answer = UserDialogs::Answer;

void plainBox(const QString& text) {
    UserDialogs::instance().Box(text, UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
}
bool noticeBox(const QString& text) {
    return UserDialogs::instance().Box(text, UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) == Answer::Ok;
}
bool warningBox(const QString& text) {
    return UserDialogs::instance().Box(text, UserDialogs::Icon::Caution, UserDialogs::Buttons::OkCancel) ==
           Answer::Ok;
}

// Clears the project's Freeze on every way out of a batch of writes. When
// the batch stops early after writing, the change is recorded once, so that
// what was written reaches the auto-save, cloud sync and the other windows
// rather than only the menus.
class FreezeBracket {
public:
    explicit FreezeBracket(std::shared_ptr<Project> project) : m_project(std::move(project)) {
        m_project->Freeze = true;
    }
    ~FreezeBracket() {
        if (!m_project->Freeze)
            return;
        m_project->Freeze = false;
        if (m_recordOnEarlyEnd) {
            try {
                m_project->JustModified(false);
                m_project->Update(false);
            } catch (...) {
                Debug::WarningFor(QStringLiteral("NewProjectDialog.CreateOrModifyProject"), 3,
                                  std::current_exception());
            }
        }
    }
    // A stop from now on leaves written values behind.
    void recordOnEarlyEnd() { m_recordOnEarlyEnd = true; }
    // The normal end: Freeze cleared, the caller records.
    void release() { m_project->Freeze = false; }
    FreezeBracket(const FreezeBracket&) = delete;
    FreezeBracket& operator=(const FreezeBracket&) = delete;

private:
    std::shared_ptr<Project> m_project;
    bool m_recordOnEarlyEnd = false;
};

// The budget as typed, in the user's number format (grouping included): hours
// for the "Hours" row, an amount for "Cost". An empty field is no budget;
// nothing when the text is no number, so that it is refused rather than
// stored as 0. The dialog fills the field in that same format.
struct Budget {
    double hours = 0;
    Currency money;
};

std::optional<Budget> budgetFromText(const QString& text, bool inHours) {
    const QString typed = Number::Shared().RemoveMoneyFormatingStr(text);
    if (typed.isEmpty())
        return Budget{};
    Budget budget;
    if (inHours) {
        const std::optional<double> hours = Number::ReadNumber(typed);
        if (!hours || !FieldRanges::kHours.contains(*hours))
            return std::nullopt;
        budget.hours = *hours;
    } else {
        const std::optional<Currency> money = Number::ReadAmount(typed);
        if (!money)
            return std::nullopt;
        budget.money = *money;
    }
    return budget;
}

}  // namespace

std::function<void()>& NewProjectDialog::FaultBetweenWritesForTests() {
    static std::function<void()> fault;
    return fault;
}

bool NewProjectDialog::integrateOn() const {
    return IntegrateCheckBox->isChecked();
}

bool NewProjectDialog::CreateOrModifyProject() {
    try {
        // A project deleted or merged away since the dialog opened takes no
        // edit: a save would keep none of it, and the name and settings
        // typed for it are not the successor's.
        if (theProject && !LiveRecord::IsLive(theProject)) {
            // A merge kept the project's work in another project: "deleted"
            // would have the user look for hours that are safe there.
            const auto successor = LiveRecord::Of(theProject);
            if (successor && successor->UID() != theProject->UID())
                plainBox(QStringLiteral("\u201C") + theProject->GetName() + QStringLiteral("\u201D was merged into \u201C") +
                         successor->GetName() +
                         QStringLiteral("\u201D while you were editing it. Your changes were not saved."));
            else
                plainBox(QStringLiteral("This project has been deleted. Your changes were not saved."));
            return false;
        }
        // 1-3: tidy both texts, each step written back; a text the user left
        // as the project has it (from a sync, an import or another program)
        // stays as it is.
        if (!theProject || touched("name")) {
            Name_f->setText(Name_f->text().trimmed());
            Name_f->setText(Name_f->text().replace(QChar(0x2014), QLatin1Char('-')));
            Name_f->setText(Utils::UserInputCleanWhitespaceAndGremlins(Name_f->text()));
        }
        if (!theProject || touched("job"))
            JobNumberField->setText(Utils::UserInputCleanWhitespaceAndGremlins(JobNumberField->text()));
        if (theProject) {
            const QString typedName = Name_f->text();
            const bool jobTyped = touched("job");
            mergeIntoField(Name_f, "name", theProject->GetName(), false);
            mergeIntoField(JobNumberField, "job", theProject->JobNumber(), true);
            // A name merged with a rename made elsewhere carries the tag of
            // the job number typed here, which stands whole, and not a splice
            // of the two tags.
            if (jobTyped && JobAddToName->isChecked() && !JobNumberField->text().isEmpty() &&
                Name_f->text() != typedName && Name_f->text().contains(QLatin1Char('['))) {
                const bool frozen = FreezeUpdateJobNumber;
                FreezeUpdateJobNumber = true;
                AddJobNumberToName(false);
                FreezeUpdateJobNumber = frozen;
            }
        }
        Name_f->end(false);
        // 4-6: refusals.
        if (!VerifyProjectName())
            return false;
        const QString job = JobNumberField->text();
        // Counted in characters, as the name is; a job number the project
        // already has (from a phone, the cloud or an older file) stays, as
        // its own name does, so that its other fields can still be changed.
        const bool ownJob = theProject && job == theProject->JobNumber();
        if (!ownJob && Utils::CharacterCount(job) >= 50) {
            plainBox(QStringLiteral("Please choose a job number less than 50 characters long."));
            return false;
        }
        if ((!theProject || theProject->AllowedToSeeMoney) &&
            !budgetFromText(tfBudget->text(), pmKind->currentIndex() == 0)) {
            plainBox(QStringLiteral("Please enter a number for your budget."));
            tfBudget->setFocus();
            tfBudget->selectAll();
            return false;
        }
        const QString calendar = iCalPop->GetSelection();
        // Left as it opened, the calendar panel of a project changes nothing
        // (step 11 writes the binding only when the user changed it): its
        // checks are the binding's, and a user who came to change another
        // field is asked nothing. So a project bound to a calendar the folder
        // no longer lists (its account offline, the calendar removed), or one
        // that became read-only since, keeps its binding as stored, for when
        // the calendar comes back, and its other fields still save.
        const bool panelKept = theProject && !touched("calendar");
        if (!panelKept && integrateOn() && (calendar.isEmpty() || calendar == QLatin1String("Select Calendar"))) {
            plainBox(QStringLiteral("Please choose a calendar to integrate with."));
            return false;
        }
        // 7: the other projects on this calendar.
        const QString typedName = Name_f->text();
        if (!panelKept && !calendarChecks(calendar, typedName))
            return false;
        // 8: the job number given last, once the project holds it: a
        // confirmation taken back at the move question (or one that fails)
        // gives no job number.
        const bool jobGiven = (!theProject || job != theProject->JobNumber()) && !job.isEmpty();
        // 9: store the project.
        bool isNew = false;
        if (!theProject) {
            if (!CreateProject())
                return false;
            isNew = true;
        } else {
            // The move question comes before anything is written: Cancel on
            // it takes back the whole confirmation, so a Cancel on the
            // dialog after it leaves the project as it was.
            if (!confirmCalendarMove())
                return false;
            FreezeBracket bracket(theProject);
            // A rename or a category written before a stop must not be lost.
            bracket.recordOnEarlyEnd();
            if (!ModifyExistingProject())
                return false;
            bracket.release();
        }
        if (App* app = App::instance(); jobGiven && app && app->Prefs)
            app->Prefs->LastJobNumber = job;
        // 10-14.
        writeFields(isNew);
        // 15.
        if (ProjectMenuResponder* creator = LiveCreator(); isNew && creator)
            creator->SetCurrentProject(theProject);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.CreateOrModifyProject"), 3, std::current_exception());
        plainBox(QStringLiteral("An error occured. Unable to modify this project."));
        return false;
    }
}

void NewProjectDialog::mergeIntoField(QLineEdit* field, const char* name, const QString& current, bool whole) {
    // A project this dialog made itself (to share it) holds nothing loaded:
    // the field is what was typed.
    if (!m_held)
        return;
    // A job number names one job: typed here, it stands whole, as the later
    // change; spliced with one made elsewhere it would name a job neither
    // side gave ("K-1" typed over "J-1" while a sync made it "J-100" is not
    // "K-100").
    const QString key = QString::fromLatin1(name);
    const QString merged = whole && m_held->Touched(key) ? field->text() : m_held->EditOf(key).mergedText();
    // The name and the job number fill each other in as they change; this
    // is no typing.
    const bool frozen = FreezeUpdateJobNumber;
    FreezeUpdateJobNumber = true;
    field->setText(merged);
    FreezeUpdateJobNumber = frozen;
    // Against the project's text of now, the merged text is still the
    // user's edit (a save stopped later makes it again).
    m_held->Note(QString::fromLatin1(name), current);
}

bool NewProjectDialog::touched(const char* field) const {
    return !m_held || m_held->Touched(QString::fromLatin1(field));
}

void NewProjectDialog::holdSaved() {
    if (!theProject)
        return;
    if (m_held)
        m_held->Note();
    else
        holdProject(false);
}

void NewProjectDialog::holdProject(bool followTitle) {
    delete m_held;
    m_held = new HeldFields(this);
    const auto live = [this]() -> std::shared_ptr<Project> {
        return theProject && LiveRecord::IsLive(theProject) ? theProject : nullptr;
    };
    const auto text = [this](const char* name, QLineEdit* field, std::function<QString(const Project&)> get) {
        HeldFields::Field f;
        f.name = QString::fromLatin1(name);
        f.stored = [this, get]() -> QVariant {
            return theProject && LiveRecord::IsLive(theProject) ? QVariant(get(*theProject)) : QVariant();
        };
        f.shown = [field]() -> QVariant { return field->text(); };
        // The name and the job number fill each other in as the user types;
        // shown, neither changes the other.
        f.show = [this, field](const QVariant& v) {
            const bool frozen = FreezeUpdateJobNumber;
            FreezeUpdateJobNumber = true;
            field->setText(v.toString());
            FreezeUpdateJobNumber = frozen;
        };
        m_held->Add(std::move(f));
    };
    text("name", Name_f, [](const Project& p) { return p.GetName(); });
    // The title names the project as it is called now, as the untouched
    // name field does.
    HeldFields::Field title;
    title.name = QStringLiteral("title");
    title.stored = [live]() -> QVariant {
        const auto p = live();
        return p ? QVariant(QStringLiteral("Edit Project ") + p->GetName()) : QVariant();
    };
    title.shown = [this]() -> QVariant { return Utils::WindowTitleAsWritten(this); };
    title.show = [this](const QVariant& v) { Utils::SetWindowTitleAsWritten(this, v.toString()); };
    if (followTitle)
        m_held->Add(std::move(title));
    text("job", JobNumberField, [](const Project& p) { return p.JobNumber(); });
    HeldFields::Field budget;
    budget.name = QStringLiteral("budget");
    budget.stored = [live]() -> QVariant {
        const auto p = live();
        return p ? QVariant(QVariantList{p->BudgetedHours(), qint64(p->BudgetedMoney().raw())}) : QVariant();
    };
    budget.shown = [this]() -> QVariant { return QVariantList{tfBudget->text(), pmKind->currentIndex()}; };
    budget.show = [this](const QVariant& value) {
        const QVariantList v = value.toList();
        ShowBudgetIn(tfBudget, pmKind, v.value(0).toDouble(), Currency::fromRaw(v.value(1).toLongLong()));
    };
    m_held->Add(std::move(budget));
    HeldFields::Field client;
    client.name = QStringLiteral("client");
    client.stored = [live]() -> QVariant {
        const auto p = live();
        return p ? QVariant::fromValue(p->Client()) : QVariant();
    };
    client.shown = [this]() -> QVariant { return QVariant::fromValue(chosenClient()); };
    client.show = [this](const QVariant& v) {
        if (const auto c = v.value<std::shared_ptr<Client>>()) {
            // A client made elsewhere since the dialog opened has no row
            // yet: left so, the popup would go on showing the client the
            // project no longer has.
            bool listed = false;
            for (int row = 0; row < ClientPop->count() && !listed; ++row)
                listed = ClientPop->RowTag(row) == c;
            if (!listed)
                ClientPop->Update();
            ClientPop->SetPopupToThis(c);
        } else {
            ClientPop->setCurrentIndex(0);
        }
    };
    m_held->Add(std::move(client));
    HeldFields::Field colour;
    colour.name = QStringLiteral("colour");
    colour.stored = [live]() -> QVariant {
        const auto p = live();
        return p ? QVariant(uint(p->IconColor())) : QVariant();
    };
    colour.shown = [this]() -> QVariant { return uint(theColorPicker->MyColor.rgb() & 0xFFFFFF); };
    colour.show = [this](const QVariant& v) {
        theColorPicker->MyColor = QColor::fromRgb(v.toUInt());
        theColorPicker->update();
    };
    m_held->Add(std::move(colour));
    HeldFields::Field category;
    category.name = QStringLiteral("category");
    category.stored = [live]() -> QVariant {
        const auto p = live();
        return p ? QVariant::fromValue(p->DefaultCategory()) : QVariant();
    };
    category.shown = [this]() -> QVariant { return QVariant::fromValue(CatPop->GetCategory()); };
    category.show = [this](const QVariant& v) {
        if (const auto c = v.value<std::shared_ptr<Category>>())
            CatPop->SetCurrent(c);
    };
    m_held->Add(std::move(category));
    // The panel asks about other projects of a calendar as it changes: it
    // is held for what the user changed, and shows what it opened on.
    HeldFields::Field calendar;
    calendar.name = QStringLiteral("calendar");
    calendar.stored = [live]() -> QVariant {
        const auto p = live();
        return p ? QVariant(QStringList{p->iCalName(), QString::number(p->iCalRead()), QString::number(p->iCalWrite()),
                                        QString::number(p->iCalReadAll())})
                 : QVariant();
    };
    calendar.shown = [this]() -> QVariant { return calendarPanel(); };
    m_held->Add(std::move(calendar));
    m_held->Note();
    m_held->FollowWhileOpen(this);
}

QString NewProjectDialog::calendarPanel() const {
    if (!integrateOn())
        return QString();
    return QStringList{iCalPop->GetSelectionKey(), QString::number(ReadBox->isChecked()),
                       QString::number(WriteBox->isChecked()), QString::number(ReadAllBut->isChecked())}
        .join(QLatin1Char('\n'));
}

std::shared_ptr<Client> NewProjectDialog::chosenClient() const {
    const int row = ClientPop->currentIndex();
    return row >= 0 ? ClientPop->RowTag(row) : nullptr;
}

void NewProjectDialog::writeFields(bool isNew) {
    const std::shared_ptr<Project> p = theProject;
    FreezeBracket bracket(p);
    bracket.recordOnEarlyEnd();
    // 11: the calendar binding, when the user changed the panel.
    const bool calendarEdited = isNew || touched("calendar");
    if (calendarEdited && integrateOn()) {
        p->SetCalendar(iCalPop->GetSelection(), iCalPop->GetSelectionKey(), ReadBox->isChecked(),
                       WriteBox->isChecked(), ReadAllBut->isChecked(), std::nullopt);
        if (WriteBox->isChecked())
            p->WriteAlltoICal();
    } else if (calendarEdited) {
        p->RemoveCalendar();
    }
    // A project the sharing button made before the form was finished is
    // still this dialog's new one: a contact chosen since gives its address.
    if (!isNew && m_madeHere)
        copyChosenContact(*p);
    // 12.
    const uint32_t colour = theColorPicker->MyColor.rgb() & 0xFFFFFF;
    if (isNew || touched("colour"))
        p->SetIconColor(colour);
    if (auto& fault = FaultBetweenWritesForTests())
        fault();
    // 13: budget and client only with the right to see money.
    if (p->AllowedToSeeMoney) {
        // Checked before anything was written: it reads.
        if (isNew || touched("budget")) {
            const Budget budget =
                budgetFromText(tfBudget->text(), pmKind->currentIndex() == 0).value_or(Budget{});
            p->SetBudgetedHours(budget.hours);
            p->SetBudgetedMoney(budget.money);
        }
        // A client chosen in the popup and deleted since is given to no
        // project (one another record took the place of is that record).
        const auto chosen = chosenClient();
        if (isNew || touched("client")) {
            const auto client = LiveRecord::Of(chosen);
            if (chosen && !client)
                UserDialogs::instance().Beep();
            p->SetClient(client);
        }
    }
    // 14: one recorded change.
    bracket.release();
    p->JustModified(false);
    p->Update(false);
}

bool NewProjectDialog::calendarChecks(const QString& calendar, const QString& typedName) {
    App* app = App::instance();
    auto store = app ? app->ProjectKeeper : nullptr;
    if (!store)
        return true;
    auto counts = [this](const std::shared_ptr<Project>& found) { return found && found != theProject; };
    bool acknowledged = false;
    const bool write = WriteBox->isChecked();
    const bool read = ReadBox->isChecked();
    const bool readAll = ReadAllBut->isChecked();
    if (write) {
        // 1: a calendar that takes no events.
        auto keeper = app->CalendarKeeper ? std::dynamic_pointer_cast<CalendarKeeper>(app->CalendarKeeper) : nullptr;
        if (!keeper || !keeper->isWritable(iCalPop->GetSelectionKey())) {
            plainBox(QStringLiteral("The calendar ") + calendar +
                     QStringLiteral(" is read only and Bellwick cannot copy sessions to it.") + kTwoEOL +
                     QStringLiteral("Choose a different calendar or uncheck the ") + WriteBox->text() +
                     QStringLiteral(" checkbox."));
            return false;
        }
        // 2.
        if (auto q = store->GetWhoReadsFromThisCalendar(calendar, true, theProject); counts(q)) {
            if (!noticeBox(QStringLiteral("Bellwick will automatically avoid session duplication.") + kTwoEOL +
                           QStringLiteral("The project ") + q->GetName() +
                           QStringLiteral(" reads events from this calendar but won't read in events made by this "
                                          "project. ")))
                return false;
            acknowledged = true;
        }
    }
    if (read && readAll) {
        // 3.
        if (auto q = store->GetWhoReadsFromThisCalendar(calendar, true, theProject); counts(q)) {
            if (!warningBox(QStringLiteral("The project ") + q->GetName() +
                            QStringLiteral(" already reads all events from this calendar. ") + kTwoEOL +
                            QStringLiteral("If you continue, only one of the projects will read all events from "
                                           "this calendar. ")))
                return false;
        }
        // 4.
        if (!acknowledged) {
            if (auto q = store->GetWhoWritesToThisCalendar(calendar, theProject); counts(q)) {
                if (!noticeBox(QStringLiteral("Bellwick will automatically avoid session duplication.") + kTwoEOL +
                               QStringLiteral("The project ") + q->GetName() +
                               QStringLiteral(" writes its sessions to this calendar. To avoid duplication, those "
                                              "sessions will not be read into this project.")))
                    return false;
                acknowledged = true;
            }
        }
        // 5.
        if (!acknowledged) {
            if (auto q = store->GetWhoReadsFromThisCalendar(calendar, false, theProject); counts(q)) {
                const QString other = q->GetName();
                if (!noticeBox(QStringLiteral("Bellwick will automatically copy the proper events into the correct "
                                              "projects.") +
                               kTwoEOL +
                               QStringLiteral("Bellwick will copy all events from this calendar except for those "
                                              "claimed by the project ") +
                               other + kTwoEOL + QStringLiteral("The project ") + other +
                               QStringLiteral(" will get any entries with ") + other + QStringLiteral(" in the title.")))
                    return false;
            }
        }
    }
    if (read && !readAll && !acknowledged) {
        // 6.
        if (auto q = store->GetWhoReadsFromThisCalendar(calendar, true, theProject); counts(q)) {
            if (!noticeBox(QStringLiteral("Bellwick will automatically copy the proper events into the correct "
                                          "projects.") +
                           kTwoEOL + QStringLiteral("The project ") + q->GetName() +
                           QStringLiteral(" already copies all events from this calendar. ") + kTwoEOL +
                           QStringLiteral("It will continue to copy all events except for those with ") + typedName +
                           QStringLiteral(" in the title which this project will get.")))
                return false;
        }
    }
    return true;
}

bool NewProjectDialog::CreateProject() {
    std::shared_ptr<Project> made;
    bool stored = false;
    try {
        made = std::make_shared<Project>(Name_f->text(), QString());
        theProject = made;
        FreezeBracket bracket(made);
        made->SetDefaultCategory(CatPop->GetCategory());
        made->SetJobNumber(JobNumberField->text());
        App* app = App::instance();
        if (!app || !app->ProjectKeeper)
            throw NilObjectException(QStringLiteral("no project store"));
        app->ProjectKeeper->AddNewProject(made, false, false);
        stored = true;
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        m_madeHere = true;
        copyChosenContact(*made);
        Debug::Msg(QStringLiteral("Project ") + Name_f->text() + QStringLiteral(" created."));
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // A project that never reached the store is forgotten, so the next
        // OK makes it afresh; one in the store is changed by the next OK.
        if (!stored) {
            theProject.reset();
            m_madeHere = false;
        }
        Debug::WarningFor(QStringLiteral("NewProjectDialog.CreateProject"), 3, std::current_exception());
        plainBox(QStringLiteral("Bellwick is unable to make the new project because of an error."));
        return false;
    }
}

void NewProjectDialog::copyChosenContact(Project& project) {
    const auto contact = CopyAddress->ChosenContact();
    if (!contact || !project.Contact)
        return;
    Contact& c = *project.Contact;
    c.NameOfPerson = contact->GetFullName();
    c.NameOfCompany = contact->GetCompany();
    c.Address = contact->GetStreet();
    c.City = contact->GetCity();
    c.State = contact->GetState();
    c.Zip = contact->GetPostal();
}

bool NewProjectDialog::calendarMoveWanted() const {
    // Only a calendar the user chose: an untouched panel differs from the
    // stored calendar only when that calendar is missing from the folder.
    if (!(theProject && integrateOn() && WriteBox->isChecked() && theProject->HasCalendar() && touched("calendar")))
        return false;
    // Another calendar by its key, though its title may differ from the
    // bound one's in letter case only; without keys, by title.
    const QString bound = theProject->GetCalendar() ? theProject->GetCalendar()->Key() : QString();
    const QString chosen = iCalPop->GetSelectionKey();
    if (!bound.isEmpty() && !chosen.isEmpty())
        return bound != chosen;
    return iCalPop->GetSelection().compare(theProject->iCalName(), Qt::CaseInsensitive) != 0;
}

bool NewProjectDialog::confirmCalendarMove() {
    if (!calendarMoveWanted())
        return true;
    const QString chosen = iCalPop->GetSelection();
    const QString text = QStringLiteral("Move all sessions to calendar ") + chosen + QStringLiteral("?") + kTwoEOL +
                         QStringLiteral("All sessions that Bellwick has in this project will be moved from "
                                        "calendar ") +
                         theProject->iCalName() + QStringLiteral(" to calendar ") + chosen + QStringLiteral(" in ") +
                         kCalendarAppName + QStringLiteral(".");
    return noticeBox(text);
}

bool NewProjectDialog::ModifyExistingProject() {
    try {
        if (!theProject)
            throw NilObjectException(QStringLiteral("no project"));
        const std::shared_ptr<Project> p = theProject;
        const bool move = calendarMoveWanted();
        if (touched("category"))
            p->SetDefaultCategory(CatPop->GetCategory());
        // Compared exactly: "AB" typed over "ab" is kept as typed, as the
        // tag in the name already shows it.
        if (JobNumberField->text() != p->JobNumber())
            p->SetJobNumber(JobNumberField->text());
        if (Name_f->text() != p->GetName()) {
            Debug::Msg(QStringLiteral("Renaming project"));
            App* app = App::instance();
            if (!app || !app->ProjectKeeper || !app->ProjectKeeper->RenameProject(p, Name_f->text())) {
                plainBox(QStringLiteral("An error occured. Unable to rename this project."));
                return false;
            }
        }
        if (move)
            p->MoveToNewCalendar(iCalPop->GetSelectionKey());
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.ModifyExistingProject"), 3, std::current_exception());
        plainBox(QStringLiteral("Bellwick is unable to make the requested changes because of an error."));
        return false;
    }
}
