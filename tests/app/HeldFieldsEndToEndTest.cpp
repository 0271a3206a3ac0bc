// Every window and dialog that loads a record's fields and writes them back,
// against the record changed elsewhere while it is open: by another window,
// by a sync (a cloud row) or by a phone (a device-sync document). For each
// window, each field and each way the field can change elsewhere: a field the
// user left alone shows the new value and the close keeps it; a field the
// user typed in writes the typed value; every other field keeps its own. The
// records are checked once the window closed and again after a save and a
// reopen.
#include "tests/app/MainWindowProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/client/Contact.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "sync/device/XMLParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/CalendarMaker.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/HeldFields.h"
#include "ui/main/DateTextField.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/wBudgetChooser.h"
#include "windows/preferences/Pref_win.h"
#include "model/category/CatKeeper_o.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/clients/wClientEdit.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Declared ahead because the function types below take the fixture by reference, while the fixture
// itself comes after the structures built from them.
class HeldFieldsEndToEnd;
using Act = std::function<void(HeldFieldsEndToEnd&, const QString&)>;
using Read = std::function<QString(HeldFieldsEndToEnd&)>;

// One field of a window. Values are written as the test reads them back.
struct Field {
    // Kept as a pointer, not as a copy, so it has to be a literal or something else that outlives
    // the table. It labels the failures; for most preference fields it is also the name the
    // control is looked up by.
    const char* name;
    QString initial, elsewhere, typed;
    // What the record holds once the user typed `typed` in the field after
    // its change elsewhere (empty: `typed`).
    QString typedResult;
    // What the window shows for the value changed elsewhere, and for the
    // typed one (empty: the value itself).
    QString shownElsewhere, shownTyped;
    // The ways the record changes: as another window writes it (also how
    // the test sets the field's initial value), a cloud row, a phone's
    // document; null where no such way carries the field.
    Act set, sync, phone;
    // The user changes the field in the window; null where the user can't.
    Act type;
    // The first reads the open window and may be called only while that is there. The second reads
    // the record through the fixture's lookups, so it works after the close and after a reopen as
    // well. Both are called without a null check and every field needs them, as it needs the
    // setter.
    Read shown, stored;
    // The window stores this field at once or at its close (false: the
    // window never writes it; what was typed is not kept).
    bool closeWrites = true;
    // The window stores each change as it is typed: typing done before the
    // change elsewhere is in the record already, and the later change,
    // written over it, stands and shows.
    bool storedAtOnce = false;
};

// One window under test. The order of its fields matters: the field typed in beside the changed
// one is the next in this list that the user can type in, going round at the end.
struct Window {
    const char* name;
    // The opener has to leave the window in the fixture's pointer, as the test stops when that is
    // null. The closer does whatever makes this window write its fields, which may be an OK
    // button, Return or a plain close.
    std::function<void(HeldFieldsEndToEnd&)> open, close;
    std::vector<Field> fields;
    // Typing into a field ends the window (a picked day): the change
    // elsewhere comes first.
    bool typingCloses = false;
};

// Holds one set of records for all windows: a project with its contact, a session, an expense, a
// category and a client. Each is found by its identifier on every use, so a rename or a reopen
// doesn't lose it. The record writers below play the cloud and the phone.
class HeldFieldsEndToEnd : public MainWindowProgram {
public:
    void SetUp() override {
        MainWindowProgram::SetUp();
        loadNewFile();
        app->Prefs->WinPrefsSyncWifi = true;  // a phone's documents are taken
        // The identifier is still empty here, so this one lookup goes by the name. Once it is set
        // on the next line, project() finds the record by identifier even while it is called "Web
        // Shop" or "Web Site".
        auto web = project();
        mWebUID = web->UID();
        // contact() dereferences this without a check, and the invoice fields read and write
        // through it.
        web->Contact = std::make_shared<::Contact>();
        // The fixed identifier is what session() looks for. 5400 seconds from 13:00 end at 14:30,
        // the initial value of the main window's end field, and 45 is the initial value of the
        // rate field.
        web->AddSession(Date::fromFields(2026, 3, 10, 13, 0, 0, 0), 5400, QStringLiteral("design"), nullptr,
                        Currency(), Currency::fromUnits(45), QStringLiteral("S-held"), true, false, nullptr, false,
                        QString(), true, false);
        // The same for expense(): a fixed identifier, no duration, and 1250 cents, which the
        // amount field reads back as "12.5".
        web->AddExpense(Date::fromFields(2026, 3, 10, 15, 0, 0, 0), 0, QStringLiteral("taxi"), nullptr,
                        Currency::fromCents(1250), Currency(), QStringLiteral("E-held"), true, false, nullptr, false,
                        QString(), true);
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("Meetings"), Currency::fromUnits(30), 0x336699, QStringLiteral("C-held")), true);
        const auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        mClientUID = acme->UID();
        web->SetClient(acme);
        auto other = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(other, true, false);
        ASSERT_TRUE(File::SaveFile());
    }
    // The pointer is still set when an assertion left the test with the window open. The window
    // goes first, while the program and the records it shows are still there.
    void TearDown() override {
        if (window)
            delete window.data();
        MainWindowProgram::TearDown();
    }
    // Adds the window under test to those the base fixture already answers true for.
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || w == window.data();
    }

    // The records, found again after a reopen.
    std::shared_ptr<Project> project(const QString& name = QStringLiteral("Web")) {
        return name == QLatin1String("Web") && !mWebUID.isEmpty() ? projectByUID() : app->ProjectKeeper->FindProject(name);
    }
    ::Contact& contact() { return *project()->Contact; }
    // Looked up on each call, like the other records here. A reopen loads new objects, and a
    // pointer kept from before it would go on reading the old ones.
    std::shared_ptr<Client> client() { return app->ClientKeeper->Get(mClientUID); }
    QString mClientUID;
    std::shared_ptr<Category> category() { return app->CatKeeper->FindCategoryByUID(QStringLiteral("C-held")); }
    // The project whatever it is called by now.
    std::shared_ptr<Project> projectByUID() { return app->ProjectKeeper->FindProjectByUID(mWebUID); }
    QString mWebUID;
    std::shared_ptr<Session> session() { return app->SessionKeeper->GetSession(QStringLiteral("S-held")); }
    std::shared_ptr<Session> expense() { return app->SessionKeeper->GetSession(QStringLiteral("E-held")); }
    Preferences_o& prefs() { return *app->Prefs; }

    // The next run on the saved data file and preferences.
    void reopen() {
        // Some fields live in the preferences and others in the data file, so both are written
        // before the run ends. Closing without saving then makes sure that only what reached the
        // disk can be read back.
        ASSERT_TRUE(app->Prefs->Write());
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        startNewShell();
        app->Prefs->Read();
        // Set after the read, so that the path is the test's data file whatever the preferences on
        // disk held.
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_TRUE(project());
    }

    // A cloud row of the project, or of a session, as the cloud holds it,
    // with one column changed and newer than the copy here. A project's row
    // is taken column by column, as a signed-in copy's import takes it once
    // the team rights are read; a session's through the session store.
    void cloudRow(const std::shared_ptr<Project>& p, const QString& column, const QVariant& value) {
        // The import runs between Freeze and Unfreeze, and the project is stamped with the present
        // time in between, so the column and its stamp arrive as one change.
        app->Freeze = true;
        p->SyncImportReadElement(column, value);
        p->LastModified = Date::now();
        app->Unfreeze(0);
    }
    void cloudRow(const std::shared_ptr<Session>& s, const QString& column, const QVariant& value) {
        // The row carries the record's present values in every column but one, so any other field
        // that differs afterwards was changed by a window and not by this row.
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const auto category = s->TheCategory();
        // Times go as Unix seconds, durations as seconds and money as whole cents: the expense of
        // 12.50 is "1250". A session that is no expense sends a null there. The stamp lies 60
        // seconds ahead of the clock, so the row is newer than a copy changed at this very moment.
        const QMap<QString, QVariant> values = {
            {"guid", s->UID},
            {"project_guid", s->myProject()->UID()},
            {"category_guid", category ? category->UID() : QString()},
            {"employee_guid", s->Employee() ? s->Employee()->UID : QString()},
            {"date", QString::number(qint64(s->TheDate().UnixSeconds()))},
            {"duration", QString::number(s->GetTimeUnrounded())},
            {"notes", s->Comment()},
            {"expense", s->IsExpense() ? QVariant(QString::number(s->GetMoney(true, true).toCentsRounded()))
                                       : QVariant()},
            {"rate", QString::number(s->Rate().toCentsRounded())},
            {"billed", QStringLiteral("0")},
            {"last_modified", QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60)},
        };
        // Walks the columns listed above, so the changed column has to be one of them; another
        // name would leave the row as it is and change nothing.
        for (auto it = values.begin(); it != values.end(); ++it)
            row->AddDataPublic(it.key(), it.key() == column ? value : it.value());
        app->Freeze = true;
        app->SessionKeeper->ReceiveBC(QVariant::fromValue(row));
        app->Unfreeze(0);
    }
    void cloudPreferences(const QString& column, const QVariant& value) {
        // Starts from the program's own export, so all other settings in the row equal those here,
        // and then replaces the one column.
        const std::shared_ptr<DataToFromSync> row = app->Prefs->SyncExport();
        row->AddDataPrivate(column, value);
        app->Freeze = true;
        app->Prefs->SyncImport(row);
        app->Unfreeze(0);
    }
    // A phone's document with one record, newer than the copy here.
    void phone(const QByteArray& records) {
        // The document, like the records put in it, is stamped 60 seconds ahead of the clock, so
        // what it brings is newer than what the test has just set.
        const QByteArray now = QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60);
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               now + "\">" + records + "<deleted-objects></deleted-objects></bellwick-sync>";
        XMLParser(xml, nullptr, nullptr, 0).RunHere();
    }
    QByteArray phoneSession(const std::shared_ptr<Session>& s, const QMap<QByteArray, QByteArray>& changed) {
        const bool isExpense = s->IsExpense();
        // Starts from the record as it is now, so a phone's document changes only what the caller
        // names. The values go into the XML as they are; a test value must not contain a less-than
        // sign or an ampersand.
        QMap<QByteArray, QByteArray> values = {
            {"notes", s->Comment().toUtf8()},
            {"projectUID", s->myProject()->UID().toUtf8()},
            {"date", QByteArray::number(qint64(s->TheDate().UnixSeconds()))},
            {"lastModified", QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60)}};
        // An expense carries its amount; a session carries a duration and a rate instead.
        if (isExpense)
            values.insert("amount", s->GetMoney(true, true).toString().toUtf8());
        else {
            values.insert("duration", QByteArray::number(s->GetTimeUnrounded()));
            values.insert("rate", s->Rate().toString().toUtf8());
        }
        // Inserting under a key already there replaces its value, so the caller's fields win over
        // the record's own.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            values.insert(it.key(), it.value());
        QByteArray body;
        for (auto it = values.begin(); it != values.end(); ++it)
            body += "<" + it.key() + ">" + it.value() + "</" + it.key() + ">";
        // The element goes into the list of its kind, and the other lists are sent empty.
        const QByteArray tag = isExpense ? "e" : "s";
        const QByteArray element = "<" + tag + " uid=\"" + s->UID.toUtf8() + "\">" + body + "</" + tag + ">";
        return isExpense ? "<categories></categories><projects></projects><sessions></sessions><expenses>" + element +
                               "</expenses>"
                         : "<categories></categories><projects></projects><sessions>" + element +
                               "</sessions><expenses></expenses>";
    }
    // A phone's project: its name, and its notes (the project's own when
    // none are given).
    QByteArray phoneProject(const QByteArray& notes, const QByteArray& name = QByteArray()) {
        // An empty name stands for the project's own. Empty notes do so only when a name was
        // given: with no notes and "Web Shop" the present notes are sent along, while with both
        // empty the document carries empty notes.
        const auto p = projectByUID();
        return "<categories></categories><projects><project uid=\"" + p->UID().toUtf8() + "\"><name>" +
               (name.isEmpty() ? p->Name().toUtf8() : name) + "</name><notes>" +
               (notes.isEmpty() && !name.isEmpty() ? p->Notes().toUtf8() : notes) + "</notes><menuOrder>" + QByteArray::number(qint64(p->MenuOrder())) +
               "</menuOrder><lastModified>" +
               QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60) +
               "</lastModified></project></projects><sessions></sessions><expenses></expenses>";
    }

    // Gives null when the window is gone or is of another class. The fields use the result at
    // once, so they may be called only while their own window is open.
    template <class W>
    W* as() {
        return qobject_cast<W*>(window.data());
    }

    // Turns null by itself when the window is deleted. That is how the closers and the test tell a
    // window that deleted itself from one that is merely hidden, and why deleting through it twice
    // does no harm.
    QPointer<QWidget> window;
};

