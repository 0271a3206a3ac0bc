// Names that came from outside with spaces, tabs, line ends and characters
// the name field would clean or cut: OK in either edit dialog without
// touching the name, with or without a new rate, stores the name exactly as
// it came.
#include "tests/windows/categories/CategoryFixture.h"

#include <QRadioButton>

namespace {

using OddNamesLeftAlone = CategoryFixture;

// E3.
TEST_F(OddNamesLeftAlone, OkWithoutTouchingTheNameKeepsItExactly) {
    const QString names[] = {
        QStringLiteral("Design  Work"),         QStringLiteral("Design\tWork"),
        QStringLiteral("Design "),              QString::fromUtf8("Design\u00A0Work"),
        QString::fromUtf8("Design\u2028Work"),  QStringLiteral("Design\r\nWork"),
        QString::fromUtf8("\U0001D507esign \U0001F3A8"), QString::fromUtf8("\u062A\u0635\u0645\u064A\u0645 Design"),
        QString::fromUtf8("Caf\u00E9 \U0001F3A8 R&D <b>"),
    };
    int round = 0;
    for (const bool simple : {false, true}) {
        for (const bool newRate : {false, true}) {
            for (const QString& name : names) {
                SCOPED_TRACE(testing::Message() << (simple ? "simple" : "full") << (newRate ? ", new rate: " : ": ")
                                                << name.toStdString());
                auto c = newCategory(QStringLiteral("Placeholder %1").arg(++round), units(100));
                c->SetName(name);  // as a row from outside sets it
                auto s = newSession(newProject(QStringLiteral("Site %1").arg(round)), 3600, "work", c);
                auto d = dialogFor(simple, c);
                d->show();
                if (newRate) {
                    d->Rate_f->setText(QStringLiteral("$50"));
                    d->ApplyAll->setChecked(true);
                }
                dialogs.asked.clear();
                EXPECT_TRUE(d->ChangeCategory()) << dialogs.asked.join('|').toStdString();
                EXPECT_EQ(c->Name(), name);
                EXPECT_EQ(c->Rate(), units(newRate ? 50 : 100));
                EXPECT_EQ(s->StoredRate(), units(newRate ? 50 : 100));
                d->close();
                c->SetName(QStringLiteral("Done %1").arg(round));
            }
        }
    }
}

}  // namespace
