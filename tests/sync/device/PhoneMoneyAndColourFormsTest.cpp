// Amounts, lengths and colours of a phone's document in forms the document
// does not use: a number written with a decimal comma or with grouping is no
// number of the document's form, and billing the number it begins with (12 for
// "12,50", 1.234 for "1.234,56") would bill what no one typed; the element
// is refused and our record keeps its value. A colour that is no colour of
// the document's form leaves the category's colour as it was.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"

namespace {
class PhoneMoneyAndColourForms : public DeviceSyncFixture {
protected:
    static QByteArray stamp(qint64 plus) { return QByteArray::number(nowUnix(plus)); }
};
}  // namespace

// Case A2: rates and amounts.
TEST_F(PhoneMoneyAndColourForms, AnAmountInAnotherNumberFormIsRefused) {
    auto design = newProject(QStringLiteral("Design"));
    const QByteArray project = design->UID().toUtf8();
    const struct {
        const char* id;
        const char* text;
        bool taken;
        qint64 rateRaw;  // ten-thousandths, what the records hold after
    } rows[] = {
        {"a point", "12.50", true, 125000},
        {"a decimal comma", "12,50", false, 300000},
        {"a comma and grouping by points", "1.234,56", false, 300000},
        {"grouping by commas", "1,234.56", false, 300000},
        {"grouping by a no-break space", "1\u00a0234.56", false, 300000},
        {"a comma alone at the end", "12,", false, 300000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Our session, billed at 30.00, last changed an hour ago; the phone's
        // copy is newer.
        auto s = newSession(design, 3600, QStringLiteral("ours"));
        s->SetRate(Currency::fromUnits(30));
        s->SetLastModified(Date::fromUnixSeconds(nowUnix(-3600), 0));
        auto reader = apply(doc({}, {},
                                "<s uid=\"" + s->UID.toUtf8() + "\"><notes>theirs</notes><projectUID>" + project +
                                    "</projectUID><rate>" + r.text + "</rate><date>" + stamp(-7200) +
                                    "</date><duration>3600</duration><lastModified>" + stamp(0) +
                                    "</lastModified></s>"));
        EXPECT_EQ(s->StoredRate(), Currency::fromRaw(r.rateRaw));
        EXPECT_EQ(s->Comment(), r.taken ? QStringLiteral("theirs") : QStringLiteral("ours"));
        EXPECT_EQ(reader->Refused.size(), r.taken ? 0 : 1);
        EXPECT_TRUE(reader->Error.isEmpty()) << "the step goes on";

        // A new expense of that amount, and a category's new rate.
        const QString expenseUid = QStringLiteral("E-") + QString::fromLatin1(r.id);
        auto categoryRate = newCategory(QStringLiteral("Cat ") + QString::fromLatin1(r.id), Currency::fromUnits(30));
        categoryRate->SetLastModified(Date::fromUnixSeconds(nowUnix(-3600), 0));
        reader = apply(doc("<category uid=\"" + categoryRate->UID().toUtf8() + "\"><name>Cat " + r.id +
                               "</name><rate>" + r.text + "</rate><lastModified>" + stamp(0) +
                               "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>",
                           {}, {},
                           "<e uid=\"" + expenseUid.toUtf8() + "\"><notes>n</notes><projectUID>" + project +
                               "</projectUID><date>" + stamp(-7200) + "</date><amount>" + r.text +
                               "</amount><lastModified>" + stamp(0) + "</lastModified></e>"));
        const auto expense = app->SessionKeeper->GetSession(expenseUid);
        if (r.taken) {
            ASSERT_TRUE(expense);
            EXPECT_EQ(expense->ExpenseAmount(), Currency::fromRaw(r.rateRaw));
        } else {
            EXPECT_FALSE(expense) << "no expense of another amount than the phone's";
        }
        EXPECT_EQ(categoryRate->Rate(), Currency::fromRaw(r.rateRaw));
        EXPECT_EQ(reader->Refused.size(), r.taken ? 0 : 2);
    }
}

// Beside case A2: a length grouped as people write it
// ("5,400" seconds) would be read as 5 seconds, an hour and a half lost.
TEST_F(PhoneMoneyAndColourForms, ALengthInAnotherNumberFormIsRefused) {
    auto design = newProject(QStringLiteral("Design"));
    const struct {
        const char* id;
        const char* text;
        bool taken;
        int64_t seconds;  // what our session holds after
    } rows[] = {
        {"plain digits", "5400", true, 5400},
        {"grouped by a comma", "5,400", false, 3600},
        {"grouped by a space", "5 400", false, 3600},
        {"followed by a word", "5400 s", true, 5400},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        auto s = newSession(design, 3600, QStringLiteral("ours"));
        s->SetLastModified(Date::fromUnixSeconds(nowUnix(-3600), 0));
        auto reader = apply(doc({}, {},
                                "<s uid=\"" + s->UID.toUtf8() + "\"><notes>theirs</notes><projectUID>" +
                                    design->UID().toUtf8() + "</projectUID><date>" + stamp(-7200) +
                                    "</date><duration>" + r.text + "</duration><lastModified>" + stamp(0) +
                                    "</lastModified></s>"));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.seconds);
        EXPECT_EQ(reader->Refused.size(), r.taken ? 0 : 1);
    }
}

// Case B3: colour texts. One that is no colour refuses the element
// (logged), as a number out of its range does; an empty one names no colour
// and leaves ours, as a phone that leaves the colour out means it.
TEST_F(PhoneMoneyAndColourForms, AColourThatIsNoColourLeavesOursAsItWas) {
    const struct {
        const char* id;
        const char* text;
        bool applied;
        uint32_t colour;
    } rows[] = {
        {"the document's form", "<color>&amp;h00FF8000</color>", true, 0xFF8000},
        {"lower case digits", "<color>&amp;h00ff8000</color>", true, 0xFF8000},
        {"a word", "<color>red</color>", false, 0x112233},
        {"letters that are no digits", "<color>&amp;hZZ</color>", false, 0x112233},
        {"no text", "<color></color>", true, 0x112233},
        {"no colour element", "", true, 0x112233},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const QString ours = QStringLiteral("Travel ") + QString::fromLatin1(r.id);
        const QString theirs = QStringLiteral("Trips ") + QString::fromLatin1(r.id);
        auto travel = newCategory(ours, Currency::fromUnits(5));
        travel->SetLastModified(Date::fromUnixSeconds(nowUnix(-3600), 0));
        ASSERT_EQ(travel->theColor(), 0x112233u);
        auto reader = apply(doc("<category uid=\"" + travel->UID().toUtf8() + "\"><name>" + theirs.toUtf8() +
                                "</name><rate>5</rate><lastModified>" + stamp(0) +
                                "</lastModified><menuOrder>1</menuOrder>" + r.text + "</category>"));
        EXPECT_EQ(travel->Name().toStdString(), (r.applied ? theirs : ours).toStdString());
        EXPECT_EQ(reader->Refused.size(), r.applied ? 0 : 1);
        EXPECT_EQ(travel->theColor(), r.colour);
    }
}
