/*
 * Runs the move of invoice templates inside a temporary directory tree and checks what it leaves
 * on disk and in the preferences. The fixture points the home and resources variables into that
 * tree, fills in two shipped templates and installs a recording shell. A test then places its own
 * files and sets the preferences, and only afterwards calls run(), which passes a scripted answer
 * to the question and counts how often it is asked. The checks read files back by path and compare
 * the template path and the moved flag. The variables and the shell pointer are process-wide, so
 * TearDown puts them back for the next test.
 */
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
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

// A home, the program's resources and an applications folder of their own.
class InvoiceTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        // Both values are read before they are overwritten below, because TearDown restores the
        // environment from these copies.
        m_savedHome = qgetenv("BELLWICK_HOME");
        m_savedResources = qgetenv("BELLWICK_RESOURCES");
        qputenv("BELLWICK_HOME", root.path().toUtf8() + "/home");
        qputenv("BELLWICK_RESOURCES", root.path().toUtf8() + "/resources");
        // The shipped files are dated ten days back, which leaves room for a test to date a user's
        // file either earlier or later than them.
        writeFile(shipped("Standard.rtf"), "shipped standard", shippedDate);
        writeFile(shipped("Fancy.rtfd/TXT.rtf"), "shipped fancy", shippedDate);
        DesktopShell::setInstance(&shell);
    }
    void TearDown() override {
        // The shell is a member of the fixture and is destroyed after TearDown, so the global
        // pointer has to be cleared here or it would dangle.
        DesktopShell::setInstance(nullptr);
        qputenv("BELLWICK_HOME", m_savedHome);
        qputenv("BELLWICK_RESOURCES", m_savedResources);
    }

    QString shipped(const QString& name) const { return root.path() + "/resources/Invoice Templates/" + name; }
    // Without a name this gives the folder itself with no trailing slash, so that it can be
    // compared directly with a native path.
    QString templates(const QString& name = {}) const {
        return root.path() + "/home/.local/share/Bellwick/Invoice Templates" + (name.isEmpty() ? "" : "/" + name);
    }
    FolderItem applications() const { return FolderItem(root.path() + "/Applications"); }

    // Runs the move; the question answers `answer` and is counted.
    void run(Utils::TemplateMoveAnswer answer = Utils::TemplateMoveAnswer::OK) {
        // The callback captures the fixture to count its calls, and gives the same answer however
        // often it is asked.
        Utils::MoveInvoiceTemplates(prefs, [this, answer] { ++questions; return answer; }, applications());
    }

    QTemporaryDir root;
    Preferences_o prefs;
    RecordingDesktopShell shell;
    int questions = 0;
    // Taken once per fixture, so dates derived from it with addDays keep an exact distance from
    // the shipped files, however long the test runs.
    const QDateTime shippedDate = QDateTime::currentDateTime().addDays(-10);

private:
    QByteArray m_savedHome;
    QByteArray m_savedResources;
};

}  // namespace

TEST_F(InvoiceTemplates, NoTemplateMergesTheShippedOnesAndPointsAtTheFolder) {
    run();
    // With no template set there is nothing to rescue, so the merge happens without asking the
    // user.
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(readFile(templates("Standard.rtf")), "shipped standard");
    EXPECT_EQ(readFile(templates("Fancy.rtfd/TXT.rtf")), "shipped fancy");
    EXPECT_EQ(prefs.FilePathInvoiceTemplate.nativePath(), templates());
    EXPECT_TRUE(prefs.InvoiceTemplatesHaveBeenMoved2);
}

TEST_F(InvoiceTemplates, OnlyTemplatesOneFolderDeepInApplicationsOrInTheTrashAreAtRisk) {
    struct Row { const char* where; bool asked; };
    const Row rows[] = {
        {"Applications/Bellwick Folder/Mine.rtf", true},
        {"Applications/Mine.rtf", false},
        {"Applications/Bellwick Folder/Deeper/Mine.rtf", false},
        {"home/.local/share/Trash/files/Mine.rtf", true},
        {"Documents/Mine.rtf", false},
    };
    for (const Row& row : rows) {
        // All rows share one fixture, so the counter, the path and the flag are set anew for each;
        // a flag left true by the previous row would make the last check pass by itself.
        questions = 0;
        const QString path = root.path() + "/" + row.where;
        writeFile(path, "mine");
        prefs.FilePathInvoiceTemplate = FolderItem(path);
        prefs.InvoiceTemplatesHaveBeenMoved2 = false;
        // Cancel keeps the template from being copied, so a row leaves no Mine.rtf in the
        // templates folder for the next one to run into.
        run(Utils::TemplateMoveAnswer::Cancel);
        // The exact count also shows that a template at risk leads to one question, not several.
        EXPECT_EQ(questions, row.asked ? 1 : 0) << row.where;
        EXPECT_TRUE(prefs.InvoiceTemplatesHaveBeenMoved2) << row.where;
        QFile::remove(path);
        QFile::remove(templates("Old Mine.rtf"));
    }
}

