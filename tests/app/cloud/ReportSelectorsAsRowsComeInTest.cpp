// A report window stands open, its team-member and category drawers shown,
// while the rows another computer wrote come in: a colleague's member row,
// the colleague renamed there, a category renamed there. The drawers and the
// window's popups offer what the records now are, so the user can narrow
// the report to the colleague or to the category without closing it.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/CatChanger_Report.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/EmployeeChanger.h"

#include <QComboBox>
#include <QPointer>

#include <functional>

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class ReportSelectorsAsRowsComeIn : public WithShell<RecordsOnCloud> {
public:
    void SetUp() override {
        WithShell<RecordsOnCloud>::SetUp();
        SteadyClock::setSource([this] { return micros; });
        dev = newCategory(QStringLiteral("Dev"), Currency::fromCents(6000));
        design = newProject(QStringLiteral("Design"));
        written();
    }
    void TearDown() override {
        if (report)
            delete report.data();
        flush();
        SteadyClock::setSource({});
        WithShell<RecordsOnCloud>::TearDown();
    }
    // A cycle's inbound half, delivered as a cycle delivers it, and the
    // cycle's end. The rows' records reach the stores through the
    // controller's bus in steps; a cycle's upload half usually runs before
    // its end meanwhile, so they are delivered first; a cycle with nothing
    // to upload may end before (`endFirst`).
    void comeIn(const QString& sql, bool endFirst) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        if (endFirst)
            dravik->MyBroadcaster->Freeze(true);
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        if (!endFirst)
            dravik->MyBroadcaster->ProcessQueue(true);
        dravik->NotifyObservers(2, QString(), std::nullopt);
        if (endFirst) {
            // What the window was told at the end is heard before the rows.
            report->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
            dravik->MyBroadcaster->Freeze(false);
        }
    }
    static QStringList rowsOf(const ReportDrawerWin* drawer) {
        QStringList out;
        if (drawer)
            for (int i = 0; i < drawer->ProjectBox->RowCount(); ++i)
                out << drawer->ProjectBox->RowName(i);
        return out;
    }
    static QStringList itemsOf(const QComboBox* popup) {
        QStringList out;
        for (int i = 0; i < popup->count(); ++i)
            out << popup->itemText(i);
        return out;
    }

    qint64 micros = 10'000'000;
    std::shared_ptr<Category> dev;
    std::shared_ptr<Project> design;
    QPointer<ReportWin> report;
};

// C4, C10 and C13 across computers: what comes in reaches the open drawers and
// popups.
TEST_F(ReportSelectorsAsRowsComeIn, DrawersAndPopupsOfferWhatCameIn) {
    using Self = ReportSelectorsAsRowsComeIn;
    struct Row {
        const char* name;
        std::function<QString(Self&)> there;    // the other computer's rows
        std::function<QWidget*(Self&)> drawer;  // the drawer that must offer it
        const char* popup;                      // the popup that must offer it
        QString offered;                        // the row it must offer
        QString gone;                           // a row it must no longer offer ("" none)
        std::function<bool(Self&)> arrived;     // the records hold the change
        bool endFirst = false;                  // the cycle ends before they reach the stores
    };
    const Row table[] = {
        {"a colleague's member row",
         [](Self&) {
             return QStringLiteral("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
                                   " VALUES (501, 'Bo', 'Ek', 'BE', 'bo@x.org', 501, 9)");
         },
         [](Self& t) -> QWidget* { return t.report->myEmployeeWin; }, "EmployeePop", "Bo Ek", "",
         [](Self& t) { return t.app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("501")) != nullptr; }},
        {"the colleague renamed there",
         [](Self&) { return QStringLiteral("UPDATE employee SET last = 'Berg' WHERE guid = 501"); },
         [](Self& t) -> QWidget* { return t.report->myEmployeeWin; }, "EmployeePop", "Bo Berg", "Bo Ek",
         [](Self& t) {
             const auto bo = t.app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("501"));
             return bo && bo->GetName() == QStringLiteral("Bo Berg");
         }},
        {"a category renamed there",
         [](Self& t) {
             return QStringLiteral("UPDATE category SET name = 'Development', last_modified = %1 WHERE guid = '%2'")
                 .arg(kNow + 60)
                 .arg(t.dev->UID());
         },
         [](Self& t) -> QWidget* { return t.report->myCatPopupWin; }, "CatPop", "Development", "Dev",
         [](Self& t) { return t.dev->Name() == QStringLiteral("Development"); }},
        {"a colleague's member row, the cycle over before it reached the store",
         [](Self&) {
             return QStringLiteral("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
                                   " VALUES (502, 'Cy', 'Lund', 'CL', 'cy@x.org', 502, 9)");
         },
         [](Self& t) -> QWidget* { return t.report->myEmployeeWin; }, "EmployeePop", "Cy Lund", "",
         [](Self& t) { return t.app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("502")) != nullptr; }, true},
        {"the colleague renamed there, the same",
         [](Self&) { return QStringLiteral("UPDATE employee SET last = 'Holm' WHERE guid = 502"); },
         [](Self& t) -> QWidget* { return t.report->myEmployeeWin; }, "EmployeePop", "Cy Holm", "Cy Lund",
         [](Self& t) {
             const auto cy = t.app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("502"));
             return cy && cy->GetName() == QStringLiteral("Cy Holm");
         },
         true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        report = new ReportWin(false, false);
        report->show();
        report->PushEmployeeDrawerButton();
        micros += 10'000'000;
        report->PushCatWinButton();
        ASSERT_TRUE(report->myEmployeeWin && report->myCatPopupWin);
        ASSERT_NO_FATAL_FAILURE(comeIn(row.there(*this), row.endFirst));
        ASSERT_TRUE(waitUntil([&] { return row.arrived(*this); }, 3000)) << "the record changed here";
        auto* drawer = qobject_cast<ReportDrawerWin*>(row.drawer(*this));
        auto* popup = report->ControlAs<QComboBox>(QString::fromLatin1(row.popup));
        ASSERT_TRUE(drawer && popup);
        EXPECT_TRUE(waitUntil([&] { return rowsOf(drawer).contains(row.offered); }, 3000))
            << rowsOf(drawer).join(", ").toStdString();
        EXPECT_TRUE(waitUntil([&] { return itemsOf(popup).contains(row.offered); }, 3000))
            << itemsOf(popup).join(", ").toStdString();
        if (!row.gone.isEmpty()) {
            EXPECT_FALSE(rowsOf(drawer).contains(row.gone)) << rowsOf(drawer).join(", ").toStdString();
            EXPECT_FALSE(itemsOf(popup).contains(row.gone)) << itemsOf(popup).join(", ").toStdString();
        }
        delete report.data();
        micros += 10'000'000;
    }
}

}  // namespace
