// The report window's invoice bills its sessions as the records hold them
// at the press: one deleted, moved to another project, marked done, added
// or repriced while the window stands open (in another window, or by a sync
// that holds the program's lists a moment and is caught mid-way by the
// press) is billed, left out and marked done exactly as the records say.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>

namespace {

enum class Elsewhere { Deleted, MovedAway, MarkedDone, Added, Repriced, Retimed };
enum class Arrives { Directly, BySync, BySyncPressedAtOnce };

struct Change {
    const char* name;
    Arrives arrives;
    Elsewhere kind;
    bool selectedOnly;  // "one" and "two" selected, "Only selected sessions and expenses"
    const char* total;  // the invoice's [total]
    QStringList lines;  // its item lines, sorted
    QStringList done;  // Design's sessions done afterwards
    const char* next = "";  // the next invoice, once the lists are let go ("" when none is made)
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class OlderInvoiceBillsTheRecordsAsTheyAreNow : public InvoiceWindowsProgram,
                                                public ::testing::WithParamInterface<Change> {
protected:
    void check(const Change& c, bool byProject);
};

}  // namespace

// Design's "one", "two" and "three", an hour each at 60.00 on 2, 3 and 4
// March, in the report of this year (subtotalled by project when asked);
// Other holds nothing. The change is made while the invoice window stands
// open, then "Make Invoice".
void OlderInvoiceBillsTheRecordsAsTheyAreNow::check(const Change& c, bool byProject) {
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);

