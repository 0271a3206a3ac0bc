#pragma once

#include "platform/Date.h"
#include "settings/xml/myXMLDocument.h"

#include <QByteArray>
#include <QString>

#include <atomic>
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
// Applying runs on the main thread in one call, so no data-file load, save
// or backup can come between a document's first and last element, and two
// documents never interleave.
//
// A pass that device sync being switched off cuts short leaves the device's
// dates as they were, so the next sync asks again for what was not applied.
class XMLParser : public std::enable_shared_from_this<XMLParser> {
public:
    // The largest document taken in, from the network or a sync folder.
    static inline std::atomic<qint64> DocumentSizeCap{qint64(64) << 20};

    // Called once on the main thread when the document has been handled,
    // whether it was applied or not.
    using Notify = std::function<void()>;

    XMLParser(QByteArray contents, std::shared_ptr<SyncDevice> device, Notify notifyWhenDone,
              double clockOffset);

    // Parses on a new worker thread and applies on the main thread; returns
    // at once.
    void Run();
    // The same on the calling (main) thread, start to end.
    void RunHere();

    // The pass over the parsed document (main thread).
    void ParseXML();
    std::optional<std::pair<Date, Date>> GetChangesDates();
    void ParseSettings() {}
    void ParseDeletions();
    void ParseCategories();
    void ParseProjects();
    void ParseSessionsOrExpenses(bool sessions);

    std::shared_ptr<SyncDevice> CurrentSyncDevice;
    myXMLDocument Doc;
    QString Error;
    Notify NotifyWhenDone;
    QByteArray XMLContents;
    const double ClockOffset;
    // True when the last pass stopped because device sync was switched off.
    bool CutShort = false;
    // Tests: called at the start of each step with its name ("Deletions",
    // "Categories", "Projects", "Sessions", "Expenses"); what it throws
    // counts as a failure of that step.
    std::function<void(const QString& step)> BeforeStep;

private:
    void parse();
    void finish();
    bool syncOn() const;
    std::optional<Date> importDate(const QString& text) const;
    bool mNotified = false;
};
