#include "model/project/Project.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsUID.h"
#include "model/PreferencesLinks.h"
#include "model/RecordSyncLog.h"
#include "model/RecordsCloud.h"
#include "model/calendar/Cal.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/Contact.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Colors.h"
#include "settings/PreferencesRecords.h"
#include "settings/Preferences_o.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>

namespace {

const bool preferencesLinksFilled = [] {
    auto& links = PreferencesLinks();
    links.ProjectName = [](const Project& project) { return project.GetName(); };
    links.ProjectDeleted = [](const Project& project) { return project.Deleted(); };
    links.ProjectUID = [](const Project& project) { return const_cast<Project&>(project).UID(); };
    return true;
}();

}  // namespace

namespace {
std::atomic<uint64_t> sMenuOrderGeneration{1};
}  // namespace

uint64_t Project::MenuOrderGeneration() {
    return sMenuOrderGeneration.load(std::memory_order_relaxed);
}

void Project::MenuOrderChanged() {
    sMenuOrderGeneration.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Project::ClaimMenuOrderGeneration(uint64_t seen) {
    return sMenuOrderGeneration.compare_exchange_strong(seen, seen + 1, std::memory_order_relaxed) ? seen + 1 : 0;
}

Project::Project() {
    Sessions.assign(1, nullptr);
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    InitDefaults();
}

Project::Project(const QString& name, const QString& uid) {
    Sessions.assign(1, nullptr);
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    mName = name;  // frozen: the setter would only store
    if (!uid.isEmpty())
        mUID = uid;
    InitDefaults();
}

Project::~Project() = default;

void Project::InitDefaults() {
    Contact = std::make_shared<::Contact>();
    Contact->TaxRate = -1.0;
    Contact->TaxRate2 = -1.0;
    Created = Date::now();
    LastModified = Date::now();
    SetMenuOrder(99999);
    SetMenuFavorite(true);
    SetArchived(false);
    BillingStyle = 1;
    DiscountStyle = 0;
    UpdateForCloud = true;
    mIconColor = Colors::GetNextProjectColor().rgb() & 0xFFFFFF;
    mGroup_id = 0;
    AllowedToSeeMoney = true;
    AllowedToSeeOthers = true;
}

// ---------------------------------------------------------------------------
// Identity and change

QString Project::UID() {
    if (mUID.isEmpty())
        mUID = Utils::GetUID(QStringLiteral("P"));
    return mUID;
}

void Project::SetUID(const QString& uid) {
    mUID = uid;
    Debug::Msg(mName + QStringLiteral(" changed UID"));
}

QString Project::GetNameWithoutJobNumber() const {
    QString name = mName;
    static const QRegularExpression bracketed(QStringLiteral("\\[(.*?)\\]"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto match = bracketed.match(name);
    if (match.hasMatch())
        name.remove(match.capturedStart(), match.capturedLength());
    return name.trimmed();
}

void Project::JustModified(bool now) {
    if (Freeze)
        return;
    LastModified = Date::now();
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(shared_from_this(), UpdateForCloud, nullptr, false, now);
}

void Project::BillingContactModified(bool now) {
    JustModified(now);
    // The client's other projects bill from this one address, and each row
    // carries it: one left unrecorded keeps the old address in the cloud, and
    // a copy reading the rows afresh may take it for the client's.
    App* app = App::instance();
    if (!Contact || !app || !app->ProjectKeeper)
        return;
    for (const auto& other : app->ProjectKeeper->GetAllProjects())
        if (other && other.get() != this && other->Contact == Contact)
            other->JustModified(now);
}

void Project::Update(bool force) {
    try {
        if (!File::FileLoaded && !force)
            return;
        if (Freeze && !force)
            return;
        App* app = App::instance();
        if (app && app->ProjectKeeper)
            app->ProjectKeeper->Update();
        if (app && app->ChangeKeeper) {
            if (force) {
                const bool remembered = UpdateForCloud;
                UpdateForCloud = true;
                try {
                    app->ChangeKeeper->AddChangedItem(shared_from_this(), true, nullptr, true,
                                                      false);
                } catch (...) {
                    UpdateForCloud = remembered;
                    throw;
                }
                UpdateForCloud = remembered;
            } else {
                app->ChangeKeeper->AddChangedItem(shared_from_this(), UpdateForCloud, nullptr,
                                                  false, false);
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.Update"), 3, &e);
    }
}

void Project::keysChanged() {
    // The store finds projects by name and job number through its indexes.
    App* app = App::instance();
    if (app && app->ProjectKeeper)
        app->ProjectKeeper->ProjectKeysChanged(*this);
}

void Project::changed() {
    JustModified(false);
    Update(false);
}

void Project::ClearCache() {
    for (const auto& s : GetAllSessions()) {
        if (s)
            s->RowIdentifierCache.clear();
    }
}

bool Project::AmProjectOwner() {
    App* app = App::instance();
    RecordsCloud* dravik = RecordsCloud::OfApp(app);
    if (!dravik || !dravik->HasDB())
        return false;
    if (!dravik->isInternetAvailable() || !dravik->isLoggedIn())
        return false;
    const int64_t owner = dravik->GetProjectOwnerByProjectGuid(UID());
    return owner != 0 && owner == dravik->SignedInUserID();
}

bool Project::IsShared() {
    try {
        App* app = App::instance();
        return app && app->ProjectKeeper && app->ProjectKeeper->IsShared(UID());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.IsShared"), 3, &e);
        return false;
    }
}

void Project::DeleteMe(bool updateForCloud) {
    if (mDeleted)
        return;
    UpdateForCloud = updateForCloud;
    SetDeleted(true);
    misTiming = false;
    mIsPaused = false;
    // Each deletion takes the session out of Sessions, so walk a copy. The
    // sessions leave the calendar the project writes to, as each deleted
    // alone would: left there, their events would come back as sessions of
    // any project that reads that calendar. The binding goes only after.
    const auto copy = Sessions;
    for (const auto& s : copy) {
        if (s)
            s->Delete(true, nullptr, true, false);
    }
    RemoveCalendar();
    Sessions.clear();
    SessionsTiming.clear();
    mClient.reset();
    MenuOrderChanged();
    mDefaultCategory.reset();
    Contact.reset();
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(shared_from_this(), UpdateForCloud, nullptr, false, false);
    RecordSyncLog::Append(QStringLiteral("Deleted ") + mName + QLatin1Char(' ') + UID());
}

void Project::Kill() {
    // A binding lists its reading projects: leaving it ends that cycle.
    if (const auto binding = std::exchange(mCalendar, nullptr))
        binding->RemoveProject(shared_from_this());
    CalendarBound = false;
    mClient.reset();
    MenuOrderChanged();
    mDefaultCategory.reset();
    Sessions.clear();
    SessionsTiming.clear();
    Killed = true;
}

bool Project::CheckDupes(const QString& uid) const {
    int count = 0;
    for (size_t i = 1; i < Sessions.size(); ++i) {
        if (Sessions[i] && Sessions[i]->UID.compare(uid, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count > 1;
}

// ---------------------------------------------------------------------------
// Properties

void Project::SetArchived(bool value) {
    if (value == mArchived)
        return;
    mArchived = value;
    MenuOrderChanged();
    if (!File::FileLoaded)
        return;
    ClearCache();
    if (value) {
        if (mName.compare(QStringLiteral("Temporary project"), Qt::CaseInsensitive) != 0)
            RecordSyncLog::Append(QStringLiteral("Project archived: ") + mName + QLatin1Char(' ') +
                                  UID());
    } else {
        App* app = App::instance();
        if (app && app->ProjectKeeper)
            app->ProjectKeeper->JustUnarchived(shared_from_this());
        RecordSyncLog::Append(QStringLiteral("Project UNarchived: ") + mName + QLatin1Char(' ') +
                              UID());
    }
    changed();
}

void Project::SetBudgetedHours(double value) {
    if (value == mBudgetedHours || !FieldRanges::Takes(FieldRanges::kHours, value, "A project's budget of hours"))
        return;
    mBudgetedHours = value;
    changed();
}

void Project::SetBudgetedMoney(Currency value) {
    if (value == mBudgetedMoney ||
        !FieldRanges::Takes(FieldRanges::kMoneyUnits, value.toDouble(), "A project's budget"))
        return;
    mBudgetedMoney = value;
    changed();
}

void Project::SetClient(const std::shared_ptr<::Client>& client) {
    mAwaitedClientUID.clear();
    if (client == mClient)
        return;
    // The project leaves a client it billed from one address with: it keeps
    // that address as its own copy, so that its later edits (the invoice
    // window's, an incoming row's) no longer rewrite the address of the client
    // it left, nor of that client's other projects, nor, through the next
    // client, join two clients in one address.
    if (mClient && Contact && mClient->Contact == Contact)
        Contact = std::make_shared<::Contact>(*Contact);
    mClient = client;
    MenuOrderChanged();
    if (client) {
        if (client->Contact)
            Contact = client->Contact;
        else
            client->Contact = Contact;
    }
    ClearCache();
    changed();
}

std::shared_ptr<Category> Project::DefaultCategory() {
    if (!mDefaultCategory) {
        App* app = App::instance();
        if (app && app->Prefs)
            SetDefaultCategory(app->Prefs->GetDefaultCat());
    }
    return mDefaultCategory;
}

void Project::SetDefaultCategory(const std::shared_ptr<Category>& category) {
    mAwaitedCategoryUID.clear();
    if (category == mDefaultCategory)
        return;
    mDefaultCategory = category;
    CategoryGUIDForExport.clear();
    if (File::FileLoaded)
        JustModified(false);
}

void Project::SetDeleted(bool value) {
    if (value != mDeleted)
        MenuOrderChanged();
    mDeleted = value;
    ClearCache();
    changed();
}

void Project::SetdividerFollows(bool value) {
    if (value == mdividerFollows)
        return;
    mdividerFollows = value;
    MenuOrderChanged();
    ClearCache();
    changed();
}

void Project::SetGroup_id(int64_t value) {
    if (value == mGroup_id)
        return;
    if (mGroup_id != 0)
        Debug::Msg(QStringLiteral("Project ") + mName + QStringLiteral(" assigned zgroup_id of ") +
                   QString::number(value) + QStringLiteral(" but already had ") +
                   QString::number(mGroup_id));
    mGroup_id = value;
    JustModified(false);
}

void Project::SetHourlyRate(Currency value) {
    if (value == mHourlyRate ||
        !FieldRanges::Takes(FieldRanges::kMoneyUnits, value.toDouble(), "A project's hourly rate"))
        return;
    mHourlyRate = value;
    JustModified(false);
}

void Project::SetiCalName(const QString& value) {
    // A change of letter case is the user's choice (or the calendar's new
    // name) too: ignoring it kept the old spelling in the file and in the
    // project's cloud row.
    if (value.compare(miCalName, Qt::CaseSensitive) == 0)
        return;
    miCalName = value;
    OwnersCalendar.reset();
    JustModified(false);
}

void Project::SetiCalRead(bool value) {
    if (value == miCalRead)
        return;
    miCalRead = value;
    OwnersCalendar.reset();
    JustModified(false);
}

void Project::SetiCalReadAll(bool value) {
    if (value == miCalReadAll)
        return;
    miCalReadAll = value;
    OwnersCalendar.reset();
    JustModified(false);
}

void Project::SetiCalWrite(bool value) {
    if (value == miCalWrite)
        return;
    miCalWrite = value;
    OwnersCalendar.reset();
    JustModified(false);
}

void Project::SetIconColor(uint32_t value) {
    if (value == mIconColor)
        return;
    mIconColor = value;
    MenuOrderChanged();
    changed();
}

void Project::SetJobNumber(const QString& value) {
    if (value.compare(mJobNumber, Qt::CaseSensitive) == 0)
        return;
    mJobNumber = value;
    keysChanged();
    JustModified(false);
}

void Project::SetMenuFavorite(bool value) {
    if (value == mMenuFavorite)
        return;
    mMenuFavorite = value;
    // While phones get only the favourites, a project made one again was
    // withdrawn from every phone with all its work, none of which changed
    // since: without a full sync no phone would get its sessions back.
    if (value && File::FileLoaded) {
        App* app = App::instance();
        if (app && app->Prefs && app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load() && app->SyncKeyKeeper)
            app->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
    }
    changed();
}

void Project::SetMenuOrder(int64_t value) {
    if (value == mMenuOrder)
        return;
    // The order travels in the project's cloud row as a number every copy
    // reads whole; one past that (from a file an older program or a hand
    // wrote) would have the account's other copies refuse the row, and with
    // it every later change of the project.
    if (!FieldRanges::HoldsOrdinal(value)) {
        Debug::Warning(QStringLiteral("A project's menu order refused: ") + QString::number(value) +
                           QStringLiteral(" is out of its range"),
                       3);
        return;
    }
    mMenuOrder = value;
    MenuOrderChanged();
    ClearCache();
    if (value < 99999 && !mArchived) {
        App* app = App::instance();
        if (app && app->ProjectKeeper)
            app->ProjectKeeper->ProjectListIsUserSorted = true;
    }
    changed();
}

void Project::SetName(const QString& value) {
    if (value.compare(mName, Qt::CaseSensitive) == 0)
        return;
    if (!mName.isEmpty())
        ClearCache();
    mName = value;
    MenuOrderChanged();
    keysChanged();
    if (!Freeze)
        changed();
}

bool Project::AddNotesParagraph(const QString& text) {
    if (text.isEmpty())
        return false;
    // Only notes already added as they stand are not added again: a text
    // that merely appears inside the notes ("ok" in "Booking") is still
    // another text.
    const QString paragraph = QStringLiteral("\n\n") + text;
    if (mNotes == text || mNotes.endsWith(paragraph))
        return false;
    // Notes of exactly the cloud's length that end with the head of the
    // paragraph are the cloud's first characters of notes that held it
    // whole: the copy that joined them first sent them up so. Joined after
    // that head, the paragraph would stand here in part and then again, and
    // this copy's notes would differ from that copy's.
    if (Utils::CharacterCount(mNotes) == kCloudNotesLimit) {
        for (qsizetype head = std::min(paragraph.size() - 1, mNotes.size()); head > 0; --head) {
            if (mNotes.endsWith(QStringView(paragraph).first(head))) {
                SetNotes(mNotes.chopped(head) + paragraph);
                return true;
            }
        }
    }
    SetNotes(mNotes.isEmpty() ? text : mNotes + paragraph);
    return true;
}

namespace {

// The last place where `was` stands in the notes as a paragraph of its own:
// after the start or a blank line, before the end or a blank line; -1 when
// it stands nowhere so.
qsizetype lastParagraphAt(const QString& notes, const QString& was) {
    const QString gap = QStringLiteral("\n\n");
    for (qsizetype at = notes.lastIndexOf(was); !was.isEmpty() && at >= 0;
         at = at > 0 ? notes.lastIndexOf(was, at - 1) : -1) {
        const qsizetype end = at + was.size();
        const bool opens = at == 0 || QStringView(notes).first(at).endsWith(gap);
        const bool closes = end == notes.size() || QStringView(notes).sliced(end).startsWith(gap);
        if (opens && closes)
            return at;
    }
    return -1;
}

}  // namespace

bool Project::HasNotesParagraph(const QString& text) const {
    return lastParagraphAt(mNotes, text) >= 0;
}

void Project::ReplaceNotesParagraph(const QString& was, const QString& text) {
    const QString gap = QStringLiteral("\n\n");
    if (const qsizetype at = lastParagraphAt(mNotes, was); at >= 0) {
        const qsizetype end = at + was.size();
        if (text.isEmpty()) {
            // The paragraph emptied: it goes with the blank line that set it off.
            const qsizetype from = at == 0 ? 0 : at - gap.size();
            const qsizetype to = at == 0 && end < mNotes.size() ? end + gap.size() : end;
            SetNotes(QString(mNotes).remove(from, to - from));
        } else {
            SetNotes(QString(mNotes).replace(at, was.size(), text));
        }
        return;
    }
    AddNotesParagraph(text);
}

void Project::SetNotes(const QString& value) {
    if (value.compare(mNotes, Qt::CaseSensitive) == 0)
        return;
    mNotes = value;
    JustModified(false);
}
