// A data file from another computer names a team member that this computer
// knows under another e-mail address. Merging it leaves this computer's
// member as it is: her address, and with it every rate she has on the
// projects here, which are kept under that address.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

class MergedFileKeepsMembersAddresses : public DataFileFixture {
protected:
    // As the merge window reads another file into the open one.
    bool mergeStore(const QStringList& lines) {
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        DiskIO io;
        load(io, lines);
        return app->CatKeeper->Read(io, 24, merge) && app->ProjectKeeper->Read(io, 24, merge);
    }
};

// R6-22
TEST_F(MergedFileKeepsMembersAddresses, AMemberOfTheSameNameKeepsHerAddressAndRates) {
    for (const bool heldHere : {true, false}) {
        SCOPED_TRACE(heldHere ? "the file's project is held here" : "the file's project is new here");
        // The other computer: its Dana Lee, her old address, a rate on Design.
        auto there = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        ASSERT_TRUE(there);
        there->Email = QStringLiteral("dana@old.test");
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QStringLiteral("P-design"));
        app->ProjectKeeper->AddNewProject(design, true, false);
        ASSERT_TRUE(design->SetEmployeeRateByEmail(QStringLiteral("dana@old.test"), Currency::fromUnits(30), false));
        const QStringList file = writeStore();
        eraseStores();

        // This computer: Dana Lee under her new address, rated on Site.
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        ASSERT_TRUE(dana);
        dana->Email = QStringLiteral("dana@new.test");
        auto site = std::make_shared<Project>(QStringLiteral("Site"), QStringLiteral("P-site"));
        app->ProjectKeeper->AddNewProject(site, true, false);
        ASSERT_TRUE(site->SetEmployeeRateByEmail(QStringLiteral("dana@new.test"), Currency::fromUnits(40), false));
        if (heldHere)
            app->ProjectKeeper->AddNewProject(
                std::make_shared<Project>(QStringLiteral("Design"), QStringLiteral("P-design-here")), true, false);
        flush();

        ASSERT_TRUE(mergeStore(file)) << newWarnings().toStdString();
        flush();
        ASSERT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Design")));
        EXPECT_EQ(dana->Email, QStringLiteral("dana@new.test"));
        EXPECT_EQ(site->GetEmployeeRate(dana), Currency::fromUnits(40));
        eraseStores();
    }
}

}  // namespace