// A field with its name and values; the rest is filled by the row.
Field field(const char* name, const QString& initial, const QString& elsewhere, const QString& typed = QString()) {
    // The texts left empty have a meaning: the window then shows the plain value, and typing is
    // stored as typed. The functions start out null, so a way of changing the record that a row
    // doesn't fill is skipped by the test.
    Field f;
    f.name = name;
    f.initial = initial;
    f.elsewhere = elsewhere;
    f.typed = typed;
    return f;
}

// Opens a window the test makes, as the program opens it.
template <class W>
std::function<void(HeldFieldsEndToEnd&)> opened(std::function<W*(HeldFieldsEndToEnd&)> make) {
    // The maker is copied into the function returned, since that is kept in the table and called
    // long after this one has ended. The window is noted before it is shown, so the fixture can
    // delete it whatever happens next.
    return [make](HeldFieldsEndToEnd& t) {
        W* w = make(t);
        t.window = w;
        w->show();
    };
}

// The wall clock of a session's start, as the tests write it.
QString startText(const Date& d) {
    // Drops the seconds: "2026-03-10 13:00:00" becomes "2026-03-10 13:00".
    return d.SQLDateTime().left(16);
}

Date startOf(const QString& text) {
    // The way back from startText, with the seconds at 0. The text has to be in exactly this form.
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    return Date::fromFields(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), 0,
                            0);
}

// A tick box's state as text, so that boxes go through the same comparison of strings as all other
// fields.
QString flag(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// ---- the fields of the two invoice windows ----

using Text = QString(::Contact::*);

// One builder for every one-line text of the contact. The record's member and the window's line
// edit come in as member pointers, and because the line edit belongs to InvoiceWindow, the same
// row serves both invoice windows. It has no phone function, so that way is skipped.
Field contactText(const char* name, Text text, const char* column, QLineEdit* InvoiceWindow::*line,
                  const QString& initial, const QString& elsewhere, const QString& typed) {
    Field f = field(name, initial, elsewhere, typed);
    f.set = [text](HeldFieldsEndToEnd& t, const QString& v) {
        t.contact().*text = v;
        // The contact's text is a plain member, and assigning to it tells nobody. The project has
        // to be told that it changed, as it would be by another window.
        t.project()->JustModified(false);
    };
    f.sync = [column](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudRow(t.project(), QString::fromLatin1(column), v);
    };
    f.type = [line](HeldFieldsEndToEnd& t, const QString& v) { (t.as<InvoiceWindow>()->*line)->setText(v); };
    f.shown = [line](HeldFieldsEndToEnd& t) { return (t.as<InvoiceWindow>()->*line)->text(); };
    f.stored = [text](HeldFieldsEndToEnd& t) { return t.contact().*text; };
    return f;
}

Field taxRate(const char* name, double ::Contact::*rate, const char* column, QLineEdit* InvoiceWindow::*line,
              const QString& initial, const QString& elsewhere, const QString& typed) {
    Field f = field(name, initial, elsewhere, typed);
    f.set = [rate](HeldFieldsEndToEnd& t, const QString& v) {
        t.contact().*rate = v.toDouble();
        t.project()->JustModified(false);
    };
    f.sync = [column](HeldFieldsEndToEnd& t, const QString& v) {
        // The cloud holds a rate as a whole number, 10000 times the value: "9.5" goes out as
        // 95000.
        t.cloudRow(t.project(), QString::fromLatin1(column), QString::number(qint64(v.toDouble() * 10000)));
    };
    f.type = [line](HeldFieldsEndToEnd& t, const QString& v) { (t.as<InvoiceWindow>()->*line)->setText(v); };
    f.shown = [line](HeldFieldsEndToEnd& t) { return (t.as<InvoiceWindow>()->*line)->text(); };
    // Gives the shortest form, so the values in the table are written "8" and "7.25", without
    // trailing zeros.
    f.stored = [rate](HeldFieldsEndToEnd& t) { return QString::number(t.contact().*rate); };
    return f;
}

// A box has only two states, so the value changed elsewhere and the one the user sets are both
// "off". The settings belong to the preferences, and the only other writer given here is another
// window.
Field invoiceBox(const char* name, std::atomic<bool> Preferences_o::*setting, std::function<QCheckBox*(QWidget*)> box) {
    Field f = field(name, QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("off"));
    f.set = [setting](HeldFieldsEndToEnd& t, const QString& v) { t.prefs().*setting = v == "on"; };
    f.type = [box](HeldFieldsEndToEnd& t, const QString& v) { box(t.window)->setChecked(v == "on"); };
    f.shown = [box](HeldFieldsEndToEnd& t) { return flag(box(t.window)->isChecked()); };
    f.stored = [setting](HeldFieldsEndToEnd& t) { return flag((t.prefs().*setting).load()); };
    return f;
}

template <class W>
std::vector<Field> invoiceFields(bool numberWritten) {
    // Looked up through the window's own class, as the number field and the format popup are
    // reached as members of that class and not through InvoiceWindow. This is why the builder is a
    // template.
    const auto number = [](QWidget* w) { return qobject_cast<W*>(w)->Invoice; };
    const auto format = [](QWidget* w) { return qobject_cast<W*>(w)->pmFormat; };
    Field invoiceNumber = field("invoice number", QStringLiteral("INV-0099"), QStringLiteral("INV-0100"), QStringLiteral("INV-0200"));
    invoiceNumber.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.prefs().InvoiceNumber = v; };
    invoiceNumber.type = [number](HeldFieldsEndToEnd& t, const QString& v) { number(t.window)->setText(v); };
    invoiceNumber.shown = [number](HeldFieldsEndToEnd& t) { return number(t.window)->text(); };
    invoiceNumber.stored = [](HeldFieldsEndToEnd& t) { return t.prefs().InvoiceNumber; };
    // False for the newer window and true for the older one. Where it is false, the test expects
    // the number in the preferences to stay as it was although the user typed another.
    invoiceNumber.closeWrites = numberWritten;
    Field durationFormat = field("duration format", QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1"));
    durationFormat.set = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.prefs().InvoiceDefaultDurationFormat = v.toInt();
    };
    durationFormat.type = [format](HeldFieldsEndToEnd& t, const QString& v) {
        // The popup's row is the stored value itself, so "2" stands for its third row and no
        // translation is needed.
        format(t.window)->setCurrentIndex(v.toInt());
    };
    durationFormat.shown = [format](HeldFieldsEndToEnd& t) {
        return QString::number(format(t.window)->currentIndex());
    };
    durationFormat.stored = [](HeldFieldsEndToEnd& t) {
        return QString::number(t.prefs().InvoiceDefaultDurationFormat.load());
    };
    std::vector<Field> fields = {
        contactText("contact person", &::Contact::NameOfPerson, "billing_person", &InvoiceWindow::ContactPerson,
                    "Dana Lee", "Dana Lee-Park", "Robin Park"),
        contactText("company", &::Contact::NameOfCompany, "billing_company", &InvoiceWindow::ClientName, "Acme",
                    "Acme Ltd", "Beta Inc"),
        contactText("city", &::Contact::City, "billing_city", &InvoiceWindow::City, "Springfield", "Chicago",
                    "Boston"),
        contactText("state", &::Contact::State, "billing_state", &InvoiceWindow::State, "IL", "WI", "MA"),
        contactText("postcode", &::Contact::Zip, "billing_zipcode", &InvoiceWindow::ZipCode, "62701", "60601",
                    "02101"),
        taxRate("tax rate", &::Contact::TaxRate, "billing_taxrate", &InvoiceWindow::TaxRate, "8", "9.5", "7.25"),
        taxRate("second tax rate", &::Contact::TaxRate2, "billing_taxrate2", &InvoiceWindow::TaxRate2, "1", "2",
                "1.5"),
        invoiceNumber,
        durationFormat,
        invoiceBox("make notes", &Preferences_o::InvoiceMakeNote,
                   [](QWidget* w) { return qobject_cast<W*>(w)->MakeNotes; }),
        invoiceBox("mark done", &Preferences_o::InvoiceMarkBilled,
                   [](QWidget* w) { return qobject_cast<W*>(w)->MarkBilled; }),
    };
    // The address area is a text area of several lines.
    Field address = field("address", QStringLiteral("1 Main St"), QStringLiteral("2 Main St\nBack Building"), QStringLiteral("9 Side Rd"));
    address.set = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.contact().Address = v;
        t.project()->JustModified(false);
    };
    address.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudRow(t.project(), QStringLiteral("billing_address"), v);
    };
    address.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<InvoiceWindow>()->Address->setPlainText(v); };
    address.shown = [](HeldFieldsEndToEnd& t) { return t.as<InvoiceWindow>()->Address->toPlainText(); };
    address.stored = [](HeldFieldsEndToEnd& t) { return t.contact().Address; };
    // Goes in after the company. The place decides what is typed along with what: with the company
    // changed elsewhere the address is the field typed in, and with the address changed it is the
    // city.
    fields.insert(fields.begin() + 2, address);
    return fields;
}

