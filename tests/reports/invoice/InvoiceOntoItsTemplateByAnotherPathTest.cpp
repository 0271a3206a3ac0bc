// The place chosen for an invoice may be the template it is made from,
// named by another path than the stored one: through a linked folder, with
// ".." in it, or the stored template itself named through the link. The
// invoice is refused there as it is at the template's own path, and the
// template stays whole, so the next invoice still has its placeholders;
// nothing of the refused invoice reaches the records.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include <QDir>
#include <QFile>

namespace {

class InvoiceOntoItsTemplateByAnotherPath : public HarbourInvoice {
protected:
    // Every file under `path` (a file alone, or a package's members) with
    // its bytes, so a template is compared whole.
    static QMap<QString, QByteArray> contents(const QString& path) {
        QMap<QString, QByteArray> all;
        const QFileInfo info(path);
        if (info.isFile()) {
            all.insert(QString(), TestFiles::readFile(path));
            return all;
        }
        const QDir dir(path);
        for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
            all.insert(name, TestFiles::readFile(dir.filePath(name)));
        return all;
    }
};

}  // namespace

// Cases T1, T2: the chosen place is the template, by each other way of
// naming it.
TEST_F(InvoiceOntoItsTemplateByAnotherPath, IsRefusedAndTheTemplateStaysWhole) {
    const auto work = sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("work"));
    harbour->SetNotes(QStringLiteral("Old notes"));
    const QByteArray rtf = "{\\rtf1\\ansi To [clientname]\\par\n[>][notes] [hours][<]\\par\nTotal [total]}";
    const QByteArray txt = "To [clientname]\n[>][notes] [hours][<]\nTotal [total]\n";

    const QString root = out.filePath(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(root));
    // A linked folder that leads to the templates' own.
    const QString linked = out.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(root, linked));

    const QString package = root + QStringLiteral("/Logo.rtfd");
    ASSERT_TRUE(QDir().mkpath(package));
    TestFiles::writeFile(package + QStringLiteral("/TXT.rtf"), rtf);
    TestFiles::writeFile(package + QStringLiteral("/logo.png"), QByteArray("\x89PNG picture", 12));
    TestFiles::writeFile(root + QStringLiteral("/Plain.rtf"), rtf);
    TestFiles::writeFile(root + QStringLiteral("/Plain.txt"), txt);

    const struct {
        const char* what;
        QString tmpl;
        QString chosen;
    } cases[] = {
        {"a rich-text template, through the linked folder", root + "/Plain.rtf", linked + "/Plain.rtf"},
        {"a plain template, through the linked folder", root + "/Plain.txt", linked + "/Plain.txt"},
        {"a rich-text template, by a path with ..", root + "/Plain.rtf", root + "/../templates/Plain.rtf"},
        {"a package, through the linked folder", package, linked + "/Logo.rtfd"},
        {"a package, a place inside it through the linked folder", package, linked + "/Logo.rtfd/Inner.rtfd"},
        {"a package stored through the linked folder, chosen by its own path", linked + "/Logo.rtfd", package},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QMap<QString, QByteArray> before = contents(c.tmpl);
        ASSERT_FALSE(before.isEmpty());
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(true);
        w.MakeNotes->setChecked(true);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(c.tmpl);
        dialogs.asked.clear();
        dialogs.files << FolderItem(c.chosen);

        EXPECT_FALSE(w.GenerateInvoice());
        EXPECT_EQ(contents(c.tmpl), before) << "the template as it was";
        EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("/Inner.rtfd")));
        EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(!dialogs.asked.isEmpty() &&
                    dialogs.asked[0].startsWith(QStringLiteral("The invoice can't be saved over its own template.")))
            << dialogs.asked.join(QLatin1Char('|')).toStdString();
        // Nothing was billed: the same number next time, no note, nothing done.
        EXPECT_EQ(w.Invoice->text(), QStringLiteral("7"));
        EXPECT_EQ(harbour->Notes(), QStringLiteral("Old notes"));
        EXPECT_FALSE(work->Ticked());
        EXPECT_TRUE(shell.openedUrls.isEmpty());
    }

    // Beside the template, through the link too, under a name that begins
    // with the template's, the invoice is made and the template is still the
    // template.
    const QMap<QString, QByteArray> before = contents(package);
    InvoiceGenerator& w = open();
    app->Prefs->FilePathInvoiceTemplate = FolderItem(package);
    dialogs.files << FolderItem(linked + QStringLiteral("/Logo.rtfd copy.rtfd"));
    ASSERT_TRUE(w.GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contents(package), before);
    const QString made = ReadBack::Rtf(root + QStringLiteral("/Logo.rtfd copy.rtfd/TXT.rtf"));
    EXPECT_TRUE(made.contains(QStringLiteral("To ACME\nwork 1h"))) << made.toStdString();
    EXPECT_EQ(TestFiles::readFile(root + QStringLiteral("/Logo.rtfd copy.rtfd/logo.png")), before.value("logo.png"));
}
