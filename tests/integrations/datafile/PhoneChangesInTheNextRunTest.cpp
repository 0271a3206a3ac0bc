// What a paired phone's document changed here is what the next run reads:
// the document applied by the real reader, the data file saved, the stores
// emptied and the file opened again.
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "model/stores/SyncDevice.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "tests/support/ScopedTZ.h"

#include <QDateTime>
#include <QScopeGuard>

namespace {

// A text as element content that an XML reader gives back as it was: a CR
// as a character reference, since a reader turns a bare one into a line feed.
QByteArray content(const QString& text) {
    // Escaping comes before the CR replacement, because the other way round the ampersand of the
    // reference would itself be escaped and the reader would give back the reference's letters. So
    // "a\r\nb" goes out as a, the reference, a plain line feed, b.
    return text.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("&#13;")).toUtf8();
}

QByteArray lm(qint64 secs) {
    return "<lastModified>" + QByteArray::number(secs) + "</lastModified>";
}

// Tests build a document with doc(), feed it to the reader with apply(), carry the result through
// the file with reopen(), and then look records up again by UID. Objects fetched before reopen()
// are no longer the ones the stores hold, so only UIDs and other copied values may be compared
// across it.
class PhoneChangesInTheNextRun : public WholeFileFixture {
protected:
    void SetUp() override {
        WholeFileFixture::SetUp();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
        // This is static state outside the fixture's app, so it is set for each test and does not
        // depend on what ran earlier in the process.
        xmlUtils::CurrentDelta = 0;
    }

    // Counts from the fixture's fixed start in whole seconds, not from the clock, so it does not
    // follow a later clock->setNow().
    static qint64 nowUnix(qint64 plus = 0) { return kStartMs / 1000 + plus; }

    // The five record arguments are pasted in as raw XML. Callers must escape texts themselves,
    // and {} gives an empty section. The since and until values matter beyond the header: the
    // tests below expect them back as the paired devices' dates.
    static QByteArray doc(qint64 since, qint64 until, const QByteArray& categories, const QByteArray& projects,
                          const QByteArray& sessions, const QByteArray& expenses, const QByteArray& deletions) {
        return "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"" + QByteArray::number(since) +
               "\" changesUntil=\"" + QByteArray::number(until) + "\"><categories>" + categories +
               "</categories><projects>" + projects + "</projects><sessions>" + sessions + "</sessions><expenses>" +
               expenses + "</expenses><deleted-objects>" + deletions + "</deleted-objects></bellwick-sync>";
    }

    // Without a device the document comes from no known phone. The flush lets the stores settle
    // before anything is checked, and the reader is returned so that a test can look at its Error.
    std::shared_ptr<XMLParser> apply(const QByteArray& xml, std::shared_ptr<SyncDevice> device = nullptr) {
        auto reader = std::make_shared<XMLParser>(xml, std::move(device), nullptr, 0);
        reader->RunHere();
        flush();
        return reader;
    }

    // Saved, every store emptied, and the file opened as the next run does.
    void reopen() {
        // Saving has to come before eraseAll(), since the file is then the only place the data
        // lives. A failed ASSERT leaves only this method, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(File::SaveFile()) << newWarnings().toStdString();
        eraseAll();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << asked.join(QLatin1Char('|')).toStdString();
    }

    // The UID is chosen by the caller so that a phone's document can name the same session.
    void addSession(const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes, const QString& uid) {
        p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), uid, true, false, nullptr, false,
                      QString(), true, false);
    }

    // Gives null when no such session is held, which is how the tests check a deletion; other uses
    // assert the result first.
    std::shared_ptr<Session> session(const QString& uid) const { return app->SessionKeeper->GetSession(uid); }
    std::shared_ptr<Project> project(const QString& uid) const { return app->ProjectKeeper->FindProjectByUID(uid); }
};

struct Note {
    const char* name;
    QString text;
};

}  // namespace

