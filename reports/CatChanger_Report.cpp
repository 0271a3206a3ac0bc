#include "reports/CatChanger_Report.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "ui/main/Updater.h"

#include <QPointer>

const QString CatChanger_Report::kAll = QStringLiteral("All Categories");
const QString CatChanger_Report::kMultiple = QStringLiteral("Multiple Categories...");

CatChanger_Report::CatChanger_Report(QWidget* parent)
    : CatChanger_o(parent), Updater(std::make_shared<UpdaterCategories>()) {
    QPointer<CatChanger_Report> self(this);
    mBusListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        });
    connect(this, &CatChanger_o::MyClose, this, &CatChanger_Report::Event_MyClose);
    // Until the rows are built the popup says it shows every category.
    addCommandRow(kAll, kAllCommand);
}

CatChanger_Report::~CatChanger_Report() {
    if (!Killed())
        Event_Close();
    if (Broadcaster)
        Broadcaster->DeRegister(mBusListener.get());
}

void CatChanger_Report::SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus) {
    if (!bus)
        throw NilObjectException(QStringLiteral("CatChanger_Report.SetBroadcaster given no bus"));
    Broadcaster = bus;
    Broadcaster->Register(mBusListener);
}

void CatChanger_Report::SetShowAll(bool post) {
    if (!selectCommand(kAllCommand)) {
        Debug::Warning(QStringLiteral("Catchangecats.SetShowAll failed to set to All cats"), 3);
        return;
    }
    Updater->SetShowAll();
    if (post)
        Broadcast();
}

bool CatChanger_Report::selectCommand(int command) {
    const int row = RowOfCommand(command);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

void CatChanger_Report::SetShowMultiple() {
    if (!selectCommand(kMultipleCommand))
        Debug::Warning(QStringLiteral("CatChanger_Report failed to setshowmultiple"), 3);
}

void CatChanger_Report::Broadcast() {
    if (!Broadcaster)
        throw NilObjectException(QStringLiteral("CatChanger_Report.Broadcast without a bus"));
    if (!Broadcaster->BroadcastNow(QVariant::fromValue(Updater), mBusListener.get()))
        Debug::Warning(QStringLiteral("Report Category menu sent a broadcast but nobody is listening."), 1);
}

bool CatChanger_Report::OKToAcceptUpdater(const std::shared_ptr<::Updater>& message) const {
    return std::dynamic_pointer_cast<UpdaterCategories>(message) != nullptr;
}

void CatChanger_Report::showMessageItem() {
    // The post may be older than a merge or a deletion into another
    // category: the face shows the category that stands for it now.
    const auto category = LiveRecord::Of(std::dynamic_pointer_cast<Category>(Updater->DataList->front()));
    if (!SetPopupToThis(category))
        Debug::Warning(QStringLiteral("CatChanger_Report.ReceiveBC failed to set ") + Updater->GetName(0), 2);
}

void CatChanger_Report::ShowMessage() {
    mDontChange = true;
    if (Updater->Action == Updater::kAll) {
        if (!selectCommand(kAllCommand))
            Debug::Warning(QStringLiteral("Catchangecats.SetShowAll failed to set to All cats"), 3);
    } else if (Updater->Action == Updater::kItems && Updater->Count() == 1) {
        showMessageItem();
    } else if (Updater->Action == Updater::kItems) {
        // Several chosen of which all but one were merged into it, or into
        // one another: the report holds that one category, and so does the
        // face.
        const auto live = Updater->LiveCategories();
        if (live.size() == 1) {
            if (!SetPopupToThis(live.front()))
                Debug::Warning(QStringLiteral("CatChanger_Report.ReceiveBC failed to set ") + live.front()->Name(), 2);
        } else {
            SetShowMultiple();
        }
    }
    mDontChange = false;
}

void CatChanger_Report::GetAllCategories(std::vector<std::shared_ptr<Category>>& rows) {
    App* app = App::instance();
    rows = app && app->CatKeeper ? app->CatKeeper->GetCatMenu(true) : std::vector<std::shared_ptr<Category>>();
}

void CatChanger_Report::AddHeaders() {
    insertSeparator(count());
    addCommandRow(kAll, kAllCommand);
    addCommandRow(kMultiple, kMultipleCommand);
    insertSeparator(count());
    addCommandRow(kNewCategory, kNewCommand);
    addCommandRow(kEditMenu, kEditCommand);
}

bool CatChanger_Report::ChangedCheckHeaders() {
    const int command = CommandAt(currentIndex());
    if (command == kAllCommand) {
        SetShowAll(true);
        return true;
    }
    if (command == kEditCommand) {
        CatChanger_o::ChangedCheckHeaders();
        ShowMessage();
        return true;
    }
    return CatChanger_o::ChangedCheckHeaders();
}

void CatChanger_Report::ChangedCheckBody() {
    CatChanger_o::ChangedCheckBody();
    const auto category = CategoryAt(currentIndex());
    if (!category) {
        Debug::Msg(QStringLiteral("Selected nil category on category menu: ") + currentText());
        return;
    }
    Updater->RemoveDataAll();
    Updater->AddData(category);
    Broadcast();
}

bool CatChanger_Report::ReceiveBC(const QVariant& value) {
    const auto message = value.value<std::shared_ptr<::Updater>>();
    if (!message || !OKToAcceptUpdater(message))
        return false;
    if (message->Action == Updater::kRefresh) {
        // A refresh asks every receiver to reload; it is not a selection, so
        // the popup keeps its own message and shows it again on the new rows.
        // When every category chosen was deleted outright, none is left to
        // narrow to: the report shows every category and says so, as it does
        // for projects, rather than listing nothing under a face naming
        // another category.
        const bool allGone = Updater->Action == Updater::kItems && Updater->Count() > 0 && Updater->LiveCategories().empty();
        Update();
        if (allGone) {
            Updater = std::make_shared<UpdaterCategories>();
            SetShowAll(true);
        } else {
            ShowMessage();
        }
        return true;
    }
    Updater = message;
    mDontChange = true;
    if (message->Action == Updater::kAll) {
        SetShowAll(false);
    } else if (message->Count() == 1) {
        showMessageItem();
    } else {
        SetShowMultiple();
    }
    mDontChange = false;
    return true;
}

void CatChanger_Report::ReceiveBCDelete(const QVariant&) {}

void CatChanger_Report::Event_MyClose() {
    try {
        if (!Broadcaster)
            throw NilObjectException(QStringLiteral("no bus"));
        Broadcaster->DeRegister(mBusListener.get());
        Broadcaster.reset();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_Report.MyClose"), 3, &e);
    }
}
