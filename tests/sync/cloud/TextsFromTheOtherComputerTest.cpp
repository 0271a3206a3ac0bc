// Texts another computer wrote into the rows of a session, a project, a
// category and a client reach the records character for character: line
// ends of every kind, no-break spaces, line separators, tabs, markup, marks
// a spreadsheet reads as a formula, right-to-left text and characters
// outside the Basic Multilingual Plane. Taking the row in doesn't write the
// row back otherwise, and the data file keeps the texts after a save and a
// read.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class TextsFromTheOtherComputer : public RecordsOnCloud {
protected:
    static QString literal(const QString& text) {
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    // The projects block saved and read back into emptied stores.
    bool projectsSavedAndReopened() {
        flush();
        DiskIO io;
        if (!app->ProjectKeeper->Write(io, false))
            return false;
        const QStringList lines = io.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        const bool ok = app->ProjectKeeper->Read(in, 24, ImportStyle{});
        flush();
        return ok;
    }
};

// T1
TEST_F(TextsFromTheOtherComputer, ReachTheRecordsAsWritten) {
    const QString longNotes = QString(19998, QLatin1Char('x')) + QStringLiteral("\U0001F600");  // 20,000 units
    const struct {
        const char* name;
        QString text;
        bool asName;  // also written as the names of the category and the client
    } cases[] = {
        {"CR LF", QStringLiteral("first\r\nsecond"), false},
        {"a lone CR", QStringLiteral("first\rsecond"), false},
        {"a lone LF at the end", QStringLiteral("first\n"), false},
        {"no-break spaces", QStringLiteral("\u00A0a\u00A0b\u00A0"), true},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), false},
        {"tabs", QStringLiteral("\tcol\tcol"), false},
        {"markup and an ampersand", QStringLiteral("Crane & Söhne <b>bold</b> &amp;"), true},
        {"a leading =", QStringLiteral("=SUM(A1:A3)"), true},
        {"a leading +", QStringLiteral("+49 30 1234"), true},
        {"a leading -", QStringLiteral("-minus"), true},
        {"a leading @", QStringLiteral("@home"), true},
        {"right to left", QStringLiteral("שלום עולם"), true},
        {"non-BMP at both ends", QStringLiteral("\U0001D11Emusic\U0001F600"), true},
        {"20,000 units ending in a non-BMP character", longNotes, false},
        {"quotes", QStringLiteral("it's \"quoted\""), true},
    };
    auto p = newProject(QStringLiteral("Apollo"));
    auto cat = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto s = newSession(p, 600, QStringLiteral("before"), cat);
    written();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        advance(60);
        const QString t = literal(c.text);
        QString sql = QStringLiteral(
                          "UPDATE session SET notes = %1, last_modified = last_modified + %2 WHERE guid = '%3';"
                          " UPDATE project SET notes = %1, last_modified = last_modified + %2"
                          " WHERE guid = '%4';")
                          .arg(t, QString::number(60 * n), s->UID, p->UID());
        // Names are unique among their kind: a number keeps each apart.
        const QString name = c.text + QString::number(n);
        if (c.asName)
            sql += QStringLiteral(
                       " UPDATE category SET name = %1, last_modified = last_modified + %2 WHERE guid = '%3';"
                       " UPDATE client SET name = %1 WHERE guid = '%4';")
                       .arg(literal(name), QString::number(60 * n), cat->UID(), client->UID());
        ASSERT_NO_FATAL_FAILURE(arrive(sql));
        EXPECT_EQ(s->Comment(), c.text) << "the session's notes";
        EXPECT_EQ(p->Notes(), c.text) << "the project's notes";
        if (c.asName) {
            EXPECT_EQ(cat->Name(), name) << "the category's name";
            EXPECT_EQ(client->Name(), name) << "the client's name";
        }
        // Taken in, the rows are not written back otherwise.
        written();
        EXPECT_EQ(peek->one(QStringLiteral("SELECT notes FROM session WHERE guid = '%1'").arg(s->UID)), c.text);
        EXPECT_EQ(peek->one(QStringLiteral("SELECT notes FROM project WHERE guid = '%1'").arg(p->UID())), c.text);
        if (c.asName) {
            EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM category WHERE guid = '%1'").arg(cat->UID())), name);
            EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM client WHERE guid = '%1'").arg(client->UID())), name);
        }
    }
    // All the texts in one, after the data file's projects block is saved
    // and read.
    QString all;
    for (const auto& c : cases)
        if (c.text != longNotes)
            all += c.text;
    advance(60);
    ASSERT_NO_FATAL_FAILURE(arrive(QStringLiteral("UPDATE session SET notes = %1, last_modified = last_modified + 6000 "
                                                  "WHERE guid = '%2'; UPDATE project SET notes = %1, last_modified = "
                                                  "last_modified + 6000 WHERE guid = '%3';")
                                       .arg(literal(all), s->UID, p->UID())));
    const QString uid = s->UID;
    const QString projectUID = p->UID();
    s.reset();
    p.reset();
    ASSERT_TRUE(projectsSavedAndReopened());
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Comment(), all);
    const auto project = app->ProjectKeeper->FindProjectByUID(projectUID);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Notes(), all);
}

}  // namespace
