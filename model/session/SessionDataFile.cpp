// A session's block of the data file: the identity line and one value per
// line, written in the current layout and read in the layout of the file's
// version.
#include "model/session/Session.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/text/mLineEndings.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileOwner.h"
#include "model/DataFileValues.h"
#include "model/SyncKeeperState.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/FreezeGuard.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

namespace V = DataFileValues;

namespace {

const QString kReserved = QStringLiteral("Reserved");
constexpr int64_t kLongestSessionTime = int64_t(FieldRanges::kSessionTime.highest);

// A text value of the block: encoded, so that line breaks, a leading "###"
// and the empty-value line all read back as written.
void appendText(DiskIO& io, const QString& text) {
    io.Append(text, true);
}

// A value of the run that the first "Reserved" line closes. A key that
// itself reads as that word (a category's or member's UID from the cloud is
// whatever the server gave) gets a break mark after its first letter, so
// that the reader does not take it for the close and lose the block's end;
// decoding drops the mark again.
void appendBeforeClose(DiskIO& io, const QString& text) {
    if (V::isReserved(text))
        io.Append(text.left(1) + QStringLiteral("^!") + text.mid(1), false);
    else
        appendText(io, text);
}

// The next value of that run, none at its closing line: the close is told
// from the line as it stands, before a break mark is dropped.
std::optional<QString> valueBeforeClose(DiskIO& io) {
    const QString line = io.GetRequired(false);
    if (V::isReserved(line))
        return std::nullopt;
    // Only a mark or an escape can change in decoding; most keys hold none,
    // and decoding each one would cost a data file's read dearly.
    if (!line.contains(u'^') && !line.contains(u'\\'))
        return line;
    return mLineEndings::Decode(line, io.BreakMarks);
}

// A name for a session block that holds no UID: the same for the same block
// of the same file every time it is read (its place in the file and its
// lines as written, the team member's name among them), another for any
// other block, twins of equal values included. Not the project's name: the
// user may have renamed the project here since the first import.
QString blockName(const DiskIO& io, qsizetype from, qsizetype to) {
    static const QUuid kSpace(QStringLiteral("{6f1c2b0e-4c1a-5d8e-9b7a-3e2d1c0b9a81}"));
    QString key = QString::number(from);
    for (qsizetype line = from; line < to; ++line)
        key += u'\n' + io.RawLine(line);
    return QUuid::createUuidV5(kSpace, key).toString(QUuid::WithoutBraces).toUpper();
}

// Whether another member of the store bears this member's name, letter
// case ignored.
bool hasNamesake(cEmployeeKeeper& members, const cEmployee& member) {
    const QString name = member.GetName();
    for (const auto& other : members.GetAllEmployees())
        if (other.get() != &member && other->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void Session::WriteIdentity(DiskIO& io) {
    try {
        io.Append(QStringLiteral("SESSION"), false);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Session:WriteIdentity"));
    }
}

bool Session::Write(DiskIO& io) {
    try {
        if (!mEmployee)
            throw NilObjectException(QStringLiteral("The session has no team member"));
        const auto category = TheCategory();
        const std::pair<QString, QString>* const fileCategory = categoryAsRead();
        const bool asRead = fileCategory && (!category || category->IsNoCategory());
        WriteIdentity(io);
        io.Append(mTheDate.TotalSeconds(), false);
        // A timer still running is written with its time so far, as its stop
        // folds it in: never past the longest time a session holds, which
        // is all the reader takes.
        io.Append(qint64(std::min(GetTimeUnrounded(), kLongestSessionTime)), false);
        io.Append(0, false);
        appendText(io, mComment);
        // The stored rate, also when the current member may not see money:
        // what a member is shown is a display rule, not what is kept.
        io.Append(mRate.toString(), false);
        io.Append(mExpense.toString(), false);
        appendText(io, asRead ? fileCategory->first : category ? category->Name() : QString());
        io.Append(mTicked, false);
        appendText(io, miCalUID);
        io.Append(qint64(Sequence), false);
        io.Append(iCalNeedUpdate, false);
        appendText(io, mEmployee->GetName());
        appendText(io, mEmployee->Initials());
        io.Append(GetLastModified().TotalSeconds(), false);
        io.Append(0, false);
        io.Append(mMadeinBW, false);
        io.Append(kReserved, false);
        io.Append(mExpenseIncludesTax, false);
        io.Append(GetEndTimeRounded().TotalSeconds(), false);
        appendText(io, GetUID());
        // A running or paused timer reads back stopped, with its time so far
        // in the length: it is kept as the stop would leave it, rounded by
        // the preferences. Its exemption holds only while the timer runs.
        io.Append(mDoNotRound && !Timing && !Paused, false);
        appendText(io, CalEventHash);
        // The category's UID, then the member's: two members may share a
        // name. An empty line keeps the member's place when the category has
        // no UID (older readers take the first value as the category's and
        // find none under either).
        appendBeforeClose(io, asRead ? fileCategory->second : category ? category->UID() : QString());
        appendBeforeClose(io, mEmployee->UID);
        // The start is kept as a wall clock, which the hour the clocks go
        // back shows twice: a start in the pass that reading it back would
        // not give has the offset it was made at here ("-" otherwise, which
        // names no offset and is shorter than an empty line's mark), a value
        // older readers of this layout skip as they skip any before
        // "Reserved". The session at 09:00 stays at 09:00 in another zone.
        // Its last change is compared with a phone's or another copy's, so it
        // is a moment: its own offset always follows, and the file opened in
        // another zone reads it back as the same moment.
        appendBeforeClose(io, V::passOffset(mTheDate).value_or(QStringLiteral("-")));
        appendBeforeClose(io, V::offsetOf(GetLastModified()));
        io.Append(kReserved, false);
        io.Append(kReserved, false);
        io.Append(kReserved, false);
        io.Append(QStringLiteral("########"), false);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.Write"), 3, &e);
        return false;
    }
}

template <class T>
std::shared_ptr<T> Session::readAs(const std::shared_ptr<Project>& project, DiskIO& io,
                                   double version, const ImportStyle& style, ReadResult* result) {
    std::shared_ptr<T> session(new T());
    FreezeGuard frozen(session->Freeze, FreezeGuard::OnExit::Clear);
    // Read sets the defaults first.
    session->mUpdateForCloud = false;
    const ReadResult r = session->Read(io, version, style, project);
    if (result)
        *result = r;
    if (r != Added)
        return session;
    session->mUpdateForCloud = true;
    if (style.Style != 0) {
        if (App* app = App::instance(); app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(session, true, nullptr, false, false);
    }
    return session;
}

std::shared_ptr<Session> Session::ReadFromFile(const std::shared_ptr<Project>& project, DiskIO& io,
                                               double version, const ImportStyle& style,
                                               bool expense, ReadResult* result) {
    if (expense)
        return readAs<Expense>(project, io, version, style, result);
    return readAs<Session>(project, io, version, style, result);
}

void Session::readValues(DiskIO& io, double version, const ImportStyle& style,
                         const std::shared_ptr<Project>& project, bool* memberFound,
                         std::optional<Date>* lastModified, Currency* rateRead, BlockRead& block) {
    App* app = App::instance();
    const bool current = version >= 15;
    // How many of the value lines this version's layout holds.
    int lines = 22;
    if (version == 8)
        lines = 7;
    else if (version <= 11.6)
        lines = 8;
    else if (version <= 11.8)
        lines = 9;
    else if (version <= 13.3)
        lines = 10;
    else if (version <= 13.5)
        lines = 11;
    else if (version <= 14)
        lines = 14;

    // The file holds the start's wall clock: it is read at the offset the
    // local clock had then (a summer start read in winter is a summer
    // moment), so its end and its moment are those of the day it lies on.
    SetTheDate(V::moment(io));
    // Times and amounts in their ranges: a file another program wrote, or an
    // older one damaged, can hold any number, and a duration near the end of
    // its type would overflow when the adjustment or the last rounding is
    // applied below.
    SetDurationNotIncludingRunningTimer(V::integerIn(io, FieldRanges::kDurationSeconds));
    block.userAdjustment = V::integerIn(io, FieldRanges::kDurationSeconds);
    SetComment(V::text(io));
    *rateRead = V::moneyIn(io, FieldRanges::kMoneyUnits);
    SetRate(*rateRead);
    SetExpenseAmount(V::moneyIn(io, FieldRanges::kMoneyUnits));

    const QString categoryName = V::text(io);
    QString categoryUID;
    if (lines >= 8)
        SetTicked(V::boolean(io));
    if (lines >= 9)
        miCalUID = V::text(io);
    if (lines >= 10)
        Sequence = V::integerIn(io, FieldRanges::kOrdinal);
    if (lines >= 11)
        iCalNeedUpdate = V::boolean(io);
    QString memberName;
    QString memberInitials;
    QString memberUID;
    std::optional<Date> modifiedRead;
    if (lines >= 14) {
        memberName = V::text(io);
        block.memberName = memberName;
        memberInitials = V::text(io);
        modifiedRead = V::moment(io);
        if (current)
            *lastModified = modifiedRead;
        else
            SetLastModified(*modifiedRead);
    }
    if (lines >= 22) {
        LastRoundAmount = V::integerIn(io, FieldRanges::kDurationSeconds);
        SetMadeinBW(V::boolean(io));
        V::text(io);  // older: a value no longer used; current: "Reserved"
        SetExpenseIncludesTax(V::boolean(io));
        if (current) {
            V::text(io);  // the end: the start plus the duration, recomputed
            UID = V::text(io);
            mDoNotRound = V::boolean(io);
            CalEventHash = V::text(io);
            // The category's UID, which tells apart categories whose names
            // differ only in letter case (or not at all); files written
            // before it have "Reserved" here. Later versions may put further
            // values before the first "Reserved"; GetRequired stops a cut
            // file here.
            // The member's UID follows; files before it have "Reserved" here.
            // Then, for a start in the pass of the repeated autumn hour that
            // its wall clock alone would not read back, the offset it was
            // made at ("-" or empty otherwise), and the last change's own offset
            // (files before it hold one only in that hour).
            int position = 0;
            for (std::optional<QString> value = valueBeforeClose(io); value; value = valueBeforeClose(io), ++position) {
                if (position == 0)
                    categoryUID = *value;
                else if (position == 1)
                    memberUID = *value;
                else if (position == 2 && !value->isEmpty() && *value != u'-')
                    SetTheDate(V::atPassOffset(mTheDate, *value));
                else if (position == 3 && modifiedRead) {
                    modifiedRead = V::atWrittenOffset(*modifiedRead, *value);
                    if (current)
                        *lastModified = modifiedRead;
                    else
                        SetLastModified(*modifiedRead);
                }
            }
            if (version >= 20) {
                V::text(io);
                V::text(io);
            }
        } else {
            for (int i = 0; i < 4; ++i)
                V::text(io);
        }
    }
    if (lines >= 14 && !style.DontImportSessions && !style.ReassignAllEmployees && app && app->EmployeeKeeper) {
        const auto member = app->EmployeeKeeper->MemberNamedInFile(memberName, memberInitials, memberUID);
        if (member.record) {
            SetEmployeeField(member.record);
            *memberFound = true;
        } else if (current && member.Tie()) {
            // Several members have exactly that name (and those initials)
            // and no UID tells which: the session is no one's to take.
            Debug::Warning(QStringLiteral("Session left out: several team members are named ") + memberName, 3);
            block.memberTied = true;
        } else if (current) {
            Debug::Warning(QStringLiteral("Could not get or make employee on session read"), 3);
            block.memberLookupFailed = true;
        }
    }
    std::shared_ptr<Category> category =
        app && app->CatKeeper ? app->CatKeeper->FindCategoryNamedInFile(categoryName, categoryUID) : nullptr;
    const bool unknown = !category;
    if (unknown) {
        category = app && app->CatKeeper ? app->CatKeeper->GetNoCategory() : nullptr;
        if (version > 13.5)
            Debug::Warning(QStringLiteral("Bad category found on read in project ") +
                               (project ? project->Name() : QString()),
                           2);
    }
    SetTheCategory(category);
    if (unknown && current && !categoryName.isEmpty() && !style.IsMerge())
        seldom().categoryAsRead = std::make_pair(categoryName, categoryUID);
}

Session::ReadResult Session::Read(DiskIO& io, double version, const ImportStyle& style,
                                  const std::shared_ptr<Project>& project) {
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    try {
        InitDefaults();
        App* app = App::instance();
        bool memberFound = false;
        std::optional<Date> lastModified;
        Currency rateRead;
        BlockRead block;
        if (mSeldom)
            mSeldom->readRefusal.clear();
        const qsizetype blockStart = io.ReadPosition();
        readValues(io, version, style, project, &memberFound, &lastModified, &rateRead, block);
        const qsizetype blockEnd = io.ReadPosition();
        if (lastModified)
            SetLastModified(lastModified);
        if (block.memberLookupFailed) {
            refuseRead(QStringLiteral("Its team member could not be found or made"));
            return NotRead;
        }
        if (block.memberTied) {
            refuseRead(QStringLiteral("Several team members are named ") + block.memberName +
                       QStringLiteral(" and nothing in the file tells which one it is"));
            return NotRead;
        }

        // Each value lies in its range; what they add up to must too, or the
        // session would hold a time no file reads back.
        const int64_t total = mDurationNotIncludingRunningTimer - LastRoundAmount + block.userAdjustment;
        if (!FieldRanges::kDurationSeconds.contains(double(total)))
            throw TypeMismatchException(QStringLiteral("The session's time with its adjustments is out of range: ") +
                                        QString::number(total));
        RemoveLastRound();
        int64_t duration = mDurationNotIncludingRunningTimer + block.userAdjustment;
        if (duration < 0) {
            Debug::Warning(QStringLiteral("Session read negative duration ") + mComment, 3);
            duration = 0;
        }
        SetDurationNotIncludingRunningTimer(duration);

        cEmployeeKeeper* members = app ? app->EmployeeKeeper.get() : nullptr;
        const bool cloud = app && app->Prefs && app->Prefs->WinPrefSyncCloud;
        if (cloud && memberFound && members && mEmployee != members->GetCurrentEmployee())
            return LeftOut;
        if (!memberFound) {
            std::shared_ptr<cEmployee> member;
            if (members) {
                // The data's owner is the user's own member when it bears that
                // name exactly (a merge keeps the user as owner), even beside a
                // namesake; else the member of that name.
                const QString owner = File::CurrentEmployeeName();
                member = members->CurrentEmployeeIfKnown();
                if (!member || member->GetName() != owner)
                    member = members->GetEmployeeByName(owner);
                if (!member)
                    member = members->CreateNewEmployeeLocal(File::CurrentEmployeeName(),
                                                             File::CurrentEmployeeInitials());
            }
            mEmployee = member;
        }
        // Blocks older than version 15 hold no UID of their own. Merged, such
        // a session is named after its block as the file holds it, so that
        // importing the same file again finds the sessions it brought the
        // first time instead of adding their hours once more (and a session
        // deleted here since stays deleted).
        const bool noUIDInFile = version < 15 && (version > 14.1 || miCalUID.isEmpty());
        const QString fromBlock =
            style.Style != 0 && noUIDInFile ? blockName(io, blockStart, blockEnd) : QString();
        if (miCalUID.isEmpty())
            miCalUID = fromBlock.isEmpty() ? Utils::GetUID(QStringLiteral("CAL")) : QStringLiteral("CAL-") + fromBlock;
        if (version <= 14.1)
            UID = miCalUID;
        else if (!fromBlock.isEmpty())
            UID = QStringLiteral("S-") + fromBlock;
        if (File::IsLoadingSampleData) {
            const Date now = Date::now();
            const int back = QRandomGenerator::global()->generateDouble() > 0.6 ? 1 : 2;
            // A day before the first of the month carries into the month before.
            SetTheDate(Utils::OnLocalClock(Date::fromLocalFields(now.Year(), now.Month(), now.Day() - back,
                                                                 mTheDate.Hour(), mTheDate.Minute(),
                                                                 mTheDate.Second())));
            if (SyncKeeper::IsGUIDPartOfSampleData(UID))
                UID = Utils::GetUID(QStringLiteral("S"));
            else
                Debug::Warning(QStringLiteral("Data in sample data file is not in our list of guids! ") +
                                   UID,
                               5);
        }
        if (!VerifyData()) {
            Debug::Warning(QStringLiteral("Data could not be verified for a session with ID ") + UID, 4);
            refuseRead(QStringLiteral("It has no team member"));
            return NotRead;
        }
        if (style.DontImportSessions)
            return LeftOut;
        // An archived project of the merged file has its sessions left out by
        // the project store before they get here. A project the user archived
        // here is another matter: the other file's work on it, still open
        // there, joins it, or those hours would be lost without a word.
        // A merged file made before the user deleted this session (a
        // colleague's copy, the user's own older one) still holds it: brought
        // back, its hours would count again in every report and invoice. A
        // change made to it after the deletion is the later word and stands.
        // So does the file of a team member the user removed here, with her
        // sessions, and now imports again: importing her file asks for her
        // work, all of it. She is a member this read made afresh with no
        // namesake held (a namesake, the user say, is someone whose
        // deletions here stand).
        const bool memberBroughtBack = style.Style != 0 && memberFound && members && mEmployee &&
                                       members->MadeByThisRead(*mEmployee) && !hasNamesake(*members, *mEmployee);
        if (style.Style != 0 && !memberBroughtBack && app && app->DeletedItems && app->DeletedItems->HaveUID(UID)) {
            const auto deleted = app->DeletedItems->GetDateChanged(UID);
            if (!lastModified || !deleted || !(*deleted < *lastModified)) {
                Debug::Msg(QStringLiteral("A merged session deleted here was left out: ") + UID + QLatin1Char(' ') +
                           mComment);
                return LeftOut;
            }
            app->DeletedItems->RemoveUIDFromList(UID);
        }
        if (app && app->SessionKeeper) {
            cSessionKeeper& keeper = *app->SessionKeeper;
            // An earlier block of this file under the UID is not replaced by
            // a later-changed twin either: which block comes first must not
            // decide whether an hour survives the open.
            const bool twinOfThisFile = keeper.ReadThisPass(UID);
            if (twinOfThisFile || !keeper.AddSession(shared_from_this())) {
                // A session held under this UID that came from this same file
                // is another block of one UID, as a hand edit or another
                // program leaves it. Its hours are work of their own: dropped,
                // they would vanish from every total without a word. A UID
                // held before the read (a merge meeting the open file's
                // session) is the same session again and stays out.
                if (!keeper.ReadThisPass(UID))
                    return LeftOut;
                // The same new UID at every read of the file: a change
                // journaled before a kill finds this session again, and a
                // second merge of the file meets the one the first brought.
                const QString twin = UID;
                for (int nth = 2;; ++nth) {
                    UID = Utils::TwinUID(QStringLiteral("S"), twin, nth);
                    if (!keeper.ReadThisPass(UID))
                        break;
                }
                Debug::Warning(QStringLiteral("Two sessions of the UID ") + twin +
                                   QStringLiteral(" in the file; the second one is kept as ") + UID,
                               3);
                if (!keeper.AddSession(shared_from_this()))
                    return LeftOut;
            }
            keeper.MarkReadThisPass(this);
        }
        SetProject(project, false);
        SetRate(rateRead);
        if (iCalNeedUpdate) {
            // The event still waits for a write the last run owed it. Asked
            // for here it would be dropped: the session is frozen while it is
            // read, and its project joins its calendar only once the whole
            // file is read. The request waits until then.
            std::weak_ptr<Session> weak = weak_from_this();
            MainThread::post([weak] {
                const auto self = weak.lock();
                if (self && !self->mDeleted && self->iCalNeedUpdate && !self->CalendarChangesQueued)
                    self->UpdateCalendar(false);
            });
        }
        return Added;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session: Read - data file may be corrupt. ") +
                           RuntimeExceptionPlus::type(e) + QStringLiteral(" stackTrace: ") +
                           RuntimeExceptionPlus::stackTrace(e),
                       3);
        throw;
    }
}

bool Session::VerifyData() {
    try {
        // 0 is 1904-01-01 00:00:00, a start the writer writes like any
        // other: it is noted, never dropped, so what was saved reads back.
        if (mTheDate.TotalSeconds() == 0)
            Debug::Warning(QStringLiteral("Total seconds was zero!"), 3);
        if (Sequence > 99000)
            Debug::Warning(QStringLiteral("Sequence is > 99000!"), 3);
        if (!mEmployee || mEmployee->GetName().isEmpty()) {
            Debug::Warning(QStringLiteral("Nil Employee name"), 3);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session:Verifydata failed"), 3, &e);
        return false;
    }
}
