// Properties over generated values: for each field a user, a file or a phone
// can set, values across and past what each way in accepts. What a way in
// accepts is saved and reads back equal after a new start; what it refuses
// leaves the record as it was (a file's record refused alone stays in the
// file as it was written); the data file always opens.
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "core/utils/UtilsDurations.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "tests/support/ScopedLocale.h"

#include <rapidcheck/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The limits the program documents, written out: a session holds up to a
// hundred years of 365.25 days, money fields up to ten billion either way
// (in ten-thousandths).
constexpr int64_t kLongestSession = 3155760000;
// At four decimals the limit is 10,000,000,000 times 10,000, so a raw 100000000000000 is the last
// amount taken and one ten-thousandth more is the first refused.
constexpr int64_t kMostMoneyRaw = 100000000000000;

// Seconds across what a session holds and well past it either way, its
// limits and their neighbours more often than chance gives them.
rc::Gen<int64_t> seconds() {
    // inRange leaves out its upper bound, so the + 1 lets the limit itself be drawn as a good
    // value, and the next range starts at the first value past it.
    return rc::gen::oneOf(rc::gen::inRange<int64_t>(0, kLongestSession + 1),
                          rc::gen::inRange<int64_t>(kLongestSession + 1, int64_t(1e13)),
                          rc::gen::inRange<int64_t>(int64_t(-1e13), 0),
                          rc::gen::elementOf(std::vector<int64_t>{0, 1, kLongestSession, kLongestSession + 1, -1}));
}

// Money in ten-thousandths, the same way.
rc::Gen<int64_t> moneyRaw() {
    return rc::gen::oneOf(rc::gen::inRange<int64_t>(-kMostMoneyRaw, kMostMoneyRaw + 1),
                          rc::gen::inRange<int64_t>(kMostMoneyRaw + 1, std::numeric_limits<int64_t>::max() / 2),
                          rc::gen::inRange<int64_t>(std::numeric_limits<int64_t>::min() / 2, -kMostMoneyRaw),
                          rc::gen::elementOf(std::vector<int64_t>{kMostMoneyRaw, kMostMoneyRaw + 1, -kMostMoneyRaw,
                                                                      -kMostMoneyRaw - 1, 0}));
}

// The amount as a person types it or a phone writes it: "-1234.5678".
QString amountText(int64_t raw) {
    // Negating the lowest int64_t would overflow, so one is added before the sign is turned and
    // given back afterwards in unsigned arithmetic: -12345678 becomes 12345677, then 12345678.
    const uint64_t magnitude = raw < 0 ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    // The sign is written on its own because the whole part loses it for amounts between -1 and 0.
    // A raw -5 has the whole part 0 and the fraction 5, padded to four digits, which gives
    // "-0.0005".
    return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) + QLatin1Char('.') +
           QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

// The properties cast drawn numbers from 0 to 3 to this type and use it as the index into
// kWayNames, so the order here, the names and the numbers drawn have to change together.
enum class Way { Typed, Setter, Phone, File };
const char* const kWayNames[] = {"typed", "a record's setter", "a phone", "the data file"};

// Gives each generated case stores of its own and three ways to disturb them: a new start, a
// phone's document and a changed line in the saved file. RapidCheck sets the fixture up and tears
// it down around every case, so a property may return early.
class FieldPaths : public WholeFileFixture {
protected:
    void SetUp() override {
        WholeFileFixture::SetUp();
        // amountText writes a point as the decimal mark whatever the machine's locale, so the
        // default locale is fixed to one that uses the point too.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
        fillStores();
    }
    void TearDown() override {
        // The default locale belongs to the whole process and would otherwise carry over into
        // later tests.
        QLocale::setDefault(QLocale::c());
        WholeFileFixture::TearDown();
    }

    // Saves, lets every record go and opens the file again, as the end of
    // one run and the start of the next do. False when the file does not
    // open.
    bool newStart() {
        // The stores are emptied between the save and the read, so a value found afterwards can
        // only have come from the file. Record pointers taken before the call still show the old
        // objects and must be looked up again. A failed save also gives false, with the stores
        // left full.
        flush();
        if (!File::SaveFile())
            return false;
        eraseAll();
        // Cleared after the save, so that what callers find in it was asked during this read.
        asked.clear();
        const bool opened = File::ReadFile(path, ImportStyle::Open(), false);
        flush();
        return opened;
    }

