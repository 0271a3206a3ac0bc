// An expense the phone moves to another project: the desktop then holds it
// in that project only, once, with the amount the phone sent, and the two
// projects' money follows; the same after the file is saved and opened by
// the next run.
#include "tests/app/device/PhonePassIntoTheMainWindow.h"

#include "model/session/Expense.h"

namespace {

class PhoneExpensesMoved : public PhonePassIntoTheMainWindow {
protected:
    QByteArray expense(const QString& uid, const std::shared_ptr<Project>& in, const char* amount,
                       qint64 edited) const {
        return "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + in->UID().toUtf8() +
               "</projectUID><date>" + QByteArray::number(kStartMs / 1000 - 86400) + "</date><amount>" + amount +
               "</amount><lastModified>" + now(edited) + "</lastModified></e>";
    }
    // Each project's visible entries as "project: notes kind cents", sorted.
    QStringList held() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible())
                    out << p->GetName() + QStringLiteral(": ") + s->Comment() +
                               (s->IsExpense() ? QStringLiteral(" expense ") : QStringLiteral(" session ")) +
                               QString::number(s->ExpenseAmount().toCentsRounded());
        out.sort();
        return out;
    }
};

}  // namespace

// Case A9: the expense made here or by the phone, moved by the phone, its
// amount kept or changed with the move.
TEST_F(PhoneExpensesMoved, TheExpenseIsHeldOnceInTheProjectThePhoneNamed) {
    const struct {
        const char* name;
        bool madeHere;
        const char* amount;  // sent with the move
        const char* support; // what Support then holds
    } rows[] = {
        {"made here, moved as it was", true, "12.50", "Support: taxi expense 1250"},
        {"made here, moved at another amount", true, "20.00", "Support: taxi expense 2000"},
        {"made by the phone, moved in its next pass", false, "12.50", "Support: taxi expense 1250"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(openTheMainList());
        auto support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, false, false);
        QString uid = QStringLiteral("E-phone-1");
        if (r.madeHere) {
            auto e = design->AddExpense(Date::fromUnixSeconds(kStartMs / 1000 - 86400, 0), 0, QStringLiteral("taxi"),
                                        nullptr, Currency::fromCents(1250), Currency(), QString(), true, false,
                                        nullptr, false, QString(), true);
            ASSERT_TRUE(e);
            uid = e->GetUID();
        } else {
            ASSERT_NO_FATAL_FAILURE(phoneSends({.expenses = expense(uid, design, "12.50", -120)}));
        }
        ASSERT_EQ(held(), QStringList{QStringLiteral("Design: taxi expense 1250")});

        ASSERT_NO_FATAL_FAILURE(phoneSends({.expenses = expense(uid, support, r.amount, 60)}));
        EXPECT_EQ(held(), QStringList{QString::fromLatin1(r.support)});
        const auto stored = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->IsExpense());
        EXPECT_EQ(stored->myProject(), support);
        EXPECT_FALSE(design->HaveSession(stored));

        closeWindows();
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(held(), QStringList{QString::fromLatin1(r.support)}) << "in the next run";
        closeTheFile();
    }
}
