// A category whose name came from outside (another computer, a phone, an
// older data file) in a form the dialogs would not let the user type: the
// edit dialogs still change its rate while the name is left alone, and keep
// the name as it is; a name the user types is checked as ever.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QRadioButton>

namespace {

using NamesFromOutside = CategoryFixture;

// A8: "###Legacy", "R&D" and a name of 120 characters, each $100
// with one 2-hour session, get $50 for all sessions: OK is taken, the name
// stays as it came, and the session bills $100.00 for its 2 hours. Typing
// "###Other" as the new name is refused with the usual message.
TEST_F(NamesFromOutside, ARateChangesWhileTheNameIsLeftAlone) {
    const QString longName = QStringLiteral("Long ") + QString(115, QLatin1Char('x'));
    int round = 0;
    for (const bool simple : {false, true}) {
        for (const QString& name : {QStringLiteral("###Legacy"), QStringLiteral("R&D"), longName}) {
            SCOPED_TRACE((simple ? "simple: " : "full: ") + name.left(12).toStdString());
            auto c = newCategory(QStringLiteral("Placeholder %1").arg(++round), units(100));
            c->SetName(name);  // as a row from outside sets it
            auto s = newSession(newProject(QStringLiteral("Site %1").arg(round)), 7200, "work", c);
            ASSERT_EQ(s->StoredRate(), units(100));
            auto d = dialogFor(simple, c);
            d->show();
            d->Rate_f->setText(QStringLiteral("$50"));
            d->ApplyAll->setChecked(true);
            dialogs.asked.clear();
            EXPECT_TRUE(d->ChangeCategory()) << dialogs.asked.join('|').toStdString();
            EXPECT_EQ(dialogs.asked, QStringList());
            EXPECT_EQ(c->Name(), name);
            EXPECT_EQ(c->Rate(), units(50));
            EXPECT_EQ(s->StoredRate(), units(50));
            d->close();
            // The other dialog's round gives a new category this name.
            c->SetName(QStringLiteral("Renamed %1").arg(round));
        }
        auto c = newCategory(QStringLiteral("Plain %1").arg(++round), units(100));
        auto d = dialogFor(simple, c);
        d->show();
        d->Name_f->setText(QStringLiteral("###Other"));
        dialogs.asked.clear();
        EXPECT_FALSE(d->ChangeCategory());
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Sorry.  You can't have a category that starts with \"###\".")});
        EXPECT_EQ(c->Name(), QStringLiteral("Plain %1").arg(round));
        d->close();
    }
}

}  // namespace

namespace {

// A9: a rate at the ends of what the data file and the cloud rows
// take (-$10,000,000,000.00, $9,999,999,999.9999, -$0.0001), set from
// outside: the edit dialog shows it, and a rename alone is taken without
// touching the rate.
TEST_F(NamesFromOutside, ARenameAloneKeepsARateAtTheEnds) {
    int round = 0;
    for (const bool simple : {false, true}) {
        for (const int64_t raw : {int64_t(-100'000'000'000'000), int64_t(99'999'999'999'999), int64_t(-1)}) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "full: ") + std::to_string(raw));
            auto c = newCategory(QStringLiteral("Edge %1").arg(++round), units(1));
            c->SetRate(Currency::fromRaw(raw));
            auto d = dialogFor(simple, c);
            d->show();
            d->Name_f->setText(QStringLiteral("Edge renamed %1").arg(round));
            dialogs.asked.clear();
            EXPECT_TRUE(d->ChangeCategory()) << d->Rate_f->text().toStdString();
            EXPECT_EQ(dialogs.asked, QStringList());
            EXPECT_EQ(c->Name(), QStringLiteral("Edge renamed %1").arg(round));
            EXPECT_EQ(c->Rate(), Currency::fromRaw(raw));
            d->close();
        }
    }
}

}  // namespace
