#include "ui/controls/AdjustMoney_w.h"

#include "core/App.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/HeldFields.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {
constexpr int kDesignWidth = 246;
constexpr int kDesignHeight = 168;
const QString kExpenseGone = QStringLiteral("This expense has been deleted. Your changes were not saved.");
}  // namespace

AdjustMoney_w::AdjustMoney_w(QWidget* parent) : SheetDialog(parent) {
    setWindowTitle(QStringLiteral("Untitled"));
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(kDesignWidth, kDesignHeight);
    Label2 = new QLabel(QStringLiteral("Total:"), this);
    Total_f = new QLineEdit(this);
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("Adjust Expense"), this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    cbIncludesTax = new QCheckBox(QStringLiteral("Taxable"), this);
    cbIncludesTax->setToolTip(QStringLiteral("Add tax to this amount when invoicing?"));
    setTabOrder(Total_f, pbOK);
    setTabOrder(pbOK, pbCancel);
    setTabOrder(pbCancel, cbIncludesTax);

    connect(pbOK, &QPushButton::clicked, this, &AdjustMoney_w::pbOK_Action);
    connect(pbCancel, &QPushButton::clicked, this, &QWidget::close);
    QResizeEvent initial(size(), size());
    resizeEvent(&initial);
}

void AdjustMoney_w::resizeEvent(QResizeEvent* event) {
    // The heading keeps both margins, the buttons their distance from the
    // right and bottom edges, the other controls theirs from the right edge.
    const int right = width() - kDesignWidth;
    const int bottom = height() - kDesignHeight;
    Label1->setGeometry(2, 12, width(), 20);
    Label2->setGeometry(32 + right, 47, 41, 20);
    Total_f->setGeometry(76 + right, 46, 85, 22);
    cbIncludesTax->setGeometry(74 + right, 78, 162, 20);
    pbOK->setGeometry(157 + right, 128 + bottom, 69, 20);
    pbCancel->setGeometry(76 + right, 128 + bottom, 69, 20);
    SheetDialog::resizeEvent(event);
}

void AdjustMoney_w::Init(const std::shared_ptr<Session>& expense) {
    OKtoClose = true;
    mySession = expense;
    const auto live = [this] { return mySession && !mySession->Deleted(); };
    delete mHeld;
    mHeld = new HeldFields(this);
    // The amount rounded to cents as typed: OK on it unchanged writes
    // nothing (an amount of four decimals, or one changed elsewhere
    // meanwhile, stands).
    mHeld->Add(HeldFields::Line(
        QStringLiteral("amount"), Total_f,
        [this, live]() -> QVariant {
            return live() ? QVariant(Number::Shared().FormatMoney(mySession->GetMoney(true, true), true, true))
                          : QVariant();
        },
        [this](const QString&) { mySession->SetMoney(Number::Shared().RemoveMoneyFormatting(Total_f->text())); }));
    // Stored at OK with the amount, so Cancel leaves the expense's tax as it
    // was; followed while the user has not changed it.
    mHeld->Add(HeldFields::Tick(
        QStringLiteral("taxable"), cbIncludesTax,
        [this, live]() -> QVariant { return live() ? QVariant(!mySession->ExpenseIncludesTax()) : QVariant(); },
        [this](bool taxable) { mySession->SetExpenseIncludesTax(!taxable); }));
    mHeld->Load();
    Total_f->setCursorPosition(0);
    Total_f->selectAll();
    mHeld->FollowWhileOpen(this);
}

void AdjustMoney_w::pbOK_Action() {
    OKtoClose = false;
    const Number& number = Number::Shared();
    const QString typed = Total_f->text();
    if (mySession && (!mHeld->AnyTouched() || mySession->Deleted())) {
        // Deleted meanwhile (here, or by a sync): the sheet closing as after
        // a save would have the user take the amount typed for stored.
        if (mySession->Deleted())
            UserDialogs::instance().Message(kExpenseGone);
        OKtoClose = true;
        close();
        return;
    }
    if (const QString why = mySession ? WhyNoAmount(*mySession) : QString(); !why.isEmpty()) {
        UserDialogs::instance().Message(why);
        OKtoClose = true;
        close();
        return;
    }
    if (mySession && (!mHeld->Touched(QStringLiteral("amount")) || number.IsValidMoney(typed))) {
        mHeld->Write();
        OKtoClose = true;
        close();
        return;
    }
    UserDialogs::instance().Message(QStringLiteral("Sorry. That is not a valid amount."));
    OKtoClose = true;
}

QString AdjustMoney_w::WhyNoAmount(Session& expense) {
    const auto project = expense.myProject();
    if (!project || project->AllowedToSeeMoney)
        return QString();
    App* app = App::instance();
    const auto me = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
    if (expense.Employee() == me)
        return QString();
    return QStringLiteral("The project owner has not given you permission to see other's expense amounts on this "
                          "project.");
}