    QPointer<ReportWin> report;
    auto* rows = yearReportOn(design, byProject, &report);
    ASSERT_NE(rows, nullptr);
    QCoreApplication::processEvents();
    if (c.selectedOnly) {
        rows->clearSelection();
        for (int row = 0; row < rows->RowCount(); ++row)
            if (const auto s = rows->GetSession(row); s && (s->Comment() == "one" || s->Comment() == "two"))
                rows->selectionModel()->select(rows->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPointer<InvoiceGeneratorV1> w = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
    ASSERT_NE(w, nullptr);
    w->ShowDetail->setChecked(true);
    w->MakeNotes->setChecked(false);
    w->MarkBilled->setChecked(true);
    w->ShowWhat->setCurrentIndex(c.selectedOnly ? 1 : 0);
    if (!w->HideHidden->isChecked())
        w->HideHidden->click();  // previously billed rows left out
    const char* before = c.selectedOnly ? "$120.00" : "$180.00";
    ASSERT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String(before); }, 5000))
        << w->Total->text().toStdString();

    if (c.arrives != Arrives::Directly)
        app->Freeze = true;
    switch (c.kind) {
        case Elsewhere::Deleted:
            sessionOf(design, "two")->Delete(false, nullptr, true, false);
            break;
        case Elsewhere::MovedAway:
            sessionOf(design, "two")->SetProject(other, false);
            break;
        case Elsewhere::MarkedDone:
            sessionOf(design, "two")->SetTicked(true);
            break;
        case Elsewhere::Added:
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, 5, 9), 3600, QStringLiteral("four"),
                                           nullptr, Currency(), Currency::fromUnits(60), QString(), true, false,
                                           nullptr, false, QString(), true, false));
            break;
        case Elsewhere::Repriced:
            sessionOf(design, "two")->SetRate(Currency::fromUnits(90));
            break;
        case Elsewhere::Retimed:  // "one" takes two hours
            sessionOf(design, "one")->SetTime(7200);
            break;
    }
    if (c.arrives == Arrives::BySyncPressedAtOnce) {
        app->Unfreeze(5000);  // the press comes before the lists are let go
        ASSERT_TRUE(app->Freeze.load());
    } else {
        // The user presses once the window shows the change.
        if (c.arrives == Arrives::BySync) {
            app->Unfreeze(100);
            ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        }
        EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String(c.total); }, 5000))
            << "the window's Total stayed " << w->Total->text().toStdString();
    }

    const QString home = QFileInfo(dataPath()).dir().path();
    TestFiles::writeFile(home + QStringLiteral("/t.txt"), "[total]\n[>][notes] [amount]\n[<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(home + QStringLiteral("/t.txt"));
    const QString target = home + QStringLiteral("/invoice.txt");
    // The invoice's total and its item lines, sorted.
    const auto make = [&] {
        QFile::remove(target);
        dialogs.files = {FolderItem(target)};
        EXPECT_TRUE(w->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
        QStringList lines = QString::fromUtf8(TestFiles::readFile(target)).split(QLatin1Char('\n'));
        const QString total = lines.isEmpty() ? QString() : lines.takeFirst();
        lines.removeAll(QString());
        lines.sort();
        return total + QLatin1Char('|') + lines.join(QLatin1Char('|'));
    };
    EXPECT_EQ(make().toStdString(), (QString::fromUtf8(c.total) + QLatin1Char('|') + c.lines.join('|')).toStdString());
    EXPECT_EQ(doneOf(design).join('|').toStdString(), c.done.join('|').toStdString());
    EXPECT_EQ(doneOf(other).join('|').toStdString(), "") << "nothing of Other was on the invoice";
    app->Unfreeze(0);
    if (*c.next) {
        // What the first invoice did not bill is the next one's, and only it.
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$60.00"); }, 5000));
        EXPECT_EQ(make().toStdString(), c.next);
        EXPECT_EQ(doneOf(design).join('|').toStdString(), "four|one|three|two");
    }
    delete w.data();
    delete report.data();
}

// Cases A1-A4, A6, B4, B5, C7 (round 10).
TEST_P(OlderInvoiceBillsTheRecordsAsTheyAreNow, TheInvoiceAndItsDoneMarks) { check(GetParam(), false); }

const QStringList kOneThree = {"one $60.00", "three $60.00"};

const Change kChanges[] = {
    {"Deleted", Arrives::Directly, Elsewhere::Deleted, false, "$120.00", kOneThree, {"one", "three"}},
    {"MovedAway", Arrives::Directly, Elsewhere::MovedAway, false, "$120.00", kOneThree, {"one", "three"}},
    {"MarkedDone", Arrives::Directly, Elsewhere::MarkedDone, false, "$120.00", kOneThree, {"one", "three", "two"}},
    {"Added",
     Arrives::Directly,
     Elsewhere::Added,
     false,
     "$240.00",
     {"four $60.00", "one $60.00", "three $60.00", "two $60.00"},
     {"four", "one", "three", "two"}},
    {"Repriced",
     Arrives::Directly,
     Elsewhere::Repriced,
     false,
     "$210.00",
     {"one $60.00", "three $60.00", "two $90.00"},
     {"one", "three", "two"}},
    {"DeletedBySync", Arrives::BySync, Elsewhere::Deleted, false, "$120.00", kOneThree, {"one", "three"}},
    {"MovedAwayBySync", Arrives::BySync, Elsewhere::MovedAway, false, "$120.00", kOneThree, {"one", "three"}},
    {"AddedBySync",
     Arrives::BySync,
     Elsewhere::Added,
     false,
     "$240.00",
     {"four $60.00", "one $60.00", "three $60.00", "two $60.00"},
     {"four", "one", "three", "two"}},
    {"DeletedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Deleted, false, "$120.00", kOneThree,
     {"one", "three"}},
    {"MovedAwayPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::MovedAway, false, "$120.00", kOneThree,
     {"one", "three"}},
    {"MarkedDonePressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::MarkedDone, false, "$120.00", kOneThree,
     {"one", "three", "two"}},
    // The report had not yet shown "four" at the press: the invoice bills
    // what it showed, and "four" waits, not done, for the next invoice.
    {"AddedPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::Added,
     false,
     "$180.00",
     {"one $60.00", "three $60.00", "two $60.00"},
     {"one", "three", "two"},
     "$60.00|four $60.00"},
    {"RepricedPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::Repriced,
     false,
     "$210.00",
     {"one $60.00", "three $60.00", "two $90.00"},
     {"one", "three", "two"}},
    {"RetimedPressedAtOnce",
     Arrives::BySyncPressedAtOnce,
     Elsewhere::Retimed,
     false,
     "$240.00",
     {"one $120.00", "three $60.00", "two $60.00"},
     {"one", "three", "two"}},
    // Only "one" and "two" selected: what leaves the selection is not billed.
    {"SelectedDeletedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Deleted, true, "$60.00",
     {"one $60.00"}, {"one"}},
    {"SelectedMovedAwayPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::MovedAway, true, "$60.00",
     {"one $60.00"}, {"one"}},
    {"SelectedRepricedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Repriced, true, "$150.00",
     {"one $60.00", "two $90.00"}, {"one", "two"}},
    {"SelectedAddedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Added, true, "$120.00",
     {"one $60.00", "two $60.00"}, {"one", "two"}},
};

INSTANTIATE_TEST_SUITE_P(WhileTheWindowIsOpen, OlderInvoiceBillsTheRecordsAsTheyAreNow, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

// Cases A1, A2, C1 (round 10): the report subtotalled by project shows a
// Design line above the sessions; its amount is what the invoice bills under
// it, however the change arrived.
class OlderInvoiceSubtotalLineBillsTheRecordsAsTheyAreNow : public OlderInvoiceBillsTheRecordsAsTheyAreNow {};

TEST_P(OlderInvoiceSubtotalLineBillsTheRecordsAsTheyAreNow, TheInvoiceAndItsDoneMarks) { check(GetParam(), true); }

const Change kSubtotalled[] = {
    {"Deleted", Arrives::Directly, Elsewhere::Deleted, false, "$120.00", {" $120.00", "one $60.00", "three $60.00"},
     {"one", "three"}},
    {"DeletedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Deleted, false, "$120.00",
     {" $120.00", "one $60.00", "three $60.00"}, {"one", "three"}},
    {"MovedAwayPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::MovedAway, false, "$120.00",
     {" $120.00", "one $60.00", "three $60.00"}, {"one", "three"}},
    {"MarkedDonePressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::MarkedDone, false, "$120.00",
     {" $120.00", "one $60.00", "three $60.00"}, {"one", "three", "two"}},
    {"RepricedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Repriced, false, "$210.00",
     {" $210.00", "one $60.00", "three $60.00", "two $90.00"}, {"one", "three", "two"}},
    {"RetimedPressedAtOnce", Arrives::BySyncPressedAtOnce, Elsewhere::Retimed, false, "$240.00",
     {" $240.00", "one $120.00", "three $60.00", "two $60.00"}, {"one", "three", "two"}},
    {"RepricedBySync", Arrives::BySync, Elsewhere::Repriced, false, "$210.00",
     {" $210.00", "one $60.00", "three $60.00", "two $90.00"}, {"one", "three", "two"}},
};

INSTANTIATE_TEST_SUITE_P(WhileTheWindowIsOpen, OlderInvoiceSubtotalLineBillsTheRecordsAsTheyAreNow,
                         ::testing::ValuesIn(kSubtotalled),
                         [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });
