#pragma once

#include "ui/main/CatChanger_o.h"

#include <memory>
#include <vector>

class Broadcaster;
class FunctionListener;
class Updater;

// The report window's category popup (before its rows are built: the one
// row "All Categories"): every category, archived ones too,
// then "All Categories", "Multiple Categories...", "New Category..." and
// "Edit Menu...". Choosing a category or "All Categories" delivers the
// popup's selection message (an UpdaterCategories) at once on the window's
// selection bus; a row beginning "Multiple" raises SetMultiple. Category
// selections posted on the bus by others are taken up as the popup's own
// message and shown; after a rebuild the popup shows what its message says.
//
// Only the user's picks count as choices: rows the popup selects by code
// never post. Rows carry their category or command as the base's rows do, so
// the message holds the very category of the row picked. Main thread only.
class CatChanger_Report : public CatChanger_o {
    Q_OBJECT
public:
    static const QString kAll;       // "All Categories"
    static const QString kMultiple;  // "Multiple Categories..."

    explicit CatChanger_Report(QWidget* parent = nullptr);
    ~CatChanger_Report() override;

    void SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus);
    void SetShowAll(bool post);
    void SetShowMultiple();
    void Broadcast();
    bool OKToAcceptUpdater(const std::shared_ptr<::Updater>& message) const;
    // Selects the row that matches the message (all, its one category, or
    // multiple), by code: nothing is posted.
    void ShowMessage();

    void GetAllCategories(std::vector<std::shared_ptr<Category>>& rows) override;
    void AddHeaders() override;
    bool ChangedCheckHeaders() override;
    void ChangedCheckBody() override;
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;

    std::shared_ptr<::Broadcaster> Broadcaster;
    std::shared_ptr<::Updater> Updater;

private:
    void Event_MyClose();
    // Selects the row of the message's one category.
    void showMessageItem();
    // Selects the first row of the command by code; false when it has none.
    bool selectCommand(int command);
    std::shared_ptr<FunctionListener> mBusListener;
};
