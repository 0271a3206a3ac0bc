#pragma once

#include "core/changes/SyncableData.h"
#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class DiskIO;
class myXMLDocument;
struct ImportStyle;

// One kind of work that sessions are booked against: a name, an hourly rate,
// a colour, a place in the category menus and an archived flag. Held by the
// category store (CatKeeper_o) and referred to by sessions and projects.
// Main thread only.
class Category : public SyncableData, public std::enable_shared_from_this<Category> {
public:
    // A category that an incoming cloud row is about to fill: no name, no UID
    // yet (made at the first reading of UID), rate 0, black, menu order 99999.
    Category();
    // A new category. An empty UID gets a new one ("C-" and a GUID). Unlike
    // the other constructor this one records the new category as a change,
    // which make() does once the object is owned by a shared_ptr.
    static std::shared_ptr<Category> make(const QString& name, Currency rate, uint32_t color,
                                          const QString& uid);

    // --- properties; setters compare, store and record (wasModified) ---
    bool Archived() const { return mArchived; }
    void SetArchived(bool value);
    bool Deleted() const { return mDeleted; }
    bool DividerFollows() const { return mDividerFollows; }
    void SetDividerFollows(bool value);
    const Date& LastModified() const { return mLastModified; }
    void SetLastModified(const Date& value) { mLastModified = value; }
    int64_t MenuOrder() const { return mMenuOrder; }
    void SetMenuOrder(int64_t value);
    const QString& Name() const { return mName; }
    // Case-sensitive: a change of letter case alone is a rename.
    void SetName(const QString& value);
    Currency Rate() const { return mRate; }
    void SetRate(Currency value);
    // The data-file reader stores straight in, recording nothing.
    void SetRawRate(Currency value) { mRate = value; }
    uint32_t theColor() const { return mtheColor; }
    void SetTheColor(uint32_t value);
    // Makes a UID when empty (logs "Category.UID.Get had a nil ID").
    QString UID();
    void SetUID(const QString& value) { mUID = value; }

    // True when the name is "No Category" (letter case ignored).
    bool IsNoCategory() const;

    // NamedData / ObjectWithLastModified / SyncableData
    QString GetName() const { return mName; }
    Date GetLastModified() const { return mLastModified; }
    QString GetUID() override { return UID(); }
    // The category's row of kind "Category"; null for a killed category.
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Applies an incoming row value by value; an applied row records no
    // change. Throws for a row of another kind and for a category left
    // without UID or name.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    // Applies one column; a value that cannot be applied is logged and left.
    void SyncImportReadElement(const QString& column, const QVariant& value);
    // The category's element of the device-sync document under the current
    // node, which is the current node again afterwards; a failure takes the
    // half-made element out again and reaches the caller.
    void WriteXML(myXMLDocument& doc);
    SyncableKind SyncKind() const override { return SyncableKind::Category; }
    QString SyncName() const override { return mName; }

    // Records the category as changed: to the change keeper (unless no data
    // file is loaded and force is false), then the category lists refresh.
    void Update(bool force);
    // Unless frozen: stamp LastModified now, then Update(false).
    void wasModified();
    // Marks the category deleted and records that as a change.
    void WillBeDeleted();
    void Kill() { Killed = true; }
    // Empties the cached row data of every session of this category.
    void ClearCache();
    // ---- data file ----
    // The data-file constructor: a category read from one entry of the
    // categories block. Throws when the entry cannot be read.
    static std::shared_ptr<Category> ReadFromFile(DiskIO& io, double version,
                                                  const ImportStyle& style);
    // Appends the entry: 13 values and the line "########". Text values are
    // encoded, so any name and UID read back as written.
    void Write(DiskIO& io);
    // Reads one entry in the layout of the version, frozen.
    void Read(DiskIO& io, double version, const ImportStyle& style);

    // Decides AllowedToShowRates from the team projects that offer this
    // category; with no local sync database open the rate may be shown.
    void SetPermissions();

    bool AllowedToShowRates = true;
    // When this member was last given back the right to see the category's
    // rates (kept in memory only); as Project::MoneyShownSince.
    std::optional<Date> RatesShownSince;
    bool ConstructionInProgress = false;
    bool Freeze = false;
    bool Killed = false;
    bool OnRegularMenu = true;
    bool UpdateForCloud = true;

private:
    bool mArchived = false;
    bool mDeleted = false;
    bool mDividerFollows = false;
    Date mLastModified;
    int64_t mMenuOrder = 99999;
    QString mName;
    Currency mRate;
    uint32_t mtheColor = 0;
    QString mUID;
};
