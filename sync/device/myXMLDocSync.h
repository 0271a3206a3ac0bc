#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"
#include "settings/xml/myXMLDocument.h"

#include <QString>

#include <optional>
#include <vector>

// The document of the desktop's changes since a moment, sent to a paired
// mobile device: the root "bellwick-sync" with its header and the
// categories, projects, sessions, expenses and deletions in that order.
// Archived projects, projects outside the favourites (favourites only) and
// billed sessions (billed work not synced) go out as deletions; nothing is
// changed on the desktop.
//
// The sessions, expenses and deletions are not nodes of the tree: they are
// written from the copied values straight into the text (ToXML), so that a
// large document is not held twice; the tree holds the root, header,
// categories, projects and the three containers.
//
// Building is split so that no worker thread ever reads a record: Take()
// copies, on the main thread and in one step, everything the document will
// carry (the categories and projects already as elements); the constructor
// that takes the copy completes and may run on any thread. With device sync
// off the document is empty, without a root.
class myXMLDocSync : public myXMLDocument {
public:
    struct SessionValues {
        QString uid, notes, projectUID, categoryUID;
        Currency rate, amount;
        bool writeProject = true, writeCategory = true;
        std::optional<Date> date, lastModified;
        int64_t duration = 0;
        bool billed = false, doNotRound = false, includesTax = false;
    };
    struct Deletion {
        enum Kind { Registry, Withdrawn, Billed };
        Kind kind;
        QString uid, name;
        std::optional<Date> date;
    };
    // What one document carries, copied from the records.
    struct Copy {
        bool syncOn = false;
        QString deviceName;
        Date since, until;
        myXMLDocument head;  // root, header, categories and projects
        std::vector<SessionValues> sessions, expenses;
        std::vector<Deletion> deletions;
    };

    // Main thread. No since moment: every record qualifies (logged, level 4).
    static Copy Take(const std::optional<Date>& since, const QString& deviceName);
    // Any thread: the document from the copy.
    explicit myXMLDocSync(Copy copy);
    // Main thread: Take and build in one.
    myXMLDocSync(const std::optional<Date>& since, const QString& deviceName);

protected:
    void WriteMoreChildren(QXmlStreamWriter& xml, Node element) const override;

private:
    // The sessions, expenses and deletions are kept as values and written
    // into the text as children of their containers, in the order found.
    std::vector<SessionValues> mSessions, mExpenses;
    std::vector<Deletion> mDeletions;
    std::vector<size_t> mSessionOrder, mExpenseOrder;
    Node mSessionsNode = kNoNode, mExpensesNode = kNoNode, mDeletionsNode = kNoNode;
};
