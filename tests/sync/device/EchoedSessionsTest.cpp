// A phone that takes the desktop's document and sends its records back as
// it holds them (the scripted phone parses with Python's own XML): what
// comes back is the desktop's own copy, and applying it changes nothing the
// user has here: not a rate the phone was shown as 0, not the billed tick,
// not a character of the notes.
#include "tests/sync/device/PeerFixture.h"

namespace {
const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kFirst = QStringLiteral("HelloBWv1");
}  // namespace

class EchoedSessions : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = false;
        File::FileLoaded = true;
        consulting = newCategory(QStringLiteral("Consulting"), Currency::fromUnits(90));
        acme = newProject(QStringLiteral("Acme"));
    }

    // One whole exchange: the phone gets everything, keeps it, and sends all
    // it holds back.
    PeerRun exchange() {
        using namespace step;
        pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
        flush();
        startServer();
        const PeerRun run = runPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(0), step::apply(),
                                     send(), goodbye(), silence(300)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.transcript.contains(QStringLiteral("> Goodbye"))) << run.output.toStdString();
        // The phone's document is applied on the main thread in slices.
        waitUntil([] { return false; }, 300);
        flush();
        return run;
    }
    // The session the phone holds under that UID.
    static QJsonObject phoneSession(const PeerRun& run, const QString& uid) {
        return run.store.value(QStringLiteral("sessions")).toObject().value(uid).toObject();
    }

    std::shared_ptr<Category> consulting;
    std::shared_ptr<Project> acme;
};

// D41-14, D41-17: what the phone may not see or change comes back as it
// was here. (Another member's sessions are not sent to the phone.)
TEST_F(EchoedSessions, WhatThePhoneDoesNotHoldStaysAsItWasHere) {
    auto hidden = newProject(QStringLiteral("Hidden rates"));
    hidden->AllowedToSeeMoney = false;  // the phone is sent 0 as the rate
    const Date edited = Date::fromUnixSeconds(nowUnix(-3600), 0);
    struct Row {
        const char* name;
        std::shared_ptr<Session> session;
        Currency rate;  // stored here before and after
        bool billed;
    };
    std::vector<Row> rows;
    const auto add = [&](const char* name, const std::shared_ptr<Project>& p, bool billed) {
        auto s = newSession(p, 3600, QString::fromLatin1(name), consulting);
        s->SetRate(Currency::fromUnits(90));
        s->SetTicked(billed);
        s->Update(false, false, edited, true);
        rows.push_back({name, s, Currency::fromUnits(90), billed});
    };
    add("a project that hides its money", hidden, false);  // D41-14
    add("ticked as billed", acme, true);                   // D41-17

    const qsizetype logMark = syncLogText().size();
    const PeerRun run = exchange();
    // Each copy came back and was applied (a tie is applied).
    EXPECT_EQ(syncLogText().mid(logMark).count(QStringLiteral("Wifi: Modified session starting : ")), 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(phoneSession(run, row.session->UID).isEmpty()) << "the phone got it";
        EXPECT_EQ(row.session->StoredRate(), row.rate);
        EXPECT_EQ(row.session->Ticked(), row.billed);
        EXPECT_EQ(row.session->Employee(), me());
        EXPECT_EQ(row.session->Comment(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.session->DurationNotIncludingRunningTimer(), 3600);
    }
    // The hidden project's session bills as before once money is shown again.
    hidden->AllowedToSeeMoney = true;
    EXPECT_EQ(rows[0].session->GetMoney(true, true), Currency::fromUnits(90));
}

// D41-15, D41-16: notes through the phone's own XML reader and back.
TEST_F(EchoedSessions, NotesComeBackFromThePhoneAsTheyWere) {
    const struct {
        const char* name;
        QString sent;
        QString back;  // what the notes hold after the exchange
        QString phoneHolds = {};  // what the phone holds, where it differs
    } rows[] = {
        {"CR LF", QStringLiteral("call Ann\r\nsend the offer"), QStringLiteral("call Ann\r\nsend the offer")},
        {"a lone CR", QStringLiteral("call Ann\rsend"), QStringLiteral("call Ann\rsend")},
        {"tabs and blanks at the ends", QStringLiteral("\t two  words \t "), QStringLiteral("\t two  words \t ")},
        {"markup", QStringLiteral("<b>R&amp;D</b> & ]]> \"q\""), QStringLiteral("<b>R&amp;D</b> & ]]> \"q\"")},
        {"separators and no-break spaces", QString::fromUtf16(u"a\u2028b\u2029c\u00A0d"),
         QString::fromUtf16(u"a\u2028b\u2029c\u00A0d")},
        {"right to left", QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD 12"),
         QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD 12")},
        {"beyond the BMP", QString::fromUtf16(u"\U0001F600 \U0001D11E"), QString::fromUtf16(u"\U0001F600 \U0001D11E")},
        {"20,000 characters", QString(19998, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600"),
         QString(19998, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600")},
        // A character no XML may hold: the document stays readable for the
        // phone, which gets the notes without it; its copy coming back
        // without it is ours, and our notes keep it.
        {"a control character", QStringLiteral("bell\x01 here"), QStringLiteral("bell\x01 here"),
         QStringLiteral("bell here")},
    };
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto& row : rows) {
        auto s = newSession(acme, 600, row.sent);
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-3600), 0), true);
        sessions.push_back(s);
    }
    const PeerRun run = exchange();
    for (size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const QJsonObject held = phoneSession(run, sessions[i]->UID);
        ASSERT_FALSE(held.isEmpty()) << "the phone got the session";
        const QString phoneHolds = rows[i].phoneHolds.isNull() ? rows[i].back : rows[i].phoneHolds;
        EXPECT_EQ(held.value(QStringLiteral("notes")).toString().toStdString(), phoneHolds.toStdString());
        EXPECT_EQ(sessions[i]->Comment().toStdString(), rows[i].back.toStdString());
    }
}

// Beside D41-15: a project's notes that come back changed only in their
// line ends (as a phone's plain XML writer gives them) keep ours; a change
// of the text itself is taken.
TEST_F(EchoedSessions, ProjectNotesKeepTheirLineEndsWhenOnlyTheyDiffer) {
    const struct {
        const char* name;
        QString ours;
        QString received;
        QString after;
    } rows[] = {
        {"CR LF as a line feed", QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
        {"a lone CR as a line feed", QStringLiteral("a\rb\r"), QStringLiteral("a\nb\n"), QStringLiteral("a\rb\r")},
        {"the text changed too", QStringLiteral("a\r\nb"), QStringLiteral("a\nc"), QStringLiteral("a\nc")},
        {"no line ends of ours", QStringLiteral("a b"), QStringLiteral("a\nb"), QStringLiteral("a\nb")},
    };
    app->Prefs->WinPrefsSyncWifi = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = newProject(QString::fromLatin1(row.name));
        p->SetNotes(row.ours);
        p->LastModified = Date::fromUnixSeconds(nowUnix(-100), 0);
        apply(doc({}, ("<project uid=\"" + p->UID() + "\"><name>" + p->Name() + "</name><lastModified>" +
                       QString::number(nowUnix()) + "</lastModified><notes>" + row.received.toHtmlEscaped() +
                       "</notes><menuOrder>1</menuOrder></project>")
                          .toUtf8()));
        EXPECT_EQ(p->Notes().toStdString(), row.after.toStdString());
    }
}