// ---- the preferences window ----

Pref_win* prefWindow(HeldFieldsEndToEnd& t) {
    return t.as<Pref_win>();
}

template <class W>
W* control(HeldFieldsEndToEnd& t, const char* name) {
    // Reports a control that can't be found under its name; without this, only the use of the null
    // pointer in the caller would show that a name in the table is wrong.
    W* w = prefWindow(t)->Control<W>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

Field prefTick(const char* name, std::function<bool(Preferences_o&)> get, std::function<void(Preferences_o&, bool)> put,
               bool initial = true) {
    // The name is both the label and the control's name. With two states, the value changed
    // elsewhere and the typed one are both the opposite of the initial one. The getter and the
    // setter speak of the tick, not of the setting: "cbHideOtherTeamMembers" is on when
    // ShowAllEmployeesInProjectWindow is false, so both turn the value round.
    Field f = field(name, flag(initial), flag(!initial), flag(!initial));
    f.set = [put](HeldFieldsEndToEnd& t, const QString& v) { put(t.prefs(), v == "on"); };
    f.type = [name](HeldFieldsEndToEnd& t, const QString& v) { control<QAbstractButton>(t, name)->setChecked(v == "on"); };
    f.shown = [name](HeldFieldsEndToEnd& t) { return flag(control<QAbstractButton>(t, name)->isChecked()); };
    f.stored = [get](HeldFieldsEndToEnd& t) { return flag(get(t.prefs())); };
    return f;
}

Field prefText(const char* name, std::function<QString(Preferences_o&)> get,
               std::function<void(Preferences_o&, const QString&)> put, const QString& initial,
               const QString& elsewhere, const QString& typed) {
    // The text in the line edit and the getter's text are compared as strings, so a number has to
    // be written in the table as QString::number writes it.
    Field f = field(name, initial, elsewhere, typed);
    f.set = [put](HeldFieldsEndToEnd& t, const QString& v) { put(t.prefs(), v); };
    f.type = [name](HeldFieldsEndToEnd& t, const QString& v) { control<QLineEdit>(t, name)->setText(v); };
    f.shown = [name](HeldFieldsEndToEnd& t) { return control<QLineEdit>(t, name)->text(); };
    f.stored = [get](HeldFieldsEndToEnd& t) { return get(t.prefs()); };
    return f;
}

// A popup or a slider: its row or position, as text.
template <class W>
Field prefChoice(const char* name, std::function<int(Preferences_o&)> get, std::function<void(Preferences_o&, int)> put,
                 std::function<int(int)> positionOf, int initial, int elsewhere, int typed) {
    // The table holds stored values, while the control is read by its position, so what it shows
    // is worked out separately. For "WeeksPop" the stored day 2 is row 1, and day 7 is row 6.
    Field f = field(name, QString::number(initial), QString::number(elsewhere), QString::number(typed));
    f.shownElsewhere = QString::number(positionOf(elsewhere));
    f.shownTyped = QString::number(positionOf(typed));
    f.set = [put](HeldFieldsEndToEnd& t, const QString& v) { put(t.prefs(), v.toInt()); };
    f.type = [name, positionOf](HeldFieldsEndToEnd& t, const QString& v) {
        // Decided when the template is compiled: a combo box has no setValue and a slider no
        // setCurrentIndex, so an ordinary if would not compile for either of them.
        if constexpr (std::is_same_v<W, QComboBox>)
            control<W>(t, name)->setCurrentIndex(positionOf(v.toInt()));
        else
            control<W>(t, name)->setValue(positionOf(v.toInt()));
    };
    f.shown = [name](HeldFieldsEndToEnd& t) {
        if constexpr (std::is_same_v<W, QComboBox>)
            return QString::number(control<W>(t, name)->currentIndex());
        else
            return QString::number(control<W>(t, name)->value());
    };
    f.stored = [get](HeldFieldsEndToEnd& t) { return QString::number(get(t.prefs())); };
    return f;
}

// A row of radio buttons: the one on, by its value.
Field prefRadios(const char* name, const QStringList& radios, const QStringList& values,
                 std::function<QString(Preferences_o&)> get, std::function<void(Preferences_o&, const QString&)> put,
                 const QString& initial, const QString& elsewhere, const QString& typed) {
    // The two lists run side by side: the button at a place stands for the value at the same
    // place. The name is only a label here, as no single control carries it.
    Field f = field(name, initial, elsewhere, typed);
    f.set = [put](HeldFieldsEndToEnd& t, const QString& v) { put(t.prefs(), v); };
    f.type = [radios, values](HeldFieldsEndToEnd& t, const QString& v) {
        // The value has to be in the list, since indexOf gives -1 otherwise and that is no valid
        // index. The Latin-1 copy lives until the end of this statement, long enough for the
        // lookup.
        control<QRadioButton>(t, radios[values.indexOf(v)].toLatin1().constData())->setChecked(true);
    };
    f.shown = [radios, values](HeldFieldsEndToEnd& t) {
        for (qsizetype i = 0; i < radios.size(); ++i)
            if (control<QRadioButton>(t, radios[i].toLatin1().constData())->isChecked())
                return values[i];
        // Reached when no button of the row is on; the failure then says so in words.
        return QStringLiteral("(none)");
    };
    f.stored = [get](HeldFieldsEndToEnd& t) { return get(t.prefs()); };
    return f;
}

std::vector<Field> preferencesFields() {
    using P = Preferences_o;
    const auto same = [](int i) { return i; };
    // The getter puts the mode in lower case because the buttons' values are written that way, so
    // the comparison doesn't depend on how the preferences spell it.
    Field roundMode = prefRadios(
        "rounding mode", {"UpRadio", "DownRadio", "NearestRadio", "DontRadio"}, {"up", "down", "nearest", "none"},
        [](P& p) { return p.Rounding.toLower(); }, [](P& p, const QString& v) { p.Rounding = v; }, "nearest", "down",
        "up");
    // Only the three rounding fields are given a cloud function. The other preferences are changed
    // elsewhere by another window alone.
    roundMode.sync = [](HeldFieldsEndToEnd& t, const QString& v) { t.cloudPreferences(QStringLiteral("Rounding"), v); };
    Field increment = prefText(
        "Increment_f", [](P& p) { return QString::number(p.RoundIncr.load()); },
        [](P& p, const QString& v) { p.RoundIncr = v.toLongLong(); }, "15", "6", "30");
    increment.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudPreferences(QStringLiteral("RoundIncr"), v.toLongLong());
    };
    Field minimum = prefText(
        "Increment_Min", [](P& p) { return QString::number(p.RoundIncrMinimum.load()); },
        [](P& p, const QString& v) { p.RoundIncrMinimum = v.toLongLong(); }, "15", "10", "45");
    minimum.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudPreferences(QStringLiteral("RoundIncrMinimum"), v.toLongLong());
    };
    // Some rows convert. The font slider stands at twice the size, so that half points have a
    // position: 26 is a size of 13. The two colour sliders show hundredths of a fraction, and the
    // getter rounds to the nearest because a product such as 0.4 times 100 need not come out exact
    // and cutting it could lose one.
    return {
        // General
        prefChoice<QComboBox>(
            "WeeksPop", [](P& p) { return int(p.WeekStartDay); }, [](P& p, int v) { p.WeekStartDay = v; },
            [](int day) { return day - 1; }, 1, 2, 7),
        prefChoice<QComboBox>(
            "pmDurationType", [](P& p) { return int(p.ShowDurationAs); }, [](P& p, int v) { p.ShowDurationAs = v; },
            same, 0, 1, 2),
        prefChoice<QComboBox>(
            "PopupMenu2", [](P& p) { return int(p.StopOthers); }, [](P& p, int v) { p.StopOthers = v; }, same, 0, 2,
            1),
        prefTick(
            "ToTheFront", [](P& p) { return bool(p.BringAppToFront); }, [](P& p, bool v) { p.BringAppToFront = v; }),
        prefTick(
            "CheckBox1", [](P& p) { return bool(p.Mute); }, [](P& p, bool v) { p.Mute = v; }),
        prefTick(
            "CheckBox3", [](P& p) { return bool(p.ShowTips); }, [](P& p, bool v) { p.ShowTips = v; }),
        prefTick(
            "cbHideDone", [](P& p) { return bool(p.ProjectWinHideInvoicedSessions); },
            [](P& p, bool v) { p.ProjectWinHideInvoicedSessions = v; }),
        prefTick(
            "cbHideOtherTeamMembers", [](P& p) { return !p.ShowAllEmployeesInProjectWindow; },
            [](P& p, bool v) { p.ShowAllEmployeesInProjectWindow = !v; }),
        prefText(
            "EditField2", [](P& p) { return p.MoneySymbol; }, [](P& p, const QString& v) { p.MoneySymbol = v; },
            "$", "€", "£"),
        prefTick(
            "cbChattiness", [](P& p) { return !p.ShowChatter; }, [](P& p, bool v) { p.ShowChatter = !v; }),
        prefTick(
            "cbRelativeDates", [](P& p) { return bool(p.ShowRelativeDates); },
            [](P& p, bool v) { p.ShowRelativeDates = v; }),
        prefChoice<QSlider>(
            "sFontSize", [](P& p) { return int(p.ListBoxFontSize() * 2); },
            [](P& p, int v) { p.SetListBoxFontSize(v / 2.0); }, same, 22, 26, 28),
        // Rounding
        roundMode,
        increment,
        minimum,
        // Backups
        prefTick(
            "cbKeepDay", [](P& p) { return bool(p.BackupDaily); }, [](P& p, bool v) { p.BackupDaily = v; }),
        prefTick(
            "cbKeepWeekly", [](P& p) { return bool(p.BackupWeekly); }, [](P& p, bool v) { p.BackupWeekly = v; }),
        prefText(
            "tfNumberBackupsToKeep", [](P& p) { return QString::number(p.BackupNumberToKeep.load()); },
            [](P& p, const QString& v) { p.BackupNumberToKeep = int(v.toLongLong()); }, "20", "35", "50"),
        // graph colours
        prefChoice<QSlider>(
            "StartColor", [](P& p) { return int(std::lround(p.GraphStartColor * 100)); },
            [](P& p, int v) { p.GraphStartColor = v / 100.0; }, same, 20, 40, 60),
        prefChoice<QSlider>(
            "Darkness", [](P& p) { return int(std::lround(p.GraphColorDarkness * 100)); },
            [](P& p, int v) { p.GraphColorDarkness = v / 100.0; }, same, 50, 70, 90),
        // the tray
        prefTick(
            "MenuBar2", [](P& p) { return bool(p.MenuLetShowName); }, [](P& p, bool v) { p.MenuLetShowName = v; }),
        prefTick(
            "ShowTimeBox", [](P& p) { return bool(p.MenuLetShowTime); }, [](P& p, bool v) { p.MenuLetShowTime = v; }),
        prefText(
            "Menubar4", [](P& p) { return QString::number(p.MenuLetNameMaxLength.load()); },
            [](P& p, const QString& v) { p.MenuLetNameMaxLength = int(v.toLongLong()); }, "20", "12", "30"),
        // Update
        prefRadios(
            "update schedule", {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"}, {"0", "1", "2", "3"},
            [](P& p) { return QString::number(p.CheckUpdatesMode.load()); },
            [](P& p, const QString& v) { p.CheckUpdatesMode = v.toLongLong(); }, "2", "0", "3"),
        // Notifications
        prefTick(
            "cbNotTiming", [](P& p) { return bool(p.Notifications_ShowWhenNotTiming); },
            [](P& p, bool v) { p.Notifications_ShowWhenNotTiming = v; }),
        prefText(
            "tfNotTimingDuration", [](P& p) { return QString::number(p.Notifications_NotTimingDuration.load()); },
            [](P& p, const QString& v) { p.Notifications_NotTimingDuration = v.toLongLong(); }, "10", "25", "40"),
        prefTick(
            "cbAway", [](P& p) { return bool(p.WarnMe); }, [](P& p, bool v) { p.WarnMe = v; }),
        // Sync
        prefRadios(
            "phone projects", {"rbAll", "rbQuickStart"}, {"all", "quick start"},
            [](P& p) { return QString::fromLatin1(p.WinPrefiPhoneSyncQuickStartProjectsOnly ? "quick start" : "all"); },
            [](P& p, const QString& v) { p.WinPrefiPhoneSyncQuickStartProjectsOnly = v == "quick start"; }, "all",
            "quick start", "quick start"),
        prefTick(
            "cbInvoiced", [](P& p) { return bool(p.WinPrefiPhoneIncludeInvoiced); },
            [](P& p, bool v) { p.WinPrefiPhoneIncludeInvoiced = v; }),
    };
}