    // One element applied as a phone's document brings it.
    void fromPhone(const QByteArray& categories, const QByteArray& sessions, const QByteArray& expenses) {
        // The three arguments go into the document as they are, without escaping, so they have to
        // be finished markup. An empty one leaves its block empty.
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(qint64(Date::now().UnixSeconds())) + "\"><categories>" +
                               categories + "</categories><projects></projects><sessions>" + sessions +
                               "</sessions><expenses>" + expenses + "</expenses></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(xml, nullptr, nullptr, 0);
        reader->RunHere();
        // Holds for refused values too: an amount or time out of range must not make the document
        // as a whole fail, and shows only in the record it was meant for.
        RC_ASSERT(reader->Error.isEmpty());
    }
    // Serves sessions (tag "s") and expenses (tag "e"), which differ here only in the tag and in
    // the fields passed in. All the placeholders are filled by one arg call, so a percent sign
    // inside a value is not taken for another placeholder.
    QByteArray phoneSession(const char* tag, const QString& uid, const QString& fields) const {
        const QString project = app->ProjectKeeper->FindProject(QStringLiteral("Web"))->UID();
        return QStringLiteral("<%1 uid=\"%2\"><notes>from the phone</notes><projectUID>%3</projectUID>"
                              "<date>1773100000</date>%4<lastModified>%5</lastModified></%1>")
            .arg(QLatin1String(tag), uid, project, fields, QString::number(qint64(Date::now().UnixSeconds()) + 60))
            .toUtf8();
    }

    // The data file's lines with one value replaced, saved over the file.
    void replaceInFile(const std::function<qsizetype(const QStringList&)>& line, const QString& value) {
        flush();
        RC_ASSERT(File::SaveFile());
        QStringList lines = QString::fromUtf8(bytesOf(path)).split(u'\n');
        const qsizetype at = line(lines);
        // Refuses 0 as well as -1, because a lookup of the form indexOf(...) + 1 gives 0 when the
        // text is not in the file.
        RC_ASSERT(at > 0);
        lines[at] = value;
        writeText(path, lines.join(u'\n'));
        // The file was just rewritten outside SaveFile, so a date remembered from that save no
        // longer belongs to what is on the disk.
        File::lastFileModificationDate = 0;
    }
    // Finds the line that equals the UID, walks up to the marker that opens its record and counts
    // the offset from there. With the marker at 200 and the UID at 210, offset 2 gives 202,
    // wherever in the record the UID stands. A missing UID or marker gives -1.
    static qsizetype sessionLine(const QStringList& lines, const QString& uid, int offset) {
        qsizetype at = lines.indexOf(uid);
        while (at > 0 && lines[at] != QLatin1String("SESSION") && lines[at] != QLatin1String("EXPENSE"))
            --at;
        return at > 0 ? at + offset : -1;
    }
    // Opens the damaged file: it always opens; a value it refuses costs
    // the record alone, which stays in the file as it was.
    void openDamaged(bool refused, const QString& value) {
        eraseAll();
        asked.clear();
        RC_ASSERT(File::ReadFile(path, ImportStyle::Open(), false));
        flush();
        // A refused value is told once and an accepted one not at all, so a silent loss fails here
        // just as a needless question does.
        RC_ASSERT(asked.size() == qsizetype(refused ? 1 : 0));
        if (refused) {
            // This start saves over the damaged file before reading it. Finding the value
            // afterwards therefore shows that the save wrote the refused record back, although no
            // store holds it.
            RC_ASSERT(newStart());
            RC_ASSERT(QString::fromUtf8(bytesOf(path)).split(u'\n').contains(value));
        }
    }
};

