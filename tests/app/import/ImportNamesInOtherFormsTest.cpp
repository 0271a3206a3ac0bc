// Names in an imported file find their records when the file writes their
// accented letters decomposed (a letter and a combining mark), as files
// from other systems often do: the hours land on the project, category and
// team member the user knows, and no line is reported unknown.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

// Stores a project, a category and a team member under precomposed names, then imports three lines
// that each write a different one of them decomposed, so a lookup that fails for one kind of
// record shows up in its own line. The sessions are read back from the project and told apart by
// their notes.
class ImportNamesInOtherForms : public ImportFixture<> {};

TEST_F(ImportNamesInOtherForms, DecomposedNamesFindTheirRecords) {
    loadNewFile();
    auto cafe = std::make_shared<Project>(QString::fromUtf16(u"Caf\u00E9 M\u00F8ller"), QStringLiteral("P-cafe"));
    app->ProjectKeeper->AddNewProject(cafe, true, false);
    auto writing = Category::make(QString::fromUtf16(u"R\u00E9daction"), Currency(), 0, QStringLiteral("C-red"));
    app->CatKeeper->AddNewCategory(writing, true);
    auto jose = app->EmployeeKeeper->CreateNewEmployeeLocal(QString::fromUtf16(u"Jos\u00E9 N\u00FA\u00F1ez"),
                                                            QStringLiteral("JN"));
    ASSERT_TRUE(jose);
    // Only é is split, into e and U+0301; ø has no canonical decomposition, so it is the same in
    // both spellings.
    const QString project = QString::fromUtf16(u"Cafe\u0301 M\u00F8ller");
    const QString category = QString::fromUtf16(u"Re\u0301daction");
    const QString member = QString::fromUtf16(u"Jose\u0301 Nu\u0301n\u0303ez");
    Import w;
    w.show();
    importLines(w, {project + QStringLiteral("\t\t1.5\t3/14/26\t") + QString::fromUtf16(u"R\u00E9daction") +
                        QStringLiteral("\tproject decomposed"),
                    QString::fromUtf16(u"Caf\u00E9 M\u00F8ller") + QStringLiteral("\t\t0.5\t3/14/26\t") + category +
                        QStringLiteral("\tcategory decomposed"),
                    QString::fromUtf16(u"Caf\u00E9 M\u00F8ller") + QStringLiteral("\t") + member +
                        QStringLiteral("\t2\t3/14/26\t") + QString::fromUtf16(u"R\u00E9daction") +
                        QStringLiteral("\tmember decomposed")});
    // A line with an unknown name would be listed in a question before the import, so no question
    // means all three names were matched.
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    // Decimal hours times 3600: 1.5 gives 5400, 0.5 gives 1800 and 2 gives 7200.
    const struct {
        const char* notes;
        int64_t seconds;
        bool jose;
    } rows[] = {
        {"project decomposed", 5400, false},
        {"category decomposed", 1800, false},
        {"member decomposed", 7200, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.notes);
        std::shared_ptr<Session> found;
        // Only this project's sessions are searched, so one that landed elsewhere leaves found
        // null and the assertion stops the test before found is used.
        for (const auto& s : cafe->GetAllSessions())
            if (!s->Invisible() && s->Comment() == QLatin1String(r.notes))
                found = s;
        ASSERT_TRUE(found) << "in the project Café Møller";
        EXPECT_EQ(found->DurationNotIncludingRunningTimer(), r.seconds);
        // Compares pointers: a second category of the same name would not pass.
        EXPECT_EQ(found->TheCategory(), writing);
        if (r.jose)
            EXPECT_EQ(found->Employee(), jose);
    }
}

}  // namespace
