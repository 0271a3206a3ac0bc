// A template package (an RTFD folder: the text and the pictures it shows)
// that the user edited before a newer program brought its own of that name is
// put aside whole, and the one in use follows it: a package is one template,
// so its text is never replaced under the user's name while their own text
// or logo is hidden inside it under another file name.
#include "platform/desktop/DesktopShell.h"
#include "settings/Preferences_o.h"
#include "settings/UtilsInvoiceTemplates.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

class EditedTemplatePackages : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = qgetenv("BELLWICK_HOME");
        m_savedResources = qgetenv("BELLWICK_RESOURCES");
        qputenv("BELLWICK_HOME", root.path().toUtf8() + "/home");
        qputenv("BELLWICK_RESOURCES", root.path().toUtf8() + "/resources");
        writeFile(shipped("Logo.rtfd/TXT.rtf"), "shipped text", shippedDate);
        writeFile(shipped("Logo.rtfd/logo.png"), "shipped logo", shippedDate);
        writeFile(shipped("Standard.rtf"), "shipped standard", shippedDate);
        DesktopShell::setInstance(&shell);
    }
    void TearDown() override {
        DesktopShell::setInstance(nullptr);
        qputenv("BELLWICK_HOME", m_savedHome);
        qputenv("BELLWICK_RESOURCES", m_savedResources);
    }

    QString shipped(const QString& name) const { return root.path() + "/resources/Invoice Templates/" + name; }
    QString templates(const QString& name) const {
        return root.path() + "/home/.local/share/Bellwick/Invoice Templates/" + name;
    }
    void run() {
        Utils::MoveInvoiceTemplates(prefs, [] { return Utils::TemplateMoveAnswer::OK; },
                                    FolderItem(root.path() + "/Applications"));
    }

    QTemporaryDir root;
    Preferences_o prefs;
    RecordingDesktopShell shell;
    const QDateTime shippedDate = QDateTime::currentDateTime().addDays(-10);
    const QDateTime before = shippedDate.addDays(-30);
    const QDateTime after = shippedDate.addDays(5);

private:
    QByteArray m_savedHome;
    QByteArray m_savedResources;
};

}  // namespace

// I2: each row is the user's copy of Logo.rtfd before the move; the package
// in use afterwards must still show the user's text and logo together, and
// the shipped package stands fresh beside it.
TEST_F(EditedTemplatePackages, AnEditedPackageIsSetAsideWholeAndStaysInUse) {
    struct Row {
        const char* id;
        const char* text;
        QDateTime textDate;
        const char* logo;
        QDateTime logoDate;
        bool setAside;
    };
    const Row rows[] = {
        {"I2a the text edited", "my bank details", before, "shipped logo", before, true},
        {"I2b the logo replaced", "shipped text", before, "my own logo", before, true},
        {"I2c text edited later, logo earlier", "my bank details", after, "my own logo", before, true},
        {"I2d the shipped package untouched", "shipped text", before, "shipped logo", before, false},
        {"I2e both edited after the shipped one", "my bank details", after, "my own logo", after, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        QDir(root.path() + "/home").removeRecursively();
        writeFile(templates("Logo.rtfd/TXT.rtf"), row.text, row.textDate);
        writeFile(templates("Logo.rtfd/logo.png"), row.logo, row.logoDate);
        prefs.FilePathInvoiceTemplate = FolderItem(templates("Logo.rtfd"));
        prefs.InvoiceTemplatesHaveBeenMoved2 = false;
        run();

        const QString inUse = prefs.FilePathInvoiceTemplate.nativePath();
        EXPECT_EQ(inUse, templates(row.setAside ? "Old Logo.rtfd" : "Logo.rtfd"));
        EXPECT_EQ(readFile(inUse + "/TXT.rtf"), row.text) << "the invoice shows the user's text";
        EXPECT_EQ(readFile(inUse + "/logo.png"), row.logo) << "and the user's logo";
        QStringList files = QDir(inUse).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, (QStringList{"TXT.rtf", "logo.png"}))
            << "nothing of the user's hidden inside the package under another name";
        if (row.setAside) {
            EXPECT_EQ(readFile(templates("Logo.rtfd/TXT.rtf")), "shipped text");
            EXPECT_EQ(readFile(templates("Logo.rtfd/logo.png")), "shipped logo");
        }
        EXPECT_TRUE(prefs.InvoiceTemplatesHaveBeenMoved2);
    }
}