RC_GTEST_FIXTURE_PROP(FieldPaths, ASessionsTimeTakenOnAnyWayReadsBackAfterAStart, ()) {
    const auto way = Way(*rc::gen::inRange(0, 4));
    const int64_t s = *seconds();
    RC_TAG(kWayNames[int(way)]);
    auto session = app->SessionKeeper->GetSession(QStringLiteral("S-1"));
    const int64_t before = session->GetTimeUnrounded();
    // What the session must hold at the end. It stays at the earlier time when a way in refuses
    // the value, and -1 means that no such session may exist.
    int64_t expected = before;
    QString uid = QStringLiteral("S-1");
    switch (way) {
    case Way::Typed: {
        // Hours and minutes as typed into a duration field ("52596:00").
        const int64_t typedSeconds = std::abs(s) / 60 * 60;
        // A typed duration has neither seconds nor a sign, so the drawn value was cut to whole
        // minutes: 125 gives 120 and "0:02". The limit is "876600:00", and "876600:01" is the
        // first text refused.
        const QString text = QString::number(typedSeconds / 3600) + QLatin1Char(':') +
                             QStringLiteral("%1").arg(typedSeconds % 3600 / 60, 2, 10, QLatin1Char('0'));
        const qint64 read = Utils::ParseDuration(text);
        // ParseDuration reports a refusal as a negative number, which no accepted duration can be.
        RC_ASSERT((read >= 0) == (typedSeconds <= kLongestSession));
        if (read >= 0) {
            RC_ASSERT(read == typedSeconds);
            session->SetTime(read);
            expected = read;
        }
        break;
    }
    case Way::Setter:
        session->SetTime(s);
        if (s >= 0 && s <= kLongestSession)
            expected = s;
        // Compared before the save, so that a fault in the setter is not mistaken for one in the
        // file.
        RC_ASSERT(session->GetTimeUnrounded() == expected);
        break;
    case Way::Phone:
        // The phone sends a session the stores do not have yet. A refused time therefore leaves no
        // record at all, rather than one with its earlier time.
        uid = QStringLiteral("S-phone");
        fromPhone({}, phoneSession("s", uid, QStringLiteral("<duration>%1</duration>").arg(s)), {});
        expected = s >= 0 && s <= kLongestSession ? s : -1;
        RC_ASSERT((app->SessionKeeper->GetSession(uid) != nullptr) == (expected >= 0));
        break;
    case Way::File: {
        replaceInFile([](const QStringList& l) { return sessionLine(l, QStringLiteral("S-1"), 2); },
                      QString::number(s));
        // The file's limit counts both ways: -60 is accepted and becomes 0, while -3155760001 is
        // refused along with its session.
        const bool refused = std::abs(s) > kLongestSession;
        openDamaged(refused, QString::number(s));
        if (refused) {
            // openDamaged has already gone through a second start for a refused record, so the
            // common ending below is not needed.
            RC_ASSERT(!app->SessionKeeper->GetSession(uid));
            return;
        }
        // A time below zero is read as none, the same at every start.
        expected = std::max<int64_t>(s, 0);
        break;
    }
    }
    RC_ASSERT(newStart());
    RC_ASSERT(asked.isEmpty());
    const auto read = app->SessionKeeper->GetSession(uid);
    if (expected < 0) {
        RC_ASSERT(!read);
        return;
    }
    RC_ASSERT(read);
    RC_ASSERT(read->GetTimeUnrounded() == expected);
}

// The order carries meaning: the fields up to CategoryRate are the ones a phone can send, and the
// position is also the index into kMoneyNames. A new field needs its place on the right side of
// that border, a name, and a wider draw than 0 to 5.
enum class MoneyField { SessionRate, ExpenseAmount, CategoryRate, HourlyRate, Budget, MemberRate };
const char* const kMoneyNames[] = {"a session's rate", "an expense's amount", "a category's rate",
                                   "a project's hourly rate", "a project's budget", "a team member's rate"};

