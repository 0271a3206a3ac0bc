#include "reports/CatChanger_Report.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "ui/main/Updater.h"

#include <QPointer>

const QString CatChanger_Report::kAll = QStringLiteral("All Categories");
const QString CatChanger_Report::kMultiple = QStringLiteral("Multiple Categories...");

namespace {
bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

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
    // The user's pick: the combo box reports it as an activation.
    connect(this, &QComboBox::activated, this, &CatChanger_Report::userPicked);
}

CatChanger_Report::~CatChanger_Report() {
    if (!Killed())
        Event_Close();
    if (Broadcaster)
        Broadcaster->DeRegister(mBusListener.get());
}

void CatChanger_Report::userPicked() {
    if (File::FileLoaded)
        myChange();
}

void CatChanger_Report::SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus) {
    if (!bus)
        throw NilObjectException(QStringLiteral("CatChanger_Report.SetBroadcaster given no bus"));
    Broadcaster = bus;
    Broadcaster->Register(mBusListener);
}

void CatChanger_Report::SetShowAll(bool post) {
    if (!SetPopupToThis(kAll)) {
        Debug::Warning(QStringLiteral("Catchangecats.SetShowAll failed to set to All cats"), 3);
        return;
    }
    Updater->SetShowAll();
    if (post)
        Broadcast();
}

void CatChanger_Report::SetShowMultiple() {
    if (!SetPopupToThis(kMultiple))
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

void CatChanger_Report::ShowMessage() {
    mDontChange = true;
    if (Updater->Action == Updater::kAll) {
        if (!SetPopupToThis(kAll))
            Debug::Warning(QStringLiteral("Catchangecats.SetShowAll failed to set to All cats"), 3);
    } else if (Updater->Action == Updater::kItems && Updater->Count() == 1) {
        const QString name = Updater->GetName(0);
        if (!SetPopupToThis(name))
            Debug::Warning(QStringLiteral("CatChanger_Report.ReceiveBC failed to set ") + name, 2);
    } else if (Updater->Action == Updater::kItems) {
        SetShowMultiple();
    }
    mDontChange = false;
}

void CatChanger_Report::GetAllNames(QStringList& names) {
    names = QStringList{QString()};
    App* app = App::instance();
    if (app && app->CatKeeper)
        app->CatKeeper->GetCatList(names, true);
}

void CatChanger_Report::AddHeaders() {
    insertSeparator(count());
    addItem(kAll);
    addItem(kMultiple);
    insertSeparator(count());
    addItem(kNewCategory);
    addItem(kEditMenu);
}

bool CatChanger_Report::ChangedCheckHeaders() {
    const QString text = currentText();
    if (sameText(text, kAll)) {
        SetShowAll(true);
        return true;
    }
    if (sameText(text, kEditMenu)) {
        CatChanger_o::ChangedCheckHeaders();
        ShowMessage();
        return true;
    }
    return CatChanger_o::ChangedCheckHeaders();
}

void CatChanger_Report::ChangedCheckBody() {
    CatChanger_o::ChangedCheckBody();
    const QString text = currentText();
    App* app = App::instance();
    const auto category = app && app->CatKeeper ? app->CatKeeper->FindCategory(text, false) : nullptr;
    if (!category) {
        Debug::Msg(QStringLiteral("Selected nil category on category menu: ") + text);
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
        Update();
        ShowMessage();
        return true;
    }
    Updater = message;
    mDontChange = true;
    if (message->Action == Updater::kAll) {
        SetShowAll(false);
    } else if (message->Count() == 1) {
        const QString name = message->GetName(0);
        if (!SetPopupToThis(name))
            Debug::Warning(QStringLiteral("CatChanger_Report.ReceiveBC failed to set ") + name, 2);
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
