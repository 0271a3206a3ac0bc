// The commands that hand a web address, a mail or a folder to the desktop, on
// a desktop with no browser, mail program or file manager: each tells the
// user what went wrong and gives the address or path to copy.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsMail.h"

#include <QFile>

namespace {

class DesktopRefused : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->VendorSite.Address = QStringLiteral("https://help.example.net");
        loadNewFile();
        // The sync log exists once a line was written.
        app->SyncLogger = std::make_shared<SyncLogger>(dir->path() + QStringLiteral("/Bellwick sync log.txt"));
        app->SyncLogger->Append(QStringLiteral("a sync line"), false);
        ASSERT_TRUE(app->SyncLogger->Exists());
    }
    void refuseEverything() {
        shell.urlSucceeds = false;
        shell.folderSucceeds = false;
        shell.revealSucceeds = false;
    }
};

struct Row {
    const char* name;
    const char* item;  // the menu item chosen
    QString message;   // what went wrong
    QStringList copy;  // what the user is given to copy
};

TEST_F(DesktopRefused, EachCommandSaysWhatWentWrongWithTheAddressOrPath) {
    const QString browser = QStringLiteral("No web browser could be opened for the page.");
    const QString mail = QStringLiteral("No mail program could be opened to write the message.");
    const QString support = Utils::SupportAddress();
    ASSERT_FALSE(support.isEmpty());
    const Row rows[] = {
        {"Bellwick Help", "HelpQuickHelp", browser, {"https://help.example.net/dev/help/"}},
        {"What's New?", "HelpWhatsNew", browser, {"https://help.example.net/releasenotes.html"}},
        // A mail link is shown decoded: the address and the subject as words.
        {"Report Bug", "HelpReportBug", mail, {support, "Subject: BUG REPORT "}},
        {"Request Feature", "HelpRequestFeature", mail, {support, "Subject: FEATURE REQUEST "}},
        {"Show File in File Manager", "FileShowMyDataFile",
         QStringLiteral("No file manager could be opened to show the file."), {dataPath()}},
        {"Show Backups", "FileShowBackups", QStringLiteral("No file manager could be opened to show the folder."),
         {backupPath()}},
        {"Show Log", "DeveloperDebugShowLog", QStringLiteral("No file manager could be opened to show the file."),
         {app->SyncLogger->FileLocation()}},
    };

    // With a desktop that takes them, each is handed over and nothing is asked.
    for (const Row& row : rows)
        MenuBar1::Route(QString::fromLatin1(row.item), -1, nullptr, nullptr);
    EXPECT_TRUE(dialogs.dialogs.isEmpty()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(shell.openedUrls.size(), 4);
    EXPECT_EQ(shell.revealedFiles, (QStringList{dataPath(), app->SyncLogger->FileLocation()}));
    EXPECT_EQ(shell.openedFolders, QStringList{backupPath()});

    refuseEverything();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.dialogs.clear();
        MenuBar1::Route(QString::fromLatin1(row.item), -1, nullptr, nullptr);
        ASSERT_EQ(dialogs.dialogs.size(), 1) << "one answer, not silence";
        const UserDialogs::MessageDialog& told = dialogs.dialogs.first();
        EXPECT_EQ(told.message, row.message);
        for (const QString& text : row.copy)
            EXPECT_TRUE(told.explanation.contains(text)) << told.explanation.toStdString();
        EXPECT_FALSE(told.explanation.contains(QLatin1Char('%'))) << "no percent-encoding to decode by hand";
        EXPECT_TRUE(told.selectableText) << "the address can be copied";
    }
}

TEST_F(DesktopRefused, AFileNoFileManagerRevealsHasItsFolderOpenedFirst) {
    shell.revealSucceeds = false;
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("FileShowMyDataFile"), -1, nullptr, nullptr));
    EXPECT_EQ(shell.openedFolders, QStringList{dir->path()});
    EXPECT_TRUE(dialogs.dialogs.isEmpty()) << "the folder was shown: nothing to tell";
}

}  // namespace