RC_GTEST_FIXTURE_PROP(FieldPaths, MoneyTakenOnAnyWayReadsBackAfterAStart, ()) {
    const auto field = MoneyField(*rc::gen::inRange(0, 6));
    // Phones send the rates and amounts of sessions, expenses and
    // categories only. (A discarded case would skip the fixture's tear-down,
    // so the others take another way instead.)
    const bool phoneSends = field <= MoneyField::CategoryRate;
    const auto way = Way(*rc::gen::elementOf(phoneSends ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 3}));
    const int64_t raw = *moneyRaw();
    RC_TAG(kMoneyNames[int(field)], kWayNames[int(way)]);
    const bool inRange = raw >= -kMostMoneyRaw && raw <= kMostMoneyRaw;

    // get and set capture this by reference, so the phone's case turns both to the new record just
    // by changing it.
    QString sessionUID = field == MoneyField::ExpenseAmount ? QStringLiteral("E-1") : QStringLiteral("S-1");
    // Looks the record up through its keeper on every call, since a new start replaces the
    // objects. An empty result means the record or the member's rate is gone, which must not be
    // confused with an amount of zero.
    const auto get = [&]() -> std::optional<Currency> {
        const auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        switch (field) {
        case MoneyField::SessionRate:
        case MoneyField::ExpenseAmount: {
            const auto s = app->SessionKeeper->GetSession(sessionUID);
            if (!s)
                return std::nullopt;
            return field == MoneyField::SessionRate ? s->StoredRate() : s->ExpenseAmount();
        }
        case MoneyField::CategoryRate: {
            const auto c = app->CatKeeper->FindCategory(QStringLiteral("Design"), true, nullptr);
            return c ? std::optional<Currency>(c->Rate()) : std::nullopt;
        }
        case MoneyField::HourlyRate:
            return web ? std::optional<Currency>(web->HourlyRate()) : std::nullopt;
        case MoneyField::Budget:
            return web ? std::optional<Currency>(web->BudgetedMoney()) : std::nullopt;
        case MoneyField::MemberRate:
            // Asked first because value() on a missing address would give a default amount and
            // hide the loss.
            if (!web || !web->EmployeeRates || !web->EmployeeRates->contains(QStringLiteral("bo@example.com")))
                return std::nullopt;
            return web->EmployeeRates->value(QStringLiteral("bo@example.com"));
        }
        return std::nullopt;
    };
    // Uses the records without checking that they exist, so it may only be called while the
    // fixture's own records are in the stores.
    const auto set = [&](Currency value) {
        const auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        switch (field) {
        case MoneyField::SessionRate:
            app->SessionKeeper->GetSession(sessionUID)->SetRate(value);
            break;
        case MoneyField::ExpenseAmount:
            app->SessionKeeper->GetSession(sessionUID)->SetMoney(value);
            break;
        case MoneyField::CategoryRate:
            app->CatKeeper->FindCategory(QStringLiteral("Design"), true, nullptr)->SetRate(value);
            break;
        case MoneyField::HourlyRate:
            web->SetHourlyRate(value);
            break;
        case MoneyField::Budget:
            web->SetBudgetedMoney(value);
            break;
        case MoneyField::MemberRate:
            web->SetEmployeeRateByEmail(QStringLiteral("bo@example.com"), value, false);
            break;
        }
    };
    const std::optional<Currency> before = get();
    // Without this, a record missing from the start would compare equal to a record missing at the
    // end, and the property would pass on nothing.
    RC_ASSERT(before.has_value());
    std::optional<Currency> expected = before;
    const Currency value = Currency::fromRaw(raw);
    switch (way) {
    case Way::Typed: {
        const std::optional<Currency> read = Number::ReadAmount(amountText(raw));
        RC_ASSERT(read.has_value() == inRange);
        if (read) {
            RC_ASSERT(*read == value);
            set(*read);
            expected = value;
        }
        break;
    }
    case Way::Setter:
        set(value);
        if (inRange)
            expected = value;
        RC_ASSERT(get() == expected);
        break;
    case Way::Phone: {
        const QString text = amountText(raw);
        // The category is already in the stores and is addressed by its own UID, so a refused rate
        // leaves the earlier one. Sessions and expenses arrive as new records, and a refused
        // amount leaves none.
        if (field == MoneyField::CategoryRate) {
            const auto design = app->CatKeeper->FindCategory(QStringLiteral("Design"), true, nullptr);
            fromPhone(QStringLiteral("<category uid=\"%1\"><name>Design</name><rate>%2</rate><lastModified>%3"
                                     "</lastModified><menuOrder>1</menuOrder></category>")
                          .arg(design->UID(), text, QString::number(qint64(Date::now().UnixSeconds()) + 60))
                          .toUtf8(),
                      {}, {});
            if (inRange)
                expected = value;
        } else {
            sessionUID = QStringLiteral("S-phone");
            const bool session = field == MoneyField::SessionRate;
            fromPhone({}, session ? phoneSession("s", sessionUID, QStringLiteral("<rate>%1</rate>").arg(text)) : QByteArray(),
                      session ? QByteArray() : phoneSession("e", sessionUID, QStringLiteral("<amount>%1</amount>").arg(text)));
            RC_ASSERT((app->SessionKeeper->GetSession(sessionUID) != nullptr) == inRange);
            expected = inRange ? std::optional<Currency>(value) : std::nullopt;
        }
        break;
    }
    case Way::File: {
        const QString text = amountText(raw);
        std::function<qsizetype(const QStringList&)> line;
        switch (field) {
        case MoneyField::SessionRate:
        case MoneyField::ExpenseAmount:
            line = [&](const QStringList& l) {
                // Counted from the record's marker line: five lines down for a session's rate, six
                // for an expense's amount.
                return sessionLine(l, sessionUID, field == MoneyField::SessionRate ? 5 : 6);
            };
            break;
        case MoneyField::CategoryRate:
            line = [](const QStringList& l) { return l.indexOf(QStringLiteral("Design")) + 1; };
            break;
        case MoneyField::HourlyRate:
        case MoneyField::Budget:
            // The project's values after its "###Project" line, name first.
            line = [field](const QStringList& l) {
                // The offsets count from the line holding the project's name, 19 to the hourly
                // rate and 32 to the money budget, so they depend on the order in which the file
                // lists a project's values.
                return l.indexOf(QStringLiteral("Web")) + (field == MoneyField::HourlyRate ? 19 : 32);
            };
            break;
        case MoneyField::MemberRate:
            line = [](const QStringList& l) { return l.indexOf(QStringLiteral("bo@example.com")) + 1; };
            break;
        }
        replaceInFile(line, text);
        openDamaged(!inRange, text);
        if (!inRange) {
            // Unlike a setter's refusal, the file's takes the whole record with it, so not even
            // the earlier amount can be found.
            RC_ASSERT(!get().has_value());
            return;
        }
        expected = value;
        break;
    }
    }
    RC_ASSERT(newStart());
    RC_ASSERT(asked.isEmpty());
    // Two empty optionals are equal as well, which covers the refused phone record that must still
    // be absent.
    RC_ASSERT(get() == expected);
}

