// A name pasted into the preferences window with a line end in it (copied
// from a mail signature, say): the team member, the preferences and the data
// file keep it on one line, so the file opens again with all its work.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "windows/preferences/Pref_win.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace {

class PrefWinNameOnOneLine : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
};

// 39r3-N2
TEST_F(PrefWinNameOnOneLine, APastedLineEndBecomesABlank) {
    struct Row {
        const char* id;
        const char* pasted;
    };
    const Row rows[] = {
        {"a line feed", "Ann Lee\nBoss"},
        {"a carriage return and a line feed", "Ann Lee\r\nBoss"},
        {"a lone carriage return", "Ann Lee\rBoss"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        delete Pref_win::Current();
        File::CloseWithoutSaving(false);
        startNewShell();
        auto web = loadNewFile();
        addSession(web, 1800, QStringLiteral("before the rename"));
        ASSERT_TRUE(File::SaveFile());

        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_NE(w, nullptr);
        w->NameField->setFocus();
        w->NameField->selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(row.pasted));
        w->NameField->paste();
        w->OKBut->click();

        const auto member = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(member);
        EXPECT_EQ(member->FullName.toStdString(), "Ann Lee Boss");
        EXPECT_EQ(app->Prefs->UserName.toStdString(), "Ann Lee Boss");
        ASSERT_TRUE(File::SaveFile());

        // The next run reads the preferences and the data file back.
        delete Pref_win::Current();
        File::FileLoaded = false;
        startAgain();
        EXPECT_EQ(app->Prefs->UserName.toStdString(), "Ann Lee Boss");
        ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("before the rename"), QStringLiteral("work")}));
        const auto again = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->FullName.toStdString(), "Ann Lee Boss");
    }
}

}  // namespace
