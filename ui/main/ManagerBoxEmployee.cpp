/*
 * Fills a two-column tree from the application's employee store and ties its selection to a delete
 * button. The constructor shows a loading row until Init receives the button, chooses whether
 * cells can be edited and calls Populate. Exceptions go to RuntimeExceptionPlus::Cascade together
 * with the name of the method that caught them.
 */
#include "ui/main/ManagerBoxEmployee.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/text/Globals.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QHeaderView>
#include <QPushButton>

ManagerBoxEmployee::ManagerBoxEmployee(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Loading..."), QStringLiteral("xx")}));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ManagerBoxEmployee::Event_Change);
}

void ManagerBoxEmployee::Init(QPushButton* deleteButton) {
    try {
        // Stored before Populate, whose clearing and refilling may change the selection and so
        // call Event_Change.
        mDeleteBut = deleteButton;
        if (Globals::gShowBonusFeatures)
            setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        else
            setEditTriggers(QAbstractItemView::NoEditTriggers);
        setStyleSheet(QStringLiteral("QTreeView::item { height: 21px; }"));
        Populate();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ManagerBoxEmployee:Init"));
    }
}

void ManagerBoxEmployee::Populate() {
    try {
        clear();
        setHeaderHidden(false);
        setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Initials")});
        // Two columns, the name taking 80% of the width.
        header()->resizeSection(0, std::max(1, width() * 8 / 10));
        App* app = App::instance();
        // Without a store the list stays empty under its headers, since the loading row is already
        // gone.
        if (!app || !app->EmployeeKeeper)
            return;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees()) {
            auto* row = new QTreeWidgetItem(this);
            row->setText(0, m->GetName());
            row->setText(1, m->Initials());
            row->setData(0, kUIDRole, m->UID);
            // Qt edits a cell only if its item is editable, which tree items are not by default,
            // so this flag is needed besides the edit triggers set in Init.
            if (Globals::gShowBonusFeatures)
                row->setFlags(row->flags() | Qt::ItemIsEditable);
        }
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ManagerBoxEmployee:Populate"));
    }
}

void ManagerBoxEmployee::Event_Change() {
    try {
        // The selection signal is connected in the constructor, so it can arrive before Init has
        // supplied the button.
        if (mDeleteBut)
            mDeleteBut->setEnabled(!selectedItems().isEmpty());
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ManagerBoxEmployee:Event:Change"));
    }
}

bool ManagerBoxEmployee::hasMoreThanOne() const {
    try {
        int named = 0;
        for (int i = 0; i < topLevelItemCount(); ++i) {
            // The counter rises only for rows that pass the name test. With "---", "A", "B" it
            // reaches 2 at the third row and the search stops there.
            if (topLevelItem(i)->text(0) != QStringLiteral("---") && ++named >= 2)
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ManagerBoxEmployee:HasMoreThanOne"));
    }
}
