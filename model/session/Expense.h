#pragma once

#include "model/session/Session.h"

// A session that carries an amount of money (ExpenseAmount) instead of timed
// work. It adds nothing to displayed durations and shows its amount as its
// money, to whoever may see the project's money or owns the expense.
class Expense : public Session {
public:
    // As Session::Create, making an Expense.
    static std::shared_ptr<Expense> Create(const std::shared_ptr<Project>& project,
                                           const QString& uid, bool invisible);

    // The amount when expense money is wanted and the project allows money to
    // be seen or the expense is the current member's own; else 0.
    Currency GetMoney(bool timeMoney, bool expenseMoney) override;
    // Always 0.
    int64_t GetTimeDisplay() override { return 0; }
    // Sets the amount, then posts with a calendar update (also when unchanged).
    void SetMoney(Currency amount) override;
    bool IsExpense() const override { return true; }
    // Appends "EXPENSE".
    void WriteIdentity(DiskIO& io) override;

protected:
    Expense() = default;
    friend class Session;
};