// I2f: a single-file template beside the package keeps its own rule: set
// aside on its own, and a package not in use is set aside without the
// template in use moving.
TEST_F(EditedTemplatePackages, APackageNotInUseIsSetAsideWithoutMovingTheTemplateInUse) {
    writeFile(templates("Logo.rtfd/TXT.rtf"), "my bank details", before);
    writeFile(templates("Logo.rtfd/logo.png"), "shipped logo", before);
    writeFile(templates("Standard.rtf"), "my standard", before);
    writeFile(templates("Mine.rtf"), "mine", before);
    prefs.FilePathInvoiceTemplate = FolderItem(templates("Mine.rtf"));
    run();
    EXPECT_EQ(prefs.FilePathInvoiceTemplate.nativePath(), templates("Mine.rtf"));
    EXPECT_EQ(readFile(templates("Old Logo.rtfd/TXT.rtf")), "my bank details");
    EXPECT_EQ(readFile(templates("Old Logo.rtfd/logo.png")), "shipped logo");
    EXPECT_EQ(readFile(templates("Logo.rtfd/TXT.rtf")), "shipped text");
    EXPECT_EQ(readFile(templates("Old Standard.rtf")), "my standard");
    EXPECT_EQ(readFile(templates("Standard.rtf")), "shipped standard");
}

// I2g: a package rescued from the Trash under a shipped template's name is
// the one invoices use afterwards, with the user's text and logo.
TEST_F(EditedTemplatePackages, APackageRescuedFromTheTrashKeepsTheUsersText) {
    const QString trashed = root.path() + "/home/.local/share/Trash/files/Logo.rtfd";
    writeFile(trashed + "/TXT.rtf", "my bank details", before);
    writeFile(trashed + "/logo.png", "my own logo", before);
    prefs.FilePathInvoiceTemplate = FolderItem(trashed);
    run();
    const QString inUse = prefs.FilePathInvoiceTemplate.nativePath();
    EXPECT_TRUE(inUse.startsWith(templates(""))) << inUse.toStdString();
    EXPECT_EQ(readFile(inUse + "/TXT.rtf"), "my bank details");
    EXPECT_EQ(readFile(inUse + "/logo.png"), "my own logo");
    EXPECT_EQ(readFile(templates("Logo.rtfd/TXT.rtf")), "shipped text") << "the shipped package stands beside it";
}

// I2h: the user keeps their package elsewhere and links it into the
// templates folder: the merge never writes the shipped text through the
// link into the user's own folder.
TEST_F(EditedTemplatePackages, APackageLinkedFromElsewhereIsNeverWrittenThrough) {
    const QString mine = root.path() + "/Documents/Logo.rtfd";
    writeFile(mine + "/TXT.rtf", "my bank details", before);
    writeFile(mine + "/logo.png", "my own logo", before);
    QDir().mkpath(templates(""));
    ASSERT_TRUE(QFile::link(mine, templates("Logo.rtfd")));
    prefs.FilePathInvoiceTemplate = FolderItem(templates("Logo.rtfd"));
    run();
    EXPECT_EQ(readFile(mine + "/TXT.rtf"), "my bank details");
    EXPECT_EQ(readFile(mine + "/logo.png"), "my own logo");
    const QString inUse = prefs.FilePathInvoiceTemplate.nativePath();
    EXPECT_EQ(readFile(inUse + "/TXT.rtf"), "my bank details");
    EXPECT_EQ(readFile(templates("Logo.rtfd/TXT.rtf")), "shipped text");
}
