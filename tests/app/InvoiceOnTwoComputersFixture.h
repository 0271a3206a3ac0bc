#pragma once

// An invoice window on computer A of two signed in to one account (two whole
// programs, the real sync helper and the stand-in servers), in US English
// with "$" and no how-to-edit message; the window and its list go with the
// test, and an invoice is made through a template of the test's own.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/money/Number.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <optional>

class InvoiceOnTwoComputersFixture : public TwoComputers {
protected:
    void TearDown() override {
        installed.reset();
        delete win.data();
        delete list;
        DesktopShell::setInstance(nullptr);
        QLocale::setDefault(QLocale::c());
        TwoComputers::TearDown();
    }
    // On A, before the sign-in.
    void useDollarsInUsEnglish() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        installed.emplace(&dialogs);
        DesktopShell::setInstance(&shell);
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->MsgInvoiceShowHowEdit = false;
    }
    // Project Design (sessions a and b, ten minutes each in category X at
    // 60.00 an hour: $20.00) and project Other (session c), all named
    // "inv-", made here and synced to the other computer, which `otherTest`
    // starts; invoices numbered from 7. Call it under ASSERT_NO_FATAL_FAILURE.
    void startWithDesignAndOtherOnBoth(const char* otherTest) {
        useDollarsInUsEnglish();
        app->Prefs->InvoiceNumber = QStringLiteral("7");
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        at(100);
        onThis({"project|inv-Design", "project|inv-Other", "category|inv-X|6000", "session|inv-a|inv-Design|inv-X",
                "session|inv-b|inv-Design|inv-X", "session|inv-c|inv-Other|inv-X"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(otherTest);
        const QStringList made = {"category X 6000", "project Design", "project Other",
                                  "session a|Design|X|6000|open", "session b|Design|X|6000|open",
                                  "session c|Other|X|6000|open"};
        const QStringList seen = onOther({"sync", "describe|inv-"});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        ASSERT_EQ(seen.mid(1), made);
        ASSERT_EQ(recordsNamed("inv-"), made);
    }
    // A list of Design's sessions a and b, as the invoice windows are given.
    SessionBox_o* listOfAAndB() {
        auto* sessions = new SessionBox_o({QStringLiteral("a"), QStringLiteral("b")});
        sessions->AddRow({}, sessionWithNotes("inv-a"));
        sessions->AddRow({}, sessionWithNotes("inv-b"));
        return sessions;
    }
    // While A's window stands open, B renames a's notes "inv-a2" and adds
    // session "new" to Design, and syncs.
    void changeDesignOnTheOther() {
        ASSERT_EQ(onOther({"at|200", "notes|inv-a|inv-a2", "session|inv-new|inv-Design|inv-X", "sync"}).value(0),
                  "synced");
    }
    // Once A has invoiced a and b marking them done, A, B and A sync: both
    // copies hold a (as B named it) and b done, B's new session and c open.
    void expectBothHoldTheInvoiceAndTheOthersChange() {
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}).value(0), "synced");
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QStringList wanted = {"category X 6000", "project Design", "project Other",
                                    "session a2|Design|X|6000|done", "session b|Design|X|6000|done",
                                    "session c|Other|X|6000|open", "session new|Design|X|6000|open"};
        EXPECT_EQ(recordsNamed("inv-"), wanted) << "on A";
        EXPECT_EQ(onOther({"describe|inv-"}), wanted) << "on B";
    }
    // The other computer's percent-encoded answer to `command`.
    QString answerOfOther(const QString& command) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(onOther({command}).value(0).toUtf8()));
    }
    // A's invoice window over `sessions` for `project`, without taxes, on
    // 3/10/26; the window and list before it go.
    void openWindow(SessionBox_o* sessions, const std::shared_ptr<Project>& project, bool markBilled, bool makeNotes) {
        delete win.data();
        delete list;
        list = sessions;
        win = new InvoiceGenerator;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 10, 15); };
        win->Constructor(list, project);
        win->TaxRate->setText(QStringLiteral("0"));
        win->TaxRate2->setText(QStringLiteral("0"));
        win->MarkBilled->setChecked(markBilled);
        win->MakeNotes->setChecked(makeNotes);
    }
    // Make Invoice through `tpl`, saved as `name` in the test's folder;
    // whether it was made.
    bool makeInvoice(const char* tpl, const QString& name) {
        const QString path = files.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(path, tpl);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(path);
        dialogs.files << FolderItem(files.filePath(name));
        return win->GenerateInvoice();
    }
    QString invoiceText(const QString& name) const {
        return QString::fromUtf8(TestFiles::readFile(files.filePath(name)));
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> installed;
    RecordingDesktopShell shell;
    SessionBox_o* list = nullptr;
    QPointer<InvoiceGenerator> win;
};
