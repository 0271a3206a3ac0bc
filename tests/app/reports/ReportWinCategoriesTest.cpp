// The report window's category drawer follows new and renamed categories:
// a category's change asks the shell to refresh the windows that list
// categories, and the shell has each report window rebuild its lists.
#include "tests/app/WithShell.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/money/Number.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"

#include <QPointer>

namespace {

class ReportWinCategories : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->SetDefaultProject(newProject("Design"));
        code = newCategory("Code", Currency());
        newCategory("Meetings", Currency());
        window = new ReportWin(false, false);
    }
    void TearDown() override {
        delete window.data();
        CloudRecordsFixture::TearDown();
    }
    std::shared_ptr<Category> code;
    QPointer<ReportWin> window;
};

TEST_F(ReportWinCategories, TheDrawerFollowsNewAndRenamedCategories) {
    window->PushCatWinButton();
    ASSERT_TRUE(window->myCatPopupWin);
    ReportDrawerListBox* cats = window->myCatPopupWin->ProjectBox;
    const auto names = [cats] {
        QStringList out;
        for (int i = 0; i < cats->RowCount(); ++i)
            out << cats->RowName(i);
        return out;
    };
    ASSERT_TRUE(names().contains("Code"));
    newCategory("Travel", Currency());
    code->SetName("Coding");
    window->Broadcaster->ProcessQueue(true);
    EXPECT_TRUE(names().contains("Travel")) << names().join(", ").toStdString();
    EXPECT_TRUE(names().contains("Coding"));
    EXPECT_FALSE(names().contains("Code"));
}

}  // namespace
