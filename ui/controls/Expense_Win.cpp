#include "ui/controls/Expense_Win.h"

#include "ui/controls/ElidedName.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/sound/Sounds.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/stores/LiveRecord.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/CalendarBev.h"
#include "ui/controls/DateFieldExpense.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/TypedText.h"
#include "ui/main/CatChanger_o.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
QLabel* rightLabel(const QString& text, const QRect& frame, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names, messages and captions alike are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

Preferences_o* prefs() {
    App* app = App::instance();
    return app ? app->Prefs.get() : nullptr;
}

const QString kNoExpenseRight = QStringLiteral(
    "Sorry. The project owner has not given you permission to set a create an expense for this project.");
}  // namespace

Expense_Win::Expense_Win(const std::shared_ptr<Project>& project, const std::optional<Date>& date, QWidget* parent)
    : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Add An Expense"));
    setFixedSize(343, 320);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    OKBut = new QPushButton(QStringLiteral("OK"), this);
    OKBut->setGeometry(254, 280, 69, 20);
    OKBut->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(174, 280, 69, 20);
    PushButton2->setAutoDefault(false);
    rightLabel(QStringLiteral("Amount:"), QRect(41, 56, 62, 20), this);
    Amount_f = new QLineEdit(this);
    Amount_f->setGeometry(109, 56, 80, 22);
    Comment_f = new TextAreaWithSpellCheckingAndCopyPasteMenu(this);
    Comment_f->setGeometry(109, 116, 203, 55);
    Comment_f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rightLabel(QStringLiteral("Comment:"), QRect(30, 114, 73, 20), this);
    rightLabel(QStringLiteral("Date:"), QRect(44, 180, 59, 20), this);
    Date_f = new DateFieldExpense(this);  // shows today from its opening
    Date_f->setGeometry(109, 183, 102, 22);
    ProjectName_t = new QLabel(QStringLiteral("Expense for Project A"), this);
    ProjectName_t->setTextFormat(Qt::PlainText);  // the project's name as typed
    ProjectName_t->setGeometry(109, 24, 203, 20);
    QFont bold = ProjectName_t->font();
    bold.setBold(true);
    ProjectName_t->setFont(bold);
    CatPop = new CatChanger_o(this);
    CatPop->setGeometry(109, 217, 203, 20);
    rightLabel(QStringLiteral("Category:"), QRect(31, 217, 70, 20), this);
    PushButton1 = new QPushButton(QStringLiteral("Add Another"), this);
    PushButton1->setGeometry(19, 280, 99, 20);
    PushButton1->setAutoDefault(false);
    rightLabel(QStringLiteral("Project:"), QRect(31, 24, 70, 20), this);
    Canvas1 = new CalendarBev(this);
    Canvas1->setGeometry(219, 184, 20, 20);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->Init(Date_f);
    cbIncludesTax = new QCheckBox(QStringLiteral("Taxable"), this);
    cbIncludesTax->setGeometry(109, 82, 203, 20);
    cbIncludesTax->setToolTip(QStringLiteral("Add tax to this amount when invoicing?"));
    const Preferences_o* p = prefs();
    cbIncludesTax->setChecked(p && p->WinExpenseDefaultToTaxable.load());

    setTabOrder(Amount_f, Comment_f);
    setTabOrder(Comment_f, Date_f);
    setTabOrder(Date_f, CatPop);
    setTabOrder(CatPop, PushButton1);
    setTabOrder(PushButton1, OKBut);
    setTabOrder(OKBut, PushButton2);
    setTabOrder(PushButton2, cbIncludesTax);

    // The notes become the expense's: while cloud sync is on they stop at
    // what the cloud holds of them.
    connect(Comment_f, &TextAreaWithSpellCheckingAndCopyPasteMenu::TextChangeEvent, this, [this] {
        if (TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitOn())
            Comment_f->HoldBackPast(TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit);
    });
    connect(OKBut, &QPushButton::clicked, this, [this] {
        if (AddExpense())
            close();
    });
    connect(PushButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        if (AddExpense()) {
            Comment_f->setPlainText(QStringLiteral("EXPENSE: "));
            SetAmountDefault();
        }
    });
    // Written at every click, so "Cancel" keeps it for the next window.
    // While the user has not clicked it, it follows the default as it is
    // (set in another expense window meanwhile, perhaps); once clicked it is
    // this window's expense's own, and a click in another window leaves it.
    mHeld = new HeldFields(this);
    mHeld->Add(HeldFields::Tick(
        QStringLiteral("taxable"), cbIncludesTax,
        []() -> QVariant {
            const Preferences_o* p = prefs();
            return p ? QVariant(p->WinExpenseDefaultToTaxable.load()) : QVariant();
        },
        nullptr));
    mHeld->Note();
    mHeld->FollowWhileOpen(this);
    connect(cbIncludesTax, &QCheckBox::clicked, this, [this](bool checked) {
        if (Preferences_o* p = prefs())
            p->WinExpenseDefaultToTaxable = checked;
    });

    if (!project || !project->AllowedToSeeMoney) {
        mRefused = true;
        UserDialogs::instance().Message(kNoExpenseRight);
        close();
        return;
    }
    myProject = project;
    ShowElidedName(ProjectName_t, project->Name());
    // The name of the project the expense will go to, as it is now: renamed,
    // or the project it was merged into, while the window is open.
    HeldFields::Field name;
    name.name = QStringLiteral("project");
    name.stored = [this]() -> QVariant {
        const auto live = myProject ? LiveRecord::Of(myProject) : nullptr;
        return live ? QVariant(live->Name()) : QVariant();
    };
    name.shown = [this]() -> QVariant { return ProjectName_t->property("projectName"); };
    name.show = [this](const QVariant& v) {
        ProjectName_t->setProperty("projectName", v);
        ShowElidedName(ProjectName_t, v.toString());
    };
    ProjectName_t->setProperty("projectName", project->Name());
    mHeld->Add(std::move(name));
    mHeld->Note(QStringLiteral("project"));
    CatPop->Init(true);
    SetAmountDefault();
    if (date)
        Date_f->SetDate(date);
}

