/*
 * Shows a read-only window of invoicing questions and answers, of which Show keeps one and brings
 * it forward when asked again. The texts sit in a table; TipsText joins them into one string with
 * carriage returns as line ends, and the constructor turns those into newlines for the text field.
 * gOpen follows the window weakly: closing deletes the window, gOpen then becomes null, and the
 * next Show builds a new one.
 */
#include "reports/invoice/HelpInvoicing.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {
// Does not own the window. It becomes null by itself when the window is deleted, so no code here
// has to reset it.
QPointer<HelpInvoicing> gOpen;

// Sections: a heading in capitals, its answer, two empty lines.
const char* const kSections[][2] = {
    {"HOW DO I BILL MULTIPLE PROJECTS TO THE SAME CLIENT?",
     "Show all the projects of that client in the main window (choose them in the project selector, or pick the "
     "client), then choose Make Invoice. Every session shown is invoiced, and the invoice is named after the "
     "client."},
    {"HOW CAN I REFINE WHAT I'M BILLING FOR?",
     "The invoice contains what the window behind it shows. Change the dates, projects, categories and team "
     "members shown there and the invoice window follows."},
    {"HOW DO I SAVE MY COMPANY NAME AND ADDRESS?",
     "Press Edit Template and type your company name and address into the template. Bellwick uses that template "
     "for every invoice from then on."},
    {"CAN I BILL FOR JUST SOME OF THE SESSIONS I SEE IN A REPORT?",
     "Yes. Select those sessions in the list, then choose \"Only selected items\" under What To Show."},
    {"CAN I BREAK THE INVOICE DOWN BY PROJECT?",
     "Turn on subtotals by project in the main window and choose \"Summary & Details\" under How Detailed. Each "
     "subtotal becomes a bold line of the invoice."},
    {"CAN I BREAK THE INVOICE DOWN BY CATEGORY?",
     "Turn on subtotals by category in the main window and choose \"Summary\" or \"Summary & Details\"."},
    {"I WANT A SUMMARY INVOICE ONLY",
     "Choose \"Total time and cost only\" under How Detailed. The invoice then keeps only its first page with the "
     "totals."},
    {"CAN I TRACK THE INVOICES I HAVE MADE?",
     "Tick \"Make a note in the project that an invoice has been made\". Each invoice then adds a line with its "
     "date, number and amount to the project's notes."},
    {"HOW CAN I TRACK IF AN INVOICE HAS BEEN PAID?",
     "The note Bellwick adds to the project ends with \"Status: UNPAID\". Change it to PAID in the project's notes "
     "when the money arrives."},
    {"HOW CAN I CHANGE THE LOOK OF INVOICES?",
     "Press Edit Template and change the template in your word processor: fonts, layout, your logo. Keep the "
     "placeholders you want filled in."},
    {"HOW DO I BILL JUST FOR NEW WORK?",
     "Tick \"Mark invoiced items as Done\" and \"Don't invoice items marked Done\". Sessions already invoiced are "
     "then left out of the next invoice."},
    {"HOW DO I MAKE AN INVOICE FOR A FIXED PRICE CONTRACT?",
     "Add an expense with the agreed price to the project and invoice it with the sessions, or invoice the expense "
     "alone by selecting it."},
    {"CAN I RECORD PAYMENTS OR RETAINERS?",
     "Bellwick has no payment records. Add an expense with a negative amount for a payment or retainer received, "
     "and it is taken off the invoice total."},
    {"CAN I OFFER MY CLIENTS A DISCOUNT?",
     "Add an expense with a negative amount, or use a lower rate for the category or team member."},
    {"CAN I EXPORT TO MY ACCOUNTING PROGRAM?",
     "Use Export Report in the File menu to write the sessions as a file your accounting program can import."},
    {"CAN I REPRINT AN INVOICE?",
     "Open the saved invoice file again in your word processor and print it. Invoices are ordinary documents."},
    {"WHAT ARE THE PLACEHOLDERS FOR INVOICE TEMPLATES",
     "[number] - Invoice Number\n[clientname] - Company\n[contactperson] - Contact person\n[address] - Address\n"
     "[city] - City\n[state] - State\n[zip] - Zip or postal code\n[projectname] - Project names\n[job] - Job "
     "numbers\n[due] - Date the invoice is due\n[fromdate] - First day of the invoice\n[todate] - Last day of the "
     "invoice\n[expenses] - Total of the expenses\n[timefees] - Total of the time fees\n[tax] - First tax\n[tax2] - "
     "Second tax\n[totaltax] - Both taxes\n[taxrate] - First tax rate\n[taxrate2] - Second tax rate\n[today] - "
     "Today's date\n[total] - Total before tax\n[totalplustax] - Total with tax\n[totaltime] - Total time\n"
     "[projectnotes] - Notes of the project\nOnly the following placeholders will work correctly on the details "
     "line.  The above placeholders will not work correctly here.\n[>] - The start of a row of details of time.\n"
     "[date] - Date\n[starttime] - Start time\n[endtime] - End time\n[hours] - Time\n[who] - Team member\n"
     "[initials] - Team member's initials\n[amount] - Money\n[category] - Category\n[notes] - Notes\n[rate] - "
     "Hourly rate\n[<] - The end of a row of details of time."},
    {"I EDITED MY INVOICE TEMPLATE AND A PLACEHOLDER NO LONGER WORKS",
     "A placeholder must be formatted as a whole. Select the whole placeholder, brackets included, before you "
     "change its font or style; a change inside it breaks it, and it is then left in the invoice as typed."},
};
}  // namespace

