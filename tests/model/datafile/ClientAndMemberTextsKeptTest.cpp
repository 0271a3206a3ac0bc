// Clients' and team members' texts as the user or another copy gave them:
// names holding line breaks, separators, tabs, no-break spaces and
// characters outside the basic plane come back from the data file exactly,
// with their projects; a name cut for the cloud never splits a character;
// and a row for one of two team members of one name changes only that one.

#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {

class ClientAndMemberTextsKept : public DataFileFixture {
protected:
    // Writes the client block and the projects block, empties the three
    // stores and reads both back, as a save and the next open do.
    bool clientsAndProjectsSavedAndReopened() {
        flush();
        DiskIO out;
        EXPECT_TRUE(app->ClientKeeper->Write(out));
        EXPECT_TRUE(app->ProjectKeeper->Write(out, false));
        const QStringList lines = out.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        DiskIO in;
        load(in, lines);
        app->ClientKeeper->Read(in, 24);
        const bool ok = app->ProjectKeeper->Read(in, 24, ImportStyle{});
        flush();
        return ok;
    }
    static bool hasLoneSurrogate(const QString& s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i].isHighSurrogate()) {
                if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                    return true;
                ++i;
            } else if (s[i].isLowSurrogate()) {
                return true;
            }
        }
        return false;
    }
};

const QString kEmoji = QStringLiteral("\U0001F600");

// D3, D4: every client comes back under its UID with its name exactly, and
// each project is back on its client; a client after the odd ones is intact.
TEST_F(ClientAndMemberTextsKept, OddClientNamesComeBackWithTheirProjects) {
    const struct {
        const char* uid;
        QString name;
    } rows[] = {
        {"CL-crlf", QStringLiteral("Smith\r\nSons")},
        {"CL-cr", QStringLiteral("Lone\rReturn")},
        {"CL-sep", QStringLiteral("Line\u2028Separator")},
        {"CL-tab", QStringLiteral("Tab\tbed  ")},
        {"CL-nbsp", QStringLiteral("\u00A0No\u00A0break\u00A0")},
        {"CL-mark", QStringLiteral("=Smith & <b>Sons</b> {\\rtf}")},
        {"CL-wide", QStringLiteral("\u05E9\u05DC\u05D5\u05DD ") + kEmoji + QString(20000, QChar(u'w')) + kEmoji},
        {"CL-last", QStringLiteral("Last client")},
    };
    for (const auto& r : rows) {
        auto c = addClient(QString::fromUtf8(r.uid), QStringLiteral("placeholder"));
        c->SetName(r.name);
        auto p = newProject(QStringLiteral("Work for ") + QString::fromUtf8(r.uid));
        p->SetClient(c);
        newSession(p, 600);
    }
    ASSERT_TRUE(clientsAndProjectsSavedAndReopened()) << newWarnings().toStdString();
    EXPECT_EQ(app->ClientKeeper->GetAll().size(), qsizetype(std::size(rows)));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.uid);
        const auto back = app->ClientKeeper->Get(QString::fromUtf8(r.uid));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name(), r.name);
        const auto p = projectNamed(QStringLiteral("Work for ") + QString::fromUtf8(r.uid));
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->Client());
        EXPECT_EQ(p->Client()->GetUID(), QString::fromUtf8(r.uid));
    }
}

// D5, C4: a name whose 100th character is one outside the basic plane is cut
// for the cloud before it or after it, never through it; the team member's
// own full name, cut to 100 characters, likewise.
TEST_F(ClientAndMemberTextsKept, NamesCutForTheCloudKeepWholeCharacters) {
    const QString atTheCut = QString(99, QChar(u'x')) + kEmoji + QStringLiteral("tail");
    auto client = app->ClientKeeper->CreateClient(atTheCut);
    ASSERT_TRUE(client);
    const QString sent = client->SyncExport()->GetPublicDataElement(QStringLiteral("name")).toString();
    EXPECT_FALSE(hasLoneSurrogate(sent)) << sent.size();
    EXPECT_TRUE(sent == QString(99, QChar(u'x')) || sent == QString(99, QChar(u'x')) + kEmoji) << sent.size();
    EXPECT_EQ(client->Name(), atTheCut) << "the client itself keeps its whole name";

    auto member = std::make_shared<cEmployee>();
    member->UID = QStringLiteral("17");
    member->FirstName = QStringLiteral("Ann");
    member->FullName = QStringLiteral("Ann");
    app->EmployeeKeeper->AddEmployee(member);
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Employee"), false);
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("17"));
    row->AddDataPublic(QStringLiteral("first"), QString(97, QChar(u'a')));
    row->AddDataPublic(QStringLiteral("last"), QStringLiteral("b") + kEmoji + QStringLiteral("c"));
    member->SyncImport(row);
    flush();
    EXPECT_FALSE(hasLoneSurrogate(member->FullName)) << member->FullName.size();
    EXPECT_TRUE(member->FullName == QString(97, QChar(u'a')) + QStringLiteral(" b") ||
                member->FullName == QString(97, QChar(u'a')) + QStringLiteral(" b") + kEmoji)
        << member->FullName.size();
    const auto out = member->SyncExport();
    for (const char* column : {"first", "last", "initials"})
        EXPECT_FALSE(hasLoneSurrogate(out->GetPublicDataElement(QString::fromLatin1(column)).toString())) << column;
}

// C1: two team members named Dana Lee, 17 (DL) and 18 (DK). A row for 18
// bringing the initials DX gives them to 18; 17 keeps DL.
TEST_F(ClientAndMemberTextsKept, AMembersRowChangesThatMemberNotItsNamesake) {
    const struct {
        const char* uid;
        const char* initials;
    } members[] = {{"17", "DL"}, {"18", "DK"}};
    std::vector<std::shared_ptr<cEmployee>> held;
    for (const auto& m : members) {
        auto e = std::make_shared<cEmployee>();
        e->UID = QString::fromUtf8(m.uid);
        e->FirstName = QStringLiteral("Dana");
        e->LastName = QStringLiteral("Lee");
        e->FullName = QStringLiteral("Dana Lee");
        e->SetInitials(QString::fromUtf8(m.initials));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(e));
        held.push_back(e);
    }
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Employee"), false);
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("18"));
    row->AddDataPublic(QStringLiteral("first"), QStringLiteral("Dana"));
    row->AddDataPublic(QStringLiteral("last"), QStringLiteral("Lee"));
    row->AddDataPublic(QStringLiteral("initials"), QStringLiteral("DX"));
    app->EmployeeKeeper->ReceiveBC(QVariant::fromValue(row));
    flush();
    EXPECT_EQ(held[0]->Initials(), "DL") << "the namesake is untouched";
    EXPECT_EQ(held[1]->Initials(), "DX");
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("18")), held[1]);
}

}  // namespace
