// A popup's value when its host fills the rows anew without naming the value
// again (a record added before the chosen one, or the chosen one deleted):
// the value is still the chosen record or none, never the record that now
// stands where the chosen one stood; the face says the same. And the user's
// next look at the list, and a choice there, go by the rows as they are.
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/controls/PopupHost.h"

#include <QLineEdit>

namespace {

class PopupValueAfterARefill : public ControlsFixture {};

struct RefillRow {
    const char* what;
    QStringList before;
    const char* chosen;
    QStringList after;
    const char* value;  // the value's text afterwards; "" none
    bool keepForReuse;
    bool orNone;        // none is as sound as the value kept
};

// V4, V6, V7.
const RefillRow kRefills[] = {
    {"V4 a record added before the chosen one", {"A", "B", "C"}, "B", {"New", "A", "B", "C"}, "B", false, true},
    {"V6 the chosen record deleted, another in its place", {"A", "B", "C"}, "C", {"A", "B", "D"}, "", false, false},
    {"V6 the chosen record deleted, one fewer row", {"A", "B", "C"}, "B", {"A", "C"}, "", false, false},
    {"V7 added before, rows kept for reuse", {"A", "B", "C"}, "B", {"New", "A", "B", "C"}, "B", true, true},
    {"V7 deleted, rows kept for reuse", {"A", "B", "C"}, "C", {"A", "B", "D"}, "", true, false},
};

TEST_F(PopupValueAfterARefill, TheValueIsTheChosenRecordOrNone) {
    for (const RefillRow& r : kRefills) {
        SCOPED_TRACE(r.what);
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->OpenNow();
        p->SetCueText(QStringLiteral("All"));
        PopupUser::addRows(p, r.before);
        p->SetCurrentSelection(QString::fromLatin1(r.chosen));
        ASSERT_TRUE(p->GetCurrentSelection());
        ASSERT_EQ(p->GetCurrentSelection()->DisplayText, QString::fromLatin1(r.chosen));

        p->ClearMenuValues(r.keepForReuse);
        PopupUser::addRows(p, r.after);
        if (r.keepForReuse)
            p->ReleaseSpareRows();
        p->Update();

        const auto value = p->GetCurrentSelection();
        const QString got = value ? value->DisplayText : QString();
        if (!(r.orNone && got.isEmpty()))
            EXPECT_EQ(got, QString::fromLatin1(r.value));
        // The face shows the value, or the cue when there is none.
        EXPECT_EQ(p->tfEntryField->text(), got.isEmpty() ? QStringLiteral("All") : got);
        EXPECT_TRUE(host.single.empty() && host.multi.empty()) << "a refill reports nothing";
    }
}

// Rows that stand for records (the filter bar's projects): the value
// follows its record to its new place, also renamed, and goes with it.
struct Record {
    QString name;
};

TEST_F(PopupValueAfterARefill, ARecordsRowTakesItsValueWherever) {
    const auto fill = [](ccCustomPopup* p, const std::vector<std::shared_ptr<Record>>& records, bool keep) {
        p->ClearMenuValues(keep);
        for (const auto& r : records)
            p->AddRecordMenuItem(r->name, QPixmap(), false, r, false);
        if (keep)
            p->ReleaseSpareRows();
        p->Update();
    };
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "rows kept for reuse" : "new rows");
        const auto a = std::make_shared<Record>(Record{QStringLiteral("A")});
        const auto b = std::make_shared<Record>(Record{QStringLiteral("B")});
        const auto c = std::make_shared<Record>(Record{QStringLiteral("C")});
        const auto added = std::make_shared<Record>(Record{QStringLiteral("Aardvark")});
        PopupHost host;
        ccCustomPopup* p = host.popup;
        p->OpenNow();
        p->SetCueText(QStringLiteral("All Projects"));
        fill(p, {a, b, c}, keep);
        p->SetCurrentSelection(QStringLiteral("B"));
        ASSERT_TRUE(p->GetCurrentSelection());
        // A record added before the chosen one.
        fill(p, {added, a, b, c}, keep);
        ASSERT_TRUE(p->GetCurrentSelection());
        EXPECT_EQ(p->GetCurrentSelection()->Tag.value<std::shared_ptr<Record>>(), b);
        EXPECT_EQ(p->tfEntryField->text(), QStringLiteral("B"));
        // The chosen record renamed (its row now sorts first).
        b->name = QStringLiteral("Aaa B");
        fill(p, {b, added, a, c}, keep);
        ASSERT_TRUE(p->GetCurrentSelection());
        EXPECT_EQ(p->GetCurrentSelection()->Tag.value<std::shared_ptr<Record>>(), b);
        EXPECT_EQ(p->tfEntryField->text(), QStringLiteral("Aaa B"));
        // The chosen record deleted: no value, the cue.
        fill(p, {added, a, c}, keep);
        EXPECT_FALSE(p->GetCurrentSelection());
        EXPECT_EQ(p->tfEntryField->text(), QStringLiteral("All Projects"));
        // And it does not come back by a later refill.
        fill(p, {added, a, b, c}, keep);
        EXPECT_FALSE(p->GetCurrentSelection());
    }
}

}  // namespace
