// Every record saved, closed and opened again three times in a row comes back
// once, with the same fields, and texts at the ends of what a user can type
// (a megabyte of notes, notes that are only a line end, names of blanks) come
// back exactly.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"

namespace {

class RecordsThroughRepeatedReopens : public LifeCycleFixture {
protected:
    // Saved, the data let go, and the same file opened again in this run.
    void saveCloseOpen() {
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_FALSE(File::FileLoaded);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    std::shared_ptr<Project> named(const QString& name) const {
        std::shared_ptr<Project> found;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p && p->Name() == name) {
                EXPECT_FALSE(found) << "two projects named " << name.toStdString();
                found = p;
            }
        return found;
    }
    // Every visible session of the project as "notes|seconds|rate|amount|start|category", sorted
    // (a session without a category of its own shows "No Category").
    static QStringList rowsOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        if (!p)
            return out;
        for (const auto& s : p->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto cat = s->TheCategory();
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(s->Comment())
                       .arg(s->DurationNotIncludingRunningTimer())
                       .arg(s->StoredRate().raw())
                       .arg(s->ExpenseAmount().raw())
                       .arg(qint64(s->TheDate().TotalSeconds()))
                       .arg(cat ? cat->GetName() : QStringLiteral("-"));
        }
        out.sort();
        return out;
    }
};

// C1, C2: two clients, twin projects "Design" and "design", sessions and
// expenses of odd values; after each of three save-close-open cycles the
// stores hold the same records, once, and the file's text no longer moves.
TEST_F(RecordsThroughRepeatedReopens, ThreeCyclesInARowLoseAndDoubleNothing) {
    loadNewFile();
    const auto at = [](int y, int mo, int d, int h, int mi) { return Date::fromLocalFields(y, mo, d, h, mi, 0); };
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto acmeTwin = app->ClientKeeper->CreateClient(QStringLiteral("acme"));
    auto drafting = Category::make(QStringLiteral("Drafting"), Currency::fromUnits(90), 0, QStringLiteral("C-D"));
    app->CatKeeper->AddNewCategory(drafting, true);
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QStringLiteral("P-UP"));
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QStringLiteral("P-LO"));
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    upper->SetClient(acme);
    lower->SetClient(acmeTwin);
    upper->AddSession(at(1969, 7, 20, 20, 17), 5400, QStringLiteral("moon"), drafting, Currency(), Currency(),
                      QString(), true, false, nullptr, false, QString(), true, false)
        ->SetRate(Currency::fromRaw(1234568));
    upper->AddSession(at(2039, 1, 19, 3, 14), 2700, QStringLiteral("after 2038"), nullptr, Currency(), Currency(),
                      QString(), true, false, nullptr, false, QString(), true, false)
        ->SetRate(Currency::fromRaw(-455000));
    lower->AddSession(at(2026, 3, 1, 0, 0), 864000, QStringLiteral("ten days"), nullptr, Currency(), Currency(),
                      QString(), true, false, nullptr, false, QString(), true, false);
    lower->AddSession(at(2026, 3, 2, 9, 0), 0, QStringLiteral("zero"), nullptr, Currency(), Currency(), QString(),
                      true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(upper->AddExpense(at(2026, 3, 3, 12, 0), 0, QStringLiteral("refund"), nullptr,
                                  Currency::fromRaw(-72500), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true));
    ASSERT_TRUE(lower->AddExpense(at(2026, 3, 4, 12, 0), 0, QStringLiteral("fine print"), nullptr,
                                  Currency::fromRaw(123457), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true));
    const qsizetype sessions = sessionCount();
    ASSERT_EQ(sessions, 7);  // Web's hour, four sessions and two expenses
    const qsizetype projects = app->ProjectKeeper->GetNumberofProjects();
    const int64_t clients = app->ClientKeeper->Count();
    const int categories = app->CatKeeper->CountCats();

    const QStringList upperRows = {
        QStringLiteral("after 2038|2700|-455000|0|%1|No Category").arg(qint64(at(2039, 1, 19, 3, 14).TotalSeconds())),
        QStringLiteral("moon|5400|1234568|0|%1|Drafting").arg(qint64(at(1969, 7, 20, 20, 17).TotalSeconds())),
    };
    QByteArray previous;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_NO_FATAL_FAILURE(saveCloseOpen());
        EXPECT_EQ(sessionCount(), sessions);
        EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), projects);
        EXPECT_EQ(app->ClientKeeper->Count(), clients);
        EXPECT_EQ(app->CatKeeper->CountCats(), categories);
        const auto up = named(QStringLiteral("Design"));
        const auto lo = named(QStringLiteral("design"));
        ASSERT_TRUE(up && lo);
        ASSERT_TRUE(up->Client() && lo->Client());
        EXPECT_EQ(up->Client()->Name(), QStringLiteral("Acme"));
        EXPECT_EQ(lo->Client()->Name(), QStringLiteral("acme"));
        QStringList upNow = rowsOf(up);
        QStringList loNow = rowsOf(lo);
        // The expenses are checked by their amounts beside the sessions.
        EXPECT_TRUE(upNow.removeAll(
            QStringLiteral("refund|0|0|-72500|%1|No Category").arg(qint64(at(2026, 3, 3, 12, 0).TotalSeconds()))) == 1)
            << upNow.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(upNow, upperRows);
        EXPECT_EQ(loNow, (QStringList{
                             QStringLiteral("fine print|0|0|123457|%1|No Category").arg(qint64(at(2026, 3, 4, 12, 0).TotalSeconds())),
                             QStringLiteral("ten days|864000|0|0|%1|No Category").arg(qint64(at(2026, 3, 1, 0, 0).TotalSeconds())),
                             QStringLiteral("zero|0|0|0|%1|No Category").arg(qint64(at(2026, 3, 2, 9, 0).TotalSeconds())),
                         }));
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), QStringList{QStringLiteral("work")});
        // Once the file has been opened, saving it again writes the same text.
        ASSERT_TRUE(File::SaveFile());
        const QByteArray now = bytesOf(dataPath());
        if (cycle > 1)
            EXPECT_EQ(now, previous) << "the saved text changed between cycles " << cycle - 1 << " and " << cycle;
        previous = now;
    }
}

