// iCalendar files of a calendar folder, which other programs write: the file
// is read by the folder store as the calendar sync reads it (its event or
// task, time zones, all-day values, durations, recurrence rules expanded over
// two months with their exceptions and changed occurrences), each event is
// taken as the sync takes it (title, short title, notes, the category and
// the expense amount the text names, the fingerprint), and a change of the
// title and notes is carried into the file's own text as a save would carry
// it. Any text is read or skipped without a crash, a hang, a leak or
// undefined behaviour.
#include "fuzz/FuzzSupport.h"

#include "app/Shell.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalParser.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "integrations/calendar/ICalendarDocument.h"
#include "integrations/calendar/ICalendarText.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/Clock.h"

#include <QDir>

#include <libical/ical.h>

#include <cstdint>
#include <memory>

namespace {

QString gRoot;
QString gFile;
const QStringList kCategoryNames = {QStringLiteral("Design"), QStringLiteral("Travel")};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv, false);
    // The clock of the calendar tests: 1 March 2026, an hour east of GMT.
    static auto clock = std::make_shared<ManualClock>(1772323200000LL, 3600);
    static ScopedClock scoped(clock);
    App& app = FuzzSupport::MakeApp();
    app.CatKeeper = CatKeeper_o::Create();
    for (const QString& name : kCategoryNames)
        app.CatKeeper->AddNewCategory(Category::make(name, Currency(), 0, QString()), true);
    gRoot = FuzzSupport::Home() + QStringLiteral("/calendars");
    QDir().mkpath(gRoot + QStringLiteral("/work"));
    FuzzSupport::WriteFile(gRoot + QStringLiteral("/work/displayname"), "Work\n");
    gFile = gRoot + QStringLiteral("/work/item.ics");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text = FuzzSupport::Bytes(data, size);
    if (!FuzzSupport::WriteFile(gFile, text))
        return 0;
    {
        // A store of its own for each input: the index of one that read the
        // file before would skip a file whose stamp looks the same.
        auto store = FolderCalendarStore::Open(gRoot);
        const Date from = Date::fromFields(2026, 2, 1, 0, 0, 0, 0);
        const Date to = Date::fromFields(2026, 4, 1, 0, 0, 0, 0);
        CalParser::SessionText session;
        session.comment = QStringLiteral("Planning");
        session.projectName = QStringLiteral("Acme");
        session.categoryName = QStringLiteral("Design");
        // A rule may make thousands of occurrences, which all read alike: the
        // first few are taken as the sync takes them.
        const ALCalendarEventList events = store->Events(from, to, QStringList());
        for (size_t i = 0; i < events->size() && i < 16; ++i) {
            const auto& event = (*events)[i];
            CalALEvent taken(*event, nullptr);
            taken.Resolve();
            CalParser::DiffersFromEvent(session, event->title(), event->notes(), kCategoryNames);
            CalParser::MergeTitle(session, event->title());
        }
        const ALCalendarTaskList tasks = store->Tasks();
        for (const auto& task : *tasks) {
            task->title();
            task->notes();
            task->dueDate();
            task->isCompleted();
            task->priority();
        }
    }

    QString error;
    if (auto doc = ICalendarDocument::Parse(text, &error)) {
        auto edited = doc->Clone();
        {
            QMutexLocker lock(&edited->lock());
            ICalendarDocument::SetText(edited->master(), ICAL_SUMMARY_PROPERTY, QStringLiteral("Acme — Design"));
            ICalendarDocument::SetText(edited->master(), ICAL_DESCRIPTION_PROPERTY, QStringLiteral("Planning"));
            edited->ForgetValues();
        }
        ICalendarText::Rewrite(text, text, *edited, &error);
        ICalendarText::OtherItems(*doc, doc->uid());
    }
    // libical keeps its scratch buffers in a ring of a few thousand, which
    // would take that many inputs to come round: each input's are let go, so
    // an input ends with what it began with.
    icalmemory_free_ring();
    FuzzSupport::Settle();
    return 0;
}