TEST_F(InvoiceTemplates, AcceptedTemplateIsCopiedBesideTheOneInTheWay) {
    const QString mine = root.path() + "/Applications/Bellwick Folder/Mine.rtf";
    writeFile(mine, "my template");
    // Both the name itself and the first fallback are taken, so the file in the way has to go on
    // to the next free name: Mine.rtf becomes "Old 2 Mine.rtf" because "Old Mine.rtf" exists.
    writeFile(templates("Mine.rtf"), "older copy");
    writeFile(templates("Old Mine.rtf"), "even older copy");
    prefs.FilePathInvoiceTemplate = FolderItem(mine);
    run(Utils::TemplateMoveAnswer::OK);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(readFile(templates("Mine.rtf")), "my template");
    EXPECT_EQ(readFile(templates("Old Mine.rtf")), "even older copy");
    EXPECT_EQ(readFile(templates("Old 2 Mine.rtf")), "older copy") << "nothing of the user's is replaced";
    EXPECT_EQ(readFile(mine), "my template") << "copied, not moved";
    EXPECT_EQ(prefs.FilePathInvoiceTemplate.nativePath(), templates("Mine.rtf")) << "the copy is the one in use";
    EXPECT_TRUE(shell.revealedFiles.isEmpty());
}

TEST_F(InvoiceTemplates, CancelCopiesNothingButTheOldOneIsAlreadyAside) {
    const QString mine = root.path() + "/Applications/Bellwick Folder/Mine.rtf";
    writeFile(mine, "my template");
    writeFile(templates("Mine.rtf"), "older copy");
    prefs.FilePathInvoiceTemplate = FolderItem(mine);
    run(Utils::TemplateMoveAnswer::Cancel);
    // The name is cleared whatever the answer is: after Cancel no Mine.rtf is left in the
    // templates folder, and the older copy is found under its "Old" name.
    EXPECT_FALSE(QFile::exists(templates("Mine.rtf")));
    EXPECT_EQ(readFile(templates("Old Mine.rtf")), "older copy");
}

TEST_F(InvoiceTemplates, MoveAndShowCopiesAPackageAndRevealsIt) {
    const QString mine = root.path() + "/home/.local/share/Trash/files/Letter.rtfd";
    // An .rtfd template is a directory, so two files inside it show that the whole tree is copied
    // and not just the text.
    writeFile(mine + "/TXT.rtf", "letter");
    writeFile(mine + "/logo.png", "png");
    prefs.FilePathInvoiceTemplate = FolderItem(mine);
    run(Utils::TemplateMoveAnswer::MoveAndShowTemplatesFolder);
    EXPECT_EQ(readFile(templates("Letter.rtfd/TXT.rtf")), "letter");
    EXPECT_EQ(readFile(templates("Letter.rtfd/logo.png")), "png");
    // The path handed to the shell is that of the copied package, not of the templates folder
    // around it.
    EXPECT_EQ(shell.openedFolders, QStringList{templates("Letter.rtfd")});
}