// B6, B7, B10: texts at the ends of what can be typed, as session notes and
// as project, client and category names, after a save and an open.
TEST_F(RecordsThroughRepeatedReopens, TextsAtTheEndsOfWhatCanBeTypedComeBackExactly) {
    QString megabyte;
    megabyte.reserve(1 << 20);
    while (megabyte.size() < (1 << 20) - 2)
        megabyte += QStringLiteral("line of notes\n");
    megabyte.truncate((1 << 20) - 2);
    megabyte += QString::fromUtf8("\xF0\x9F\x98\x80");  // the last two UTF-16 units
    ASSERT_EQ(megabyte.size(), 1 << 20);
    const struct {
        const char* name;
        QString text;
        bool asName;  // also a project, client and category name
    } rows[] = {
        {"a single LF", QStringLiteral("\n"), false},
        {"a single CR LF", QStringLiteral("\r\n"), false},
        {"a single CR", QStringLiteral("\r"), false},
        {"two LFs", QStringLiteral("\n\n"), false},
        {"a megabyte", megabyte, false},
        {"three blanks", QStringLiteral("   "), true},
        {"one blank", QStringLiteral(" "), true},
        {"a no-break space", QStringLiteral("\u00A0"), true},
        {"a tab", QStringLiteral("\t"), true},
    };
    auto web = loadNewFile();
    int n = 0;
    for (const auto& row : rows) {
        ++n;
        addSession(web, 60 * n, row.text);
        if (!row.asName)
            continue;
        auto p = std::make_shared<Project>(row.text, QStringLiteral("P-%1").arg(n));
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetClient(app->ClientKeeper->CreateClient(row.text));
        auto c = Category::make(row.text, Currency::fromUnits(n), 0, QStringLiteral("C-%1").arg(n));
        app->CatKeeper->AddNewCategory(c, true);
        p->SetDefaultCategory(c);
        addSession(p, 600, QStringLiteral("in ") + QString::fromLatin1(row.name));
    }
    addSession(web, 7200, QStringLiteral("after them all"));
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    n = 0;
    for (const auto& row : rows) {
        ++n;
        SCOPED_TRACE(row.name);
        int found = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == row.text) {
                ++found;
                EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 60 * n);
            }
        EXPECT_EQ(found, 1) << "sessions with these notes";
        if (!row.asName)
            continue;
        const auto p = P(QStringLiteral("P-%1").arg(n).toUtf8().constData());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Name(), row.text);
        ASSERT_TRUE(p->Client());
        EXPECT_EQ(p->Client()->Name(), row.text);
        const auto c = C(QStringLiteral("C-%1").arg(n).toUtf8().constData());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetName(), row.text);
        EXPECT_EQ(p->DefaultCategory(), c);
        EXPECT_EQ(notesOf(p), QStringList{QStringLiteral("in ") + QString::fromLatin1(row.name)});
    }
    int after = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        after += s->Comment() == QStringLiteral("after them all") ? 1 : 0;
    EXPECT_EQ(after, 1);
}

}  // namespace
