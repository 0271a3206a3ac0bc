#include "ui/controls/AdjustMoney_w.h"

#include "core/App.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {
constexpr int kDesignWidth = 246;
constexpr int kDesignHeight = 168;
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
    // Clicks only: setting the box by code changes nothing.
    connect(cbIncludesTax, &QCheckBox::clicked, this, [this](bool checked) {
        if (mySession)
            mySession->SetExpenseIncludesTax(!checked);
    });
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
    mShownText = Number::Shared().FormatMoney(expense->GetMoney(true, true), true, true);
    Total_f->setText(mShownText);
    Total_f->setCursorPosition(0);
    Total_f->selectAll();
    cbIncludesTax->setChecked(!expense->ExpenseIncludesTax());
}

void AdjustMoney_w::pbOK_Action() {
    OKtoClose = false;
    const Number& number = Number::Shared();
    const QString typed = Total_f->text();
    // The amount shown is rounded to cents and may have been changed
    // elsewhere since: written back untyped, it would overwrite both.
    if (mySession && (typed == mShownText || mySession->Deleted())) {
        if (mySession->Deleted())
            UserDialogs::instance().Beep();
        OKtoClose = true;
        close();
        return;
    }
    if (mySession && number.IsValidMoney(typed)) {
        mySession->SetMoney(number.RemoveMoneyFormatting(typed));
        OKtoClose = true;
        close();
        return;
    }
    UserDialogs::instance().Message(QStringLiteral("Sorry. That is not a valid amount."));
    OKtoClose = true;
}
