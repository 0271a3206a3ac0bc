// Every text a user can give a record, drawn from a table of values that
// look like the data file's own lines and escapes, saved in the whole data
// file and read back into empty stores: each text comes back as it was, and
// saving what was read gives the same bytes again.
#include "tests/integrations/datafile/CalendarDataFileFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/SyncKeeperState.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/employee/cEmployee.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "tests/support/TestHome.h"

#include <QMap>

namespace {

struct Hostile {
    const char* name;
    QString text;
};

const std::vector<Hostile>& hostileTexts() {
    static const std::vector<Hostile> table = {
        {"a leading comment mark", QStringLiteral("###Inbox")},
        {"the comment mark alone", QStringLiteral("###")},
        {"the empty-value line", QStringLiteral("[EMPTY_LINE]")},
        {"typed line-break escapes", QStringLiteral("a^rb ^R c")},
        {"a typed backslash-n", QStringLiteral("C:\\new\\Notes \\N")},
        {"a typed break mark", QStringLiteral("x^!y ^^!")},
        {"the end-of-data value", QStringLiteral("NIL")},
        {"a line feed", QStringLiteral("one\ntwo")},
        {"a CR LF", QStringLiteral("one\r\ntwo")},
        {"a lone CR", QStringLiteral("one\rtwo")},
        {"line ends of every kind at both ends", QStringLiteral("\r\n\n\r mixed \r\r\n\n")},
        {"a line end before a comment mark", QStringLiteral("\n###after")},
        {"tabs", QStringLiteral("\ta\tb\t")},
        {"empty", QString()},
        {"blanks only", QStringLiteral("   ")},
        {"10,000 characters", QStringLiteral("Zoë ^r\n").repeated(1250)},
        {"characters beyond the BMP", QStringLiteral("𝄞 😀 𠜎 ✈️")},
    };
    return table;
}

class HostileTexts : public CalendarDataFileFixture {
protected:
    void SetUp() override {
        CalendarDataFileFixture::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        path = TestHome::path() + QStringLiteral("/hostile.bwd");
        app->Prefs->FilePath = FolderItem(path);
        File::FileLoaded = true;
        File::SetAskerForTests([this](const QString& message, bool) {
            asked << message;
            return true;
        });
    }
    void TearDown() override {
        File::SetAskerForTests({});
        File::SetCurrentEmployee(QString(), QString());
        SyncKeeper::LastLoggedInUserName.clear();
        app->SyncKeyKeeper->EraseAll();
        QFile::remove(path);
        CalendarDataFileFixture::TearDown();
    }

    static QString text(size_t i) { return hostileTexts()[i % hostileTexts().size()].text; }