// Cases A3, B1, B2, C1, C2, C7, C9 and the paired phones' dates: one
// document of every kind of record, then the next run.
TEST_F(PhoneChangesInTheNextRun, EveryKindOfRecordAsThePhoneLeftIt) {
    // All times hang on this one: the records here changed at now - 3600, the document covers now
    // - 3000 to now, the phone's edits are at now - 60 and its deletions at now - 30.
    const qint64 now = nowUnix();
    auto acme = newProject(QStringLiteral("Acme"));
    // Differs from the first project in case only, so a name match that ignored case could pick
    // the wrong one.
    auto acmeCaps = newProject(QStringLiteral("ACME"));
    auto web = newProject(QStringLiteral("Web"));
    auto ops = newProject(QStringLiteral("Ops"));
    // Copied as strings before the document is applied: the reader gives ACME another UID, and the
    // old one is needed later to show that nothing answers to it any more.
    const QString acmeUID = acme->UID(), acmeCapsUID = acmeCaps->UID(), webUID = web->UID(), opsUID = ops->UID();
    addSession(acme, 600, QStringLiteral("acme work"), QStringLiteral("S-acme"));
    addSession(acmeCaps, 900, QStringLiteral("ACME work"), QStringLiteral("S-caps"));
    addSession(acme, 1200, QStringLiteral("to delete"), QStringLiteral("S-del"));
    addSession(web, 1500, QStringLiteral("moving"), QStringLiteral("S-move"));
    auto noProject = app->ProjectKeeper->GetNoProject();
    const QString noProjectUID = noProject->UID();
    addSession(noProject, 7200, QStringLiteral("unfiled"), QStringLiteral("S-unfiled"));
    const QString noCategoryUID = app->CatKeeper->GetNoCategory()->UID();
    // Each record last changed an hour ago, before the phone's changes.
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        s->Update(false, false, Date::fromUnixSeconds(double(now - 3600), 0), true);
    // Projects carry a change date of their own, apart from their sessions'.
    for (const auto& p : {acme, acmeCaps, web, ops})
        p->LastModified = Date::fromUnixSeconds(double(now - 3600), 0);
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KP"), QStringLiteral("Ann's phone"));
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KQ"), QStringLiteral("Ann's pad"));
    auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP"));
    auto pad = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KQ"));
    // Both devices start a day back, so the dates expected at the end, now for the sender and now
    // - 3000 for the pad, can only come from the document.
    phone->SetLastSynced(Date::fromUnixSeconds(double(now - 86400), 0));
    pad->SetLastSynced(Date::fromUnixSeconds(double(now - 86400), 0));
    flush();

    // Each text has to survive two formats, the phone's XML and the line-based data file, where a
    // line break ends a line and block headings begin with ###. The long one is 20000 / 6 = 3333
    // repeats of six UTF-16 units (the emoji takes two), 19998 in all, plus two letters.
    const Note notes[] = {
        {"CR LF", QStringLiteral("first\r\nsecond")},
        {"a lone CR", QStringLiteral("one\rtwo")},
        {"tabs", QStringLiteral("\tcol\tcol")},
        {"a line separator", QStringLiteral("above\u2028below")},
        {"markup and an ampersand", QStringLiteral("<b>Smith & Sons</b>")},
        {"a leading = + - @", QStringLiteral("=SUM(A1) +1 -2 @x")},
        {"a leading comment mark", QStringLiteral("###Inbox")},
        {"no-break spaces", QStringLiteral("10\u00a0h\u202fnet")},
        {"right-to-left", QStringLiteral("\u05e9\u05dc\u05d5\u05dd meeting")},
        {"beyond the BMP", QStringLiteral("\U0001D11E Zo\u00eb \U0001F600")},
        {"20,000 characters", QStringLiteral("abcd\U0001F600").repeated(20000 / 6) + QStringLiteral("ab")},
    };
    QByteArray sessions;
    // Raised before use, so the UIDs run from S-note-1 in the order of the table; the check after
    // reopening counts the same way.
    int n = 0;
    for (const Note& note : notes)
        sessions += "<s uid=\"S-note-" + QByteArray::number(++n) + "\"><notes>" + content(note.text) +
                    "</notes><projectUID>" + webUID.toUtf8() + "</projectUID><date>" + QByteArray::number(now - 7200) +
                    "</date><duration>60</duration>" + lm(now - 60) + "</s>";
    // The duration includes the phone's rounding: 3600 sent with a last rounding of 600 must be
    // stored as 3000.
    sessions += "<s uid=\"S-round\"><notes>rounded on the phone</notes><projectUID>" + acmeUID.toUtf8() +
                "</projectUID><date>" + QByteArray::number(now - 7200) +
                "</date><duration>3600</duration><lastRound>600</lastRound>" + lm(now - 60) + "</s>";
    // Names a session already held under Web, so this is a move to Ops and not a new record.
    sessions += "<s uid=\"S-move\"><notes>moved on the phone</notes><projectUID>" + opsUID.toUtf8() +
                "</projectUID><date>" + QByteArray::number(now - 7200) + "</date><duration>1500</duration>" +
                lm(now - 60) + "</s>";
    const QByteArray expenses = "<e uid=\"E-phone\"><notes>taxi</notes><projectUID>" + webUID.toUtf8() +
                                "</projectUID><categoryUID>" + noCategoryUID.toUtf8() + "</categoryUID><date>" +
                                QByteArray::number(now - 7200) + "</date><amount>12.34567</amount>" + lm(now - 60) +
                                "</e>";
    // The UID is unknown here while the name is taken, so the reader has to join this record to
    // the existing ACME and not add a second one.
    const QByteArray projects = "<project uid=\"P-phone\"><name>ACME</name><defaultCategoryUID></defaultCategoryUID>" +
                                lm(now - 60) + "<notes>" + content(QStringLiteral("phone notes\r\nline 2")) +
                                "</notes><menuOrder>1</menuOrder></project>";
    // The ampersand of the colour is escaped by hand, as doc() escapes nothing.
    const QByteArray categories = "<category uid=\"C-phone\"><name>Trips</name><rate>12.5</rate>" + lm(now - 60) +
                                  "<menuOrder>2</menuOrder><color>&amp;h00FF8000</color></category>";
    // The second entry asks for No Project itself to be deleted. That must have no effect, or the
    // 7200 seconds filed there would lose their place.
    const QByteArray deletions = "<o uid=\"S-del\" date=\"" + QByteArray::number(now - 30) + "\"/><o uid=\"" +
                                 noProjectUID.toUtf8() + "\" date=\"" + QByteArray::number(now - 30) + "\"/>";
    auto reader = apply(doc(now - 3000, now, categories, projects, sessions, expenses, deletions), phone);
    ASSERT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();

    ASSERT_NO_FATAL_FAILURE(reopen());

    {
        SCOPED_TRACE("A3: the twin of exactly that name took the phone's UID");
        ASSERT_TRUE(project(QStringLiteral("P-phone")));
        EXPECT_EQ(project(QStringLiteral("P-phone"))->Name(), QStringLiteral("ACME"));
        EXPECT_EQ(project(QStringLiteral("P-phone"))->Notes(), QStringLiteral("phone notes\r\nline 2"));
        ASSERT_TRUE(project(acmeUID));
        EXPECT_EQ(project(acmeUID)->Name(), QStringLiteral("Acme"));
        // Still empty: the phone's notes went to ACME and not to the project whose name differs in
        // case.
        EXPECT_EQ(project(acmeUID)->Notes(), QString());
        EXPECT_FALSE(project(acmeCapsUID));
        ASSERT_TRUE(session(QStringLiteral("S-acme")));
        EXPECT_EQ(session(QStringLiteral("S-acme"))->myProject(), project(acmeUID));
        ASSERT_TRUE(session(QStringLiteral("S-caps")));
        EXPECT_EQ(session(QStringLiteral("S-caps"))->myProject(), project(QStringLiteral("P-phone")));
    }
    {
        SCOPED_TRACE("B1: the deleted session stays deleted");
        EXPECT_FALSE(session(QStringLiteral("S-del")));
        // The deletion itself must be in the file too, since it is what turns away the late copy
        // sent at the end of this test.
        EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("S-del")));
    }
    {
        SCOPED_TRACE("B2: No Project and its hours stay");
        ASSERT_TRUE(session(QStringLiteral("S-unfiled")));
        EXPECT_EQ(session(QStringLiteral("S-unfiled"))->DurationNotIncludingRunningTimer(), 7200);
        EXPECT_EQ(session(QStringLiteral("S-unfiled"))->myProject(), app->ProjectKeeper->GetNoProject());
    }
    {
        SCOPED_TRACE("C1: the phone's last rounding taken off");
        ASSERT_TRUE(session(QStringLiteral("S-round")));
        EXPECT_EQ(session(QStringLiteral("S-round"))->DurationNotIncludingRunningTimer(), 3000);
        EXPECT_EQ(session(QStringLiteral("S-round"))->myProject(), project(acmeUID));
    }
    // Starts again from zero so that each text meets the UID it was sent under.
    n = 0;
    for (const Note& note : notes) {
        SCOPED_TRACE(std::string("C2: notes with ") + note.name);
        const auto s = session(QStringLiteral("S-note-%1").arg(++n));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Comment(), note.text);
    }
    {
        SCOPED_TRACE("C7: the expense's amount to four places, no rate");
        const auto e = session(QStringLiteral("E-phone"));
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->IsExpense());
        // Raw units are ten-thousandths: 12.34567 is 123456.7 of them, rounded to 123457.
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromRaw(123457));
        EXPECT_EQ(e->StoredRate(), Currency());
    }
    {
        SCOPED_TRACE("C9: the moved session under Ops only");
        ASSERT_TRUE(session(QStringLiteral("S-move")));
        EXPECT_EQ(session(QStringLiteral("S-move"))->myProject(), project(opsUID));
        EXPECT_EQ(session(QStringLiteral("S-move"))->Comment(), QStringLiteral("moved on the phone"));
        // The session's own link to Ops does not prove that Web let go of it, so Web's list is
        // searched as well.
        for (const auto& s : project(webUID)->GetAllSessions())
            EXPECT_NE(s->UID, QStringLiteral("S-move"));
    }
    {
        SCOPED_TRACE("the phone's new category");
        const auto c = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-phone"));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Name(), QStringLiteral("Trips"));
        EXPECT_EQ(c->Rate(), Currency::fromCents(1250));
    }
    {
        SCOPED_TRACE("the phones' dates: the sender up to its document's end, the other from its start");
        const auto p = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP"));
        const auto q = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KQ"));
        ASSERT_TRUE(p && q);
        EXPECT_EQ(p->LastSynced().UnixSeconds(), double(now));
        // The pad has not seen what the phone changed, so its next document must reach back to the
        // start of the phone's range.
        EXPECT_EQ(q->GetMinDateForNextSync().UnixSeconds(), double(now - 3000));
    }

    // The phone's deleted session, sent again by a phone that missed the
    // deletion (its copy last changed before it), is not brought back in the
    // next run either. (A copy changed after the deletion is the later change
    // and stands.)
    apply(doc(now - 3000, now + 10, {}, {},
              "<s uid=\"S-del\"><notes>back</notes><projectUID>" + acmeUID.toUtf8() + "</projectUID><date>" +
                  QByteArray::number(now - 7200) + "</date><duration>1200</duration>" + lm(now - 60) + "</s>",
              {}, {}));
    // The copy dates from now - 60 and the deletion from now - 30, so the deletion wins, judged by
    // the list read back from the file.
    EXPECT_FALSE(session(QStringLiteral("S-del")));
}

