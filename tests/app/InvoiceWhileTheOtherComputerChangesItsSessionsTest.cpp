// An invoice window stands open on one of two computers signed in to one
// account while the other computer reprices, deletes or moves a session it
// lists, and the change syncs in before Make Invoice: the invoice bills the
// sessions as they now are, marks done only what it billed, and after both
// computers sync again each holds the other's change and the done marks;
// nothing deleted comes back, nothing moved away is marked done. Two whole
// programs, the real sync helper and the stand-in servers.
#include "tests/app/InvoiceOnTwoComputersFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <QLabel>

namespace {

using InvoiceWhileTheOtherComputerChanges = InvoiceOnTwoComputersFixture;

}  // namespace

// Computer B: carries out A's commands.
TEST_F(InvoiceWhileTheOtherComputerChanges, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of InvoiceWhileTheOtherComputerChanges";
    serveAsOther();
}

// Cases B8, B9 (and B8 crossing, B's change after A's invoice): for each row
// its own records (prefix "iN-"): project Design with sessions a and b of ten
// minutes in category X at 60.00 an hour
// ($10.00 each), project Other. A's window lists a and b ($20.00); B makes
// its change and syncs; A syncs, then makes invoice 7 marking what it bills
// done; both sync twice more.
TEST_F(InvoiceWhileTheOtherComputerChanges, TheInvoiceBillsTheSyncedRecordsAndBothCopiesAgree) {
    if (isOther())
        GTEST_SKIP();
    struct Row {
        const char* name;
        const char* change;  // B's command, "%1" the row's prefix
        bool afterTheInvoice;  // B's change made once A has billed, before A syncs
        const char* invoice;
        QStringList after;  // on both computers
    };
    const Row rows[] = {
        {"repriced",
         "category-rate|%1X|9000",
         false,
         "#7 $30.00 %1Design\n%1a $15.00\n%1b $15.00",
         {"category X 9000", "project Design", "project Other", "session a|Design|X|9000|done",
          "session b|Design|X|9000|done"}},
        {"deleted",
         "delete|%1b",
         false,
         "#7 $10.00 %1Design\n%1a $10.00",
         {"category X 6000", "project Design", "project Other", "session a|Design|X|6000|done"}},
        {"moved away",
         "move|%1b|%1Other",
         false,
         "#7 $10.00 %1Design\n%1a $10.00",
         {"category X 6000", "project Design", "project Other", "session a|Design|X|6000|done",
          "session b|Other|X|6000|open"}},
        {"project renamed",
         "rename-project|%1Design|%1Design Two",
         false,
         "#7 $20.00 %1Design Two\n%1a $10.00\n%1b $10.00",
         {"category X 6000", "project Design Two", "project Other", "session a|Design Two|X|6000|done",
          "session b|Design Two|X|6000|done"}},
        {"project renamed in letter case",
         "rename-project|%1Design|%1DESIGN",
         false,
         "#7 $20.00 %1DESIGN\n%1a $10.00\n%1b $10.00",
         {"category X 6000", "project DESIGN", "project Other", "session a|DESIGN|X|6000|done",
          "session b|DESIGN|X|6000|done"}},
        // Crossing: what A's invoice recorded (the done marks) and B's
        // change of other fields both stand.
        {"repriced after the invoice",
         "category-rate|%1X|9000",
         true,
         "#7 $20.00 %1Design\n%1a $10.00\n%1b $10.00",
         {"category X 9000", "project Design", "project Other", "session a|Design|X|9000|done",
          "session b|Design|X|9000|done"}},
        {"moved away after the invoice",
         "move|%1b|%1Other",
         true,
         "#7 $20.00 %1Design\n%1a $10.00\n%1b $10.00",
         {"category X 6000", "project Design", "project Other", "session a|Design|X|6000|done",
          "session b|Other|X|6000|done"}},
    };
    useDollarsInUsEnglish();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("InvoiceWhileTheOtherComputerChanges.OtherComputer");

    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString p = QStringLiteral("i%1-").arg(++n);
        const auto named = [&](const char* text) { return QString::fromUtf8(text).arg(p); };
        at(100 * n);
        app->Prefs->InvoiceNumber = QStringLiteral("7");
        onThis({named("project|%1Design"), named("project|%1Other"), named("category|%1X|6000"),
                named("session|%1a|%1Design|%1X"), named("session|%1b|%1Design|%1X")});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}).value(0), "synced");

        const auto design = projectNamed(named("%1Design"));
        ASSERT_TRUE(design);
        // A cycle that brought rows keeps the program frozen a moment after
        // it ends; a list filled inside that freeze is left empty (the
        // windows fill theirs again when it ends, this one is the test's).
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        flush();
        delete win.data();
        delete list;
        list = nullptr;
        // Design's sessions as a window's list shows them: it hears the
        // session bus and the stores, as the main window's does (the
        // window's Total over the main window's list after a sync is held
        // by InvoiceTotalHearsChangesElsewhere).
        QStringList headings;
        for (int i = 0; i < 13; ++i)
            headings << QStringLiteral("c%1").arg(i);
        auto* sessions = new SessionBox_o(headings);
        sessions->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        sessions->CatsHaveAll = true;
        sessions->ShowAllProjects = false;
        sessions->myProjects = {nullptr, design};
        sessions->SubTotalShowDetails = true;
        sessions->UpdateSessions();
        ASSERT_EQ(sessions->ListCount(), 2);
        ASSERT_EQ(sessions->GetActiveSessions().size(), 2u);
        openWindow(sessions, design, true, false);
        ASSERT_EQ(win->Total->text(), "$20.00");

        // Meanwhile on B, then synced in here.
        if (!r.afterTheInvoice) {
            ASSERT_EQ(onOther({named(r.change), "sync"}).value(0), "synced");
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            // The program takes in the synced rows, then lets its windows redraw.
            ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
            flush();
        }

        const QString out = p + QStringLiteral("invoice.txt");
        ASSERT_TRUE(makeInvoice("#[number] [total] [projectname]\n[>][notes] [amount]\n[<]", out))
            << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(invoiceText(out).toStdString(), named(r.invoice).toStdString());
        flush();
        if (r.afterTheInvoice)
            ASSERT_EQ(onOther({named(r.change)}).value(0), "");

        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}).value(0), "synced");
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(recordsNamed(p).join('\n').toStdString(), r.after.join('\n').toStdString()) << "on A";
        EXPECT_EQ(onOther({"describe|" + p}).join('\n').toStdString(), r.after.join('\n').toStdString()) << "on B";
    }
    stopOther();
}