    // A store of n records of each kind in which every text field of every
    // record takes a value of the table: record i's field f takes value
    // i + f + k. With as many records as values every field meets every
    // value, and the names of one kind of record are all different; the
    // texts the file holds once (owner, default project and category names,
    // the last cloud user) take the values k, k + 1 and k + 2.
    void fill(size_t k, size_t n) {
        std::vector<std::shared_ptr<Category>> cats;
        std::vector<std::shared_ptr<Client>> clients;
        std::vector<std::shared_ptr<cEmployee>> members;
        for (size_t i = 0; i < n; ++i) {
            auto cat = Category::make(text(i + k), Currency::fromCents(qint64(i) * 100 + 5), 0x102030,
                                      QStringLiteral("C-%1").arg(i));
            app->CatKeeper->AddNewCategory(cat, true);
            cats.push_back(cat);
            clients.push_back(app->ClientKeeper->CreateClient(text(i + k + 1)));
            // A member always has a name: the program makes none without one
            // (the reader leaves out a session of a member without a name).
            const QString name = text(i + k + 2).isEmpty() ? QStringLiteral("Member %1").arg(i) : text(i + k + 2);
            auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(name, text(i + k + 3));
            ASSERT_TRUE(member) << i;
            member->Email = text(i + k + 4);
            members.push_back(member);
        }
        for (size_t i = 0; i < n; ++i) {
            auto p = std::make_shared<Project>(text(i + k), QStringLiteral("P-%1").arg(i));
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetJobNumber(text(i + k + 1));
            p->Contact->NameOfCompany = text(i + k + 2);
            p->Contact->NameOfPerson = text(i + k + 3);
            p->SetNotes(text(i + k + 4));
            p->Contact->Address = text(i + k + 5);
            p->Contact->City = text(i + k + 6);
            p->Contact->State = text(i + k + 7);
            p->Contact->Zip = text(i + k + 8);
            p->SetiCalName(text(i + k + 9));
            p->SetDefaultCategory(cats[i]);
            p->SetClient(clients[i]);
            p->SetMenuFavorite(i % 3 == 1);
            p->SetArchived(i % 3 == 2);
            // An address of blanks only is none: no rate is kept under it.
            if (!members[i]->Email.trimmed().isEmpty())
                p->SetEmployeeRateByEmail(members[i]->Email, Currency::fromCents(qint64(i) + 1), false);
            p->AddSession(Date::now(), 600 + qint64(i), text(i + k + 10), cats[(i + 1) % n], Currency(), Currency(),
                          QStringLiteral("S-%1").arg(i), true, false, members[i], false,
                          QStringLiteral("CAL-S-%1 ").arg(i) + text(i + k + 11), true, false)
                ->CalEventHash = text(i + k + 12);
            p->AddExpense(Date::now(), 0, text(i + k + 13), cats[(i + 2) % n], Currency::fromCents(qint64(i) + 7),
                          Currency(), QStringLiteral("E-%1").arg(i), true, false, members[(i + 1) % n], false,
                          QStringLiteral("CAL-E-%1").arg(i), true);
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-%1").arg(i), text(i + k + 5));
        }
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        for (size_t i = 2; i < n; i += 3)
            app->ProjectKeeper->MenuArchiveAdd(text(i + k));
        File::SetCurrentEmployee(text(k), text(k + 1));
        app->Prefs->SetDefaultProject(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-0")));
        app->Prefs->SetDefaultCat(cats[1]);
        SyncKeeper::LastLoggedInUserName = text(k + 2);
        flush();
    }

    // Every text of the stores, under the identity of its record.
    QMap<QString, QString> texts() {
        QMap<QString, QString> all;
        auto put = [&](const QString& where, const QString& value) { all.insert(where, value); };
        for (const auto& c : app->CatKeeper->GetAll())
            put(QStringLiteral("category %1 name").arg(c->UID()), c->Name());
        for (const auto& c : app->ClientKeeper->GetAll())
            put(QStringLiteral("client %1 name").arg(c->UID()), c->Name());
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees()) {
            // Members are found again by their names (the file keeps no
            // UID of a local member).
            put(QStringLiteral("member named ") + m->GetName() + QStringLiteral(" initials"), m->Initials());
            // The file keeps a member's address with her rate, so an address
            // of blanks only, which takes no rate, is not kept either.
            put(QStringLiteral("member named ") + m->GetName() + QStringLiteral(" email"),
                m->Email.trimmed().isEmpty() ? QString() : m->Email);
        }
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            const QString id = QStringLiteral("project %1 ").arg(p->UID());
            put(id + QStringLiteral("name"), p->Name());
            put(id + QStringLiteral("job number"), p->JobNumber());
            put(id + QStringLiteral("company"), p->Contact->NameOfCompany);
            put(id + QStringLiteral("person"), p->Contact->NameOfPerson);
            put(id + QStringLiteral("notes"), p->Notes());
            put(id + QStringLiteral("address"), p->Contact->Address);
            put(id + QStringLiteral("city"), p->Contact->City);
            put(id + QStringLiteral("state"), p->Contact->State);
            put(id + QStringLiteral("zip"), p->Contact->Zip);
            put(id + QStringLiteral("calendar name"), p->iCalName());
            put(id + QStringLiteral("default category"), p->DefaultCategoryField() ? p->DefaultCategoryField()->UID() : QString());
            put(id + QStringLiteral("client"), p->Client() ? p->Client()->UID() : QString());
            if (p->EmployeeRates) {
                for (auto it = p->EmployeeRates->cbegin(); it != p->EmployeeRates->cend(); ++it)
                    put(id + QStringLiteral("rate of ") + it.key(), it.value().toString());
            }
        }
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const QString id = QStringLiteral("session %1 ").arg(s->GetUID());
            put(id + QStringLiteral("comment"), s->Comment());
            put(id + QStringLiteral("category"), s->TheCategory() ? s->TheCategory()->UID() : QString());
            put(id + QStringLiteral("member"), s->Employee() ? s->Employee()->GetName() : QString());
            put(id + QStringLiteral("calendar event"), s->iCalUID());
            put(id + QStringLiteral("calendar hash"), s->CalEventHash);
        }
        for (const auto& d : app->SyncKeyKeeper->GetSyncDevices())
            put(QStringLiteral("device %1 name").arg(d->Key), d->DisplayName);
        put(QStringLiteral("owner name"), File::CurrentEmployeeName());
        put(QStringLiteral("owner initials"), File::CurrentEmployeeInitials());
        put(QStringLiteral("default project"), app->Prefs->GetDefaultProject() ? app->Prefs->GetDefaultProject()->UID() : QString());
        put(QStringLiteral("default category"), app->Prefs->GetDefaultCat() ? app->Prefs->GetDefaultCat()->UID() : QString());
        put(QStringLiteral("cloud user last signed in"), SyncKeeper::LastLoggedInUserName);
        return all;
    }

    void eraseAll() {
        eraseStores();
        app->ClientKeeper->EraseAll();
        app->SyncKeyKeeper->EraseAll();
        app->DeletedItems->EraseAll();
        File::SetCurrentEmployee(QStringLiteral("Somebody Else"), QStringLiteral("SE"));
        SyncKeeper::LastLoggedInUserName.clear();
    }

    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString path;
    QStringList asked;
};

