// The name the save dialog offers for an invoice is one the user can simply
// accept: the file system takes it (a name of at most 255 bytes, of which
// the safe writer's temporary beside the file takes 13 more, however many
// bytes its letters take), whatever kind of template, and the invoice it
// names is a file the user sees in the folder afterwards.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The user presses Save on whatever name the dialog offers, in the test's
// folder.
class AcceptingDialogs : public ScriptedUserDialogs {
public:
    explicit AcceptingDialogs(QString folder) : mFolder(std::move(folder)) {}
    FolderItem ChooseSave(const SaveFile& request) override {
        saveRequests << request;
        return FolderItem(QDir(mFolder).filePath(request.name));
    }

private:
    QString mFolder;
};

class InvoiceSavedUnderTheOfferedName : public HarbourInvoice {
protected:
    void SetUp() override {
        HarbourInvoice::SetUp();
        ASSERT_TRUE(saved.isValid());
        accepting = std::make_unique<AcceptingDialogs>(saved.path());
        UserDialogs::setInstance(accepting.get());
    }
    void TearDown() override {
        UserDialogs::setInstance(&dialogs);
        accepting.reset();
        HarbourInvoice::TearDown();
    }
    // A template of this kind in the test's folder, stored as the one in use.
    void useTemplate(const char* extension) {
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 Total [total]\\par\n"
                                           "[>][notes]\\par [<]\n}");
        const QString tpl = out.filePath(QStringLiteral("tpl") + QLatin1String(extension));
        if (qstrcmp(extension, ".rtfd") == 0) {
            ASSERT_TRUE(QDir().mkpath(tpl));
            TestFiles::writeFile(tpl + QStringLiteral("/TXT.rtf"), rtf.toLatin1());
            TestFiles::writeFile(tpl + QStringLiteral("/logo.png"), QByteArray("not really a picture"));
        } else if (qstrcmp(extension, ".rtf") == 0) {
            TestFiles::writeFile(tpl, rtf.toLatin1());
        } else {
            TestFiles::writeFile(tpl, QByteArray("Total [total]\n[>][notes]\n[<]"));
        }
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }

    QTemporaryDir saved;
    std::unique_ptr<AcceptingDialogs> accepting;
};

}  // namespace

