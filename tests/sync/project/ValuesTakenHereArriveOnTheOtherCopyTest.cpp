// What a project takes on this copy its cloud row carries to the other
// copies of the account, and they take it too: a row refused there for one
// value would keep every later change of the project (a rename, new notes,
// the project itself) from the team.
#include "tests/sync/project/ProjectRowFixture.h"

#include "model/client/Contact.h"

#include <rapidcheck/gtest.h>

namespace {

class ValuesTakenHere : public ProjectCloudRow {
protected:
    // The row of `p` applied to a copy that has not seen the project yet;
    // none when that copy refuses it.
    std::shared_ptr<Project> otherCopyOf(const std::shared_ptr<Project>& p) {
        const auto row = p->SyncExport();
        if (!row)
            return nullptr;
        try {
            return Project::CreateFromRow(row);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the other copy refused the row: " << e.what();
            return nullptr;
        }
    }
};

}  // namespace

// Tax rates as the invoice window takes them: from none to a thousand
// percent, to the ten-thousandth of a percent.
RC_GTEST_FIXTURE_PROP(ValuesTakenHere, EveryTaxRateTheInvoiceWindowTakesReachesTheOtherCopy, ()) {
    const auto edge = *rc::gen::element<qint64>(0, 1, 5700, 82500, 9'999'999, 10'000'000);
    const auto any = *rc::gen::inRange<qint64>(0, 10'000'001);
    for (const qint64 raw : {edge, any}) {
        const double rate = Currency::fromRaw(raw).toDouble();
        acme->Contact->TaxRate = rate;
        acme->Contact->TaxRate2 = rate;
        acme->SetNotes(QStringLiteral("taxed at ") + QString::number(raw));
        const auto copy = otherCopyOf(acme);
        RC_ASSERT(copy != nullptr);
        RC_ASSERT(copy->Notes() == acme->Notes());
        RC_ASSERT(copy->Contact->TaxRate == rate);
        RC_ASSERT(copy->Contact->TaxRate2 == rate);
    }
}
