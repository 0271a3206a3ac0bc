// The categories block of the data file: a commented description, the count
// and one entry per category.
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/text/mLineEndings.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileOwner.h"
#include "model/DataFileValues.h"
#include "model/SyncKeeperState.h"
#include "model/session/FreezeGuard.h"
#include "core/utils/FoldedKey.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"

#include <QSet>

namespace V = DataFileValues;

namespace {
const QString kReserved = QStringLiteral("Reserved");
// A moment further ahead than this is taken for a wrong clock.
constexpr double kFutureLimitSeconds = 604800;  // seven days
// Files before this version mark a divider with an entry named "---";
// from it on each category carries its own divider flag.
constexpr double kDividerFlagVersion = 15;

}  // namespace

void Category::Write(DiskIO& io) {
    io.Append(mName, true);
    io.Append(mRate.toString(), false);
    io.Append(V::colourText(mtheColor), false);
    io.Append(!mArchived, false);
    io.Append(mLastModified.TotalSeconds(), false);
    io.Append(qint64(mMenuOrder), false);
    io.Append(UID(), true);
    io.Append(mDividerFollows, false);
    io.Append(AllowedToShowRates, false);
    io.Append(mArchived, false);
    // The last change is kept as a wall clock, and compared with a phone's
    // or another copy's: read as the same wall clock in another zone (or in
    // the other pass of the hour the clocks go back) it would be another
    // moment. The first spare line, which older programs skip, holds its
    // own offset.
    io.Append(V::offsetOf(mLastModified), false);
    io.Append(kReserved, false);
    io.Append(kReserved, false);
    io.Append(QStringLiteral("########"), false);
}

std::shared_ptr<Category> Category::ReadFromFile(DiskIO& io, double version,
                                                 const ImportStyle& style) {
    auto cat = std::make_shared<Category>();
    cat->UpdateForCloud = true;
    cat->AllowedToShowRates = true;
    cat->Read(io, version, style);
    return cat;
}

void Category::Read(DiskIO& io, double version, const ImportStyle& style) {
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    mLastModified = Date::now();
    std::optional<QString> archived;
    std::optional<double> stored;
    QString offset;

    mName = V::text(io);
    mRate = V::moneyIn(io, FieldRanges::kMoneyUnits);
    SetTheColor(V::toColour(V::text(io)));
    if (version > 13.6)
        OnRegularMenu = V::boolean(io);
    else
        OnRegularMenu = true;
    if (version >= 15) {
        stored = V::number(io);
        SetMenuOrder(V::integer(io));
        const QString uid = V::text(io);
        if (!V::isReserved(uid))
            mUID = uid;
        const QString divider = V::text(io);
        if (!V::isReserved(divider))
            SetDividerFollows(V::toBoolean(divider));
        const QString rates = V::text(io);
        if (version >= 20) {
            if (!V::isReserved(rates))
                AllowedToShowRates = V::toBoolean(rates);
            archived = V::text(io);
            offset = V::text(io);
            for (int i = 0; i < 2; ++i)
                V::text(io);
        }
    }
    if (style.Style == 1)
        OnRegularMenu = false;
    if (!archived || V::isReserved(*archived))
        mArchived = !OnRegularMenu;
    else
        mArchived = V::toBoolean(*archived);
    // A merge for reports only keeps what it brings off the timing menus,
    // which follow the archived flag: a file that has the flag would
    // otherwise put its categories on every menu. (A category the store
    // already holds keeps its own flag.)
    if (style.Style == 1)
        mArchived = true;
    if (IsNoCategory())
        mArchived = false;
    if (stored && *stored != -1)
        mLastModified = V::atWrittenOffset(V::toMoment(*stored), offset);
    const Date now = Date::now();
    if (mLastModified.UnixSeconds() > now.UnixSeconds() + kFutureLimitSeconds)
        mLastModified = now;
    if (mUID.compare(QStringLiteral("NoCategoryCommonGUID"), Qt::CaseInsensitive) == 0)
        mUID = Utils::GetUID(QStringLiteral("C"));
    if (File::IsLoadingSampleData) {
        if (SyncKeeper::IsGUIDPartOfSampleData(mUID))
            mUID = Utils::GetUID(QStringLiteral("C"));
        else
            Debug::Warning(QStringLiteral("Data in sample data file is not in our list of guids! ") +
                               mUID,
                           5);
    }
}

void CatKeeper_o::Write(DiskIO& io) {
    try {
        static const char* const header[] = {
            "########",
            "###Category format as follows:",
            "### Name",
            "### Rate",
            "### Color",
            "### True: All Menus. False: Show in reports only. Depreciated",
            "### lastModified.TotalSeconds since 1904",
            "### Menu Order",
            "### Unique ID",
            "### Divider shown after",
            "### Archived state",
            "########",
            "###Number of Categories:",
        };
        for (const char* line : header)
            io.Append(QString::fromLatin1(line), false);
        const int count = CountCats();
        io.Append(count + int(mKept.size()), false);
        for (int k = 1; k <= count; ++k) {
            if (!GlobalCats[size_t(k)])
                throw NilObjectException(QStringLiteral("An empty place in the category list"));
            io.Append(QStringLiteral("###Category ") + QString::number(k), false);
            GlobalCats[size_t(k)]->Write(io);
        }
        for (size_t k = 0; k < mKept.size(); ++k) {
            io.Append(QStringLiteral("###Category ") + QString::number(count + int(k) + 1), false);
            RefusedRecords::Write(io, {mKept[k]});
        }
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Catkeeper.Write failed!"));
    }
}

