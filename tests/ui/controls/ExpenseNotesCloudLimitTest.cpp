// The notes of a new expense, pasted into the expense window while cloud
// sync is on, stop at the 15,000 characters the cloud holds (as every notes
// field of a session does), so that the expense is not cut on the other
// copies of the account; with cloud sync off there is no limit.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

class ExpenseNotesCloudLimit : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // Cloud sync is switched on without anyone signed in: the warnings
        // that brings wait for no person.
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
    }
    void TearDown() override {
        waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); });
        ModuleMsgBoxThreadSafe::setPresenter({});
        app->Prefs->WinPrefSyncCloud = false;
        QToolTip::hideText();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloudRecordsFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

// L5: 20,000 characters pasted into a new expense's notes.
TEST_F(ExpenseNotesCloudLimit, PastedNotesStopAt15000WhileCloudSyncIsOn) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* what;
        bool cloud;
        QString pasted;
        QString stored;
    } rows[] = {
        {"cloud on", true, QString(20000, QLatin1Char('x')), QString(15000, QLatin1Char('x'))},
        {"cloud on, a character of two halves past the limit", true,
         QString(14999, QLatin1Char('x')) + QStringLiteral("b") + smile,
         QString(14999, QLatin1Char('x')) + QStringLiteral("b")},
        {"cloud off", false, QString(20000, QLatin1Char('x')), QString(20000, QLatin1Char('x'))},
    };
    auto project = newProject(QStringLiteral("Garden"));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app->Prefs->WinPrefSyncCloud = r.cloud;
        const auto before = project->GetAllSessions().size();
        QPointer<Expense_Win> w = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(w);
        w->Amount_f->setText(QStringLiteral("5"));
        w->Comment_f->setFocus();
        w->Comment_f->insertPlainText(r.pasted);
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto all = project->GetAllSessions();
        ASSERT_EQ(all.size(), before + 1);
        ASSERT_TRUE(all.back()->IsExpense());
        EXPECT_EQ(all.back()->Comment().size(), r.stored.size());
        EXPECT_TRUE(all.back()->Comment() == r.stored);
    }
}

}  // namespace