Expense_Win* Expense_Win::Open(const std::shared_ptr<Project>& project, const std::optional<Date>& date) {
    auto* window = new Expense_Win(project, date);
    if (window->Refused())
        return nullptr;
    window->show();
    return window;
}

void Expense_Win::SetAmountDefault() {
    Amount_f->setFocus();
    Amount_f->setText(QLocale().toString(0.0, 'f', 2));
    Amount_f->selectAll();
}

bool Expense_Win::AddExpense() {
    std::optional<Date> date = Date_f->GetDate();
    if (!date) {
        UserDialogs::instance().Message(QStringLiteral("Your date was not recognized."));
        return false;
    }
    // An expense dated without a time of day lies at 13:00 of that day, at
    // the offset 13:00 has on that day (the clocks may change before it). A
    // typed day is its first moment, which is 01:00 where the clocks skip
    // midnight.
    if ((date->Hour() == 0 && date->Minute() == 0) || *date == Utils::GetDayStart(*date)) {
        Date atOne = *date;
        atOne.SetHour(13);
        date = Utils::OnClockOf(*date, atOne);
    }
    // The cloud's rows carry moments from 1970 on: a day before that would
    // reach every other copy of the account as 1 January 1970.
    if (!FieldRanges::kUnixSeconds.contains(date->UnixSeconds())) {
        UserDialogs::instance().Message(QStringLiteral("Your date was not recognized."));
        return false;
    }
    const Number& number = Number::Shared();
    const QString amountText = Amount_f->text();
    if (!number.IsValidMoney(amountText)) {
        UserDialogs::instance().Message(QStringLiteral("Please enter a number for your expense."));
        return false;
    }
    const Currency amount = number.RemoveMoneyFormatting(amountText);
    const QString comment = TypedText(*Comment_f);
    const auto category = CatPop->GetCategory();
    // The project may have been merged away while the window was open (the
    // expense goes to the project at the end of the chain) or deleted, here
    // or by a sync (it takes none, the user's text stays, and the user is
    // told why: the window still names the project).
    const auto project = myProject ? LiveRecord::Of(myProject) : nullptr;
    if (myProject && !project) {
        Debug::Warning(QStringLiteral("Expense_Win.AddExpense: the project was deleted"), 3);
        UserDialogs::instance().Message(QStringLiteral("\u201C") + myProject->Name() +
                                        QStringLiteral("\u201D has been deleted. Your expense was not saved."));
        return false;
    }
    // The owner may have taken away the right to the project's money while
    // the window was open (a sync brought the team's new rights): no expense.
    if (project && !project->AllowedToSeeMoney) {
        UserDialogs::instance().Message(kNoExpenseRight);
        close();
        return false;
    }
    const std::shared_ptr<Expense> expense =
        project ? project->AddExpense(*date, 0, comment, category, amount, Currency(), QString(), true, true,
                                          nullptr, false, QString(), true)
                  : nullptr;
    // The project logged its own failure; nothing was added, so nothing is
    // confirmed and the user's text stays.
    if (!expense)
        return false;
    expense->SetExpenseIncludesTax(!cbIncludesTax->isChecked());
    const Preferences_o* p = prefs();
    if (!(p && p->Mute.load()))
        Sounds::PlayNow(TimerSound::Kachink, 85, QStringLiteral("Expense_Win.AddExpense"));
    return true;
}
