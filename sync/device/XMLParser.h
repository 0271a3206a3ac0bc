#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"
#include "settings/xml/myXMLDocument.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class SyncDevice;

// The reader of one received sync document: parses it on a worker thread
// and applies it to the records on the main thread, in six steps (settings,
// deletions, categories, projects, sessions, expenses), then moves the
// paired device's sync dates.
//
// Every date of the document is moved onto our clock by the offset of the
// exchange that brought it (0 for a folder document), never by another
// device's.
//
// Applying runs on the main thread in slices of about 20 ms, so that the
// windows keep answering during a large document. Two documents never
// interleave (a pass waits for the one before it), and background work,
// the auto-save and its backups among it, holds back from the first element
// to the last (App::AvoidCPU); a data-file load or save asked for meanwhile
// waits for the last element (File::WaitForDocumentPass), so none comes in
// between.
//
// A pass that device sync being switched off cuts short leaves the device's
// dates as they were, so the next sync asks again for what was not applied.
class Session;
class XMLParser : public std::enable_shared_from_this<XMLParser> {
public:
    // The largest document taken in, from the network or a sync folder: the
    // preference (its default without preferences). Any thread.
    static qint64 DocumentSizeCap();
    // Whether a date text names a moment: a number above 0 at its start. An
    // empty or missing value, "0" or a negative number claims none; read as
    // the epoch it would make a change older than every device's last sync,
    // so that it would never be passed on, or move every date of an exchange
    // by decades.
    static bool CarriesDate(const QString& text);

    // Called once on the main thread when the document has been handled,
    // whether it was applied or not.
    using Notify = std::function<void()>;

    XMLParser(QByteArray contents, std::shared_ptr<SyncDevice> device, Notify notifyWhenDone,
              double clockOffset);

    // The longest a slice of applying keeps the main thread.
    static constexpr int kSliceMs = 20;

    // Parses on a new worker thread and applies on the main thread in
    // slices, after any pass before it; returns at once.
    void Run();
    // The same on the calling (main) thread, start to end in one call (the
    // developer test bench and tests).
    void RunHere();

    // The pass over the parsed document, in one call (main thread).
    void ParseXML();
    std::optional<std::pair<Date, Date>> GetChangesDates();

    std::shared_ptr<SyncDevice> CurrentSyncDevice;
    myXMLDocument Doc;
    QString Error;
    Notify NotifyWhenDone;
    QByteArray XMLContents;
    // A sync file to read the contents from, on the thread that parses
    // (empty: the contents were given).
    QString SourcePath;
    const double ClockOffset;
    // True when the last pass stopped because device sync was switched off.
    bool CutShort = false;
    // True when the last pass applied the document to its end: it parsed,
    // carried its dates, no step failed and nothing cut it short. Set
    // before NotifyWhenDone is called.
    bool Applied = false;
    // The elements the last pass refused, one line each (the step, the
    // element's UID, why): an element that fails its checks (a value out of
    // its range, no usable date) is refused alone and logged, and every
    // other element of its step still applies.
    QStringList Refused;
    // Tests: called at the start of each step with its name ("Deletions",
    // "Categories", "Projects", "Sessions", "Expenses"); what it throws
    // counts as a failure of that step.
    std::function<void(const QString& step)> BeforeStep;

private:
    using Node = myXMLDocument::Node;
    enum Step { kSettings, kDeletions, kCategories, kProjects, kSessions, kExpenses, kSteps };
    void startPass(bool sliced);
    void runSlice();
    bool sameDataFile() const;
    void endPass(bool reachedEnd);
    bool beginStep();
    bool applyElement(Node node);
    // applyElement, with an element that throws refused alone (true: the
    // step goes on).
    bool applyOrRefuse(Node node);
    void endStep();
    void failStep(const std::exception& e);
    bool applyDeletion(Node node);
    bool applyCategory(Node node);
    bool applyProject(Node node);
    bool applySessionOrExpense(Node node, bool sessions);
    void parse();
    void finish();
    bool syncOn() const;
    std::optional<Date> importDate(const QString& text) const;
    double receivedNumber(const QString& text) const;
    bool ClaimsStamp(const QString& text) const;
    std::optional<Date> stampDate(const QString& text) const;
    static double OurNumber(const Date& date);
    bool mNotified = false;
    bool mSliced = false;
    bool mHolding = false;
    bool mStepOpen = false;
    // A step of the pass had elements to apply.
    bool mHadElements = false;
    int mStep = -1;
    qsizetype mElement = 0;
    QList<Node> mNodes;
    QString mFileAtStart;
    std::optional<std::pair<Date, Date>> mDates;
    // The earliest last-modified date of what the pass took over.
    mutable std::optional<Date> mEarliestStamp;
    // The latest last-modified number a record may claim (ClaimsStamp).
    mutable std::optional<double> mLatestClaim;
    // Found with the parse: each step's elements and the roots.
    std::optional<QList<Node>> mFound[kSteps];
    std::optional<QList<Node>> mRoots;
    // The project UIDs the document's sessions and expenses name, by the
    // records' case-folded UIDs; made on first use.
    const QHash<QString, QString>& elementProjects();
    std::optional<QHash<QString, QString>> mElementProjects;
    // True when the record of this UID was deleted here: the deleted items
    // hold it, in this letter case or another while no live record holds
    // it (the stores find records by their UIDs in any letter case, so a
    // phone's copy in another case would otherwise bring the record back).
    bool deletedHere(const QString& uid);
    // The entry of the deleted-items list for the UID in any letter case:
    // the UID as registered and when it was deleted.
    std::optional<std::pair<QString, Date>> deletionInAnyCase(const QString& uid);
    // The deleted items' UIDs, case-folded; made on first use in a pass.
    std::optional<QSet<QString>> mDeletedFolded;
    // True when another element of the step (categories or projects) names
    // the record of this UID: that record is the phone's already, so no
    // namesake of it takes it over.
    bool namedByAnotherElement(Step step, const QString& recordUID, const QString& elementUID);
    // True when the phone's last sync sent it a record of this last-modified
    // date (the record is unchanged since): the phone holds it already. Such
    // a record, and one that took a phone's UID, is not taken over by a new
    // namesake from the phone: that is a record of its own beside ours, and
    // taking ours over would make the phone's two records one here (their
    // work and rates merged) and leave one on the phone under a dead UID.
    bool phoneKeptTheLengthItWasSent(const Session& s, int64_t received) const;
    // Likewise for a session's rate or an expense's amount: `ours` is what
    // the record holds of it now.
    bool phoneKeptTheMoneyItWasSent(const Session& s, Currency received, Currency ours) const;
    bool phoneWasSent(const Date& lastModified) const;
    // Whether the paired phone finished a sync with us at or after the
    // moment (on our clock); false without a paired phone.
    bool phoneSyncedSince(const Date& moment) const;
    std::optional<QSet<QString>> mElementUIDs[kSteps];
};