// The template the user chose stays the one invoices use: the move never
// leaves them to choose again, except when none is set or it is gone.
TEST_F(InvoiceTemplates, TheTemplateInUseStaysInUse) {
    struct Row {
        const char* id;
        const char* where;  // the template in use; nullptr: none is set
        bool exists;
        Utils::TemplateMoveAnswer answer;
        const char* inUse;  // under root; "templates/..." for the templates folder
    };
    const Row rows[] = {
        {"IT1 safe where it is", "Documents/Mine.rtf", true, Utils::TemplateMoveAnswer::OK, "Documents/Mine.rtf"},
        {"IT2 at risk, copied", "Applications/Bellwick Folder/Mine.rtf", true, Utils::TemplateMoveAnswer::OK,
         "templates/Mine.rtf"},
        {"IT3 at risk, the copy declined", "home/.local/share/Trash/files/Mine.rtf", true,
         Utils::TemplateMoveAnswer::Cancel, "home/.local/share/Trash/files/Mine.rtf"},
        {"IT4 gone", "Documents/Gone.rtf", false, Utils::TemplateMoveAnswer::OK, "templates/"},
        {"IT5 none set", nullptr, false, Utils::TemplateMoveAnswer::OK, "templates/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // The "at risk, copied" row leaves its copy here; without this removal the next row would
        // start with a file in the way.
        QFile::remove(templates("Mine.rtf"));
        prefs.FilePathInvoiceTemplate = FolderItem();
        prefs.InvoiceTemplatesHaveBeenMoved2 = false;
        if (row.where) {
            const QString path = root.path() + "/" + row.where;
            if (row.exists)
                writeFile(path, "mine");
            // The path is set even when no file was written, which is how the "gone" row gets a
            // preference that points at nothing.
            prefs.FilePathInvoiceTemplate = FolderItem(path);
        }
        run(row.answer);
        const QString inUse = QString::fromLatin1(row.inUse);
        // The prefix "templates/" is 10 characters long, so mid(10) leaves "Mine.rtf" for a copied
        // template and an empty name for "templates/", which templates() turns into the folder
        // itself.
        const QString expected = inUse.startsWith("templates/") ? templates(inUse.mid(10)) : root.path() + "/" + inUse;
        EXPECT_EQ(prefs.FilePathInvoiceTemplate.nativePath(), expected);
        EXPECT_TRUE(prefs.InvoiceTemplatesHaveBeenMoved2);
    }
}

TEST_F(InvoiceTemplates, TemplateTheUserChangedLaterIsKept) {
    // The two copies lie one day on either side of the shipped date: the newer one is kept, the
    // older one gives way to the shipped text.
    writeFile(templates("Standard.rtf"), "edited by the user", shippedDate.addDays(1));
    writeFile(templates("Fancy.rtfd/TXT.rtf"), "stale copy", shippedDate.addDays(-1));
    run();
    EXPECT_EQ(readFile(templates("Standard.rtf")), "edited by the user");
    EXPECT_EQ(readFile(templates("Fancy.rtfd/TXT.rtf")), "shipped fancy");
}

// The merge runs again whenever the flag is lost (a damaged or new
// preferences file): a template the user edited before a newer program came
// with its own of that name is put aside, never overwritten, and the one in
// use stays the user's. A copy with the shipped text is simply brought up to
// date.
TEST_F(InvoiceTemplates, EditedTemplateOlderThanTheShippedOneIsSetAsideNotLost) {
    const QDateTime edited = shippedDate.addDays(-30);
    writeFile(templates("Standard.rtf"), "my bank details", edited);
    writeFile(templates("Fancy.rtfd/TXT.rtf"), "my fancy text", edited);
    // Same.rtf is as old as the edited templates but has the shipped text, so it separates the two
    // conditions: age alone does not cause a copy to be put aside.
    writeFile(shipped("Same.rtf"), "shipped same", shippedDate);
    writeFile(templates("Same.rtf"), "shipped same", edited);
    // The template in use is the very one that gets renamed, so the preference has to follow it to
    // its new name; otherwise invoices would switch to the shipped text.
    prefs.FilePathInvoiceTemplate = FolderItem(templates("Standard.rtf"));
    run();
    EXPECT_EQ(readFile(templates("Standard.rtf")), "shipped standard");
    EXPECT_EQ(readFile(templates("Old Standard.rtf")), "my bank details");
    EXPECT_EQ(readFile(templates("Fancy.rtfd/TXT.rtf")), "shipped fancy");
    EXPECT_EQ(readFile(templates("Old Fancy.rtfd/TXT.rtf")), "my fancy text") << "a package is put aside whole";
    EXPECT_EQ(readFile(templates("Same.rtf")), "shipped same");
    EXPECT_FALSE(QFile::exists(templates("Old Same.rtf"))) << "nothing to keep when the text is the shipped one";
    EXPECT_EQ(prefs.FilePathInvoiceTemplate.nativePath(), templates("Old Standard.rtf"))
        << "invoices keep the user's text";
    EXPECT_TRUE(prefs.InvoiceTemplatesHaveBeenMoved2);
}

TEST_F(InvoiceTemplates, NoApplicationSupportFolderLeavesTheFlagForTheNextStart) {
    // A plain file stands where the Bellwick folder has to be, so the folder cannot be created.
    writeFile(root.path() + "/home/.local/share/Bellwick", "in the way");
    // The warning history may already hold entries from earlier tests; remembering its size lets
    // the check below look only at what this run adds.
    const qsizetype before = Debug::WarningHistory().size();
    // Starting from true shows that the run itself clears the flag, rather than leaving a false
    // that was there before.
    prefs.InvoiceTemplatesHaveBeenMoved2 = true;
    run();
    EXPECT_FALSE(prefs.InvoiceTemplatesHaveBeenMoved2);
    EXPECT_TRUE(Debug::WarningHistory().mid(before).contains("Utils.MoveInvoiceTemplates"));
}
