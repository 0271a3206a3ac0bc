#pragma once

// What the user selected in a session list, held by session and by group
// so that it outlives the row objects a reload of the list makes anew.
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class Session;
class SessionBox_o;

struct HeldSelection {
    QSet<const Session*> sessions;
    QSet<QString> groups;
    // Held so that no session made during a reload takes a freed one's
    // place in `sessions`.
    std::vector<std::shared_ptr<Session>> held;

    // The list's selected rows now; none for no list.
    explicit HeldSelection(SessionBox_o* list);
    // Selects again the rows still listed; a session or group no longer
    // shown (left out as done, say) leaves the selection.
    void restore(SessionBox_o* list) const;
};

// A reload of the list that its window did not ask for (a project or a
// category added, by a sync or another window) drops the list's selection,
// and a command acting on the selection afterwards (an invoice or an export
// of the selected rows) would act on nothing. While `keep` answers true, the
// rows selected before such a reload are selected again after it where they
// are still listed. The connections live as long as `owner`.
void KeepSelectionOverReloads(QObject* owner, SessionBox_o* list, std::function<bool()> keep);
