// The report drawers' checkbox lists of the three kinds over records with
// names that look like markup, formulas, dividers or carry non-BMP and
// line-separator characters: every record gets a row named as written, a
// tick selects that row's record, and "All" selects every ticked row's record.
#include "tests/support/QtPrinters.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "reports/ReportDrawerListBox.h"
#include "ui/main/Updater.h"

#include <functional>
#include <map>

namespace {

class DrawerRowsAndTheirRecords : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        bus = std::make_shared<Broadcaster>();
    }
    void TearDown() override {
        bus->EraseAll();
        bus.reset();
        CloudRecordsFixture::TearDown();
    }
    // The list as a drawer holds it: built, then on the report window's bus.
    std::unique_ptr<ReportDrawerListBox> opened(const std::function<std::unique_ptr<ReportDrawerListBox>()>& make) {
        auto list = make();
        list->Event_Open();
        list->SetBroadcaster(bus);
        return list;
    }
    static QStringList rowNames(const ReportDrawerListBox& list) {
        QStringList out;
        for (int i = 0; i < list.RowCount(); ++i)
            out << list.RowName(i);
        return out;
    }
    static QStringList held(const Updater& u) {
        QStringList out;
        for (int i = 0; i < u.Count(); ++i)
            out << u.GetName(i);
        out.sort();
        return out;
    }

    // One list of a kind and a way to make a record of that kind.
    struct Kind {
        const char* what;
        std::function<std::unique_ptr<ReportDrawerListBox>()> list;
        std::function<NamedDataPtr(DrawerRowsAndTheirRecords&, const QString&)> make;
    };
    std::shared_ptr<Broadcaster> bus;
    static std::vector<Kind> kinds() {
        return {
            {"projects", [] { return std::make_unique<ReportDrawerListBoxProjects>(); },
             [](DrawerRowsAndTheirRecords& f, const QString& n) { return NamedDataPtr(f.newProject(n)); }},
            {"categories", [] { return std::make_unique<ReportDrawerListBoxCat>(); },
             [](DrawerRowsAndTheirRecords& f, const QString& n) {
                 return NamedDataPtr(f.newCategory(n, Currency()));
             }},
            {"team members", [] { return std::make_unique<ReportDrawerListBoxEmployee>(); },
             [](DrawerRowsAndTheirRecords& f, const QString& n) {
                 return NamedDataPtr(f.app->EmployeeKeeper->CreateNewEmployeeLocal(n, QStringLiteral("XX")));
             }},
        };
    }
};

// 22-D14 (and D13 for the divider's text): each odd name is its own row,
// written as the record holds it, and ticking that row selects that record.
TEST_F(DrawerRowsAndTheirRecords, EveryRecordHasARowNamedAsWrittenThatTicksIt) {
    const QStringList odd{
        QStringLiteral("<b>Bold</b> & co"),
        QStringLiteral("=SUM(A1:A9)"),
        QStringLiteral("---"),  // a record, not a divider
        QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\x9Cn\xC3\xAF"),
        QString::fromUtf8("line\xE2\x80\xA8sep"),
        QString::fromUtf8("\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"),
    };
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.what);
        std::vector<NamedDataPtr> records;
        for (const auto& name : odd)
            records.push_back(kind.make(*this, name));
        auto list = opened(kind.list);
        const QStringList rows = rowNames(*list);
        for (int i = 0; i < odd.size(); ++i) {
            SCOPED_TRACE(odd[i].toStdString());
            const int row = rows.indexOf(odd[i]);
            ASSERT_GE(row, 0) << "rows: " << rows.join('|').toStdString();
            list->RemoveAll(false);
            list->Updater->RemoveDataAll();
            list->CellClick(row, 0);
            ASSERT_EQ(list->Updater->Count(), 1);
            EXPECT_EQ(list->Updater->DataList->front(), records[size_t(i)]);
        }
    }
}

// 22-D8, 22-D16: "All" ticks every row, and every ticked row's record is in
// the message the report filters by, the archived category's too: a ticked
// row whose sessions the report leaves out would mislead.
TEST_F(DrawerRowsAndTheirRecords, AllSelectsTheRecordOfEveryTickedRow) {
    newProject("Build");
    newProject("Old")->SetArchived(true);
    newCategory("Code", Currency());
    newCategory("Retired", Currency())->SetArchived(true);
    app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Lee"), QStringLiteral("AL"));
    // Rows of each kind: the archived project has none until a post names it,
    // the archived category has one.
    const std::map<std::string, std::pair<QString, bool>> archivedRow{
        {"projects", {"Old", false}}, {"categories", {"Retired", true}}, {"team members", {"Ann Lee", true}}};
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.what);
        auto list = opened(kind.list);
        const auto& [name, shown] = archivedRow.at(kind.what);
        EXPECT_EQ(rowNames(*list).contains(name), shown);
        list->SetAll(true);
        EXPECT_EQ(list->Updater->Action, Updater::kAll);
        ASSERT_GT(list->RowCount(), 0);
        for (int row = 0; row < list->RowCount(); ++row) {
            SCOPED_TRACE(list->RowName(row).toStdString());
            EXPECT_TRUE(list->IsChecked(row));
            EXPECT_GE(list->Updater->HaveData(list->RowRecord(row)), 0) << "held: "
                                                                         << held(*list->Updater).join('|').toStdString();
        }
    }
}

}  // namespace