// Cases D3 and the phone's dates on the autumn night in Berlin: a moment of
// the repeated hour, from either pass, is the same moment in the next run;
// and the spring night's missing hour.
TEST_F(PhoneChangesInTheNextRun, MomentsOfTheNightTheClocksChange) {
    const ScopedTZ berlin("Europe/Berlin");
    // Declared after the zone, so it runs first on the way out, also when an ASSERT ends the test
    // early: the clock goes back to a fixed offset before the zone is restored.
    const auto fixedAgain = qScopeGuard([&] { clock->setOffsetSeconds(0); });
    // The first two moments are 3600 seconds apart yet both read 02:30 in Berlin, so a local time
    // saved without its offset could not tell them apart.
    const struct {
        const char* name;
        qint64 moment;  // unix seconds
    } rows[] = {
        {"02:30 of the first pass (summer time)", 1792888200},
        {"02:30 of the second pass (winter time)", 1792891800},
        {"03:30 on the spring night, just after the missing hour", 1774747800},
    };
    auto acme = newProject(QStringLiteral("Acme"));
    const QString acmeUID = acme->UID();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // One minute past the moment, in milliseconds, so the phone's record does not lie in the
        // future.
        clock->setNow((row.moment + 60) * 1000);
        clock->followSystemZone();
        // The row before left both devices loaded from the file with its dates; each row needs
        // them new.
        app->SyncKeyKeeper->EraseAll();
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KP"), QStringLiteral("Ann's phone"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KQ"), QStringLiteral("Ann's pad"));
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP"));
        // Synced a day before: no next-sync date pending.
        app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KQ"))
            ->SetLastSynced(Date::fromUnixSeconds(double(row.moment - 86400), 0));
        const QByteArray m = QByteArray::number(row.moment);
        // Sessions of earlier rows stay in the stores, so the moment makes each UID distinct.
        const QString uid = QStringLiteral("S-night-%1").arg(row.moment);
        // The moment serves as both ends of the range, as the start and as the last change, so one
        // document puts it into four saved dates.
        auto reader = apply(doc(row.moment, row.moment, {}, {},
                                "<s uid=\"" + uid.toUtf8() + "\"><notes>night</notes><projectUID>" + acmeUID.toUtf8() +
                                    "</projectUID><date>" + m + "</date><duration>600</duration><lastModified>" + m +
                                    "</lastModified></s>",
                                {}, {}),
                            phone);
        ASSERT_TRUE(reader->Error.isEmpty());
        ASSERT_TRUE(session(uid));
        // Checked before saving too, so that a wrong moment after reopening points to the file and
        // not to the phone's reader.
        ASSERT_EQ(session(uid)->TheDate().UnixSeconds(), double(row.moment));

        ASSERT_NO_FATAL_FAILURE(reopen());
        const auto s = session(uid);
        ASSERT_TRUE(s);
        // Whole seconds of this size are exact in a double, so plain equality is enough.
        EXPECT_EQ(s->TheDate().UnixSeconds(), double(row.moment)) << "start";
        EXPECT_EQ(s->GetLastModified().UnixSeconds(), double(row.moment)) << "last change";
        const auto p = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP"));
        const auto q = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KQ"));
        ASSERT_TRUE(p && q);
        EXPECT_EQ(p->LastSynced().UnixSeconds(), double(row.moment)) << "the phone's last sync";
        // An hour later would leave that hour's changes unsent to the pad.
        EXPECT_EQ(q->GetMinDateForNextSync().UnixSeconds(), double(row.moment)) << "the pad's next-sync date";
        // The next row's document files its session under this UID, so the project must have come
        // back with it.
        acme = app->ProjectKeeper->FindProjectByUID(acmeUID);
        ASSERT_TRUE(acme);
    }
}