// ---- every window ----

std::vector<Window> windows() {
    // A window's place in this list decides the shard it runs in, as the test picks by position. A
    // window added at the end leaves the others in theirs.
    std::vector<Window> all;
    all.push_back({"invoice window",
                   opened<InvoiceGenerator>([](HeldFieldsEndToEnd& t) {
                       auto* w = new InvoiceGenerator;
                       w->Constructor(nullptr, t.project());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.window->close(); }, invoiceFields<InvoiceGenerator>(false)});
    all.push_back({"older invoice window",
                   opened<InvoiceGeneratorV1>([](HeldFieldsEndToEnd& t) {
                       auto* w = new InvoiceGeneratorV1;
                       w->Constructor(false, true, true, nullptr, t.project(), nullptr);
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.window->close(); }, invoiceFields<InvoiceGeneratorV1>(true)});
    {
        // The older window has two more boxes, for the categories and the notes, so the row just
        // added gets this longer list in place of the shared one.
        std::vector<Field> fields = invoiceFields<InvoiceGeneratorV1>(true);
        for (auto [name, setting] : {std::pair{"categories", &Preferences_o::InvoiceShowCats},
                                     std::pair{"notes", &Preferences_o::InvoiceShowNotes}})
            fields.push_back(invoiceBox(name, setting, [name = QString::fromLatin1(name)](QWidget* w) {
                // The name was turned into a QString for the capture: a name from a structured
                // binding can't be captured plainly before C++20, and the comparison below has to
                // compare the text, not two pointers.
                auto* v1 = qobject_cast<InvoiceGeneratorV1*>(w);
                return name == "categories" ? v1->IncludingCat : v1->IncludingNotes;
            }));
        all.back().fields = fields;
    }

    Field budget = field("budget", QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
    budget.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.project()->SetBudgetedHours(v.toDouble()); };
    budget.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        // The cloud holds the budget in hundredths of an hour: 8 hours go out as 800.
        t.cloudRow(t.project(), QStringLiteral("budget_hours"), QString::number(qint64(v.toDouble() * 100)));
    };
    budget.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<wBudgetChooser>()->tfHours->setText(v); };
    budget.shown = [](HeldFieldsEndToEnd& t) { return t.as<wBudgetChooser>()->tfHours->text(); };
    budget.stored = [](HeldFieldsEndToEnd& t) { return QString::number(t.project()->BudgetedHours()); };
    // This window is ended with Return in its hours field instead of a plain close, so the key's
    // way to the record is tested as well.
    all.push_back({"budget chooser",
                   opened<wBudgetChooser>([](HeldFieldsEndToEnd& t) {
                       auto* w = new wBudgetChooser;
                       w->SetProject(t.project());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { QTest::keyClick(t.as<wBudgetChooser>()->tfHours, Qt::Key_Return); },
                   {budget}});

    // A picked day keeps the session's time of day as it is then.
    Field start = field("start", QStringLiteral("2026-03-10 13:00"), QStringLiteral("2026-03-12 09:30"), QStringLiteral("20"));
    // The change elsewhere moves the session to 12 March 09:30, and then the user picks the 20th.
    // The day comes from the pick and the time from the record as it is by then, not the 13:00 it
    // had when the calendar opened.
    start.typedResult = QStringLiteral("2026-03-20 09:30");
    start.shownElsewhere = QStringLiteral("2026-03-12");
    start.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.session()->SetTheDate(startOf(v)); };
    start.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudRow(t.session(), QStringLiteral("date"), QString::number(qint64(startOf(v).UnixSeconds())));
    };
    start.phone = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.phone(t.phoneSession(t.session(), {{"date", QByteArray::number(qint64(startOf(v).UnixSeconds()))}}));
    };
    start.type = [](HeldFieldsEndToEnd& t, const QString& v) {
        auto* w = t.as<CalendarWindow>();
        // Day n sits on button n + offset - 2: with an offset of 1 the 20th is button 19. The
        // offset belongs to the month shown, so it is read from the window at the moment of the
        // pick.
        w->DayButton_Action(v.toInt() + w->offset - 2);
    };
    start.shown = [](HeldFieldsEndToEnd& t) {
        auto* w = t.as<CalendarWindow>();
        // The calendar shows a day without a time, which is why the expected text for the change
        // elsewhere is the date alone.
        return QDate(w->year, w->month, w->day).toString(Qt::ISODate);
    };
    start.stored = [](HeldFieldsEndToEnd& t) { return startText(t.session()->TheDate()); };
    all.push_back({"calendar",
                   opened<CalendarWindow>([](HeldFieldsEndToEnd& t) {
                       auto* w = new CalendarWindow;
                       w->Init(CalendarMakerForSession(t.session()), t.session()->TheDate(), 0, 0);
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) {
                       // Picking a day ends this window, so by now it may be gone; without a pick
                       // it is still open and has to be closed.
                       if (t.window)
                           t.window->close();
                   },
                   {start},
                   true});

    Field rate = field("rate", QStringLiteral("45"), QStringLiteral("50"), QStringLiteral("60"));
    // A rate the window fills in itself is shown as money, while a typed one stays as the user
    // wrote it, so only the value changed elsewhere needs its own text.
    rate.shownElsewhere = QStringLiteral("$50.00");
    rate.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.session()->SetRate(Currency::fromUnits(v.toInt())); };
    rate.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        // Cents for the cloud, so 50 goes out as 5000; the phone's document below carries the 50
        // itself.
        t.cloudRow(t.session(), QStringLiteral("rate"), QString::number(v.toInt() * 100));
    };
    rate.phone = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.phone(t.phoneSession(t.session(), {{"rate", v.toUtf8()}}));
    };
    rate.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<AdjustRate_w>()->Rate_f->setText(v); };
    rate.shown = [](HeldFieldsEndToEnd& t) { return t.as<AdjustRate_w>()->Rate_f->text(); };
    rate.stored = [](HeldFieldsEndToEnd& t) { return QString::number(t.session()->Rate().toDouble()); };
    // The time the dialog shows, and the total beside it for the rate.
    Field time = field("time and total", QStringLiteral("5400"), QStringLiteral("10800"));
    // 10800 seconds are three hours, and three hours at the initial rate of 45 make 135. Both
    // texts are checked at once because the total has to follow a new duration just as the time
    // does.
    time.shownElsewhere = QStringLiteral("3:00 | $135.00");
    time.set = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.session()->SetDurationNotIncludingRunningTimer(v.toLongLong());
    };
    time.sync = [](HeldFieldsEndToEnd& t, const QString& v) { t.cloudRow(t.session(), QStringLiteral("duration"), v); };
    time.phone = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.phone(t.phoneSession(t.session(), {{"duration", v.toUtf8()}}));
    };
    time.shown = [](HeldFieldsEndToEnd& t) {
        return t.as<AdjustRate_w>()->Time_t->text() + " | " + t.as<AdjustRate_w>()->Total_t->text();
    };
    // This field gets no typing function, as the dialog only displays it. The test therefore
    // changes it elsewhere while nothing, or the rate, is typed.
    time.stored = [](HeldFieldsEndToEnd& t) { return QString::number(t.session()->GetTimeUnrounded()); };
    all.push_back({"rate dialog",
                   opened<AdjustRate_w>([](HeldFieldsEndToEnd& t) {
                       auto* w = new AdjustRate_w(nullptr);
                       w->Init(t.session());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.as<AdjustRate_w>()->pbOK_Action(); }, {rate, time}});

    Field amount = field("amount", QStringLiteral("12.5"), QStringLiteral("20"), QStringLiteral("33"));
    amount.shownElsewhere = QStringLiteral("$20.00");
    amount.set = [](HeldFieldsEndToEnd& t, const QString& v) {
        // Turned into whole cents: "12.5" becomes 1250. The initial value is written "12.5" and
        // not "12.50" because the number read back has no trailing zero.
        t.expense()->SetMoney(Currency::fromCents(qint64(v.toDouble() * 100)));
    };
    amount.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudRow(t.expense(), QStringLiteral("expense"), QString::number(qint64(v.toDouble() * 100)));
    };
    amount.phone = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.phone(t.phoneSession(t.expense(), {{"amount", v.toUtf8()}}));
    };
    amount.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<AdjustMoney_w>()->Total_f->setText(v); };
    amount.shown = [](HeldFieldsEndToEnd& t) { return t.as<AdjustMoney_w>()->Total_f->text(); };
    amount.stored = [](HeldFieldsEndToEnd& t) { return QString::number(t.expense()->GetMoney(true, true).toDouble()); };
    Field taxable = field("taxable", QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("off"));
    // The record says whether the amount includes tax and the field says whether it is taxable, so
    // the value is turned round here and again where it is read back.
    taxable.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.expense()->SetExpenseIncludesTax(v != "on"); };
    taxable.type = [](HeldFieldsEndToEnd& t, const QString& v) {
        // A click turns the box over, so it is made only when the state is not the wanted one. It
        // is a click and not setChecked because only a click sends the clicked signal a user's
        // action would send.
        if (flag(t.as<AdjustMoney_w>()->cbIncludesTax->isChecked()) != v)
            t.as<AdjustMoney_w>()->cbIncludesTax->click();
    };
    taxable.shown = [](HeldFieldsEndToEnd& t) { return flag(t.as<AdjustMoney_w>()->cbIncludesTax->isChecked()); };
    taxable.stored = [](HeldFieldsEndToEnd& t) { return flag(!t.expense()->ExpenseIncludesTax()); };
    all.push_back({"amount dialog",
                   opened<AdjustMoney_w>([](HeldFieldsEndToEnd& t) {
                       auto* w = new AdjustMoney_w(nullptr);
                       w->Init(t.expense());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.as<AdjustMoney_w>()->pbOK_Action(); }, {amount, taxable}});

    Field taxableDefault = field("taxable by default", QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("off"));
    // The field is the default in the preferences, not part of any expense record, so another
    // window is the only other writer and the close is expected to leave the box's state as the
    // new default.
    taxableDefault.set = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.prefs().WinExpenseDefaultToTaxable = v == "on";
    };
    taxableDefault.type = [](HeldFieldsEndToEnd& t, const QString& v) {
        if (flag(t.as<Expense_Win>()->cbIncludesTax->isChecked()) != v)
            t.as<Expense_Win>()->cbIncludesTax->click();
    };
    taxableDefault.shown = [](HeldFieldsEndToEnd& t) {
        return flag(t.as<Expense_Win>()->cbIncludesTax->isChecked());
    };
    taxableDefault.stored = [](HeldFieldsEndToEnd& t) { return flag(t.prefs().WinExpenseDefaultToTaxable.load()); };
    all.push_back({"expense window",
                   [](HeldFieldsEndToEnd& t) { t.window = Expense_Win::Open(t.project(), std::nullopt); },
                   [](HeldFieldsEndToEnd& t) { t.window->close(); }, {taxableDefault}});

    all.push_back({"preferences window",
                   [](HeldFieldsEndToEnd& t) {
                       // A failure here leaves only this function. The window pointer then stays
                       // null, and the test's own check after the opening stops the run.
                       ASSERT_TRUE(t.app->Preferences_Action());
                       t.window = Pref_win::Current();
                   },
                   [](HeldFieldsEndToEnd& t) { t.window->close(); }, preferencesFields()});

    // The project dialog, editing the project.
    std::vector<Field> project;
    {
        Field name = field("name", QStringLiteral("Web"), QStringLiteral("Web Shop"), QStringLiteral("Web Site"));
        name.set = [](HeldFieldsEndToEnd& t, const QString& v) {
            auto p = t.projectByUID();
            // The initial values are written before every round, and the name often is the wanted
            // one already; the rename is for a real change only.
            if (p->Name() != v)
                t.app->ProjectKeeper->RenameProject(p, v);
        };
        name.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
            t.cloudRow(t.projectByUID(), QStringLiteral("name"), v);
        };
        // No notes are given, so the document carries the project's present ones and changes the
        // name alone.
        name.phone = [](HeldFieldsEndToEnd& t, const QString& v) { t.phone(t.phoneProject(QByteArray(), v.toUtf8())); };
        name.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<NewProjectDialog>()->Name_f->setText(v); };
        name.shown = [](HeldFieldsEndToEnd& t) { return t.as<NewProjectDialog>()->Name_f->text(); };
        name.stored = [](HeldFieldsEndToEnd& t) { return t.projectByUID()->Name(); };
        project.push_back(name);
        Field job = field("job number", QStringLiteral("J-1"), QStringLiteral("J-2"), QStringLiteral("J-3"));
        job.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.projectByUID()->SetJobNumber(v); };
        job.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
            t.cloudRow(t.projectByUID(), QStringLiteral("job_number"), v);
        };
        job.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<NewProjectDialog>()->JobNumberField->setText(v); };
        job.shown = [](HeldFieldsEndToEnd& t) { return t.as<NewProjectDialog>()->JobNumberField->text(); };
        job.stored = [](HeldFieldsEndToEnd& t) { return t.projectByUID()->JobNumber(); };
        project.push_back(job);
        Field hours = field("budget", QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        hours.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.projectByUID()->SetBudgetedHours(v.toDouble()); };
        hours.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
            t.cloudRow(t.projectByUID(), QStringLiteral("budget_hours"), QString::number(qint64(v.toDouble() * 100)));
        };
        hours.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<NewProjectDialog>()->tfBudget->setText(v); };
        hours.shown = [](HeldFieldsEndToEnd& t) { return t.as<NewProjectDialog>()->tfBudget->text(); };
        hours.stored = [](HeldFieldsEndToEnd& t) { return QString::number(t.projectByUID()->BudgetedHours()); };
        project.push_back(hours);
        // No typed value and no typing function: the colour is only changed elsewhere, to see that
        // the dialog shows it and that OK doesn't write the old one back.
        Field colour = field("colour", QStringLiteral("102030"), QStringLiteral("00ff00"));
        colour.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.projectByUID()->SetIconColor(v.toUInt(nullptr, 16)); };
        colour.sync = [](HeldFieldsEndToEnd& t, const QString& v) {
            // The cloud's form has a number sign in front of the six hex digits; the table's form
            // has none.
            t.cloudRow(t.projectByUID(), QStringLiteral("icon_color"), QStringLiteral("#") + v);
        };
        colour.shown = [](HeldFieldsEndToEnd& t) {
            // The mask drops the alpha byte that QColor puts on top. Filling to six digits keeps
            // the leading zeros, so green reads "00ff00" and not "ff00".
            return QStringLiteral("%1").arg(t.as<NewProjectDialog>()->theColorPicker->MyColor.rgb() & 0xFFFFFF, 6, 16,
                                            QLatin1Char('0'));
        };
        colour.stored = [](HeldFieldsEndToEnd& t) {
            return QStringLiteral("%1").arg(t.projectByUID()->IconColor(), 6, 16, QLatin1Char('0'));
        };
        project.push_back(colour);
    }
    all.push_back({"project dialog",
                   opened<NewProjectDialog>([](HeldFieldsEndToEnd& t) {
                       auto* w = new NewProjectDialog(nullptr, t.projectByUID());
                       // Unticked whatever state the dialog opens with, so the expected name
                       // doesn't depend on that box.
                       w->JobAddToName->setChecked(false);
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.as<NewProjectDialog>()->OK->click(); }, project});

    // The category dialog.
    std::vector<Field> category;
    {
        // An empty name or rate stands for the category's present one, so each of the two fields
        // can be changed alone. The colour and the menu order are always sent as they are.
        const auto phoneCategory = [](HeldFieldsEndToEnd& t, const QByteArray& name, const QByteArray& rate) {
            const auto c = t.category();
            t.phone("<categories><category uid=\"" + c->UID().toUtf8() + "\"><name>" +
                    (name.isEmpty() ? c->Name().toUtf8() : name) + "</name><rate>" +
                    (rate.isEmpty() ? c->Rate().toString().toUtf8() : rate) + "</rate><color>" +
                    QByteArray::number(qint64(c->theColor())) + "</color><menuOrder>" +
                    QByteArray::number(qint64(c->MenuOrder())) + "</menuOrder><lastModified>" +
                    QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60) +
                    "</lastModified></category></categories><projects></projects><sessions></sessions><expenses></expenses>");
        };
        // The category's fields have a phone function but none for the cloud, so that way is
        // skipped for this dialog.
        Field name = field("name", QStringLiteral("Meetings"), QStringLiteral("Meetings and calls"), QStringLiteral("Meetings room"));
        name.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.category()->SetName(v); };
        name.phone = [phoneCategory](HeldFieldsEndToEnd& t, const QString& v) { phoneCategory(t, v.toUtf8(), {}); };
        name.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<EditCategoryDialog>()->Name_f->setText(v); };
        name.shown = [](HeldFieldsEndToEnd& t) { return t.as<EditCategoryDialog>()->Name_f->text(); };
        name.stored = [](HeldFieldsEndToEnd& t) { return t.category()->Name(); };
        category.push_back(name);
        Field rate = field("rate", QStringLiteral("30"), QStringLiteral("35"), QStringLiteral("40"));
        rate.shownElsewhere = QStringLiteral("$35.00");
        rate.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.category()->SetRate(Currency::fromUnits(v.toInt())); };
        rate.phone = [phoneCategory](HeldFieldsEndToEnd& t, const QString& v) { phoneCategory(t, {}, v.toUtf8()); };
        rate.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<EditCategoryDialog>()->Rate_f->setText(v); };
        rate.shown = [](HeldFieldsEndToEnd& t) { return t.as<EditCategoryDialog>()->Rate_f->text(); };
        rate.stored = [](HeldFieldsEndToEnd& t) { return QString::number(t.category()->Rate().toDouble()); };
        category.push_back(rate);
    }
    all.push_back({"category dialog",
                   opened<EditCategoryDialog>([](HeldFieldsEndToEnd& t) {
                       auto* w = new EditCategoryDialog;
                       w->Init(nullptr, t.category());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.as<EditCategoryDialog>()->OK->click(); }, category});

    // The client editor.
    Field clientName = field("name", QStringLiteral("Acme"), QStringLiteral("Acme Ltd"), QStringLiteral("Acme Group"));
    // The client is given no way to change but another window's, so this dialog has the two rounds
    // that leaves: nothing typed, and the name typed.
    clientName.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.client()->SetName(v); };
    clientName.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<wClientEdit>()->tfName->setText(v); };
    clientName.shown = [](HeldFieldsEndToEnd& t) { return t.as<wClientEdit>()->tfName->text(); };
    clientName.stored = [](HeldFieldsEndToEnd& t) { return t.client()->Name(); };
    all.push_back({"client editor",
                   opened<wClientEdit>([](HeldFieldsEndToEnd& t) {
                       auto* w = new wClientEdit(t.client());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.as<wClientEdit>()->pbOK_Action(); }, {clientName}});

    // Notes changed elsewhere at their start, typed at their end: both stand.
    Field notes = field("notes", QStringLiteral("plan"), QStringLiteral("Invoice #7 made\nplan"), QStringLiteral("plan and review"));
    // The change elsewhere puts a line before "plan" and the user adds " and review" after it.
    // While the window is open it goes on showing just "plan and review"; the line from elsewhere
    // joins the typing only in what is stored.
    notes.typedResult = QStringLiteral("Invoice #7 made\nplan and review");
    notes.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.project()->SetNotes(v); };
    notes.sync = [](HeldFieldsEndToEnd& t, const QString& v) { t.cloudRow(t.project(), QStringLiteral("notes"), v); };
    notes.phone = [](HeldFieldsEndToEnd& t, const QString& v) { t.phone(t.phoneProject(v.toUtf8())); };
    notes.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<ProjectNotes>()->taNotes->setPlainText(v); };
    notes.shown = [](HeldFieldsEndToEnd& t) { return t.as<ProjectNotes>()->taNotes->toPlainText(); };
    notes.stored = [](HeldFieldsEndToEnd& t) { return t.project()->Notes(); };
    all.push_back({"project notes window",
                   opened<ProjectNotes>([](HeldFieldsEndToEnd& t) {
                       auto* w = new ProjectNotes;
                       w->Init(t.project());
                       return w;
                   }),
                   [](HeldFieldsEndToEnd& t) { t.window->close(); }, {notes}});

    // The version-1 project window on the session, its notes drawer open:
    // the project's notes in the drawer, the session's notes below the list.
    Field drawerNotes = notes;
    // A copy of the row above: the values and the ways to change the record carry over, and only
    // the label and the access to the text area are this window's own.
    drawerNotes.name = "project notes";
    drawerNotes.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<ProjectWin>()->ProjectNotes()->setPlainText(v); };
    drawerNotes.shown = [](HeldFieldsEndToEnd& t) { return t.as<ProjectWin>()->ProjectNotes()->toPlainText(); };
    Field sessionNotes = field("session notes", QStringLiteral("design"), QStringLiteral("Call first\ndesign"),
                               QStringLiteral("design and build"));
    // The same merge on the session: "Call first" is put before "design" elsewhere, the user adds
    // " and build", and both are in the result.
    sessionNotes.typedResult = QStringLiteral("Call first\ndesign and build");
    sessionNotes.set = [](HeldFieldsEndToEnd& t, const QString& v) { t.session()->SetComment(v); };
    sessionNotes.sync = [](HeldFieldsEndToEnd& t, const QString& v) { t.cloudRow(t.session(), QStringLiteral("notes"), v); };
    sessionNotes.phone = [](HeldFieldsEndToEnd& t, const QString& v) {
        t.phone(t.phoneSession(t.session(), {{"notes", v.toUtf8()}}));
    };
    sessionNotes.type = [](HeldFieldsEndToEnd& t, const QString& v) { t.as<ProjectWin>()->Comment_f()->setPlainText(v); };
    sessionNotes.shown = [](HeldFieldsEndToEnd& t) { return t.as<ProjectWin>()->Comment_f()->toPlainText(); };
    sessionNotes.stored = [](HeldFieldsEndToEnd& t) { return t.session()->Comment(); };
    all.push_back({"version-1 project window",
                   [](HeldFieldsEndToEnd& t) {
                       // The session is made current before the drawer is opened. The two text
                       // areas write to two different records, so typing in one while the other's
                       // record changes shows whether the close mixes them up.
                       auto* w = new ProjectWin(t.project());
                       t.window = w;
                       w->SetCurrentSession(t.session());
                       w->ShowHideNotes();
                   },
                   [](HeldFieldsEndToEnd& t) { t.window->close(); }, {drawerNotes, sessionNotes}});

    // The main window editing the session: its day, and its start and end
    // (the end: the session's duration from its start). Done writes what
    // the fields hold.
    const auto mainWindow = [](HeldFieldsEndToEnd& t) { return t.as<MainWindow>(); };
    // Found by its name on each call, like the notes controls below, so nothing is held from one
    // window to the next.
    const auto endField = [mainWindow](HeldFieldsEndToEnd& t) {
        return mainWindow(t)->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
    };
    Field day = field("day", QStringLiteral("2026-03-10 13:00"), QStringLiteral("2026-03-12 13:00"),
                      QStringLiteral("2026-03-20 13:00"));
    // A day the window fills in itself has a short form, while the typed one stays as the user
    // wrote it. The times in the table are all 13:00 because only the day may change here.
    day.shownElsewhere = QStringLiteral("12 Mar");
    day.shownTyped = QStringLiteral("Mar 20 2026");
    // These three work on the session and never touch a window, so the calendar's functions serve
    // here unchanged.
    day.set = start.set;
    day.sync = start.sync;
    day.phone = start.phone;
    // The user types into a field that has the focus.
    const auto focusIn = [](QWidget* w) {
        // Sent straight to the control, so the field takes itself as entered even where the
        // platform gives the test's window no real focus. sendEvent returns only after it was
        // handled, so the text set next already falls into the editing.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    };
    // The typed day, 20 March, as the user writes it.
    day.type = [mainWindow, focusIn](HeldFieldsEndToEnd& t, const QString&) {
        // The value passed in is ignored: the table holds the stored form with a time, and the
        // user writes the day in words. The two have to be changed together.
        focusIn(mainWindow(t)->tDate());
        mainWindow(t)->tDate()->setText(QStringLiteral("Mar 20 2026"));
    };
    day.shown = [mainWindow](HeldFieldsEndToEnd& t) { return mainWindow(t)->tDate()->text(); };
    day.stored = start.stored;
    const auto endOf = [](HeldFieldsEndToEnd& t) {
        // The start on the wall plus the duration: 13:00 and 5400 seconds give 14:30.
        return QDateTime::fromString(startText(t.session()->TheDate()), QStringLiteral("yyyy-MM-dd HH:mm"))
            .addSecs(t.session()->GetTimeUnrounded());
    };
    const auto durationTo = [](HeldFieldsEndToEnd& t, const QString& end) {
        // The first eleven characters are the date and a space, so "13:00" is left. To an end of
        // 15:00 that makes 7200 seconds. The end has to lie on the same day and after the start,
        // or the duration would be negative.
        const QTime from = QTime::fromString(startText(t.session()->TheDate()).mid(11), QStringLiteral("HH:mm"));
        return qint64(from.secsTo(QTime::fromString(end, QStringLiteral("HH:mm"))));
    };
    Field end = field("end", QStringLiteral("14:30"), QStringLiteral("15:00"), QStringLiteral("16:00"));
    end.shownElsewhere = QStringLiteral("13:00:00-15:00:00");
    // The start keeps the seconds the field showed, and the end is just as typed; a field the
    // window filled in itself has seconds on both sides.
    end.shownTyped = QStringLiteral("13:00:00-16:00");
    end.set = [durationTo](HeldFieldsEndToEnd& t, const QString& v) {
        t.session()->SetDurationNotIncludingRunningTimer(durationTo(t, v));
    };
    end.sync = [durationTo](HeldFieldsEndToEnd& t, const QString& v) {
        t.cloudRow(t.session(), QStringLiteral("duration"), QString::number(durationTo(t, v)));
    };
    end.phone = [durationTo](HeldFieldsEndToEnd& t, const QString& v) {
        t.phone(t.phoneSession(t.session(), {{"duration", QByteArray::number(durationTo(t, v))}}));
    };
    // The user types a new end after the start the field shows.
    end.type = [endField, focusIn](HeldFieldsEndToEnd& t, const QString& v) {
        StartEndTimeTextField* f = endField(t);
        focusIn(f);
        // Keeps what stands before the first hyphen: "13:00:00-14:30:00" with 16:00 typed becomes
        // "13:00:00-16:00".
        f->setText(f->text().section(QLatin1Char('-'), 0, 0) + QLatin1Char('-') + v);
        // Setting the text is no keystroke, so the field's mark for edits that still wait to be
        // parsed is set by hand.
        f->CurrentEditsWaitingParsing = true;
    };
    end.shown = [endField](HeldFieldsEndToEnd& t) { return endField(t)->text(); };
    // Worked out from the start and the duration, so it stays at 14:30 when only the day moves.
    end.stored = [endOf](HeldFieldsEndToEnd& t) { return endOf(t).toString(QStringLiteral("HH:mm")); };
    // Its notes editor stores each change typed at once.
    Field mainNotes = sessionNotes;
    mainNotes.name = "notes";
    // The typed "design and build" is in the record before "Call first" and "design" are written
    // over it, so there is nothing left to merge: the later change stands, and the merged result
    // copied from the row above is not used. Typed beside a change to the day or the end, the
    // notes are still expected as typed.
    mainNotes.storedAtOnce = true;
    const auto notesEditor = [mainWindow](HeldFieldsEndToEnd& t) {
        return mainWindow(t)->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    };
    const auto notesDisplay = [mainWindow](HeldFieldsEndToEnd& t) {
        return mainWindow(t)->ControlAs<MainComment>(QStringLiteral("taMainComment"));
    };
    // The display hands over to the editor, which the user types in.
    mainNotes.type = [notesEditor, notesDisplay, focusIn](HeldFieldsEndToEnd& t, const QString& v) {
        // The editor is brought up before it gets the focus and the text, the order in which a
        // user reaches it.
        notesDisplay(t)->DisplayTextField(true);
        focusIn(notesEditor(t));
        notesEditor(t)->setPlainText(v);
    };
    mainNotes.shown = [notesEditor, notesDisplay](HeldFieldsEndToEnd& t) {
        // One of the two shows the notes at a time, so the one in view is read: the editor after
        // typing, otherwise the display.
        return notesEditor(t)->isVisible() ? notesEditor(t)->toPlainText() : notesDisplay(t)->toPlainText();
    };
    const auto openOnSession = [](HeldFieldsEndToEnd& t) {
        // Shared by the two rows of the main window. The session is made current first and the
        // window then put into editing, so that Done writes to this session.
        auto* w = new MainWindow(t.project());
        t.window = w;
        w->show();
        w->SetCurrentSession(t.session());
        w->TheUIState()->MainAreaIsEditing = true;
        return w;
    };
    // Done is called in place of a close, as that is what writes the day, the end and the notes. A
    // main window still there afterwards is deleted by the test.
    all.push_back({"main window", [openOnSession](HeldFieldsEndToEnd& t) { openOnSession(t); },
                   [mainWindow](HeldFieldsEndToEnd& t) { mainWindow(t)->AddSessionFromUI(); }, {day, end, mainNotes}});

    // The day picker of the main window's day, open on the session: a day
    // picked keeps the session's time of day as it is then.
    Field picked = start;
    picked.name = "picked day";
    const auto picker = [mainWindow](HeldFieldsEndToEnd& t) -> MonthGridWindow* {
        // Null once the calendar is closed, so each use asks again and checks.
        return mainWindow(t)->tDate()->myCalendar.data();
    };
    picked.type = [picker](HeldFieldsEndToEnd& t, const QString& v) {
        MonthGridWindow* w = picker(t);
        // Leaves only this function; the record then lacks the picked day and the checks after the
        // close fail too.
        ASSERT_TRUE(w);
        w->DayButton_Action(v.toInt() + w->offset - 2);
    };
    picked.shown = [picker](HeldFieldsEndToEnd& t) {
        MonthGridWindow* w = picker(t);
        // A calendar that has gone away reads as a word, so the failure names the cause.
        return w ? QDate(w->year, w->month, w->day).toString(Qt::ISODate) : QStringLiteral("(closed)");
    };
    all.push_back({"main window's day picker",
                   [openOnSession](HeldFieldsEndToEnd& t) { openOnSession(t)->tDate()->ShowCalendar(); },
                   [mainWindow](HeldFieldsEndToEnd& t) {
                       // A calendar left open is closed before Done, so the session is written
                       // with no picker over the field. After a pick it may be closed already.
                       mainWindow(t)->tDate()->CloseCalendar();
                       mainWindow(t)->AddSessionFromUI();
                   },
                   {picked},
                   true});
    return all;
}

