// A project's block of the data file: its settings, the rates of its team
// members and its sessions, written in the current layout and read in the
// layout of the file's version.
#include "model/project/Project.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileOwner.h"
#include "model/DataFileValues.h"
#include "model/SyncKeeperState.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/employee/cEmployee.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "model/stores/MemberAddress.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Colors.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace V = DataFileValues;

namespace {

const QString kReserved = QStringLiteral("Reserved");
// The writer writes every visible session of a project, so any count it can
// write must read back: a project of a team's years of work passes 99,999
// sessions. A count beyond this bound is a damaged line; one within it that
// the file cannot hold fails at the first missing block.
constexpr int64_t kMaxSessions = std::numeric_limits<int32_t>::max();
// A last change further ahead than this is taken for a wrong clock.
constexpr double kFutureLimitSeconds = 604800;  // seven days

// A tax rate of the file, or none when it lies past what the invoice window
// takes and the project's cloud row carries: taken, it would have every other
// copy of the account refuse the project's rows for good. The rate then stays
// as it is ("none" on a project being read).
void readTaxRate(DiskIO& io, double& rate) {
    const double read = V::number(io);
    if (FieldRanges::Takes(FieldRanges::kPercent, read, "A project's tax rate from the data file"))
        rate = read;
}

// A moment of the file past the year 9999 is no moment a project was made or
// changed at, and no copy's row carries it: nothing when the file holds one.
std::optional<double> momentSeconds(DiskIO& io, const char* field) {
    const double seconds = V::number(io);
    if (seconds > FieldRanges::kSecondsSince1904.highest) {
        FieldRanges::Takes(FieldRanges::kSecondsSince1904, seconds, field);
        return std::nullopt;
    }
    return seconds;
}

// Every text value of the block is encoded: line breaks, a leading "###",
// "^r" typed by the user and the empty-value line all read back as written.
void appendText(DiskIO& io, const QString& text) {
    io.Append(text, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

void Project::writeSettings(DiskIO& io, const QString& rateMemberUIDs) {
    if (!Contact)
        throw NilObjectException(QStringLiteral("The project has no billing contact"));
    const auto category = DefaultCategory();
    if (!category)
        throw NilObjectException(QStringLiteral("The project has no default category"));
    appendText(io, mName);
    appendText(io, mJobNumber);
    appendText(io, Contact->NameOfCompany);
    appendText(io, Contact->NameOfPerson);
    io.Append(Created.TotalSeconds(), false);
    appendText(io, mNotes);
    appendText(io, Contact->Address);
    appendText(io, Contact->City);
    appendText(io, Contact->State);
    appendText(io, Contact->Zip);
    io.Append(Contact->TaxRate, false);
    appendText(io, miCalName);
    io.Append(OwnersCalendar ? OwnersCalendar->read : miCalRead, false);
    io.Append(OwnersCalendar ? OwnersCalendar->write : miCalWrite, false);
    io.Append(miCalReadAll, false);
    const std::optional<Date> lastRead =
        OwnersCalendar ? OwnersCalendar->lastRead : (CalendarBound ? CalLastRead : std::nullopt);
    if (lastRead)
        io.Append(lastRead->TotalSeconds(), false);
    else
        io.Append(0, false);
    appendText(io, category->Name());
    io.Append(Contact->TaxRate2, false);
    io.Append(BillingDiscountPercent, false);
    io.Append(mHourlyRate.toString(), false);
    io.Append(LastModified.TotalSeconds(), false);
    io.Append(qint64(mMenuOrder), false);
    io.Append(mdividerFollows, false);
    appendText(io, UID());
    io.Append(mMenuFavorite, false);
    io.Append(mArchived, false);
    // The default category's UID: two categories may share a name.
    appendText(io, category->UID().isEmpty() ? kReserved : category->UID());
    io.Append(qint64(BillingStyle), false);
    io.Append(qint64(DiscountStyle), false);
    io.Append(V::colourText(mIconColor), false);
    io.Append(mBudgetedHours, false);
    appendText(io, mClient ? mClient->GetUID() : QString());
    io.Append(mBudgetedMoney.toString(), false);
    // The UIDs of the members of the rate entries, in their order: members
    // of one name keep their own addresses and rates through a save and an
    // open. Readers before it skip the line as reserved.
    if (rateMemberUIDs.isEmpty())
        io.Append(kReserved, false);
    else
        appendText(io, rateMemberUIDs);
    // The last change and the creation are kept as wall clocks, and are
    // moments: the last change is compared with a phone's or another copy's,
    // and the creation goes up in the project's row. The first two spare
    // lines, which older programs skip, hold their own offsets, so that the
    // file opened in another zone (or in the other pass of the hour the
    // clocks go back) reads them back as the same moments.
    io.Append(V::offsetOf(LastModified), false);
    io.Append(Created.TotalSeconds() == 0 ? kReserved : V::offsetOf(Created), false);
    // The calendar's last read, written above for a bound project only, is
    // a moment too: the calendar link starts reading from it after the next
    // open, and read hours late (in another zone) or an hour late (in the
    // other pass of the repeated hour) it would pass over those events. Its
    // own offset follows it.
    io.Append(lastRead ? V::offsetOf(*lastRead) : kReserved, false);
    io.Append(kReserved, false);
}

bool Project::writeSessions(DiskIO& io, bool withKept) {
    io.Append(QStringLiteral("########"), false);
    io.Append(QStringLiteral("###Number of sessions:"), false);
    // The recovery journal keeps sessions one by one: it asks for their
    // place only, or for where each block stands.
    DiskIO::SessionsApart* apart = io.Apart();
    if (apart && !apart->keepSessions) {
        apart->places.push_back({UID(), io.TextSize(), io.TextSize()});
        for (size_t k = 0; withKept && k < KeptSessions.size(); ++k) {
            DiskIO block;
            RefusedRecords::Write(block, {KeptSessions[k]});
            apart->kept.push_back({apart->KeyOfKept(block.Text()), UID(), block.Text()});
        }
        return true;
    }
    std::vector<std::shared_ptr<Session>> visible;
    for (size_t i = 1; i < Sessions.size(); ++i) {
        if (!Sessions[i])
            throw NilObjectException(QStringLiteral("Project:Write"));
        if (!Sessions[i]->Invisible())
            visible.push_back(Sessions[i]);
    }
    // Places are taken only for the notes: a whole file's store may hold
    // its lines as bytes, which have no place in a text.
    const qsizetype at = apart ? io.TextSize() : 0;
    io.Append(qint64(visible.size() + (withKept ? KeptSessions.size() : 0)), false);
    for (const auto& s : visible) {
        const qsizetype blockAt = apart ? io.TextSize() : 0;
        if (!s->Write(io)) {
            Debug::Warning(QStringLiteral("Project: Write failed because session.write failed"), 3);
            return false;
        }
        if (apart)
            apart->blocks.push_back({s->GetUID(), UID(), blockAt, io.TextSize()});
    }
    if (withKept) {
        // Blocks the reader refused go back as they stand; the journal
        // keeps each as a block of this project under a key of its own.
        for (const RefusedRecords::Kept& kept : KeptSessions) {
            const qsizetype blockAt = apart ? io.TextSize() : 0;
            RefusedRecords::Write(io, {kept});
            if (apart)
                apart->blocks.push_back(
                    {apart->KeyOfKept(io.Text().mid(blockAt)), UID(), blockAt, io.TextSize()});
        }
    }
    if (apart)
        apart->places.push_back({UID(), at, io.TextSize()});
    return true;
}

bool Project::Write(DiskIO& io) {
    if (mDeleted)
        return true;
    try {
        // The real rates are kept whatever the current member may see: what
        // is shown is a display rule, not what the file holds. Entries go in
        // address order so that a save of the same data gives the same text.
        struct Entry {
            std::shared_ptr<cEmployee> member;
            Currency rate;
        };
        std::vector<Entry> entries;
        if (EmployeeRates) {
            QStringList keys = EmployeeRates->keys();
            keys.sort();
            App* app = App::instance();
            for (const QString& key : keys) {
                auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetEmployeeByEmail(key)
                                                         : nullptr;
                if (!member) {
                    Debug::Msg(QStringLiteral("Project.Write employee was nil but that's likely just "
                                              "because they've been invited and haven't accepted "
                                              "yet ") + key);
                    continue;
                }
                entries.push_back({member, EmployeeRates->value(key)});
            }
        }
        QStringList uids;
        for (const auto& entry : entries)
            uids.append(entry.member->UID);
        writeSettings(io, uids.join(u'\t'));
        io.Append(AllowedToSeeMoney, false);
        io.Append(QStringLiteral("###EmployeeRates"), false);
        io.Append(QStringLiteral("###NumberOfEmployees"), false);
        io.Append(qint64(entries.size() + KeptRateEntries.size()), false);
        for (const auto& entry : entries) {
            appendText(io, entry.member->GetName());
            appendText(io, entry.member->Initials());
            appendText(io, entry.member->Email);
            io.Append(entry.rate.toString(), false);
        }
        RefusedRecords::Write(io, KeptRateEntries);
        return writeSessions(io, true);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Project: Write failed"), 3);
        return false;
    }
}

bool Project::WriteAsVersion1(DiskIO& io) {
    if (mDeleted)
        return true;
    try {
        writeSettings(io, QString());
        return writeSessions(io, false);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Project: Write failed"), 3);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Reading

std::shared_ptr<Project> Project::ReadFromFile(DiskIO& io, double version, bool disableCalendar,
                                               const QString& name, const QString& jobNumber,
                                               bool keepOwnersCalendar) {
    auto project = std::make_shared<Project>();
    FreezeGuard frozen(project->Freeze, FreezeGuard::OnExit::Clear);
    // Named while read, so that what a refusal of one of its parts says
    // names it.
    project->mName = name;
    if (!project->ReadProjectSettings(io, version, disableCalendar, keepOwnersCalendar))
        throw RuntimeException(QStringLiteral("Project failed to read from disk: ") + name +
                                   (project->mReadFailure.isEmpty() ? QString() : QStringLiteral(": ") + project->mReadFailure),
                               -1);
    project->mJobNumber = jobNumber;
    project->mName = name;
    return project;
}

void Project::readRateEntries(DiskIO& io, const QStringList& memberUIDs) {
    const int64_t count = V::integer(io);
    App* app = App::instance();
    cEmployeeKeeper* members = app ? app->EmployeeKeeper.get() : nullptr;
    for (int64_t i = 0; i < count; ++i) {
        const qsizetype start = io.ReadPosition();
        const QString name = V::text(io);
        const QString initials = V::text(io);
        const QString email = V::text(io);
        // A rate out of range costs its entry alone, kept as the file holds
        // it: the project and the member's other rates still read.
        Currency rate;
        try {
            rate = V::moneyIn(io, FieldRanges::kMoneyUnits);
        } catch (const TypeMismatchException& e) {
            if (RefusedRecords::Current() == RefusedRecords::Policy::Fail)
                throw;
            RefusedRecords::Note({QStringLiteral("the rate of ") + name + QStringLiteral(" (") + email +
                                      QStringLiteral(") in \u201C") + mName + QStringLiteral("\u201D"),
                                  e.Message(), start + 1});
            if (RefusedRecords::Current() == RefusedRecords::Policy::Keep) {
                RefusedRecords::Kept kept;
                for (qsizetype line = start; line < io.ReadPosition(); ++line)
                    kept.lines.append(io.RawLine(line));
                KeptRateEntries.push_back(std::move(kept));
            }
            continue;
        }
        // The member of the entry's address, else of the UID the file gives
        // it, else of exactly its name (one named in another letter case is
        // another member).
        std::shared_ptr<cEmployee> member = members ? members->GetEmployeeByEmail(email) : nullptr;
        const QString uid = memberUIDs.value(qsizetype(i));
        if (!member && members && !uid.isEmpty()) {
            const auto byUID = members->MemberNamedInFile(name, initials, uid);
            if (byUID.record && byUID.record->UID == uid)
                member = byUID.record;
        }
        bool made = false;
        bool namesake = false;
        if (!member && members) {
            const bool held = members->MemberNamed(name, true).Any();
            const auto named = members->MemberNamedInFile(name, initials);
            member = named.record;
            made = member && !held;
            // Several members of that name, or the one of that name was made
            // by this read for another address (a namesake of the same
            // file): the rate stays under the entry's own address, never
            // under another person's. A member held before the read keeps
            // its address and takes the rate (a merged file's).
            namesake = named.Tie() || (member && !made && members->MadeByThisRead(*member) &&
                                       !member->Email.isEmpty() && member->Email.compare(email, Qt::CaseInsensitive) != 0);
        }
        // Rates are kept by address: an entry that leaves its member without
        // one would bill everyone who has none.
        const QString key = namesake || !member ? email : (made || member->Email.isEmpty() ? email : member->Email);
        if ((namesake || member) && key.isEmpty()) {
            Debug::Warning(QStringLiteral("Project.ReadProjectSettings: the rate of ") + name +
                               QStringLiteral(" has no address; it is not kept"),
                           3);
            continue;
        }
        if (namesake) {
            if (!EmployeeRates)
                EmployeeRates.emplace();
            EmployeeRates->insert(MemberAddress::Key(email), rate);
            continue;
        }
        if (!member) {
            Debug::Warning(QStringLiteral("Project.ReadProjectSettings could neither find nor make "
                                          "the team member ") + name +
                               QStringLiteral("; their rate is not kept"),
                           3);
            continue;
        }
        // The file gives a member their address only when they have none:
        // a merged file must not change the addresses of members already
        // here.
        if (made || member->Email.isEmpty())
            member->Email = email;
        if (!EmployeeRates)
            EmployeeRates.emplace();
        EmployeeRates->insert(MemberAddress::Key(member->Email), rate);
    }
}

bool Project::ReadProjectSettings(DiskIO& io, double version, bool disableCalendar, bool keepOwnersCalendar) {
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    try {
        std::optional<double> lastModified;
        QString lastModifiedOffset;
        QStringList memberUIDs;
        if (version >= 11.8 && version < 13)
            Debug::Msg(QStringLiteral("Name : ") + mName);
        Contact->NameOfCompany = V::text(io);
        Contact->NameOfPerson = V::text(io);
        if (const auto created = momentSeconds(io, "A project's creation moment from the data file"))
            Created = V::toMoment(*created);
        SetNotes(V::text(io));
        bool settingsEnd = false;
        if (version < 13) {
            V::text(io);
            V::text(io);
            settingsEnd = version < 11.8;
        } else {
            Contact->Address = V::text(io);
            Contact->City = V::text(io);
            Contact->State = V::text(io);
            Contact->Zip = V::text(io);
            readTaxRate(io, Contact->TaxRate);
        }
        if (!settingsEnd) {
            SetiCalName(V::text(io));
            QString calendar = miCalName;
            calendar.remove(QStringLiteral(".ics"), Qt::CaseInsensitive);
            SetiCalName(calendar);
            // The setter ignores letter case; what was read is what is kept.
            miCalName = calendar;
            SetiCalRead(V::boolean(io));
            SetiCalWrite(V::boolean(io));
            SetiCalReadAll(V::boolean(io));
            // Read up to past the year 9999, the calendar would take no
            // event in again: such a project has read nothing yet.
            if (const auto lastRead = momentSeconds(io, "A project's last calendar read from the data file"))
                CalLastRead = V::toMoment(*lastRead);
            else
                CalLastRead.reset();
            const bool bindAnyway = version < 13;
            if (!bindAnyway && disableCalendar) {
                const HeldCalendar owners{miCalRead, miCalWrite, CalLastRead};
                SetiCalWrite(false);
                SetiCalRead(false);
                if (keepOwnersCalendar && !miCalName.isEmpty() && (owners.read || owners.write))
                    OwnersCalendar = owners;
            } else if (!miCalName.isEmpty()) {
                // Marked here, bound once the project is in the open data
                // (the reader binds every marked project after the read).
                CalendarBound = miCalRead || miCalWrite;
            }
            QString categoryName;
            if (version >= 13.5) {
                categoryName = V::text(io);
                App* app = App::instance();
                mDefaultCategory = app && app->CatKeeper
                                       ? app->CatKeeper->FindCategoryNamedInFile(categoryName)
                                       : nullptr;
            }
            if (version >= 15) {
                readTaxRate(io, Contact->TaxRate2);
                BillingDiscountPercent = V::number(io);
                SetHourlyRate(V::moneyIn(io, FieldRanges::kMoneyUnits));
                lastModified = momentSeconds(io, "A project's last change from the data file");
                SetMenuOrder(V::integer(io));
                SetdividerFollows(V::boolean(io));
                mUID = V::text(io);
                SetMenuFavorite(V::boolean(io));
                SetArchived(V::boolean(io));
                // The default category's UID; "Reserved" in files before it.
                if (const QString categoryUID = V::text(io); !categoryUID.isEmpty() && !V::isReserved(categoryUID)) {
                    App* app = App::instance();
                    if (auto byUID = app && app->CatKeeper
                                         ? app->CatKeeper->FindCategoryNamedInFile(categoryName, categoryUID)
                                         : nullptr)
                        mDefaultCategory = byUID;
                }
                BillingStyle = V::integer(io);
                DiscountStyle = V::integer(io);
                const QString colour = V::text(io);
                if (!V::isReserved(colour))
                    SetIconColor(V::toColour(colour));
                SetBudgetedHours(V::number(io));
                if (version < 22) {
                    V::text(io);
                    V::text(io);
                } else {
                    const QString clientUID = V::text(io);
                    if (!clientUID.isEmpty() && !V::isReserved(clientUID)) {
                        App* app = App::instance();
                        const auto clients = app ? app->ClientKeeper : nullptr;
                        std::shared_ptr<::Client> client =
                            clients ? clients->Get(clientUID) : nullptr;
                        if (!client && clients && SyncKeeper::IsGUIDPartOfSampleData(clientUID))
                            client = clients->GetAClient();
                        if (client)
                            SetClient(client);
                        else
                            Debug::Warning(QStringLiteral("Project.ReadProjectSettings could not "
                                                          "find client with ID of ") + clientUID,
                                           3);
                    }
                    SetBudgetedMoney(V::moneyIn(io, FieldRanges::kMoneyUnits));
                    // The rate entries' member UIDs; "Reserved" in files
                    // before them.
                    if (const QString uids = V::text(io); !V::isReserved(uids))
                        memberUIDs = uids.split(u'\t');
                    lastModifiedOffset = V::text(io);
                    Created = V::atWrittenOffset(Created, V::text(io));
                    const QString lastReadOffset = V::text(io);
                    if (CalLastRead)
                        CalLastRead = V::atWrittenOffset(*CalLastRead, lastReadOffset);
                    if (OwnersCalendar)
                        OwnersCalendar->lastRead = CalLastRead;
                    V::text(io);
                }
                if (version >= 24)
                    AllowedToSeeMoney = V::boolean(io);
                if (version >= 23)
                    readRateEntries(io, memberUIDs);
            }
        }

        if (lastModified && *lastModified != -1)
            LastModified = V::atWrittenOffset(V::toMoment(*lastModified), lastModifiedOffset);
        // A last change further ahead than a week comes from a clock set
        // wrong: kept, it would make every change of the team count as older
        // until then, here and on every copy its row reaches.
        if (const Date now = Date::now(); LastModified.UnixSeconds() > now.UnixSeconds() + kFutureLimitSeconds)
            LastModified = now;
        if (mIconColor == 0)
            SetIconColor(Colors::GetNextProjectColor().rgb() & 0xFFFFFF);
        if (mUID.compare(QStringLiteral("NoProjectCommonGUID"), Qt::CaseInsensitive) == 0)
            mUID = Utils::GetUID(QStringLiteral("P"));
        if (mUID.compare(QStringLiteral("SampleProjectCommonGUID"), Qt::CaseInsensitive) == 0)
            mUID = Utils::GetUID(QStringLiteral("P"));
        if (File::IsLoadingSampleData) {
            if (SyncKeeper::IsGUIDPartOfSampleData(mUID))
                SetUID(Utils::GetUID(QStringLiteral("P")));
            else
                Debug::Warning(QStringLiteral("Data in sample data file is not in our list of guids! ") +
                                   mUID,
                               5);
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.ReadProjectSettings"), 3, &e);
        mReadFailure = QString::fromUtf8(e.what());
        return false;
    }
}

bool Project::ReadSessions(DiskIO& io, double version, const ImportStyle& style) {
    try {
        const int64_t count = V::integer(io);
        if (count > kMaxSessions || count < 0) {
            Debug::Warning(QStringLiteral("Bad number of sessions found!"), 3);
            return false;
        }
        auto self = shared_from_this();
        const auto what = [&io, this](qsizetype start) {
            const bool expense = io.RawLine(start).compare(QLatin1String("EXPENSE"), Qt::CaseInsensitive) == 0;
            bool isNumber = false;
            const double seconds = io.RawLine(start + 1).toDouble(&isNumber);
            QString text = expense ? QStringLiteral("an expense") : QStringLiteral("a session");
            if (isNumber && FieldRanges::kSecondsSince1904.contains(seconds))
                text += QStringLiteral(" of ") + V::toMoment(seconds).SQLDateTime();
            return text + QStringLiteral(" in \u201C") + mName + QStringLiteral("\u201D");
        };
        for (int64_t i = 0; i < count; ++i) {
            auto kept = RefusedRecords::Read(io, RefusedRecords::ToEndLine, what, [&] {
                bool expense = false;
                if (version >= 11.5) {
                    const QString identity = V::text(io);
                    if (identity.compare(QLatin1String("EXPENSE"), Qt::CaseInsensitive) == 0) {
                        expense = true;
                    } else if (identity.compare(QLatin1String("SESSION"), Qt::CaseInsensitive) != 0) {
                        Debug::Warning(QStringLiteral("SESSION/EXPENSE HEADER RETURNED ") + identity, 3);
                        throw TypeMismatchException(QStringLiteral("A block that is no session or expense: ") +
                                                    identity);
                    }
                }
                Session::ReadResult result = Session::NotRead;
                const auto session = Session::ReadFromFile(self, io, version, style, expense, &result);
                // A session that fails its checks is the file's to keep
                // under the rule; before it, such a session was left out.
                if (result == Session::NotRead && RefusedRecords::Current() != RefusedRecords::Policy::Fail)
                    throw RuntimeException(session && !session->ReadRefusal().isEmpty()
                                               ? session->ReadRefusal()
                                               : QStringLiteral("The session fails its checks"));
            });
            if (kept)
                KeptSessions.push_back(std::move(*kept));
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project: Read sessions - data file may be corrupt"), 3, &e);
        return false;
    }
}