// The first difference of two text maps, named, or "".
std::string firstDifference(const QMap<QString, QString>& a, const QMap<QString, QString>& b) {
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!b.contains(it.key()))
            return "missing after the read: " + it.key().toStdString();
        if (b.value(it.key()) != it.value())
            return it.key().left(80).toStdString() + ": \"" + it.value().left(40).toStdString() + "\" became \"" +
                   b.value(it.key()).left(40).toStdString() + "\"";
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            return "new after the read: " + it.key().left(80).toStdString();
    }
    return {};
}

// The first round gives every field every value; the later ones, with two
// records of each kind, give every value to the texts the file holds once.
TEST_F(HostileTexts, EveryTextOfEveryRecordReadsBackAndSavesToTheSameBytes) {
    const size_t values = hostileTexts().size();
    for (size_t k = 0; k < values; ++k) {
        SCOPED_TRACE(testing::Message() << "round " << k << ": the owner named by \"" << hostileTexts()[k].name
                                        << "\"");
        const size_t records = k == 0 ? values : 2;
        eraseAll();
        fill(k, records);
        const QMap<QString, QString> before = texts();
        ASSERT_GT(before.size(), qsizetype(records) * 20);
        ASSERT_TRUE(File::SaveFile()) << newWarnings().toStdString();
        const QByteArray first = bytesOf(path);

        eraseAll();
        asked.clear();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << newWarnings().toStdString();
        flush();
        EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(firstDifference(before, texts()), "");

        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(difference(QString::fromUtf8(bytesOf(path)).split(u'\n'), QString::fromUtf8(first).split(u'\n')), "");
    }
}

}  // namespace