// A project's budget of hours from a person or a file.
RC_GTEST_FIXTURE_PROP(FieldPaths, ABudgetOfHoursTakenReadsBackAfterAStart, ()) {
    // Whole hundredths up to 1e8 hours either way (12345 gives 123.45), with the limits
    // themselves, a value ten hours past one of them and two enormous ones mixed in.
    const double hours = *rc::gen::oneOf(rc::gen::map(rc::gen::inRange<int64_t>(-10000000000, 10000000001),
                                                      [](int64_t hundredths) { return double(hundredths) / 100; }),
                                         rc::gen::elementOf(std::vector<double>{1e8, -1e8, 1.0000001e8, 1e300, -1e300}));
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    const double before = web->BudgetedHours();
    web->SetBudgetedHours(hours);
    const double expected = std::fabs(hours) <= 1e8 ? hours : before;
    RC_ASSERT(web->BudgetedHours() == expected);
    RC_ASSERT(newStart());
    RC_ASSERT(asked.isEmpty());
    // Compared without a tolerance, so the file has to carry enough digits to give back the very
    // same double. The project is looked up again because web still points to the object from
    // before the start.
    RC_ASSERT(app->ProjectKeeper->FindProject(QStringLiteral("Web"))->BudgetedHours() == expected);
}

}  // namespace
