// An invoice made on one of two computers signed in to one account: what it
// records (the billed sessions marked done, the note in the project) reaches
// the other computer, and what the other computer did meanwhile (a billed
// session's notes edited, a new session of the project) stands on both. Two
// whole programs, the real sync helper and the stand-in servers.
#include "tests/app/InvoiceOnTwoComputersFixture.h"

#include <QComboBox>

namespace {

class InvoiceOnTwoComputers : public InvoiceOnTwoComputersFixture {
protected:
    QString notesOf(const QString& project) {
        const auto p = projectNamed(project);
        return p ? p->Notes() : QStringLiteral("no project ") + project;
    }
};

// Computer B: carries out A's commands, and "project-notes|<name>" answers
// with that project's notes.
TEST_F(InvoiceOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of InvoiceOnTwoComputers";
    serveAsOther([this](const QString& line) -> QStringList {
        if (line.startsWith(QLatin1String("project-notes|")))
            return {notesOf(line.section(QLatin1Char('|'), 1)).toUtf8().toPercentEncoding()};
        return carryOut(line);
    });
}

// Case T1: A invoices project Design (sessions a and b, ten minutes each at
// 60.00 an hour: 20.00) with "Mark invoiced items as Done" and the project
// note; meanwhile B edits a's notes and adds a session to Design. After
// both sync, both copies hold a (as B named it) and b done, B's new session
// open (it was not billed), c of another project open, and the note.
TEST_F(InvoiceOnTwoComputers, WhatItRecordsReachesTheOtherAndLosesNothing) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startWithDesignAndOtherOnBoth("InvoiceOnTwoComputers.OtherComputer"));

    // A's invoice window over Design's two sessions.
    const auto design = projectNamed("inv-Design");
    ASSERT_TRUE(design);
    openWindow(listOfAAndB(), design, true, true);
    ASSERT_EQ(win->Total->text(), "$20.00");
    ASSERT_NO_FATAL_FAILURE(changeDesignOnTheOther());

    at(300);
    ASSERT_TRUE(makeInvoice("#[number] [total]\n[>][notes] [amount]\n[<]", QStringLiteral("invoice.txt")))
        << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(invoiceText(QStringLiteral("invoice.txt")), "#7 $20.00\ninv-a $10.00\ninv-b $10.00");
    flush();
    const QString note = QStringLiteral("3/10/26 Invoice #7 ($20.00) made. Status: UNPAID\n");
    ASSERT_EQ(design->Notes(), note);

    ASSERT_NO_FATAL_FAILURE(expectBothHoldTheInvoiceAndTheOthersChange());
    EXPECT_EQ(notesOf("inv-Design"), note) << "on A";
    EXPECT_EQ(answerOfOther("project-notes|inv-Design"), note) << "on B";
    stopOther();
}

// Case N8 (added after the first cases ran): Design's notes hold 14,990
// characters, within the 15,000 the cloud keeps of a project's notes and
// the notes window lets the user type with cloud sync on. The invoice's
// note may not push the user's last lines out of the cloud's copy: after a
// sync B holds the notes as A does, their end included.
TEST_F(InvoiceOnTwoComputers, ANoteBesideLongNotesLosesNoneOfThem) {
    if (isOther())
        GTEST_SKIP();
    useDollarsInUsEnglish();
    app->Prefs->InvoiceNumber = QStringLiteral("7");

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    onThis({"project|inv-Design", "category|inv-X|6000", "session|inv-a|inv-Design|inv-X",
            "session|inv-b|inv-Design|inv-X"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("InvoiceOnTwoComputers.OtherComputer");
    ASSERT_EQ(onOther({"sync", "describe|inv-"}).mid(1),
              QStringList({"category X 6000", "project Design", "session a|Design|X|6000|open",
                           "session b|Design|X|6000|open"}));
    const auto notesOnB = [&] { return answerOfOther("project-notes|inv-Design"); };
    const auto design = projectNamed("inv-Design");
    ASSERT_TRUE(design);
    const QString notes = QStringLiteral("Scope: ") + QString(14979, QLatin1Char('n')) + QStringLiteral(" END");
    ASSERT_EQ(notes.size(), 14990);
    at(300);
    design->SetNotes(notes);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    ASSERT_EQ(notesOnB(), notes);

    openWindow(listOfAAndB(), design, false, true);
    at(400);
    ASSERT_TRUE(makeInvoice("#[number] [total]\n[>][notes] [amount]\n[<]", QStringLiteral("invoice.txt")))
        << dialogs.asked.join('|').toStdString();
    flush();

    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    // The invoice is made and numbered; its note is left out, and the user
    // told so, rather than cutting the end of the notes on B.
    EXPECT_EQ(win->Invoice->text(), "8");
    EXPECT_EQ(design->Notes(), notes) << design->Notes().left(80).toStdString();
    const QString onB = notesOnB();
    EXPECT_EQ(onB.size(), notes.size());
    EXPECT_TRUE(onB.endsWith(QStringLiteral(" END"))) << onB.right(40).toStdString();
    EXPECT_EQ(onB, notes);
    EXPECT_TRUE(dialogs.asked.join('|').contains(
        QStringLiteral("The note \u201C3/10/26 Invoice #7 ($20.00) made. Status: UNPAID\u201D was not added")))
        << dialogs.asked.join('|').left(400).toStdString();
    stopOther();
}

}  // namespace
