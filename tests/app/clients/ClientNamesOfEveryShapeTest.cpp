// Client names as people paste them (line ends and tabs inside, blanks of
// other kinds around, doubled blanks, marks and scripts) and as a contact
// card brings them, through the client editor's OK and New Project; what the
// store holds afterwards and after a second run.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "platform/contacts/AddressBookContact.h"
#include "tests/support/TestFiles.h"
#include "windows/projects/AddressBookPopup.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

class ClientNamesOfEveryShape : public ClientWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        cAddressBookContact::SetFolder(QString());
        ClientWindowsFixture::TearDown();
    }
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
    QString clientOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty())
            return QStringLiteral("(no project)");
        return found[0]->Client() ? found[0]->Client()->Name() : QStringLiteral("(none)");
    }
    static bool wholeCharacters(const QString& s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i].isHighSurrogate()) {
                if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                    return false;
                ++i;
            } else if (s[i].isLowSurrogate()) {
                return false;
            }
        }
        return true;
    }
    // A folder of one vCard file holding the text.
    void contactsFile(const QByteArray& text) {
        const QString folder = QDir(dir->path()).filePath(QStringLiteral("cards"));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(folder + QStringLiteral("/cards.vcf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        cAddressBookContact::SetFolder(folder);
    }
};

// A1, A2, A3, A5: a new client's name pasted with Design ticked, then OK.
// Each line end inside a name (CR LF, CR, LF, U+2028) and each no-break
// space becomes one blank, blanks of any kind at the ends go, inner runs of
// blanks and tabs stay as typed, and a name that then equals another
// client's, in any letter case, is refused without a client made.
TEST_F(ClientNamesOfEveryShape, PastedNamesCleanedOrRefused) {
    const QString a99 = QString(99, 'a');
    const QString emoji = QStringLiteral("😀");
    struct Case {
        const char* id;
        QString pasted;
        QString made;  // the client's name; empty: none made
        QString refusal;
    };
    const Case cases[] = {
        {"A1 marks", QStringLiteral("R&D <b>x</b> =SUM(A1)"), QStringLiteral("R&D <b>x</b> =SUM(A1)"), {}},
        {"A1 rtl", QStringLiteral("שלום עולם"), QStringLiteral("שלום עולם"), {}},
        {"A2 tab", QStringLiteral("  Nova\tWorks\r\n"), QStringLiteral("Nova\tWorks"), {}},
        {"A2 lf", QStringLiteral("Nova\nWorks"), QStringLiteral("Nova Works"), {}},
        {"A2 crlf", QStringLiteral("Nova\r\nWorks"), QStringLiteral("Nova Works"), {}},
        {"A2 line separator", QStringLiteral("Nova\u2028Works"), QStringLiteral("Nova Works"), {}},
        {"A2 no-break", QStringLiteral("\u00A0Nova\u00A0"), QStringLiteral("Nova"), {}},
        {"A3 astral at the cut", a99 + emoji + "b", a99 + emoji, {}},
        {"A5 case", QStringLiteral("ACME LTD"), {}, QStringLiteral("You already have a client called ACME LTD.")},
        {"A5 blanks around", QStringLiteral(" Acme Ltd\u00A0"), {}, QStringLiteral("You already have a client called Acme Ltd.")},
        {"A5 line end inside", QStringLiteral("acme\r\nltd"), {}, QStringLiteral("You already have a client called acme ltd.")},
        {"A5 doubled blank", QStringLiteral("Acme  Ltd"), QStringLiteral("Acme  Ltd"), {}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString design = QStringLiteral("Design %1").arg(++round);
        auto ps = make({design, "Build"});
        client("Acme Ltd", {ps[1]});
        flush();
        dialogs.asked.clear();
        wClientEdit* e = editor();
        e->tfName->setFocus();
        e->tfName->insert(c.pasted);
        EXPECT_TRUE(wholeCharacters(e->tfName->text()));
        const int row = rowOf(e->lbProjects, design);
        ASSERT_GE(row, 0);
        e->lbProjects_CellClick(row);
        e->pbOK_Action();
        EXPECT_EQ(dialogs.asked, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        delete e;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        QStringList want{"Acme Ltd"};
        if (!c.made.isEmpty())
            want << c.made;
        want.sort(Qt::CaseInsensitive);
        QStringList names = clientNames();
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, want);
        EXPECT_EQ(clientOf(design), c.made.isEmpty() ? QStringLiteral("(none)") : c.made);
        EXPECT_EQ(clientOf("Build"), "Acme Ltd");
    }
}

// A6, A7: a name of blanks only closes on OK with nothing made; New Project
// with no name makes no nameless client, and Cancel afterwards leaves the
// store as it was.
TEST_F(ClientNamesOfEveryShape, NoNameMakesNoClient) {
    auto ps = make({"Design"});
    client("Acme", {});
    flush();
    for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\t"), QStringLiteral("\u00A0\r\n")}) {
        SCOPED_TRACE(blank.toStdString());
        dialogs.asked.clear();
        wClientEdit* e = editor();
        e->tfName->insert(blank);
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Design"));
        e->pbOK_Action();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(e->theClient, nullptr);
        EXPECT_TRUE(e->isHidden());
        delete e;
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        EXPECT_EQ(ps[0]->Client(), nullptr);
    }
    // A7
    for (const QString& typed : {QString(), QStringLiteral("  ")}) {
        SCOPED_TRACE(("New Project with '" + typed + "'").toStdString());
        wClientEdit* e = editor();
        e->tfName->insert(typed);
        e->lbProjects_CellClick(rowOf(e->lbProjects, "Design"));
        e->pbNewProject_Action();
        EXPECT_EQ(clientNames(), QStringList{"Acme"}) << "no nameless client";
        if (NewProjectDialog* d = e->LastProjectDialog())
            d->Cancel_Action();
        e->pbCancel_Action();
        delete e;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientNames(), QStringList{"Acme"});
        ps = projectsNamed("Design");
        ASSERT_EQ(ps.size(), 1u);
        EXPECT_EQ(ps[0]->Client(), nullptr);
    }
}