// F-N1 to F-N3: names of letters of two and three bytes, of four-byte emoji
// and of plain letters, one project's or a company's, long enough to pass
// what a file name holds, and one beginning with a dot.
TEST_F(InvoiceSavedUnderTheOfferedName, IsAFileTheSystemTakesAndShows) {
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("work"));
    struct Case {
        const char* id;
        QString project;
        QString company;
        QString startsWith;  // what the offered name begins with
    };
    const Case cases[] = {
        {"F-N1 a project named in Japanese, 120 letters", QString(120, QChar(0x8ACB)), QString(),
         QString(20, QChar(0x8ACB))},
        {"F-N1 a project named in Greek, 190 letters", QString(190, QChar(0x03A9)), QString(),
         QString(20, QChar(0x03A9))},
        {"F-N1 emoji", QStringLiteral("😀").repeated(80), QString(),
         QStringLiteral("😀😀😀")},
        {"F-N2 a company in Cyrillic before a long name", QString(150, QChar(0x0416)),
         QString(25, QChar(0x0416)), QString(25, QChar(0x0416)) + QLatin1Char(' ') + QChar(0x0416)},
        {"F-N2 plain letters", QString(230, QLatin1Char('p')), QString(), QString(199, QLatin1Char('p'))},
        {"F-N3 a name beginning with a dot", QStringLiteral(".com relaunch"), QString(),
         QStringLiteral("com relaunch Invoice #7")},
    };
    for (const Case& c : cases) {
        for (const char* extension : {".rtf", ".rtfd", ".txt"}) {
            SCOPED_TRACE(std::string(c.id) + " " + extension);
            // The window left writes what was typed into the contact: each
            // case starts from a contact without a company.
            delete win.data();
            harbour->Contact->NameOfCompany.clear();
            harbour->SetName(c.project);
            InvoiceGenerator& w = open();
            if (!c.company.isEmpty())
                typeInto(w.ClientName, c.company);
            ASSERT_NO_FATAL_FAILURE(useTemplate(extension));
            accepting->saveRequests.clear();
            accepting->asked.clear();
            EXPECT_TRUE(w.GenerateInvoice()) << accepting->asked.join(QLatin1Char('|')).toStdString();
            ASSERT_EQ(accepting->saveRequests.size(), 1);
            const QString name = accepting->saveRequests[0].name;
            EXPECT_TRUE(name.startsWith(c.startsWith)) << name.toStdString();
            EXPECT_TRUE(name.endsWith(QLatin1String(extension))) << name.toStdString();
            EXPECT_LE(name.toUtf8().size(), 242) << name.toStdString();
            // No half of a character at the cut.
            EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
            const QFileInfo written(QDir(saved.path()).filePath(name));
            EXPECT_TRUE(written.exists()) << name.toStdString();
            EXPECT_FALSE(written.isHidden()) << name.toStdString();
            const QString body = qstrcmp(extension, ".txt") == 0
                                     ? QString::fromUtf8(TestFiles::readFile(written.filePath()))
                                     : ReadBack::Rtf(qstrcmp(extension, ".rtfd") == 0
                                                         ? written.filePath() + QStringLiteral("/TXT.rtf")
                                                         : written.filePath());
            EXPECT_TRUE(body.contains(QStringLiteral("Total $0"))) << body.toStdString();
            EXPECT_TRUE(body.contains(QStringLiteral("work"))) << body.toStdString();
            // Nothing of the package's making is left beside it.
            for (const QString& entry : QDir(saved.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                EXPECT_TRUE(entry == name) << entry.toStdString();
            QDir(saved.path()).removeRecursively();
            QDir().mkpath(saved.path());
        }
    }
}

// Case F1: a "/" in a project's name or in the invoice number is no folder
// on this system: the name offered keeps the invoice in the folder the user
// is in, and the file is there afterwards. Case F2: a company cut to 25
// letters keeps a character beyond the BMP whole at the cut.
TEST_F(InvoiceSavedUnderTheOfferedName, HoldsNoFolderAndNoHalfACharacter) {
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("work"));
    struct Case {
        const char* id;
        QString project;
        QString company;
        QString number;
        QStringList offered;  // the names that may be offered, before their extension
    };
    const QString a24(24, QLatin1Char('A'));
    const Case cases[] = {
        {"F1 a slash in the project's name", QStringLiteral("Q1/Q2 work"), QString(), QStringLiteral("7"),
         {QStringLiteral("Q1-Q2 work Invoice #7")}},
        {"F1 a slash in the invoice number", QStringLiteral("Harbour"), QString(), QStringLiteral("2026/7"),
         {QStringLiteral("Harbour Invoice #2026-7")}},
        {"F1 a slash in the company", QStringLiteral("Harbour"), QStringLiteral("A/S Nord"), QStringLiteral("7"),
         {QStringLiteral("A-S Nord Harbour Invoice #7")}},
        {"F2 an emoji across the company's 25th letter", QStringLiteral("Harbour"), a24 + QStringLiteral("😀Z"),
         QStringLiteral("7"),
         {a24 + QStringLiteral(" Harbour Invoice #7"), a24 + QStringLiteral("😀 Harbour Invoice #7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        delete win.data();
        harbour->Contact->NameOfCompany.clear();
        harbour->SetName(c.project);
        InvoiceGenerator& w = open();
        if (!c.company.isEmpty())
            typeInto(w.ClientName, c.company);
        w.Invoice->setText(c.number);
        ASSERT_NO_FATAL_FAILURE(useTemplate(".txt"));
        accepting->saveRequests.clear();
        EXPECT_TRUE(w.GenerateInvoice()) << accepting->asked.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(accepting->saveRequests.size(), 1);
        const QString name = accepting->saveRequests[0].name;
        EXPECT_TRUE(name.endsWith(QLatin1String(".txt")) && c.offered.contains(name.chopped(4))) << name.toStdString();
        EXPECT_EQ(QDir(saved.path()).entryList(QDir::Files), QStringList{name});
        QDir(saved.path()).removeRecursively();
        QDir().mkpath(saved.path());
    }
}
