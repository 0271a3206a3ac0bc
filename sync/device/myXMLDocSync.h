#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"
#include "settings/xml/myXMLDocument.h"

#include <QString>

#include <limits>
#include <optional>
#include <vector>

class SyncDevice;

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
    // One session or expense as the document writes it. Its UID and notes
    // stand in the copy's text buffer and its project and category UIDs in
    // the copy's small tables, so that copying a record makes no allocation
    // and takes no reference on anything the main thread owns.
    struct Record {
        qsizetype uidAt = 0, notesAt = 0;
        int uidLength = 0, notesLength = 0;
        int project = -1, category = -1;  // index into Copy::uids, -1: ""
        bool writeProject = true, writeCategory = true;
        bool billed = false, doNotRound = false, includesTax = false;
        Currency money;  // a session's rate, an expense's amount
        Date date, lastModified;
        int64_t duration = 0;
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
        QString texts;       // the records' UIDs and notes, one after another
        QStringList uids;    // the project and category UIDs the records name
        std::vector<Record> sessions, expenses;
        std::vector<Deletion> deletions;

        // Views into texts and uids, valid while the copy lives unchanged.
        QString Uid(const Record& r) const { return view(r.uidAt, r.uidLength); }
        QString Notes(const Record& r) const { return view(r.notesAt, r.notesLength); }
        QString ProjectUID(const Record& r) const { return r.project < 0 ? QString() : uids[r.project]; }
        QString CategoryUID(const Record& r) const { return r.category < 0 ? QString() : uids[r.category]; }

    private:
        QString view(qsizetype at, int length) const {
            return QString::fromRawData(texts.constData() + at, length);
        }
    };

    // Main thread. No since moment: every record qualifies (logged, level 4).
    // The device the document is for; none: the paired device the name
    // picks, if any.
    static Copy Take(const std::optional<Date>& since, const QString& deviceName,
                     const SyncDevice* device = nullptr);
    // Any thread: the document from the copy.
    explicit myXMLDocSync(Copy copy);
    // Main thread: Take and build in one.
    myXMLDocSync(const std::optional<Date>& since, const QString& deviceName);

    // "YYYY-MM-DD HH:MM:SS" as Date::SQLDateTime gives it, appended to text;
    // cheap for a run of dates that share their days (the builder's log
    // lines, one per session in order of start).
    class SQLDateTimes {
    public:
        void AppendTo(QString& text, const Date& date);

    private:
        qint64 mDay = std::numeric_limits<qint64>::min();
        QString mDayText;
    };

protected:
    void WriteMoreChildren(QXmlStreamWriter& xml, Node element) const override;

private:
    // The sessions, expenses and deletions are kept as values and written
    // into the text as children of their containers, in the order found.
    Copy mCopy;
    std::vector<size_t> mSessionOrder, mExpenseOrder;
    Node mSessionsNode = kNoNode, mExpensesNode = kNoNode, mDeletionsNode = kNoNode;
};
