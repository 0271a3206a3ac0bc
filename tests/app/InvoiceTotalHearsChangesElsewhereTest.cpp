// The invoice window's Total is what the invoice it makes will bill: when a
// session it lists is repriced, retimed, deleted, moved away or marked done
// elsewhere (another window, a sync) while the window stands open, the Total
// follows without the window being brought to the front again, the invoice
// bills the same, and only what it billed is marked done.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "reports/invoice/InvoiceGenerator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

enum class Elsewhere { Repriced, Retimed, Deleted, MovedAway, MarkedDone };

// How the change arrives: made in another window; taken in by a sync, which
// holds the program's lists while it applies its rows and lets them go a
// moment later; or taken in by a sync with Make Invoice pressed in that
// moment, in the same turn of the event loop, before the lists are let go.
enum class Arrives { Directly, BySync, BySyncPressedAtOnce };

struct Change {
    const char* name;
    Arrives arrives;
    Elsewhere kind;
    const char* total;  // the window's Total afterwards
    const char* invoice;  // the invoice's first line and its item lines
    QStringList done;  // Design's sessions done after the invoice
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class InvoiceTotalHearsChangesElsewhere : public InvoiceWindowsProgram, public ::testing::WithParamInterface<Change> {};

}  // namespace

// Cases B1, B2, B3: Design's "one", "two" and "three", an hour each at
// 60.00 ($180.00), taxes 5 % and 3 %; one change made while the window is
// open and not active.
TEST_P(InvoiceTotalHearsChangesElsewhere, TheTotalAndTheInvoiceBillTheRecordsAsTheyAreNow) {
    const Change& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    InvoiceGenerator* w = openInvoiceOfAllDates({design}, true);
    ASSERT_NE(w, nullptr);
    w->MakeNotes->setChecked(false);
    if (c.kind == Elsewhere::MarkedDone)
        w->DontIncludeComplete->click();
    ASSERT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$180.00"); }, 5000))
        << w->Total->text().toStdString();

    if (c.arrives != Arrives::Directly)
        app->Freeze = true;
    switch (c.kind) {
        case Elsewhere::Repriced:  // "two" at 90.00 an hour
            sessionOf(design, "two")->SetRate(Currency::fromUnits(90));
            break;
        case Elsewhere::Retimed:  // "one" takes two hours
            sessionOf(design, "one")->SetTime(7200);
            break;
        case Elsewhere::Deleted:
            sessionOf(design, "two")->Delete(false, nullptr, true, false);
            break;
        case Elsewhere::MovedAway:
            sessionOf(design, "two")->SetProject(other, false);
            break;
        case Elsewhere::MarkedDone:  // billed on another invoice
            sessionOf(design, "two")->SetTicked(true);
            break;
    }
    if (c.arrives == Arrives::BySync) {
        app->Unfreeze(100);  // as a sync's inbound rows do
        QCoreApplication::processEvents();  // what the sync posted is heard
    } else if (c.arrives == Arrives::BySyncPressedAtOnce) {
        // A sync lets the lists go a moment after its rows are in (100 ms for
        // the cloud's); the press comes within that moment, before the list
        // has heard what the sync posted, here however slowly the test runs.
        app->Unfreeze(5000);
    }
    if (c.arrives != Arrives::BySyncPressedAtOnce) {
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String(c.total); }, 5000))
            << "the window's Total stayed " << w->Total->text().toStdString();
    } else {
        ASSERT_TRUE(app->Freeze.load()) << "the lists were let go before the press";
    }

    const QString text = make(w, "[total] [totalplustax]\n[>][notes] [amount]\n[<]");
    EXPECT_EQ(text.toStdString(), c.invoice);
    EXPECT_EQ(doneOf(design).join('|').toStdString(), c.done.join('|').toStdString());
    if (c.kind == Elsewhere::MovedAway)
        EXPECT_EQ(doneOf(other).join('|').toStdString(), "") << "the session moved away was billed to no one";
    app->Unfreeze(0);
}

// Cases B1, B2, B3, B9. Taxes: 8 % of the total, each tax by itself
// ($210.00: 10.50 + 6.30).
const Change kChanges[] = {
    {"Repriced",
     Arrives::Directly,
     Elsewhere::Repriced,
     "$210.00",
     "$210.00 $226.80\nthree $60.00\ntwo $90.00\none $60.00",
     {"one", "three", "two"}},
    {"Retimed",
     Arrives::Directly,
     Elsewhere::Retimed,
     "$240.00",
     "$240.00 $259.20\nthree $60.00\ntwo $60.00\none $120.00",
     {"one", "three", "two"}},
    {"Deleted",
     Arrives::Directly,
     Elsewhere::Deleted,
     "$120.00",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three"}},
    {"MovedAway",
     Arrives::Directly,
     Elsewhere::MovedAway,
     "$120.00",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three"}},
    {"MarkedDone",
     Arrives::Directly,
     Elsewhere::MarkedDone,
     "$120.00",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three", "two"}},
    {"RepricedBySync",
     Arrives::BySync,
     Elsewhere::Repriced,
     "$210.00",
     "$210.00 $226.80\nthree $60.00\ntwo $90.00\none $60.00",
     {"one", "three", "two"}},
    {"RetimedBySync",
     Arrives::BySync,
     Elsewhere::Retimed,
     "$240.00",
     "$240.00 $259.20\nthree $60.00\ntwo $60.00\none $120.00",
     {"one", "three", "two"}},
    {"DeletedBySync",
     Arrives::BySync,
     Elsewhere::Deleted,
     "$120.00",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three"}},
    {"MovedAwayBySync",
     Arrives::BySync,
     Elsewhere::MovedAway,
     "$120.00",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three"}},
    {"MarkedDoneBySync",
     Arrives::BySync,
     Elsewhere::MarkedDone,
     "$120.00",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three", "two"}},
    {"DeletedBySyncPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::Deleted,
     "",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three"}},
    {"MovedAwayBySyncPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::MovedAway,
     "",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three"}},
    {"RepricedBySyncPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::Repriced,
     "",
     "$210.00 $226.80\nthree $60.00\ntwo $90.00\none $60.00",
     {"one", "three", "two"}},
    {"RetimedBySyncPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::Retimed,
     "",
     "$240.00 $259.20\nthree $60.00\ntwo $60.00\none $120.00",
     {"one", "three", "two"}},
    {"MarkedDoneBySyncPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::MarkedDone,
     "",
     "$120.00 $129.60\nthree $60.00\none $60.00",
     {"one", "three", "two"}},
};

INSTANTIATE_TEST_SUITE_P(WhileTheWindowIsOpen, InvoiceTotalHearsChangesElsewhere, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });
