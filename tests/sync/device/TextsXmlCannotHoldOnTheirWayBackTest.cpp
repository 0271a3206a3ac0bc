// A text of ours holding a character XML cannot hold (a control character
// such as Word's manual line break U+000B, a form feed, a lone surrogate
// half) goes to the phone without it, so the phone's copy can only come back
// without it. That copy is ours, not a change the user made on the phone:
// the notes and names here keep every character. A text the phone changed
// is taken.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/Category.h"
#include "model/project/Project.h"

class TextsXmlCannotHoldOnTheirWayBack : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    static QString loneHalf() { return QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"); }
    std::shared_ptr<Project> acme;
};

// X1 .. X5: a session's notes, echoed at our own stamp or sent back with a
// newer change of its length.
TEST_F(TextsXmlCannotHoldOnTheirWayBack, SessionNotesKeepWhatTheDocumentLeftOut) {
    const struct {
        const char* id;
        QString ours;
        QString received;
        qint64 edited;  // the phone's stamp against ours
        int64_t duration;
        QString after;
    } rows[] = {
        {"X1 a control character, our copy echoed", QStringLiteral("bell\x01 here"), QStringLiteral("bell here"), 0,
         600, QStringLiteral("bell\x01 here")},
        {"X2 Word's line break beside a CR LF, echoed", QStringLiteral("line\x0B" "break\r\nnext"),
         QStringLiteral("linebreak\nnext"), 0, 600, QStringLiteral("line\x0B" "break\r\nnext")},
        {"X3 a form feed, the phone changed the length", QStringLiteral("a\x0C" "b"), QStringLiteral("ab"), 60, 1200,
         QStringLiteral("a\x0C" "b")},
        {"X4 a lone surrogate half, the phone changed the length", loneHalf(), QStringLiteral("ab"), 60, 1200,
         loneHalf()},
        {"X5 the phone's own text", QStringLiteral("bell\x01 here"), QStringLiteral("bell here, called"), 60, 1200,
         QStringLiteral("bell here, called")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = newSession(acme, 600, row.ours);
        ASSERT_EQ(s->Comment(), row.ours);
        const qint64 ours = nowUnix(-3600);
        s->Update(false, false, Date::fromUnixSeconds(ours, 0), true);
        apply(doc({}, {},
                  ("<s uid=\"" + s->UID + "\"><notes>" + row.received.toHtmlEscaped() + "</notes><projectUID>" +
                   acme->UID() + "</projectUID><date>1773100000</date><duration>" + QString::number(row.duration) +
                   "</duration><rate>0</rate><lastModified>" + QString::number(ours + row.edited) +
                   "</lastModified></s>")
                      .toUtf8()));
        flush();
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.duration) << "the element was applied";
        EXPECT_EQ(s->Comment().toStdString(), row.after.toStdString());
    }
}

// X6 .. X9: a project's name and notes and a category's name, sent back
// with the phone's newer change of the menu order.
TEST_F(TextsXmlCannotHoldOnTheirWayBack, ProjectAndCategoryTextsKeepWhatTheDocumentLeftOut) {
    const struct {
        const char* id;
        QString ourName, ourNotes, receivedName, receivedNotes, nameAfter, notesAfter;
    } rows[] = {
        {"X6 a project's name and notes with control characters", QStringLiteral("Design\x0B" "one"),
         QStringLiteral("brief\x01"), QStringLiteral("Designone"), QStringLiteral("brief"),
         QStringLiteral("Design\x0B" "one"), QStringLiteral("brief\x01")},
        {"X7 the phone renamed it and wrote new notes", QStringLiteral("Build\x0B" "two"), QStringLiteral("plan\x01"),
         QStringLiteral("Build three"), QStringLiteral("plan B"), QStringLiteral("Build three"),
         QStringLiteral("plan B")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = newProject(row.ourName);
        p->SetNotes(row.ourNotes);
        ASSERT_EQ(p->Name(), row.ourName);
        p->LastModified = Date::fromUnixSeconds(nowUnix(-100), 0);
        apply(doc({}, ("<project uid=\"" + p->UID() + "\"><name>" + row.receivedName.toHtmlEscaped() +
                       "</name><lastModified>" + QString::number(nowUnix()) + "</lastModified><notes>" +
                       row.receivedNotes.toHtmlEscaped() + "</notes><menuOrder>7</menuOrder></project>")
                          .toUtf8()));
        flush();
        EXPECT_EQ(p->MenuOrder(), 7) << "the element was applied";
        EXPECT_EQ(p->Name().toStdString(), row.nameAfter.toStdString());
        EXPECT_EQ(p->Notes().toStdString(), row.notesAfter.toStdString());
    }

    const struct {
        const char* id;
        QString ours, received, after;
    } categories[] = {
        {"X8 a category's name with a control character", QStringLiteral("Travel\x01"), QStringLiteral("Travel"),
         QStringLiteral("Travel\x01")},
        {"X9 the phone renamed it", QStringLiteral("Meals\x01"), QStringLiteral("Meals out"),
         QStringLiteral("Meals out")},
    };
    for (const auto& row : categories) {
        SCOPED_TRACE(row.id);
        auto c = newCategory(row.ours, Currency::fromUnits(40));
        ASSERT_EQ(c->Name(), row.ours);
        c->SetLastModified(Date::fromUnixSeconds(nowUnix(-100), 0));
        apply(doc(("<category uid=\"" + c->UID() + "\"><name>" + row.received.toHtmlEscaped() +
                   "</name><rate>55</rate><lastModified>" + QString::number(nowUnix()) +
                   "</lastModified><menuOrder>3</menuOrder><color>&amp;h00112233</color></category>")
                      .toUtf8()));
        flush();
        EXPECT_EQ(c->Rate(), Currency::fromUnits(55)) << "the element was applied";
        EXPECT_EQ(c->Name().toStdString(), row.after.toStdString());
    }
}
