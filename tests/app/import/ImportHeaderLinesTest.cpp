// The column-name line a spreadsheet writes at the top of a tab-separated
// file is passed over quietly in the forms spreadsheets write it: with a
// byte-order mark before it, in capitals, with Windows line ends. The lines
// after it are imported and the user is asked nothing.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"

namespace {

class ImportHeaderLines : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        loadNewFile();
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency(), 0, QString()), true);
    }
    QStringList importedNotes() const {
        QStringList notes;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() != QStringLiteral("work"))
                notes << s->Comment();
        notes.sort();
        return notes;
    }
};

TEST_F(ImportHeaderLines, AColumnNameLineInAnyFormIsPassedOver) {
    const QString names = QStringLiteral("Project\tEmployee\tDuration\tDate\tCategory\tNotes");
    const struct {
        const char* row;
        QString header;
        const char* lineEnd;
    } rows[] = {
        {"as written", names, "\n"},
        {"after a byte-order mark", QChar(0xFEFF) + names, "\n"},
        {"in capitals", names.toUpper(), "\n"},
        {"with Windows line ends", names, "\r\n"},
        {"a byte-order mark and Windows line ends", QChar(0xFEFF) + names, "\r\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() != QStringLiteral("work"))
                s->Delete(true, nullptr, true, false);
        dialogs.asked.clear();
        shown.clear();
        Import w;
        w.show();
        importLines(w, {r.header, QStringLiteral("Web\t\t1.5\t3/14/26\tDesign\tafter the names")},
                    QString::fromLatin1(r.lineEnd));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(importedNotes(), QStringList{QStringLiteral("after the names")});
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QStringLiteral("after the names"))
                EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
    }
}

}  // namespace
