#include "ui/main/wBudgetChooser.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "model/money/Currency.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/HeldFields.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

void ShowBudgetIn(QLineEdit* number, QComboBox* kind, double hours, Currency money) {
    if (hours != 0) {
        number->setText(Number::FormatNumberPlain(hours));
        kind->setCurrentIndex(0);
    } else if (money != Currency()) {
        // In the user's number format, which the close reads back.
        number->setText(Number::Shared().FormatMoneyPlain(money, true));
        kind->setCurrentIndex(1);
    } else {
        number->clear();
    }
}

wBudgetChooser::wBudgetChooser(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(238, 62);
    tfHours = new QLineEdit(this);
    tfHours->setObjectName(QStringLiteral("tfHours"));
    tfHours->setGeometry(70, 20, 59, 22);
    Label1 = new QLabel(QStringLiteral("Budget"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(3, 19, 60, 20);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = new QLabel(QStringLiteral("/"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(136, 19, 12, 20);
    pmKind = new QComboBox(this);
    pmKind->setObjectName(QStringLiteral("pmKind"));
    pmKind->setGeometry(150, 20, 67, 20);
    pmKind->addItems({QStringLiteral("Hours"), QStringLiteral("Cost")});
    pmKind->setCurrentIndex(0);
    setTabOrder(tfHours, pmKind);
    tfHours->installEventFilter(this);
    tfHours->setFocus();
}

wBudgetChooser::~wBudgetChooser() {
    // Destroyed without a close (the program quitting): the entry is stored.
    if (!mStored && TheProject)
        Event_CancelClose(true);
}

void wBudgetChooser::done(int result) {
    Event_CancelClose(false);
    QDialog::done(result);
}

void wBudgetChooser::SetProject(const std::shared_ptr<Project>& project) {
    try {
        TheProject = project;
        if (!project)
            throw NilObjectException(QStringLiteral("no project"));
        delete mHeld;
        mHeld = new HeldFields(this);
        // One field of two controls: the number and its kind. While the
        // user types in neither, it shows the project's budget as it is.
        HeldFields::Field budget;
        budget.name = QStringLiteral("budget");
        budget.stored = [this]() -> QVariant {
            const auto p = TheProject ? LiveRecord::Of(TheProject) : nullptr;
            if (!p)
                return QVariant();
            return QVariantList{p->BudgetedHours(), qint64(p->BudgetedMoney().raw())};
        };
        budget.shown = [this]() -> QVariant { return QVariantList{tfHours->text(), pmKind->currentIndex()}; };
        budget.show = [this](const QVariant& value) {
            const QVariantList v = value.toList();
            ShowBudgetIn(tfHours, pmKind, v.value(0).toDouble(), Currency::fromRaw(v.value(1).toLongLong()));
        };
        budget.write = [this](const HeldFields::Edit&) { storeTyped(); };
        mHeld->Add(std::move(budget));
        mHeld->Load();
        mHeld->FollowWhileOpen(this);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wBudgetChooser.SetProject"), 3, std::current_exception());
    }
}

void wBudgetChooser::storeTyped() {
    const auto project = TheProject;
    // Read in the user's number format, grouping included. An empty field
    // clears the budget; a text that is no number leaves it as it was and
    // says so, rather than storing 0.
    const QString text = Number::Shared().RemoveMoneyFormatingStr(tfHours->text());
    const bool inHours = pmKind->currentIndex() == 0;
    std::optional<double> hours = inHours ? Number::ReadNumber(text) : std::nullopt;
    // A budget the project can't hold is no budget, as a text that is no
    // number is none.
    if (hours && !FieldRanges::kHours.contains(*hours))
        hours.reset();
    const std::optional<Currency> money = inHours ? std::nullopt : Number::ReadAmount(text);
    if (!text.isEmpty() && !hours && !money) {
        if (!mQuitting)
            UserDialogs::instance().Message(QStringLiteral("Please enter a number for your budget."));
        return;
    }
    project->SetBudgetedHours(hours.value_or(0));
    project->SetBudgetedMoney(money.value_or(Currency()));
}

bool wBudgetChooser::Event_CancelClose(bool quitting) {
    try {
        if (mStored)
            return false;
        mStored = true;
        const auto project = TheProject;
        if (!project)
            throw NilObjectException(QStringLiteral("no project"));
        // A project deleted or merged away while the window was up takes no
        // budget: a save would keep none, and a budget typed for it is not
        // its successor's.
        if (!LiveRecord::IsLive(project)) {
            TheProject.reset();
            Debug::Warning(QStringLiteral("wBudgetChooser: the project was deleted; the budget is not kept"), 3);
            // Every close stores, so a budget typed would seem kept: the user
            // is told it was not (deleted here, or by a sync).
            if (!quitting && mHeld && mHeld->AnyTouched())
                UserDialogs::instance().Message(QStringLiteral("\u201C") + project->Name() +
                                                QStringLiteral("\u201D has been deleted. Your budget was not saved."));
            else if (!quitting)
                UserDialogs::instance().Beep();
            return false;
        }
        // The list opens the chooser only on a project whose money the user
        // may see; a sync that took the right away meanwhile keeps the
        // owner's budget as it is.
        if (!project->AllowedToSeeMoney) {
            TheProject.reset();
            if (!quitting && mHeld && mHeld->AnyTouched())
                UserDialogs::instance().Beep();
            return false;
        }
        // Only a budget the user typed or whose kind they chose is stored:
        // one changed elsewhere while the window was up stands otherwise.
        mQuitting = quitting;
        if (mHeld)
            mHeld->Write();
        TheProject.reset();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wBudgetChooser.CancelClose"), 3, std::current_exception());
    }
    return false;
}

void wBudgetChooser::KeepTyped() {
    try {
        const auto project = TheProject;
        // The close's own rules: nothing for a project gone or whose money
        // the user may no longer see, and only what the user typed or chose.
        if (mStored || !mHeld || !project || !LiveRecord::IsLive(project) || !project->AllowedToSeeMoney)
            return;
        // No message while the program saves or quits.
        const bool quitting = mQuitting;
        mQuitting = true;
        mHeld->Write();
        mQuitting = quitting;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wBudgetChooser.KeepTyped"), 3, std::current_exception());
    }
}

void wBudgetChooser::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(false))
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void wBudgetChooser::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // A click elsewhere: the window closes (and stores).
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        mWasActive = true;
    else if (mWasActive && isVisible())
        close();
}

bool wBudgetChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tfHours && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void wBudgetChooser::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