// Builds the text anew on each call and needs no window. The result starts with an empty line and
// contains no newline characters, so a caller that wants them has to convert it, as the
// constructor does.
QString HelpInvoicing::TipsText() {
    QString text = QStringLiteral("\r");
    for (const auto& section : kSections) {
        QString answer = QString::fromUtf8(section[1]);
        // The answers in the table use \n between lines, as in the list of placeholders. The
        // headings contain none, so only the answer is converted.
        answer.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        // Of the three closing returns, the first ends the answer's last line and the other two
        // make the empty lines before the next heading. A section reads heading, \r, answer,
        // \r\r\r; the last section ends the same way.
        text += QString::fromUtf8(section[0]) + QLatin1Char('\r') + answer + QStringLiteral("\r\r\r");
    }
    return text;
}

HelpInvoicing::HelpInvoicing() {
    // The window deletes itself when closed, so it must be created with new, as Show does, and a
    // pointer to it must not be kept past closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Invoicing Tips"));
    resize(429, 418);
    setMinimumSize(64, 64);
    // The selector names the class, so the white background is set for the window and not for the
    // controls in it. Renaming the class means changing this string too.
    setStyleSheet(QStringLiteral("HelpInvoicing { background: white; }"));
    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setReadOnly(true);
    EditField1->setFrameShape(QFrame::NoFrame);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Leaves a 9 pixel margin on the left only. As 9 + 421 = 430, the field reaches one pixel past
    // the 429 wide window, which puts the scroll bar at the right edge.
    EditField1->setGeometry(9, 0, 421, 418);
    QString shown = TipsText();
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Set as plain text, so the brackets of placeholders such as [<] and [>] appear as typed and
    // are not read as markup.
    EditField1->setPlainText(shown);
}

HelpInvoicing* HelpInvoicing::Current() {
    // Null when no tips window exists. Unlike Show, this does not create one.
    return gOpen.data();
}

bool HelpInvoicing::Close_Action() {
    // The result of close() is not passed on: the method returns true in either case. Closing also
    // leads to the window's deletion, so the caller should not use it afterwards.
    close();
    return true;
}

HelpInvoicing* HelpInvoicing::Show() {
    // Built only on the first call or after the last window was deleted. It gets no parent, so its
    // lifetime hangs on WA_DeleteOnClose alone.
    if (!gOpen)
        gOpen = new HelpInvoicing;
    gOpen->show();
    // For a window that is already visible show() changes nothing, so raise() lifts it above the
    // others and activateWindow() asks for the keyboard focus.
    gOpen->raise();
    gOpen->activateWindow();
    return gOpen.data();
}