// E7, E8: contacts from a vCard file chosen into the client editor. A company
// past 100 characters with an emoji at the cut comes into the field whole,
// and OK refuses it as too long, making nothing; a card's name given only in
// FN is copied; two cards of one company are two rows, each giving its own
// card.
TEST_F(ClientNamesOfEveryShape, ContactsChosenIntoTheName) {
    const QString a99 = QString(99, 'a');
    const QString emoji = QStringLiteral("😀");
    ASSERT_NO_FATAL_FAILURE(contactsFile(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:" + (a99 + emoji + "tail").toUtf8() +
        "\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Twin\r\nADR:;;1 First St;Leeds;;LS1;UK\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Twin\r\nADR:;;2 Second St;York;;YO1;UK\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dana Lee\r\nEND:VCARD\r\n"));
    auto ps = make({"Design"});
    wClientEdit* e = editor();
    AddressBookPopup* pop = e->CopyAddress;
    pop->Show();
    QStringList texts;
    for (int i = 2; i < pop->count(); ++i)
        texts << pop->itemText(i);
    ASSERT_EQ(texts, (QStringList{a99 + emoji + "tail", "Dana Lee", "Twin", "Twin"}));
    ASSERT_TRUE(pop->RowContact(4) && pop->RowContact(5));
    QStringList streets{pop->RowContact(4)->GetStreet(), pop->RowContact(5)->GetStreet()};
    streets.sort();
    EXPECT_EQ(streets, (QStringList{"1 First St", "2 Second St"}));

    e->CopyAddress_ContactChosen(pop->RowContact(3));
    EXPECT_EQ(e->tfName->text(), "Dana Lee");
    e->CopyAddress_ContactChosen(pop->RowContact(2));
    EXPECT_EQ(e->tfName->text(), a99 + emoji + "tail");
    e->lbProjects_CellClick(rowOf(e->lbProjects, "Design"));
    dialogs.asked.clear();
    e->pbOK_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"That's a very descriptive client. Please make the name a bit shorter."});
    delete e;
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    EXPECT_EQ(ps[0]->Client(), nullptr);
}

}  // namespace