enum class Way { OtherWindow, Sync, Phone };
// Read with the number of the way, so the names have to stay in the order of the enumeration
// above.
const char* const kWayNames[] = {"another window", "a sync", "a phone"};

}  // namespace

// The windows in shards, so that each run ends well within a test's time
// on a loaded machine.
constexpr size_t kShards = 4;
// The same fixture with a shard number as its parameter. The single test further down uses the
// plain fixture and so runs once, not once per shard.
class HeldFieldsOfWindows : public HeldFieldsEndToEnd, public ::testing::WithParamInterface<size_t> {};

TEST_P(HeldFieldsOfWindows, AnUntouchedFieldShowsAndKeepsAChangeMadeElsewhereAndATypedOneWritesTheTyping) {
    const std::vector<Window> all = windows();
    // Each shard starts at its own number and takes every fourth window: shard 3 runs the windows
    // at 3, 7 and 11, which are the calendar, the preferences and the project notes. Together the
    // shards cover each window once.
    for (size_t at = GetParam(); at < all.size(); at += kShards) {
        const Window& w = all[at];
        const std::vector<Field>& fields = w.fields;
        for (size_t f = 0; f < fields.size(); ++f) {
            const Field& changed = fields[f];
            // The next field the user can type in, after this one.
            std::optional<size_t> other;
            // Goes round past the end and never comes back to the changed field itself. In the
            // rate dialog the time can't be typed in, so a change of the rate finds no other
            // field, while a change of the time finds the rate. A window with one field has none.
            for (size_t k = 1; k < fields.size() && !other; ++k)
                if (fields[(f + k) % fields.size()].type)
                    other = (f + k) % fields.size();
            for (const Way way : {Way::OtherWindow, Way::Sync, Way::Phone}) {
                const Act& change = way == Way::OtherWindow ? changed.set : way == Way::Sync ? changed.sync : changed.phone;
                if (!change)
                    continue;
                // Up to three rounds for each change: nothing typed, the changed field itself
                // typed in, and another field typed in. The last is left out where typing ends the
                // window.
                std::vector<std::optional<size_t>> typings = {std::nullopt};
                if (changed.type)
                    typings.push_back(f);
                if (other && !w.typingCloses)
                    typings.push_back(other);
                for (const std::optional<size_t>& typedField : typings) {
                    SCOPED_TRACE(std::string(w.name) + ", " + changed.name + " changed by " +
                                 kWayNames[int(way)] + ", typed: " +
                                 (typedField ? fields[*typedField].name : "nothing"));
                    // The rows of the cloud and the phone were stamped 60 seconds ahead of the
                    // clock. Two minutes on, the initial values set next are newer than anything
                    // the round before left behind.
                    advance(120);
                    // All fields are put back and not just the changed one, as the records live on
                    // from round to round through the reopen.
                    for (const Field& field : fields)
                        field.set(*this, field.initial);
                    w.open(*this);
                    ASSERT_TRUE(window);
                    // With no typing the optional is empty and equals no index. Where typing ends
                    // the window the change has to come first, so the typing waits until further
                    // down.
                    const bool typedFirst = typedField == f && !w.typingCloses;
                    if (typedFirst)
                        changed.type(*this, changed.typed);
                    change(*this, changed.elsewhere);
                    const QString shownElsewhere =
                        changed.shownElsewhere.isEmpty() ? changed.elsewhere : changed.shownElsewhere;
                    // Typing that went into the record at once is not held by the window any more.
                    // The later change elsewhere replaces it, and the round then checks for that
                    // change like one without typing.
                    const bool typingOverwritten = typedFirst && changed.storedAtOnce;
                    if (typedFirst && !typingOverwritten) {
                        // Looked at again and again: the typing stays.
                        if (auto* held = window->findChild<HeldFields*>())
                            held->Follow();
                        // Waits two of the window's own follow periods with events running, so the
                        // typing also has to survive the looks the window takes by itself and not
                        // only the direct call above.
                        QTest::qWait(HeldFields::kFollowMilliseconds * 2);
                        EXPECT_EQ(changed.shown(*this),
                                  changed.shownTyped.isEmpty() ? changed.typed : changed.shownTyped)
                            << "the typing stays as typed";
                    } else {
                        // The window takes up the change at its next look, not at the moment of
                        // the change, so the check is repeated for up to three seconds.
                        EXPECT_TRUE(waitUntil([&] { return changed.shown(*this) == shownElsewhere; }, 3000))
                            << "shows " << changed.shown(*this).toStdString() << ", not "
                            << shownElsewhere.toStdString();
                    }
                    // Comes after the window has shown the change: either another field, or the
                    // picked day that ends the window.
                    if (typedField && !typedFirst)
                        fields[*typedField].type(*this, fields[*typedField].typed);
                    w.close(*this);
                    // A window that asks to be deleted later is deleted here and now, which sets
                    // the pointer to null and makes the delete below do nothing. No window may
                    // live on into the reopen, where its records are replaced.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    delete window.data();  // a window that only hides at its close
                    // What field k has to hold. Untouched, it keeps its initial value or, for the
                    // changed field, the value from elsewhere; the same goes for typing the window
                    // doesn't store or that was overwritten. Otherwise it holds the typing. The
                    // merged result counts only for the field that was also changed elsewhere:
                    // session notes typed while the project's notes change are plainly "design and
                    // build".
                    const auto expected = [&](size_t k) {
                        const Field& field = fields[k];
                        const QString kept = k == f ? changed.elsewhere : field.initial;
                        if (typedField != k || !field.closeWrites || (k == f && typingOverwritten))
                            return kept;
                        return k != f || field.typedResult.isEmpty() ? field.typed : field.typedResult;
                    };
                    // All fields are checked, not only the changed and the typed one, so a close
                    // that writes back an old value into some other field is found.
                    for (size_t k = 0; k < fields.size(); ++k)
                        EXPECT_EQ(fields[k].stored(*this), expected(k)) << fields[k].name << " once closed";
                    // The assertions inside reopen leave only that function, so the failure has to
                    // be passed on, or the checks below would run without a loaded file. They then
                    // see what reached the disk.
                    ASSERT_NO_FATAL_FAILURE(reopen());
                    for (size_t k = 0; k < fields.size(); ++k)
                        EXPECT_EQ(fields[k].stored(*this), expected(k)) << fields[k].name << " after a reopen";
                }
            }
        }
    }
}