bool CatKeeper_o::Read(DiskIO& io, double version, const ImportStyle& style) {
    mNamesRead.clear();
    mExactNamesRead.clear();
    mUIDsRead.clear();
    // The records this read added: a later entry of the same file whose name
    // equals one of theirs (in any letter case) is a category of its own, not
    // one to merge into it.
    QSet<const Category*> added;
    try {
        if (style.Style == 1 && CountCats() > 0)
            GlobalCats.back()->SetDividerFollows(true);
        const int64_t count = V::integer(io);
        std::shared_ptr<Category> before;
        const auto what = [&io](qsizetype start) {
            return QStringLiteral("the category \u201C") + mLineEndings::Decode(io.RawLine(start), io.BreakMarks) +
                   QStringLiteral("\u201D");
        };
        for (int64_t i = 1; i <= count; ++i) {
            std::shared_ptr<Category> cat;
            if (auto kept = RefusedRecords::Read(io, RefusedRecords::ToEndLine, what,
                                                 [&] { cat = Category::ReadFromFile(io, version, style); }))
                mKept.push_back(std::move(*kept));
            if (!cat)
                continue;
            // A category of a UID the store holds is that category, whatever
            // it is called here: the held record stays (its sessions and the
            // project defaults point at it) and takes what changed later.
            const auto held = FindCategoryByUID(cat->UID());
            if (style.DontImportCategories) {
                if (held)
                    nameRead(cat->Name(), held, cat->UID());
                continue;
            }
            if (version < 17)
                cat->SetMenuOrder(i);
            const bool divider = version < kDividerFlagVersion && cat->Name() == QLatin1String("---");
            if (divider) {
                if (before)
                    before->SetDividerFollows(true);
                continue;
            }
            if (held) {
                // "Project names and categories only" takes what is new and
                // leaves what the user holds as it is: a leader's later rate
                // or name would otherwise reprice the user's own category.
                if (!style.DontImportSessions)
                    reconcile(held, cat);
                nameRead(cat->Name(), held, cat->UID());
                before = held;
                continue;
            }
            // A merged file made before the user deleted or merged this
            // category here still holds it: brought back, it would stand in
            // the menus again beside the one that took its place. The file's
            // sessions that name it go where its work went; a change made to
            // it in the file after the deletion is the later word.
            if (style.Style != 0) {
                if (const auto live = LiveRecord::CategoryOf(*this, cat->UID()); live && !live->Deleted()) {
                    nameRead(cat->Name(), live, cat->UID());
                    before = live;
                    continue;
                }
                App* app = App::instance();
                if (app && app->DeletedItems && app->DeletedItems->HaveUID(cat->UID())) {
                    const auto deleted = app->DeletedItems->GetDateChanged(cat->UID());
                    if (!deleted || !(*deleted < cat->GetLastModified())) {
                        Debug::Msg(QStringLiteral("A merged category deleted here was left out: ") + cat->UID() +
                                   QLatin1Char(' ') + cat->Name());
                        continue;
                    }
                }
            }
            auto named = FindCategory(cat->Name(), true, nullptr);
            if (!named)
                named = FindCategory(cat->Name(), false, nullptr);
            if (named && added.contains(named.get()))
                named.reset();
            if (named) {
                nameRead(cat->Name(), named, cat->UID());
            } else {
                // A "No Category" of the file becomes the store's own when the
                // store has none yet, instead of replacing a fresh one.
                if (cat->IsNoCategory() && (!NoCategory || NoCategory->Deleted()))
                    NoCategory = cat;
                AddNewCategory(cat, true);
                added.insert(cat.get());
                nameRead(cat->Name(), cat, cat->UID());
            }
            before = cat;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.Read"), 3, &e);
        return false;
    }
}

void CatKeeper_o::nameRead(const QString& name, const std::shared_ptr<Category>& cat, const QString& uidInFile) {
    const QString key = FoldedKey(name);
    // Names read that differ only in letter case are a tie: the key then
    // holds none, and a name of neither spelling finds no category by it.
    if (const auto it = mNamesRead.find(key); it == mNamesRead.end())
        mNamesRead.insert(key, cat);
    else if (it.value() != cat)
        it.value() = nullptr;
    if (const auto it = mExactNamesRead.find(name); it == mExactNamesRead.end())
        mExactNamesRead.insert(name, cat);
    else if (it.value() != cat)
        it.value() = nullptr;
    if (!uidInFile.isEmpty() && !mUIDsRead.contains(uidInFile))
        mUIDsRead.insert(uidInFile, cat);
}

void CatKeeper_o::reconcile(const std::shared_ptr<Category>& held, const std::shared_ptr<Category>& read) {
    if (held == read || read->LastModified() <= held->LastModified())
        return;
    // The name changes unless another category (or the store's own "No
    // Category") would then share it; the file's name still finds the held
    // record through the names read.
    const auto namesake = FindCategory(read->Name(), false, held);
    const bool rename = !namesake && held != NoCategory && !held->IsNoCategory() && !read->IsNoCategory();
    Debug::SyncLog(QStringLiteral("Category read over a held one of its UID: ") + held->Name() + QLatin1Char(' ') +
                       held->UID() + QStringLiteral(" takes ") + read->Name(),
                   1);
    {
        FreezeGuard frozen(held->Freeze, FreezeGuard::OnExit::Clear);
        if (rename)
            held->SetName(read->Name());
        held->SetRate(read->Rate());
        held->SetLastModified(read->LastModified());
    }
    held->Update(false);
    Update();
}

std::shared_ptr<Category> CatKeeper_o::FindCategoryNamedInFile(const QString& name, const QString& uidInFile) {
    for (const auto& cat : {uidInFile.isEmpty() ? nullptr : mUIDsRead.value(uidInFile), mExactNamesRead.value(name),
                            mNamesRead.value(FoldedKey(name))}) {
        if (cat && !cat->Deleted())
            return cat;
    }
    return FindCategory(name, false, nullptr);
}
