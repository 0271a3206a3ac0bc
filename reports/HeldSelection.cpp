/*
 * Takes a snapshot of a session list's selected rows and selects the matching rows again after the
 * model has been reset. Sessions are matched by object address and subtotal rows by a text path,
 * so row numbers may change in between. KeepSelectionOverReloads ties the two halves to the
 * model's signals: the snapshot must be taken before the reset, while the old rows can still be
 * read.
 */
#include "reports/HeldSelection.h"

#include "ui/sessionlist/RowSubtotal.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include <optional>
#include <utility>

namespace {
// A subtotal row's place among the groups: the keys of its group and of the
// groups above it. It outlives the row objects, which a reload makes anew.
QString groupPath(const std::shared_ptr<RowSubtotal>& row) {
    QString path;
    // Prepending puts the outermost group first: key B at level 1 under key A at level 0 gives
    // "0:A", a separator, "1:B", a separator. Equal keys under different parents thus stay
    // distinct.
    for (auto r = row; r; r = r->ParentRow.lock())
        path.prepend(QString::number(r->Level()) + QLatin1Char(':') + r->Key + QChar(0x1F));
    return path;
}

}  // namespace

HeldSelection::HeldSelection(SessionBox_o* list) {
    if (!list)
        return;
    for (const int row : list->SelectedRows()) {
        if (const auto group = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row)))
            groups << groupPath(group);
        else if (const auto s = list->RowSession(row)) {
            sessions.insert(s.get());
            held.push_back(s);
        }
    }
}

void HeldSelection::restore(SessionBox_o* list) const {
    // An empty snapshot returns before the clearing below, so it leaves the current selection
    // alone.
    if (!list || !list->selectionModel() || (sessions.empty() && groups.isEmpty()))
        return;
    list->clearSelection();
    for (int row = 0; row < list->ListCount(); ++row) {
        const auto group = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row));
        const auto session = group ? nullptr : list->RowSession(row);
        const bool wanted = group ? groups.contains(groupPath(group)) : session && sessions.contains(session.get());
        if (wanted)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void KeepSelectionOverReloads(QObject* owner, SessionBox_o* list, std::function<bool()> keep) {
    QAbstractItemModel* rows = list ? list->model() : nullptr;
    if (!rows)
        return;
    auto kept = std::make_shared<std::optional<HeldSelection>>();
    // When keep() answers false the snapshot is built from no list, so it is empty and restores
    // nothing.
    QObject::connect(rows, &QAbstractItemModel::modelAboutToBeReset, owner,
                     [kept, list, keep] { kept->emplace(keep() ? list : nullptr); });
    QObject::connect(rows, &QAbstractItemModel::modelReset, owner, [kept, list] {
        // Emptying the slot first releases the held sessions once this handler ends.
        const std::optional<HeldSelection> was = std::exchange(*kept, std::nullopt);
        // A list that kept its selection itself is left as it is.
        if (was && list->SelectedRowCount() == 0)
            was->restore(list);
    });
}