// The end of the range is left out, so the parameters are 0 to 3, one for each shard.
INSTANTIATE_TEST_SUITE_P(Shards, HeldFieldsOfWindows, ::testing::Range(size_t(0), kShards));

// A day picked in the calendar for a session of the other season keeps the
// session's time on the wall: 13:00 in March picked onto 20 July is 13:00 on
// 20 July at July's offset, and so after a save and a reopen. In the zone of
// TZ: the clock matrix runs it under zones whose clocks change on either
// hemisphere, by an hour or by half an hour, and under zones whose clocks
// never change.
TEST_F(HeldFieldsEndToEnd, ADayPickedInTheOtherSeasonKeepsTheSessionsTimeOnTheWall) {
    struct Pick {
        const char* name;
        int fromMonth, fromDay, toMonth, toDay;
    };
    const Pick picks[] = {
        {"10 March onto 20 July", 3, 10, 7, 20},
        {"20 July onto 15 January", 7, 20, 1, 15},
        {"10 March onto 29 March, Europe's spring night", 3, 10, 3, 29},
    };
    // From here on dates follow the zone the test runs in; the last line of the test sets the
    // offset back to 0.
    clock->followSystemZone();
    for (const Pick& p : picks) {
        SCOPED_TRACE(qgetenv("TZ").toStdString() + ", " + p.name);
        auto s = session();
        ASSERT_TRUE(s);
        // 13:00 on the wall that day, at that day's offset.
        const QDateTime from(QDate(2026, p.fromMonth, p.fromDay), QTime(13, 0), Qt::LocalTime);
        // The offset is in hours and may have a fraction, so the division has to be by 3600.0:
        // 19800 seconds are 5.5 hours, where whole numbers would give 5.
        s->SetTheDate(Date::fromUnixSeconds(double(from.toSecsSinceEpoch()), from.offsetFromUtc() / 3600.0));
        auto* w = new CalendarWindow;
        window = w;
        w->Init(CalendarMakerForSession(s), s->TheDate(), 0, 0);
        w->show();
        // Months count from 0 here, so July is 6. The month is turned first because the offset
        // read for the day's button on the next line has to be that of the month now shown.
        w->MonthButton_Action(p.toMonth - 1);
        w->DayButton_Action(p.toDay + w->offset - 2);
        // Read while the window still exists: its deletion waits for the events sent further down,
        // after which this pointer must not be used.
        ASSERT_TRUE(w->Committed());
        // The moment the local clock shows 13:00 that day, as the C
        // library's zone rules have it.
        const qint64 meant =
            QDateTime(QDate(2026, p.toMonth, p.toDay), QTime(13, 0), Qt::LocalTime).toSecsSinceEpoch();
        const QString wall = QDate(2026, p.toMonth, p.toDay).toString(Qt::ISODate) + QStringLiteral(" 13:00:00");
        EXPECT_EQ(s->TheDate().SQLDateTime(), wall);
        // The text alone would not show a wrong offset. In a zone at one hour ahead in March and
        // two in July, 13:00 on 20 July is 11:00 UTC; with March's offset carried over the wall
        // would still read 13:00, but the moment would be 12:00 UTC.
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), meant);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next run loads new objects, so the session is looked up again below; the pointer
        // taken at the start of the round still holds the old one.
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_TRUE(session());
        EXPECT_EQ(session()->TheDate().SQLDateTime(), wall) << "after a reopen";
        EXPECT_EQ(qint64(session()->TheDate().UnixSeconds()), meant) << "after a reopen";
    }
    // Puts the clock back to the fixed offset once all picks are done.
    clock->setOffsetSeconds(0);
}
