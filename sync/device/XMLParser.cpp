#include "sync/device/XMLParser.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/FieldRanges.h"
#include "model/DataFileValues.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/Stores.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"
#include "storage/datafile/DocumentPass.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/RecoveryJournal.h"
#include "sync/cloud/DravikBase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

using Node = myXMLDocument::Node;

// The sync log's lines name the records a phone's document changed, with
// texts the phone sent (notes, names). A line end in such a text would start
// a line of its own in the log, reading as another entry ("Deleted project:
// ..." for a project nobody deleted): each entry is kept on one line.
void syncLogLine(const QString& text, int kind, const std::exception* e = nullptr) {
    // A pass writes a line per record: most hold no line end, and go as
    // they are.
    const bool breaks = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0085);
    });
    if (!breaks) {
        Debug::SyncLog(text, kind, e);
        return;
    }
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|[\n\r\x{2028}\x{2029}\x{0085}]"));
    QString flat = text;
    flat.replace(lineEnds, QStringLiteral(" "));
    Debug::SyncLog(flat, kind, e);
}

// A phone's writer may put a control character of its notes into the text
// as it is, or as a character reference. XML holds neither, and a reader
// refusing the whole document for one of them would lose every record in
// it, and every later document of that phone that still carries the text.
// Such characters are dropped before parsing, as the desktop's own document
// drops them on the way out; tab, line feed and carriage return stay.
bool characterXmlHolds(uint32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of a character reference ("&#1;", "&#x1F;") at `at` naming a
// character XML does not hold; 0 when there is none.
qsizetype refusedReferenceAt(const QByteArray& text, qsizetype at) {
    if (text[at] != '&' || at + 3 >= text.size() || text[at + 1] != '#')
        return 0;
    qsizetype i = at + 2;
    const bool hex = text[i] == 'x';
    if (hex)
        ++i;
    const qsizetype digits = i;
    uint64_t value = 0;
    for (; i < text.size() && i - digits < 12; ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            break;
        value = value * (hex ? 16 : 10) + uint64_t(d);
    }
    if (i == digits || i >= text.size() || text[i] != ';')
        return 0;
    return value <= 0x10FFFF && characterXmlHolds(uint32_t(value)) ? 0 : i + 1 - at;
}

// A document in another encoding than the format's UTF-8, by its byte
// order mark or its declaration, goes to the parser as it came.
bool inAnotherEncoding(const QByteArray& text) {
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return true;
    if (!text.startsWith("<?xml"))
        return false;
    const QByteArray declaration = text.left(text.indexOf("?>")).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    const QByteArray named = declaration.mid(at);
    return !named.contains("utf-8") && !named.contains("utf8");
}

QByteArray withoutCharactersXmlRefuses(QByteArray text) {
    if (inAnotherEncoding(text))
        return text;
    qsizetype out = 0, dropped = 0;
    const bool references = text.contains("&#");
    for (qsizetype i = 0; i < text.size();) {
        const uchar c = uchar(text[i]);
        if (c < 0x20 && !characterXmlHolds(c)) {
            ++i;
            ++dropped;
            continue;
        }
        // U+FFFE and U+FFFF, as UTF-8.
        if (c == 0xEF && i + 2 < text.size() && uchar(text[i + 1]) == 0xBF &&
            (uchar(text[i + 2]) == 0xBE || uchar(text[i + 2]) == 0xBF)) {
            i += 3;
            ++dropped;
            continue;
        }
        if (references && c == '&') {
            if (const qsizetype n = refusedReferenceAt(text, i)) {
                i += n;
                ++dropped;
                continue;
            }
        }
        text[out++] = char(c);
        ++i;
    }
    text.truncate(out);
    if (dropped > 0)
        Debug::Msg(QStringLiteral("Received document: %1 characters that XML cannot hold left out").arg(dropped));
    // Bytes that are no UTF-8 (a character cut in half, a byte of another
    // encoding) make the parser refuse everything: each such character
    // becomes the replacement character instead.
    if (QByteArrayView(text).isValidUtf8())
        return text;
    Debug::Msg(QStringLiteral("Received document: bytes that are no UTF-8 replaced"));
    return QString::fromUtf8(text).toUtf8();
}

// The steps' names, in the order of XMLParser::Step.
const char* const kStepNames[] = {"Settings", "Deletions", "Categories", "Projects", "Sessions", "Expenses"};

// A number of the document as the phone writes it (its leading number),
// which must lie in the range of the field it fills: one outside it refuses
// the element, as an element without a usable date is refused.
//
// The document writes numbers with a point and no grouping. One written with
// a decimal comma ("12,50") or grouped ("1.234,56", "1,234.56", "5 400")
// begins with a number that is not the one typed (12, 1.234, 1, 5), and
// billing or filing that would bill or file another: the element is refused
// too. Letters after the number ("12.5 EUR", "90 minutes") leave the number
// as it is.
double numberIn(const QString& text, Utils::NumberRange range, const char* field) {
    qsizetype end = 0;
    const double v = xmlUtils::LeadingNumber(text, &end);
    if (end > 0 && end < text.size()) {
        const QChar next = text[end];
        const bool digitAfter = end + 1 < text.size() && text[end + 1].isDigit();
        const bool groupSpace = next == QLatin1Char(' ') || next == QChar(0x00A0) || next == QChar(0x202F) ||
                                next == QLatin1Char('\'');
        if (next == QLatin1Char(',') || next == QLatin1Char('.') || (groupSpace && digitAfter))
            throw OutOfBoundsException(QString::fromLatin1(field) +
                                       QStringLiteral(" is no number of the document's form: ") + text);
    }
    if (!range.contains(v))
        throw OutOfBoundsException(QString::fromLatin1(field) + QStringLiteral(" is out of range: ") + text);
    return v;
}

// Whether a length, rate or amount the element carries names a value: a text
// without a leading number ("n/a", "inf", a dash, a currency sign before the
// digits) names none, as one left out or empty names none. Read as 0, it
// would wipe the hours or the money of our record.
bool namesNumber(const QString& text) {
    qsizetype end = 0;
    xmlUtils::LeadingNumber(text, &end);
    return end > 0;
}

int64_t wholeNumber(const QString& text, Utils::NumberRange range, const char* field) {
    return int64_t(std::trunc(numberIn(text, range, field)));
}

Currency money(const QString& text, const char* field) {
    return Currency::fromDouble(numberIn(text, FieldRanges::kMoneyUnits, field));
}


// A UID a phone sends for a record of one kind that a record of another kind
// holds here: applied, it would make a second record under that UID (or act
// on the other record), and a later deletion of the UID would reach only
// one of them. The element is refused.
enum class Kind { Category, Project, Session };

void refuseWhereAnotherKindHolds(const QString& uid, Kind kind) {
    App* app = App::instance();
    const char* holder = nullptr;
    if (kind != Kind::Category && app->CatKeeper->FindCategoryByUID(uid))
        holder = "a category";
    else if (kind != Kind::Project && app->ProjectKeeper->FindProjectByUID(uid))
        holder = "a project";
    else if (kind != Kind::Session && app->SessionKeeper->GetSession(uid))
        holder = "a session or expense";
    if (holder)
        throw OutOfBoundsException(QStringLiteral("the UID is held here by ") + QString::fromLatin1(holder) +
                                   QStringLiteral(": ") + uid);
}

// A deletion the desktop itself sends at this moment because it withdraws
// the record from the device: an archived project, a project outside the
// favourites while only favourites are synced, a billed session while billed
// work is not synced.
bool withdrawnProject(const Project& p) {
    App* app = App::instance();
    return p.Archived() ||
           (app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load() && !p.MenuFavorite());
}

// A text of ours that came back through a phone's XML as our document could
// carry it: a reader of XML turns every CR LF and lone CR into a line feed
// unless the writer escaped it, and the characters XML cannot hold (control
// characters, a lone surrogate half) were left out of what we sent, so a
// phone can send nothing else for ours. The user's own text stays.
QString keepingOurText(const QString& ours, const QString& received) {
    if (ours == received)
        return received;
    QString sent = myXMLDocument::Storable(ours);
    if (!received.contains(QLatin1Char('\r')))
        sent.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return sent == received ? ours : received;
}

bool withdrawnSession(const Session& s) {
    App* app = App::instance();
    return !app->Prefs->WinPrefiPhoneIncludeInvoiced.load() && s.GetTicked();
}

// A session whose project is withdrawn from the devices is not sent either:
// a device that held it from before drops it with the project, and its
// deletion of it is the echo of that withdrawal, not the user's.
bool inWithdrawnProject(const Session& s) {
    const auto project = s.myProject();
    return project && withdrawnProject(*project);
}

// A session no device is sent: another member's, or one withdrawn from the
// devices. A device that deletes its project never held it.
bool keptFromDevices(const Session& s) {
    App* app = App::instance();
    return withdrawnSession(s) ||
           (app->EmployeeKeeper && s.Employee() != app->EmployeeKeeper->GetCurrentEmployee());
}

}  // namespace

XMLParser::XMLParser(QByteArray contents, std::shared_ptr<SyncDevice> device, Notify notifyWhenDone,
                     double clockOffset)
    : CurrentSyncDevice(std::move(device)),
      NotifyWhenDone(std::move(notifyWhenDone)),
      XMLContents(std::move(contents)),
      ClockOffset(clockOffset) {}

qint64 XMLParser::DocumentSizeCap() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return Preferences_o::kDeviceSyncDocumentSizeCapDefault;
    return app->Prefs->DeviceSyncDocumentSizeCap.load();
}

bool XMLParser::syncOn() const {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefsSyncWifi.load();
}

bool XMLParser::CarriesDate(const QString& text) {
    return xmlUtils::LeadingNumber(text) > 0;
}

std::optional<Date> XMLParser::importDate(const QString& text) const {
    return xmlUtils::CreateDateFromImport(text, ClockOffset);
}

// Last-modified dates are compared as the whole-second numbers the document
// carries, ours converted as the builder sends it. Compared as moments, a
// date read from the data file (its wall clock at today's offset) on a day
// of the other daylight-saving state is an hour away from the copy a device
// returns. A text that carries no date claims nothing: 0, older than any
// copy.
double XMLParser::receivedNumber(const QString& text) const {
    return ClaimsStamp(text) ? std::round(xmlUtils::LeadingNumber(text) + ClockOffset) : 0;
}

// A last-modified date later than our present, once moved onto our clock,
// was stamped by a clock set wrong: no change can have been made then. It
// claims nothing, as a missing date claims nothing; taken as dated it would
// beat every change made here until that moment, each time the device sends
// its copy again. A minute's grace covers the rounding of the offset. A
// number no date can hold still claims, and is refused where it is read.
bool XMLParser::ClaimsStamp(const QString& text) const {
    const double number = xmlUtils::LeadingNumber(text);
    if (!(number > 0))
        return false;
    // Our present in the document's numbers, taken once: every record of a
    // large document asks, and the minute's grace spans the pass.
    if (!mLatestClaim)
        mLatestClaim = OurNumber(Date::now()) + 60;
    if (std::round(number + ClockOffset) <= *mLatestClaim)
        return true;
    return !importDate(text);
}

// The date a record's last-modified text gives what it makes or takes over:
// its own, or the time of applying when it carries none. None when a date it
// carries can't be read.
std::optional<Date> XMLParser::stampDate(const QString& text) const {
    const std::optional<Date> stamp = ClaimsStamp(text) ? importDate(text) : std::optional<Date>(Date::now());
    if (stamp && (!mEarliestStamp || *stamp < *mEarliestStamp))
        mEarliestStamp = stamp;
    return stamp;
}

double XMLParser::OurNumber(const Date& date) {
    return std::round(xmlUtils::GetDateForExportOLD(date));
}

void XMLParser::parse() {
    myXMLDocument::Limits limits;
    limits.maxBytes = DocumentSizeCap();
    // No text of a document the cap lets in is refused for its length: notes
    // of any length are ours to hold, and one long text refusing the whole
    // document would stop that phone's every later document as well. Each
    // byte of UTF-8 gives at most one UTF-16 unit of two bytes.
    limits.maxTextBytes = 2 * limits.maxBytes;
    if (!SourcePath.isEmpty()) {
        QFile file(SourcePath);
        if (file.open(QIODevice::ReadOnly))
            // At most one byte over the cap: a file that grew since is refused.
            XMLContents = file.read(limits.maxBytes + 1);
        else
            Debug::Warning(QStringLiteral("FileSyncKeeper.Read error"), 3);
    }
    Doc = myXMLDocument::Parse(withoutCharactersXmlRefuses(std::move(XMLContents)), limits);
    // The text is no longer needed; a large one should not stay twice.
    XMLContents = QByteArray();
    // Each step's elements are found here, with the parse: walking a large
    // tree takes a while, and the main thread should not wait for it.
    if (Doc.LastErrorCode() != 0)
        return;
    static const char* const paths[][2] = {{nullptr, nullptr},
                                           {"o", "//bellwick-sync/deleted-objects/"},
                                           {"category", "//bellwick-sync/categories/"},
                                           {"project", "//bellwick-sync/projects/"},
                                           {"s", "//bellwick-sync/sessions/"},
                                           {"e", "//bellwick-sync/expenses/"}};
    for (int step = kDeletions; step < kSteps; ++step)
        mFound[step] = xmlUtils::GetAllNodesNamed(Doc, QString::fromLatin1(paths[step][0]),
                                                  QString::fromLatin1(paths[step][1]));
    mRoots = xmlUtils::GetAllNodesNamed(Doc, QStringLiteral("bellwick-sync"), QString());
}

void XMLParser::finish() {
    Debug::Msg(QStringLiteral("Finished parsing XML"));
    if (NotifyWhenDone && !mNotified) {
        mNotified = true;
        NotifyWhenDone();
    }
    Debug::Msg(QStringLiteral("Finish reading XML file "));
}

namespace {

// The passes waiting to apply on the main thread, the one applying first.
std::deque<std::shared_ptr<XMLParser>>& passes() {
    static std::deque<std::shared_ptr<XMLParser>> queue;
    return queue;
}

// Delivers what the elements applied so far posted on the buses, so that
// the listeners' work is spread over the slices instead of coming all at
// once after the pass.
void deliverPosts() {
    App* app = App::instance();
    if (!app)
        return;
    const std::shared_ptr<Broadcaster> buses[] = {
        app->SessionBroadcaster,
        app->ChangeKeeper ? app->ChangeKeeper->GetBroadcaster() : nullptr,
        app->ProjectKeeper ? app->ProjectKeeper->myBroadcaster : nullptr,
        app->CatKeeper ? app->CatKeeper->myBroadcaster : nullptr,
        app->Dravik ? app->Dravik->MyBroadcaster : nullptr,
    };
    for (const auto& bus : buses)
        if (bus)
            bus->ProcessQueue(true);
}

void holdBackgroundWork(bool hold) {
    if (App* app = App::instance())
        app->DeviceSyncApplying.fetch_add(hold ? 1 : -1);
}

}  // namespace

void XMLParser::RunHere() {
    if (!syncOn()) {
        if (NotifyWhenDone && !mNotified) {
            mNotified = true;
            NotifyWhenDone();
        }
        return;
    }
    Debug::Msg(QStringLiteral("Start reading XML file "));
    parse();
    ParseXML();
    finish();
}

void XMLParser::Run() {
    auto self = shared_from_this();
    QThread* thread = QThread::create([self] {
        // The worker reads no record: it only parses, then hands the pass
        // to the main thread.
        if (!self->syncOn()) {
            MainThread::post([self] {
                if (self->NotifyWhenDone && !self->mNotified) {
                    self->mNotified = true;
                    self->NotifyWhenDone();
                }
            });
            return;
        }
        Debug::Msg(QStringLiteral("Start reading XML file "));
        {
            ThreadKeeper::Registration registered;
            try {
                self->parse();
            } catch (const std::exception& e) {
                Debug::Warning(QStringLiteral("XMLParser.Run"), 3, &e);
            }
        }
        MainThread::post([self] {
            // Two documents never interleave: a pass waits for the one before.
            passes().push_back(self);
            if (passes().size() == 1)
                self->startPass(true);
        });
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void XMLParser::ParseXML() {
    startPass(false);
}

void XMLParser::startPass(bool sliced) {
    mSliced = sliced;
    mStep = -1;
    mDates.reset();
    mEarliestStamp.reset();
    mDeletedFolded.reset();
    Error.clear();
    Refused.clear();
    CutShort = false;
    Applied = false;
    if (!syncOn()) {
        endPass(false);
        return;
    }
    try {
        if (Doc.LastErrorCode() != 0) {
            Debug::Warning(QStringLiteral("Failed to parse XML. Error code:") + QString::number(Doc.LastErrorCode()), 3);
            endPass(false);
            return;
        }
        // A phone's document is for the data file that paired the phone:
        // with another file loaded since, it is not applied to that one.
        App* app = App::instance();
        if (CurrentSyncDevice && (!app->SyncKeyKeeper || app->SyncKeyKeeper->GetDeviceByKey(
                                                             CurrentSyncDevice->Key) != CurrentSyncDevice)) {
            Debug::Msg(QStringLiteral("The data file of this phone's sync was closed; its document is not applied"));
            endPass(false);
            return;
        }
        mDates = GetChangesDates();
        if (!mDates) {
            Debug::Msg(QStringLiteral("Received no change dates in XML. Probably a settings file"));
            endPass(false);
            return;
        }
        syncLogLine(QStringLiteral("< Receiving from ") +
                           (CurrentSyncDevice ? CurrentSyncDevice->DisplayName : QString()) +
                           QStringLiteral(". From ") + mDates->first.SQLDateTime() + QStringLiteral(" to ") +
                           mDates->second.SQLDateTime(),
                       2);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("XMLParser.ParseXML"), 3, &e);
        endPass(false);
        return;
    }
    mFileAtStart = App::instance()->Prefs->FilePath.nativePath();
    // Background work (the auto-save among it) holds back until the last
    // element has been applied.
    holdBackgroundWork(true);
    mHolding = true;
    runSlice();
}

bool XMLParser::sameDataFile() const {
    App* app = App::instance();
    if (!app || !File::FileLoaded.load() || app->Prefs->FilePath.nativePath() != mFileAtStart)
        return false;
    // Closing the file erases the paired devices; reading one makes new ones.
    return !CurrentSyncDevice || !app->SyncKeyKeeper ||
           app->SyncKeyKeeper->GetDeviceByKey(CurrentSyncDevice->Key) == CurrentSyncDevice;
}

void XMLParser::runSlice() {
    // What the pass itself asks of the data file meanwhile is part of it.
    const File::DocumentPassSlice inside;
    // Between two slices the data file may have been closed, and another (or
    // the same again) opened: the rest of the document is not applied to it.
    if (mStep >= 0 && !sameDataFile()) {
        Debug::Msg(QStringLiteral("The data file was closed during the pass; the rest is not applied"));
        endPass(false);
        return;
    }
    QElapsedTimer slice;
    slice.start();
    int sinceCheck = 0;
    for (;;) {
        if (!mStepOpen) {
            ++mStep;
            if (mStep >= kSteps) {
                endPass(true);
                return;
            }
            // The data file was closed between two steps: nothing more.
            if (!File::FileLoaded.load()) {
                endPass(false);
                return;
            }
            mStepOpen = beginStep();
            mHadElements = mHadElements || mStepOpen;
            mElement = 0;
            continue;
        }
        try {
            bool more = true;
            while (more && mElement < mNodes.size()) {
                more = applyOrRefuse(mNodes[mElement++]);
                // Slices end after a time budget so that the windows keep
                // answering; the clock is read every few elements.
                if (mSliced && ++sinceCheck >= 8) {
                    sinceCheck = 0;
                    if (slice.elapsed() >= kSliceMs / 2) {
                        if (!more)
                            break;
                        deliverPosts();
                        auto self = shared_from_this();
                        QTimer::singleShot(0, [self] { self->runSlice(); });
                        return;
                    }
                }
            }
            if (more)
                endStep();
        } catch (const std::exception& e) {
            failStep(e);
        }
        mStepOpen = false;
        mNodes.clear();
    }
}

void XMLParser::endPass(bool reachedEnd) {
    // Whatever the pass applied, all of it or the part before a failure or
    // a switch-off, reaches every other paired device at its next sync: their
    // next-sync dates move back to the earliest change it could have brought.
    // A document read from a folder has no device of its own: every device
    // takes its changes.
    App* app = App::instance();
    if (mDates && mStep > kSettings && sameDataFile() && app->SyncKeyKeeper) {
        try {
            Date from = mDates->first;
            if (mEarliestStamp && *mEarliestStamp < from)
                from = *mEarliestStamp;
            app->SyncKeyKeeper->SetMinDateForNextSync(
                from, CurrentSyncDevice ? CurrentSyncDevice->Key : QString());
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("XMLParser.ParseXML"), 3, &e);
        }
    }
    if (reachedEnd && mDates) {
        try {
            if (!Error.isEmpty()) {
                Debug::Warning(QStringLiteral("Sync failed with error: ") + Error, 3);
                if (CurrentSyncDevice)
                    CurrentSyncDevice->SetLastSynced(std::nullopt);
            } else if (CutShort) {
                Debug::Msg(QStringLiteral("Device sync was switched off during the pass; sync dates kept"));
            } else {
                Debug::Msg(QStringLiteral("Received changes until: ") + mDates->second.SQLDateTime());
                // The phone is next asked for its changes from this date on. A
                // document claiming to run past our present (a phone clock
                // set wrong after the exchange) would skip the work the phone
                // does until then, so the date goes no later than now.
                Date until = mDates->second;
                const Date now = Date::now();
                if (now < until)
                    until = now;
                // Kept on the phone's own clock, as it sent the date: the
                // next sync asks from there moved by the offset measured
                // then, so our clock set back or forward between two syncs
                // neither skips the phone's work nor asks for it twice.
                until.SetTotalSeconds(until.TotalSeconds() - ClockOffset);
                if (CurrentSyncDevice)
                    CurrentSyncDevice->SetLastSynced(until);
                Applied = true;
            }
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("XMLParser.ParseXML"), 3, &e);
        }
    }
    // The paired devices' dates are in the data file beside the records the
    // pass changed: the recovery journal keeps them with those records, so
    // that a run killed before its next save neither asks this device again
    // for what it brought nor leaves another device never sent it.
    if (mDates && mStep > kSettings && app && app->FileKeeper && sameDataFile())
        if (RecoveryJournal* journal = app->FileKeeper->Journal())
            journal->NoteFileChanged();
    // The windows that list records without hearing each change (the
    // project and category managers) catch up when a freeze ends. A pass
    // too small to freeze the windows, or one of deletions alone (which
    // never freeze them), ends as a freeze would: else those windows go on
    // listing a category or project the pass deleted or renamed.
    if (mHadElements && app && sameDataFile() && !app->Freeze.load()) {
        app->Freeze = true;
        app->Unfreeze(0);
    }
    mHadElements = false;
    if (mHolding) {
        mHolding = false;
        holdBackgroundWork(false);
    }
    // The parsed tree may be large: it is freed on a worker.
    if (Doc.NodeCount() > 0) {
        auto old = std::make_shared<myXMLDocument>(std::move(Doc));
        Doc = myXMLDocument();
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
    }
    for (auto& found : mFound)
        found.reset();
    mRoots.reset();
    mElementProjects.reset();
    mDeletedFolded.reset();
    for (auto& uids : mElementUIDs)
        uids.reset();
    if (!mSliced)
        return;
    finish();
    auto& queue = passes();
    if (!queue.empty() && queue.front().get() == this) {
        auto keep = queue.front();
        queue.pop_front();
        if (!queue.empty()) {
            auto next = queue.front();
            QTimer::singleShot(0, [next] { next->startPass(true); });
        }
    }
}

std::optional<std::pair<Date, Date>> XMLParser::GetChangesDates() {
    try {
        if (Doc.LastErrorCode() != 0) {
            Debug::Warning(QStringLiteral("Failed to parse XML. Error code:") + QString::number(Doc.LastErrorCode()), 3);
            return std::nullopt;
        }
        const auto roots = mRoots;
        if (!roots) {
            Debug::Warning(QStringLiteral("Error: ") + QString::number(Doc.LastErrorCode()), 3);
            return std::nullopt;
        }
        if (roots->isEmpty()) {
            Debug::Warning(QStringLiteral("No date parsed1"), 3);
            return std::nullopt;
        }
        const Node root = roots->first();
        if (Doc.FirstChild(root) == myXMLDocument::kNoNode) {
            Debug::Warning(QStringLiteral("No date parsed2"), 3);
            return std::nullopt;
        }
        const auto since = importDate(Doc.Attribute(root, QStringLiteral("changesSince")));
        const auto until = importDate(Doc.Attribute(root, QStringLiteral("changesUntil")));
        if (!since || !until) {
            Debug::Warning(QStringLiteral("No date parsed3"), 3);
            return std::nullopt;
        }
        return std::make_pair(*since, *until);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("XMLParser.GetChangesDates"), 3, &e);
        return std::nullopt;
    }
}

// The steps of a pass. Each begins (its elements found; false when it has
// nothing to do), applies its elements one by one (false stops the step),
// ends, or fails with what an element or the start threw: the failure is
// noted and the later steps still run.
bool XMLParser::beginStep() {
    App* app = App::instance();
    mNodes.clear();
    if (mStep == kSettings)
        return false;
    if (!syncOn()) {
        CutShort = true;
        return false;
    }
    std::optional<QList<Node>> nodes;
    switch (mStep) {
    case kDeletions:
        nodes = std::move(mFound[kDeletions]);
        if (!nodes || nodes->isEmpty()) {
            Debug::Msg(QStringLiteral("No deleted object nodes detected"));
            return false;
        }
        break;
    case kCategories:
        nodes = std::move(mFound[kCategories]);
        if (!nodes || nodes->isEmpty()) {
            Debug::Msg(QStringLiteral("No category nodes detected"));
            return false;
        }
        break;
    case kProjects:
        nodes = std::move(mFound[kProjects]);
        if (!nodes || nodes->isEmpty()) {
            Debug::Msg(QStringLiteral("No project nodes detected"));
            app->Unfreeze(200);
            return false;
        }
        break;
    case kSessions:
    case kExpenses: {
        const bool sessions = mStep == kSessions;
        nodes = std::move(mFound[mStep]);
        if (!nodes || nodes->isEmpty()) {
            Debug::Msg(sessions ? QStringLiteral("No session nodes detected") : QStringLiteral("No expense nodes detected"));
            return false;
        }
        break;
    }
    default:
        return false;
    }
    if (mStep != kDeletions && nodes->size() > 11)
        app->Freeze = true;
    try {
        if (BeforeStep) {
            BeforeStep(QString::fromLatin1(kStepNames[mStep]));
        }
    } catch (const std::exception& e) {
        failStep(e);
        return false;
    }
    mNodes = std::move(*nodes);
    return true;
}

void XMLParser::endStep() {
    App* app = App::instance();
    switch (mStep) {
    case kCategories:
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        ShellRequests::Of().UpdateWindowswithCats();
        app->Unfreeze(200);
        break;
    case kProjects:
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        app->Unfreeze(200);
        break;
    case kSessions:
    case kExpenses:
        app->Unfreeze(200);
        break;
    default:
        break;
    }
}

void XMLParser::failStep(const std::exception& e) {
    App* app = App::instance();
    switch (mStep) {
    case kDeletions:
        Debug::Warning(QStringLiteral("XMLParser.ParseDeletions"), 3, &e);
        Error = QStringLiteral("Deletions");
        break;
    case kCategories:
        Debug::Warning(QStringLiteral("XMLParser.ParseCategories"), 3, &e);
        Error = QStringLiteral("Categories");
        syncLogLine(QStringLiteral("Exception error in : XMLParser.ParseCategories"), 3);
        app->Unfreeze(0);
        break;
    case kProjects:
        Debug::Warning(QStringLiteral("XMLParser.ParseProjects"), 3, &e);
        Error = QStringLiteral("Projects");
        syncLogLine(QStringLiteral("Exception error in : XMLParser.ParseProjects"), 3);
        app->Unfreeze(0);
        break;
    case kSessions:
    case kExpenses:
        Debug::Warning(QStringLiteral("XMLParser.ParseSessionsOrExpenses"), 4, &e);
        Error = QStringLiteral("Sesssions/Expenses");
        app->Unfreeze(0);
        break;
    default:
        break;
    }
}

bool XMLParser::applyOrRefuse(Node node) {
    try {
        return applyElement(node);
    } catch (const std::exception& e) {
        // Failing the step here would lose every later element of it, and
        // the phone would send the same document again, to fail at the same
        // element at every sync.
        const QString line = QString::fromLatin1(kStepNames[mStep]) + QStringLiteral(": element ") +
                             Doc.Attribute(node, QStringLiteral("uid")) + QStringLiteral(" refused: ") +
                             QString::fromUtf8(e.what());
        Refused.append(line);
        Debug::Warning(QStringLiteral("Device sync ") + line, 3);
        syncLogLine(QStringLiteral("Refused ") + line, 3);
        return true;
    }
}

bool XMLParser::applyElement(Node node) {
    switch (mStep) {
    case kDeletions:
        return applyDeletion(node);
    case kCategories:
        return applyCategory(node);
    case kProjects:
        return applyProject(node);
    case kSessions:
        return applySessionOrExpense(node, true);
    case kExpenses:
        return applySessionOrExpense(node, false);
    default:
        return false;
    }
}

bool XMLParser::applyDeletion(Node node) {
    App* app = App::instance();
    if (!syncOn()) {
        CutShort = true;
        return false;
    }
    const QString uid = Doc.Attribute(node, QStringLiteral("uid"));
    if (uid.isEmpty()) {
        Debug::Warning(QStringLiteral("Got deleted object but ID was nil"), 3);
        return true;
    }
    QString dateText = Doc.Attribute(node, QStringLiteral("date"));
    // A desktop's own document (a sync folder's file) carries the date as a
    // child element.
    if (dateText.isEmpty())
        dateText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("date"));
    // A date ahead of our clock claims nothing, as for a last change: filed
    // at that date, the deletion would outrank every later change of the
    // record, a phone's edit made after it reached us included.
    std::optional<Date> date;
    if (ClaimsStamp(dateText)) {
        date = importDate(dateText);
        if (!date)
            Debug::Warning(QStringLiteral("XMLParser.ParseDeletions got nil date"), 3);
    }
    // A change made here after the phone deleted the record stands: the
    // record stays and goes back to the phones as a change of now. A
    // deletion without a date claims nothing to compare and deletes, but a
    // timer running or paused here is a change in progress, later than any
    // deletion: taken, it would lose the time being tracked.
    const double deletedAt = date ? receivedNumber(dateText) : 0;
    const auto changedSince = [&](const Session& s) {
        return s.IsTiming() || s.IsPaused() ||
               (deletedAt > 0 && s.LastModified() && OurNumber(*s.LastModified()) > deletedAt);
    };
    const auto keptAgainst = [&](const QString& name) {
        syncLogLine(QStringLiteral("Ignored deletion of a record changed here since: ") + name + QLatin1Char(' ') +
                           uid,
                       3);
        return true;
    };
    // A deletion without a usable date is filed at the time it is applied,
    // so that it goes on to the other devices with the next changes.
    if (!date)
        date = Date::now();
    if (deletedHere(uid))
        return true;
    if (const auto session = app->SessionKeeper->GetSession(uid)) {
        // Work the phones are not sent (another member's, billed work held
        // back) is no copy of theirs to delete: a phone that names it holds
        // a stale copy from before it left the phones, or echoes our own
        // withdrawal, and the hours stay.
        if (keptFromDevices(*session) || inWithdrawnProject(*session)) {
            syncLogLine(QStringLiteral("Ignored deletion of withdrawn record ") + session->Comment() +
                               QLatin1Char(' ') + uid,
                           3);
            return true;
        }
        if (changedSince(*session)) {
            session->Update(false, false, Date::now(), true);
            return keptAgainst(session->Comment());
        }
        syncLogLine(QStringLiteral("Deleted session: ") + session->Comment(), 3);
        session->Delete(true, nullptr, true, false);
        app->DeletedItems->SetLastModified(uid, *date);
        return true;
    }
    // A category or project that took another device's UID for its name
    // since is still the record a device that knew it before deletes.
    auto cat = app->CatKeeper->FindCategoryByUID(uid);
    if (!cat)
        cat = app->CatKeeper->FindCategoryByFormerUID(uid);
    if (cat) {
        if (deletedAt > 0 && cat != app->CatKeeper->GetNoCategory() && OurNumber(cat->LastModified()) > deletedAt) {
            cat->SetLastModified(Date::now());
            cat->Update(false);
            return keptAgainst(cat->Name());
        }
        syncLogLine(QStringLiteral("Deleted category: ") + cat->Name(), 3);
        // The phone deleted a name: the hours filed under it keep their rate.
        if (app->CatKeeper->DeleteCategory(cat, app->CatKeeper->GetNoCategory(), true))
            app->DeletedItems->SetLastModified(cat->UID(), *date);
        else
            Debug::Warning(QStringLiteral("Failed to delete category"), 4);
        return true;
    }
    auto project = app->ProjectKeeper->FindProjectByUID(uid);
    if (!project)
        project = app->ProjectKeeper->FindProjectByFormerUID(uid);
    if (project) {
        // "No Project" holds the work filed under no project: it is no
        // record a phone can delete, and its sessions would go with it.
        if (project == app->ProjectKeeper->NoProjectIfAny()) {
            syncLogLine(QStringLiteral("Ignored deletion of the placeholder project ") + project->Name(), 3);
            return true;
        }
        if (withdrawnProject(*project)) {
            syncLogLine(QStringLiteral("Ignored deletion of withdrawn record ") + project->Name() +
                               QLatin1Char(' ') + uid,
                           3);
            return true;
        }
        // The project goes with its sessions: it stays when it or one of
        // them changed here since, or when it holds work the phone was never
        // sent (another member's, billed work held back), and all of it that
        // the phones are sent goes back to them.
        bool changed = deletedAt > 0 && OurNumber(project->LastModified) > deletedAt;
        bool holdsUnsent = false;
        for (const auto& s : project->GetAllSessions()) {
            if (!s || s->Invisible() || s->Deleted())
                continue;
            changed = changed || changedSince(*s);
            holdsUnsent = holdsUnsent || keptFromDevices(*s);
        }
        // Only its owner deletes a team project, for the whole team: the
        // project window refuses a member, and so the member's phone is
        // refused too. It stays, and goes back to the phones.
        const bool othersTeamProject = project->IsShared() && !project->AmProjectOwner();
        holdsUnsent = holdsUnsent || othersTeamProject;
        if (changed || holdsUnsent) {
            project->LastModified = Date::now();
            project->Update(false);
            for (const auto& s : project->GetAllSessions())
                if (s && !s->Invisible() && !s->Deleted() && !keptFromDevices(*s))
                    s->Update(false, false, Date::now(), true);
            if (!changed) {
                syncLogLine((othersTeamProject
                                    ? QStringLiteral("Ignored deletion of a team project owned by another member: ")
                                    : QStringLiteral("Ignored deletion of a project holding work the device was not sent: ")) +
                                   project->Name() + QLatin1Char(' ') + uid,
                               3);
                return true;
            }
            return keptAgainst(project->Name());
        }
        // Work the same document brings into another project (the phone
        // merged this one into it, or moved the work there before deleting
        // this one) is no work of the deleted project: it leaves first, and
        // the sessions step applies the phone's copy of it. A project the
        // document makes only later, or one unknown here, takes it meanwhile
        // in "No Project": kept there rather than deleted.
        const auto& named = elementProjects();
        const auto sessions = project->GetAllSessions();
        for (const auto& s : sessions) {
            if (!s || s->Invisible() || s->Deleted())
                continue;
            const auto it = named.constFind(s->GetUID().toCaseFolded());
            if (it == named.constEnd())
                continue;
            auto target = it->isEmpty() ? app->ProjectKeeper->GetNoProject()
                                        : LiveRecord::ProjectOf(*app->ProjectKeeper, *it);
            if (target == project)
                continue;
            if (!target)
                target = app->ProjectKeeper->GetNoProject();
            if (!target)
                continue;
            const Date ours = s->GetLastModified();
            s->Freeze = true;
            try {
                s->SetProject(target, false);
            } catch (...) {
                s->Freeze = false;
                throw;
            }
            s->Freeze = false;
            s->Update(false, false, ours, false);
            syncLogLine(QStringLiteral("Kept out of the deleted project ") + project->Name() +
                               QStringLiteral(", moved by the device: ") + s->Comment(),
                           3);
        }
        syncLogLine(QStringLiteral("Deleted project: ") + project->Name(), 3);
        app->ProjectKeeper->Delete(project, *date, true, nullptr);
        return true;
    }
    app->DeletedItems->AddItem(uid, *date);
    syncLogLine(QStringLiteral("Got deletion for UID we don't have. Will delete if UID comes in: ") + uid, 3);
    return true;
}

std::optional<std::pair<QString, Date>> XMLParser::deletionInAnyCase(const QString& uid) {
    App* app = App::instance();
    if (app->DeletedItems->HaveUID(uid)) {
        const auto date = app->DeletedItems->GetDateChanged(uid);
        return date ? std::optional(std::pair(uid, *date)) : std::nullopt;
    }
    const QString folded = uid.toCaseFolded();
    if (const auto registry = app->DeletedItems->Get(Date()))
        for (auto it = registry->cbegin(); it != registry->cend(); ++it)
            if (it.key().toCaseFolded() == folded)
                return std::pair(it.key(), it.value());
    return std::nullopt;
}

bool XMLParser::deletedHere(const QString& uid) {
    App* app = App::instance();
    if (app->DeletedItems->HaveUID(uid))
        return true;
    if (!mDeletedFolded) {
        mDeletedFolded.emplace();
        if (const auto registry = app->DeletedItems->Get(Date())) {
            mDeletedFolded->reserve(registry->size());
            for (auto it = registry->cbegin(); it != registry->cend(); ++it)
                mDeletedFolded->insert(it.key().toCaseFolded());
        }
    }
    return mDeletedFolded->contains(uid.toCaseFolded()) && !Stores::HoldsLiveRecord(*app, uid);
}

bool XMLParser::phoneKeptTheLengthItWasSent(const Session& s, int64_t received) const {
    if (!CurrentSyncDevice)
        return false;
    const auto sent = CurrentSyncDevice->SentLengths.constFind(s.UID);
    return sent != CurrentSyncDevice->SentLengths.cend() && sent->contains(received) &&
           s.DurationNotIncludingRunningTimer() != received;
}

bool XMLParser::phoneKeptTheMoneyItWasSent(const Session& s, Currency received, Currency ours) const {
    if (!CurrentSyncDevice)
        return false;
    const auto sent = CurrentSyncDevice->SentMoney.constFind(s.UID);
    return sent != CurrentSyncDevice->SentMoney.cend() && sent->contains(received) && ours != received;
}

bool XMLParser::phoneWasSent(const Date& lastModified) const {
    if (!CurrentSyncDevice)
        return false;
    // The date is kept on the phone's clock; on ours it is moved by the
    // offset measured now.
    const double synced = OurNumber(CurrentSyncDevice->LastSynced());
    return synced > 0 && OurNumber(lastModified) <= synced + ClockOffset;
}

bool XMLParser::phoneSyncedSince(const Date& moment) const {
    if (!CurrentSyncDevice)
        return false;
    // The last sync's date is kept on the phone's clock; on ours it is moved
    // by the offset measured now.
    const double synced = OurNumber(CurrentSyncDevice->LastSynced());
    return synced > 0 && synced + ClockOffset >= OurNumber(moment);
}

bool XMLParser::namedByAnotherElement(Step step, const QString& recordUID, const QString& elementUID) {
    auto& uids = mElementUIDs[step];
    if (!uids) {
        uids.emplace();
        // The step's elements are in mNodes while it runs.
        const QList<Node>* nodes = step == mStep ? &mNodes : (mFound[step] ? &*mFound[step] : nullptr);
        if (nodes)
            for (const Node node : *nodes) {
                const QString uid = Doc.Attribute(node, QStringLiteral("uid"));
                if (!uid.isEmpty())
                    uids->insert(uid.toCaseFolded());
            }
    }
    const QString record = recordUID.toCaseFolded();
    return record != elementUID.toCaseFolded() && uids->contains(record);
}

const QHash<QString, QString>& XMLParser::elementProjects() {
    if (!mElementProjects) {
        mElementProjects.emplace();
        for (const int step : {int(kSessions), int(kExpenses)}) {
            if (!mFound[step])
                continue;
            for (const Node node : *mFound[step]) {
                const QString uid = Doc.Attribute(node, QStringLiteral("uid"));
                if (!uid.isEmpty())
                    mElementProjects->insert(uid.toCaseFolded(),
                                             xmlUtils::GetElementValue(Doc, node, QStringLiteral("projectUID")));
            }
        }
    }
    return *mElementProjects;
}

bool XMLParser::applyCategory(Node node) {
    App* app = App::instance();
    auto& store = *app->CatKeeper;
    if (!syncOn()) {
        app->Unfreeze(0);
        CutShort = true;
        return false;
    }
    const QString uid = Doc.Attribute(node, QStringLiteral("uid"));
    const QString name = xmlUtils::GetElementValue(Doc, node, QStringLiteral("name"));
    // A rate left out, empty or without a number names none: ours stays.
    const QString rateText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("rate"));
    const Currency rate = money(rateText, "rate");
    // A menu order left out or empty names no place: ours stays (read as 0
    // it would move the category to the top of the menus).
    const QString menuOrderText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("menuOrder"));
    const bool menuOrderGiven = !menuOrderText.trimmed().isEmpty();
    const int64_t menuOrder = wholeNumber(menuOrderText, FieldRanges::kOrdinal, "menuOrder");
    const QString lastModifiedText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("lastModified"));
    // Without a date the element claims nothing against our copy; a category
    // it makes or takes over is stamped with the time of applying.
    const auto lastModified = stampDate(lastModifiedText);
    if (!lastModified)
        throw NilObjectException(QStringLiteral("Category without a last-modified date"));
    // A blank name chooses no record: taken, it would rename ours to
    // nothing or add one no menu can show.
    if (name.trimmed().isEmpty())
        throw NilObjectException(QStringLiteral("Category without a name"));
    // An empty or missing colour names none: ours stays.
    const QString colourText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("color"));
    const uint32_t colour = DataFileValues::toColour(colourText);
    // Read and not applied: the divider stays as the user placed it here.
    xmlUtils::GetElementBoolean(Doc, node, QStringLiteral("dividerFollows"));

    if (deletedHere(uid)) {
        syncLogLine(QStringLiteral("Received category that was already deleted ") + name + QLatin1Char(' ') + uid, 3);
        return true;
    }
    bool isNew = false;
    // By its UID, or the UID it took from another phone since: a record
    // found again under its earlier UID is the one that took the new one.
    auto cat = store.FindCategoryByUID(uid);
    if (!cat)
        cat = store.FindCategoryByFormerUID(uid);
    if (!cat)
        refuseWhereAnotherKindHolds(uid, Kind::Category);
    if (cat) {
        if (OurNumber(cat->LastModified()) >= receivedNumber(lastModifiedText)) {
            syncLogLine(QStringLiteral("Category. Ignored update. Our category was newer: ") + cat->Name(), 3);
            return true;
        }
    } else if ((cat = store.ActiveCategoryNamed(name).record) &&
               !namedByAnotherElement(kCategories, cat->UID(), uid) &&
               !store.TookUIDInPlaceOfAnother(cat->UID()) &&
               (cat == store.GetNoCategory() || !phoneWasSent(cat->LastModified()))) {
        // Our "No Category" is never sent to a phone as a record: the
        // phone's own one names it whenever the phone synced.
        // The one category the phone's new name picks (the exact name
        // first; an archived one takes no part, so that new work is not
        // filed under it nor its rate changed); a name several answer alike
        // takes over none of them. It
        // takes the phone's UID, and whoever still names the old one (another
        // phone) reaches it under the new.
        store.ChangeCategoryUID(cat, uid);
        syncLogLine(QStringLiteral("Modified Category: ") + cat->Name() + QLatin1Char(' ') + cat->UID(), 3);
        if (OurNumber(cat->LastModified()) >= receivedNumber(lastModifiedText)) {
            // Ours is the later change: its values stand, and go back to
            // the phone under its UID as a change of now.
            syncLogLine(QStringLiteral("Category. Took the device's UID; our category was newer: ") + cat->Name(),
                           3);
            cat->SetLastModified(Date::now());
            cat->Update(false);
            return true;
        }
    } else if (PlaceholderNames::IsNoCategory(name)) {
        // The phone's own "No Category" under a UID of its making, where
        // ours is not taken by its name (the phone synced before, or ours
        // took another phone's UID). Added, it would replace ours, and the
        // work filed under no category would take its rate. Ours stays the
        // one placeholder; the phone's work filed under its UID lands there.
        syncLogLine(QStringLiteral("Category. The device's own placeholder stands for ours: ") + name +
                           QLatin1Char(' ') + uid,
                       3);
        return true;
    } else {
        cat = Category::make(name, rate, colour, uid);
        store.AddNewCategory(cat, true);
        syncLogLine(QStringLiteral("Added Category: ") + cat->Name() + QLatin1Char(' ') + cat->UID(), 3);
        isNew = true;
    }
    // "No Category" is found by its name: one of the user's categories
    // renamed so (a name our own dialogs refuse as taken) would become a
    // second one, its work sent to the phones as filed under no category
    // and filed there when it comes back. It keeps its name, and the name
    // goes back to the phone as a change of now. "No Category" itself keeps
    // its name as well: a phone learns its UID from the expenses it is sent,
    // and renamed it would no longer be the placeholder, sent to the phones
    // as one of the user's categories with the work filed under none.
    const bool isPlaceholder = !isNew && cat == store.GetNoCategory();
    const bool keepOurName =
        !isNew && (isPlaceholder ? !PlaceholderNames::IsNoCategory(name) : PlaceholderNames::IsNoCategory(name));
    if (keepOurName)
        syncLogLine(QStringLiteral("Category. Kept our name against the device's \"") + name +
                           QStringLiteral("\": ") + cat->Name(),
                       3);
    if (isNew || menuOrderGiven)
        cat->SetMenuOrder(menuOrder);
    if (!isNew) {
        if (!keepOurName)
            cat->SetName(keepingOurText(cat->Name(), name));
        // Where this member may not see the category's rate, the phone was
        // sent 0 for it: what comes back is no rate this member may set.
        if (namesNumber(rateText) && cat->AllowedToShowRates)
            cat->SetRate(rate);
        if (!colourText.trimmed().isEmpty())
            cat->SetTheColor(colour);
    }
    cat->SetLastModified(keepOurName ? Date::now() : *lastModified);
    cat->Update(false);
    return true;
}

bool XMLParser::applyProject(Node node) {
    App* app = App::instance();
    auto& store = *app->ProjectKeeper;
    if (!File::FileLoaded.load() || !syncOn()) {
        app->Unfreeze(0);
        CutShort = !syncOn();
        return false;
    }
    const QString uid = Doc.Attribute(node, QStringLiteral("uid"));
    const QString name = xmlUtils::GetElementValue(Doc, node, QStringLiteral("name"));
    Debug::Msg(QStringLiteral("PARSING PROJECT: ") + name);
    const QString notes = xmlUtils::GetElementValue(Doc, node, QStringLiteral("notes"));
    // As for sessions: notes left out leave ours, notes sent empty clear them.
    const bool notesGiven = !Doc.Descendants(node, QStringLiteral("notes"), 1).isEmpty();
    // As for categories: a menu order left out names no place.
    const QString menuOrderText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("menuOrder"));
    const bool menuOrderGiven = !menuOrderText.trimmed().isEmpty();
    const int64_t menuOrder = wholeNumber(menuOrderText, FieldRanges::kOrdinal, "menuOrder");
    const QString categoryUID = xmlUtils::GetElementValue(Doc, node, QStringLiteral("defaultCategoryUID"));
    const QString lastModifiedText = xmlUtils::GetElementValue(Doc, node, QStringLiteral("lastModified"));
    // As for categories: no date, no claim; a new or taken-over project is
    // stamped with the time of applying.
    const auto lastModified = stampDate(lastModifiedText);
    if (!lastModified)
        throw NilObjectException(QStringLiteral("Project without a last-modified date"));
    if (name.trimmed().isEmpty())
        throw NilObjectException(QStringLiteral("Project without a name"));
    if (deletedHere(uid))
        return true;
    bool isNew = false;
    // As for categories: by its UID, or the UID it took since.
    auto project = store.FindProjectByUID(uid);
    if (!project)
        project = store.FindProjectByFormerUID(uid);
    if (!project)
        refuseWhereAnotherKindHolds(uid, Kind::Project);
    if (project) {
        if (OurNumber(project->LastModified) >= receivedNumber(lastModifiedText)) {
            syncLogLine(QStringLiteral("Project. Got update but ignored. Our project was newer. Project: ") +
                               project->Name(),
                           3);
            return true;
        }
    } else if ((project = store.ActiveProjectNamed(name).record) &&
               !namedByAnotherElement(kProjects, project->UID(), uid) &&
               !store.TookUIDInPlaceOfAnother(project->UID()) &&
               (project == store.NoProjectIfAny() || !phoneWasSent(project->LastModified))) {
        // As for categories: the one project the name picks, else a new
        // one; the later change of the two stands. Our placeholders are
        // never sent to a phone as records, so a phone's own one is no
        // record it had from us: it names ours whenever the phone synced.
        // An archived namesake is passed over: taken, the phone's new work
        // would be filed away here and the phone told to drop its project at
        // the next sync.
        store.ChangeProjectUID(project, uid);
        if (OurNumber(project->LastModified) >= receivedNumber(lastModifiedText)) {
            syncLogLine(QStringLiteral("Project. Took the device's UID; our project was newer. Project: ") +
                               project->Name(),
                           3);
            project->LastModified = Date::now();
            project->Update(false);
            return true;
        }
    } else {
        project = std::make_shared<Project>(name, uid);
        isNew = true;
    }
    // As for categories: a project of the user's renamed onto "No Project"
    // keeps its name, which goes back to the phone, and "No Project" renamed
    // to another name keeps its own (renamed, it would stop being the
    // placeholder, and a second "No Project" would be made beside it).
    const bool isPlaceholder = !isNew && project == store.NoProjectIfAny();
    const bool keepOurName =
        !isNew && (isPlaceholder ? !PlaceholderNames::IsNoProject(name) : PlaceholderNames::IsNoProject(name));
    project->Freeze = true;
    try {
        if (!categoryUID.isEmpty()) {
            if (const auto cat = LiveRecord::CategoryOf(*app->CatKeeper, categoryUID)) {
                project->SetDefaultCategory(cat);
            } else {
                Debug::Msg(QStringLiteral("Could not find a category with ID ") + categoryUID +
                           QStringLiteral(" as default category of project ") + name);
                project->SetDefaultCategory(app->CatKeeper->GetNoCategory());
            }
        }
        if (isNew || menuOrderGiven)
            project->SetMenuOrder(menuOrder);
        if (isNew) {
            project->SetName(name);
            syncLogLine(QStringLiteral("Added Project: ") + project->Name(), 3);
        } else if (keepOurName) {
            syncLogLine(QStringLiteral("Project. Kept our name against the device's \"") + name +
                               QStringLiteral("\": ") + project->Name(),
                           3);
        } else {
            store.RenameProject(project, keepingOurText(project->Name(), name));
            syncLogLine(QStringLiteral("Modified Project: ") + project->Name(), 3);
        }
        if (isNew || notesGiven)
            project->SetNotes(keepingOurText(project->Notes(), notes));
    } catch (...) {
        project->Freeze = false;
        throw;
    }
    project->Freeze = false;
    if (isNew)
        store.AddNewProject(project, false, false);
    project->LastModified = keepOurName ? Date::now() : *lastModified;
    project->Update(false);
    return true;
}

bool XMLParser::applySessionOrExpense(Node node, bool sessions) {
    App* app = App::instance();
    if (!File::FileLoaded.load() || !syncOn()) {
        app->Unfreeze(0);
        CutShort = !syncOn();
        return false;
    }
    auto value = [&](const char* name) { return xmlUtils::GetElementValue(Doc, node, QString::fromLatin1(name)); };
    const QString uid = Doc.Attribute(node, QStringLiteral("uid"));
    const QString notes = value("notes");
    // Notes left out are no notes cleared (those come as an empty element).
    const bool notesGiven = !Doc.Descendants(node, QStringLiteral("notes"), 1).isEmpty();
    const QString categoryUID = value("categoryUID");
    const QString projectUID = value("projectUID");
    const QString lastModifiedText = value("lastModified");
    // A missing or non-positive date: the element carries no claim of
    // being newer; it counts as the epoch against an existing copy,
    // and a new record is stamped with the time of applying.
    const bool dated = ClaimsStamp(lastModifiedText);
    const auto lastModified = stampDate(lastModifiedText);
    if (!lastModified)
        throw NilObjectException(QStringLiteral("Session without a usable last-modified date"));
    const int64_t lastRound = sessions ? wholeNumber(value("lastRound"), FieldRanges::kDurationSeconds, "lastRound") : 0;
    // A start that names no moment after 1970 (missing, empty, 0, negative,
    // no number) is no start: filed on 1 January 1970, its hours would be
    // in no list or report of the work it was.
    const QString dateText = value("date");
    const auto date = CarriesDate(dateText) ? importDate(dateText) : std::nullopt;
    // Our own record started before 1970 was sent with the start 0, the
    // nearest the document's form allows: its copy coming back with that 0
    // keeps our start, and the phone's other changes are taken.
    const auto keepsOurStart = [&] {
        qsizetype end = 0;
        const double sent = xmlUtils::LeadingNumber(dateText, &end);
        const auto ours = App::instance()->SessionKeeper->GetSession(uid);
        return end > 0 && sent == 0 && ours && xmlUtils::GetDateForExportOLD(ours->TheDate()) == 0;
    };
    if (!date && !keepsOurStart())
        throw NilObjectException(QStringLiteral("Session without a usable date"));
    // As a length left out: a "do not round" left out or empty names no
    // choice, and ours stays (read as false it would round the hours here).
    const bool doNotRoundGiven = !value("doNotRound").trimmed().isEmpty();
    const bool doNotRound = xmlUtils::GetElementBoolean(Doc, node, QStringLiteral("doNotRound"));
    // Whether an expense's amount already holds its tax: invoiced as taxable
    // when it does, the tax would be billed twice. Only a plain true or false
    // names a choice; left out (a phone that keeps no such flag), ours stays.
    const QString includesTaxText = sessions ? QString() : value("expense_includes_tax").trimmed();
    const bool includesTaxGiven = includesTaxText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                  includesTaxText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    const bool includesTax = includesTaxText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // The billed tick of work we hold stays ours (billing is done here), but
    // work new to us that the phone already marks as billed is no work still
    // to bill: filed unticked, the next invoice would bill it a second time.
    const bool billedNew = value("billed").trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // A length, rate or amount the element leaves out, empty or without a
    // number names none: our record keeps its own (read as 0 it would wipe
    // the hours or the money); a new record starts at 0.
    const QString durationText = sessions ? value("duration") : QString();
    const QString rateText = sessions ? value("rate") : QString();
    const QString amountText = sessions ? QString() : value("amount");
    const bool durationGiven = namesNumber(durationText);
    const bool rateGiven = namesNumber(rateText);
    const bool amountGiven = namesNumber(amountText);
    const int64_t duration = sessions ? wholeNumber(durationText, FieldRanges::kSessionTime, "duration") : 0;
    const Currency rate = sessions ? money(rateText, "rate") : Currency();
    const Currency amount = sessions ? Currency() : money(amountText, "amount");

    // A copy changed on the device after the record was deleted (on another
    // device, or here) is the later change and stands, as a change made here
    // after a device's deletion does; whichever of the two reaches us first,
    // the outcome is the same. A copy from before the deletion stays deleted.
    // The deleted-items list is asked in any letter case, as a phone may
    // send our UID in another.
    std::optional<std::pair<QString, Date>> deletion;
    if (deletedHere(uid)) {
        deletion = deletionInAnyCase(uid);
        if (!dated || !deletion || receivedNumber(lastModifiedText) <= OurNumber(deletion->second))
            return true;
    }
    const bool changedAfterItsDeletion = deletion.has_value();
    // A project or category merged away here since the phone last synced
    // stands for the record at the end of the chain.
    auto project = projectUID.isEmpty() ? app->ProjectKeeper->GetNoProject()
                                        : LiveRecord::ProjectOf(*app->ProjectKeeper, projectUID);
    // Work the device logged on a project after the project's deletion here
    // is the later change: dropped as work of an unknown project, its hours
    // would be gone here, and gone from the device too once it takes the
    // deletion. It is filed under "No Project" and stamped now, so that it
    // goes back to the device there. Work from before the deletion went
    // with the project.
    bool rehomed = false;
    bool keptOurs = false;
    if (!project && dated && !projectUID.isEmpty() && deletedHere(projectUID)) {
        const auto projectDeletion = deletionInAnyCase(projectUID);
        if (projectDeletion && receivedNumber(lastModifiedText) > OurNumber(projectDeletion->second)) {
            project = app->ProjectKeeper->GetNoProject();
            rehomed = true;
            syncLogLine(QStringLiteral("Filed under No Project, logged on the device after its project's "
                                          "deletion: ") +
                               notes + QLatin1Char(' ') + uid,
                           3);
        }
    }
    if (!project) {
        Debug::Warning(QStringLiteral("Wifi imported Session given unknown project ID. Session ignored... ") + notes, 3);
        return true;
    }
    if (changedAfterItsDeletion) {
        app->DeletedItems->RemoveUIDFromList(deletion->first);
        syncLogLine(QStringLiteral("Taken again, changed on the device after its deletion: ") + notes +
                           QLatin1Char(' ') + uid,
                       3);
    }
    std::shared_ptr<Category> category;
    if (!categoryUID.isEmpty()) {
        category = LiveRecord::CategoryOf(*app->CatKeeper, categoryUID);
        if (!category)
            Debug::Msg(QStringLiteral("XMLParser.ParseSessionsOrExpensesiOS wifi import: Session had nil "
                                      "category. Setting to No Category. Incoming ID: ") +
                       categoryUID);
    }
    if (!category)
        category = app->CatKeeper->GetNoCategory();
    if (lastModified->Year() < 2010)
        Debug::Warning(QStringLiteral("lastModified was unexpectanly low value "), 3);

    // A rounding cannot have added more than the whole length: such an
    // element would leave a negative length that lowers every total.
    if (sessions && lastRound > 0 && lastRound > duration)
        throw OutOfBoundsException(QStringLiteral("lastRound is beyond the duration: ") + value("lastRound"));

    bool isNew = false;
    std::shared_ptr<Project> sentFromProject;
    std::shared_ptr<Category> sentFromCategory;
    bool sentHidden = false;
    auto s = app->SessionKeeper->GetSession(uid);
    // The UID names our record of the other kind: a session element never
    // turns an expense into hours, nor an expense element hours into money.
    if (!s)
        refuseWhereAnotherKindHolds(uid, Kind::Session);
    if (s && s->IsExpense() == sessions)
        throw OutOfBoundsException(QString::fromLatin1(sessions ? "a session element names an expense"
                                                                : "an expense element names a timed session"));
    // Billed work withdrawn from the phones: the phone was told to drop its
    // copy, and the hours or amount billed here stay as billed.
    if (s && withdrawnSession(*s)) {
        // The device changed billed work it made itself: the change is not
        // taken, so the device is no longer sure to hold what we hold, and
        // the next document withdraws the session as any billed work.
        if (CurrentSyncDevice && receivedNumber(lastModifiedText) > OurNumber(s->GetLastModified()))
            CurrentSyncDevice->BilledWorkItMade.remove(uid);
        syncLogLine(QStringLiteral("Ignored change of withdrawn record ") + s->Comment() + QLatin1Char(' ') + uid, 3);
        return true;
    }
    if (s) {
        const Date ours = s->GetLastModified();
        const Date theirs = dated ? *lastModified : Date::fromUnixSeconds(0, 0);
        const double ourNumber = OurNumber(ours);
        const double theirNumber = receivedNumber(lastModifiedText);
        if (ourNumber > theirNumber) {
            syncLogLine(QStringLiteral("Session. Got update but ignored. Our session was newer....\n") +
                               QStringLiteral("Ours: ") + ours.SQLDateTime() + QLatin1Char('\n') +
                               QStringLiteral("There's: ") + theirs.SQLDateTime() + QLatin1Char('\n') +
                               QStringLiteral(" Our Session note: ") + s->Comment() +
                               QStringLiteral("  Their session note: ") + notes,
                           3);
            return true;
        }
        // Our own copy coming back while its timer runs here: applying it
        // would set the timer back and lose the time tracked since.
        if (ourNumber == theirNumber && s->IsTiming()) {
            syncLogLine(QStringLiteral("Session. Got update but ignored. Our session is being timed: ") +
                               s->Comment(),
                           3);
            return true;
        }
        // Where the session was when its rate was sent: a rate hidden there
        // went to the phone as 0.
        sentFromProject = s->myProject();
        sentFromCategory = s->TheCategory();
        // A phone not yet synced since this member was given back the right
        // to see the project's money edited a copy that carried the rate 0.
        sentHidden = (sentFromProject && (!sentFromProject->AllowedToSeeMoney ||
                                          (sentFromProject->MoneyShownSince &&
                                           !phoneSyncedSince(*sentFromProject->MoneyShownSince)))) ||
                     (sentFromCategory && (!sentFromCategory->AllowedToShowRates ||
                                           (sentFromCategory->RatesShownSince &&
                                            !phoneSyncedSince(*sentFromCategory->RatesShownSince))));
        s->Freeze = true;
        s->SetProject(project, false);
    } else {
        if (sessions)
            s = Session::Create(project, uid, false);
        else
            s = Expense::Create(project, uid, false);
        s->Freeze = true;
        isNew = true;
    }
    try {
        // Set again, the same category would give the session its rate anew
        // (the rules') before the element's own is set, and where the element
        // names no rate that would be the one kept.
        if (isNew || s->TheCategory() != category)
            s->SetTheCategory(category);
        if (sessions && (s->IsTiming() || s->IsPaused())) {
            // The length of a session timed (or paused) here is its timer's:
            // the phone's is the one it knew before, and taking it (or its
            // last rounding of it) would set the timer back and lose the time
            // tracked since. The phone's other changes are taken.
            syncLogLine(QStringLiteral("Session. Kept the length of our timer: ") + s->Comment(), 3);
        } else if (sessions) {
            if (!isNew && durationGiven && lastRound == 0 && phoneKeptTheLengthItWasSent(*s, duration)) {
                // The phone sends back the length it was sent, and ours has
                // changed since (a timer stopped here after the document was
                // built): its other changes are taken, our length stays, and
                // the merged copy is a change the phone has yet to get.
                syncLogLine(QStringLiteral("Session. Kept our length, the phone's is the one it was sent: ") +
                                   s->Comment(),
                               3);
                keptOurs = true;
            } else if (isNew || durationGiven) {
                s->SetTime(duration);
                if (lastRound != 0) {
                    s->LastRoundAmount = lastRound;
                    s->RemoveLastRound();
                }
            }
        } else if (!isNew && amountGiven && phoneKeptTheMoneyItWasSent(*s, amount, s->ExpenseAmount())) {
            // The phone sends back the amount it was sent, and ours has been
            // corrected since: our amount stays, as a kept length does.
            syncLogLine(QStringLiteral("Expense. Kept our amount, the phone's is the one it was sent: ") +
                            s->Comment(),
                        3);
            keptOurs = true;
        } else if (isNew || amountGiven) {
            s->SetMoney(amount);
        }
        if (date)
            s->SetDate(*date);
        if (isNew || notesGiven)
            s->SetComment(keepingOurText(s->Comment(), notes));
        // Where this member may not see the rate, the phone was sent 0 for
        // it and can only send back 0 or a rate of its own making: an
        // existing session keeps its rate, a new one takes the rate the
        // rules give it here.
        const bool rateHidden = (s->myProject() && !s->myProject()->AllowedToSeeMoney) ||
                                (category && !category->AllowedToShowRates);
        // A session the phone moved out of such a place sends back the 0 it
        // was given, which is no rate the phone chose: it takes the rate of
        // its new place as the same move made here gives it.
        if (!sessions)
            s->SetRate(Currency());
        else if (!rateHidden && sentHidden && rate == Currency())
            s->UpdateRateAfterMove(sentFromProject, sentFromCategory, s->Employee());
        else if (!rateHidden && !isNew && rateGiven && phoneKeptTheMoneyItWasSent(*s, rate, s->StoredRate())) {
            // The phone sends back the rate it was sent, and ours has changed
            // since (a member's team rate re-rated the session): its other
            // changes are taken, our rate stays, and the merged copy is a
            // change the phone has yet to get.
            syncLogLine(QStringLiteral("Session. Kept our rate, the phone's is the one it was sent: ") +
                            s->Comment(),
                        3);
            keptOurs = true;
        } else if (!rateHidden && (isNew || rateGiven))
            s->SetRate(rate);
        else if (isNew)
            s->UpdateRate();
        if (isNew || doNotRoundGiven)
            s->SetDoNotRound(doNotRound);
        if (!sessions && includesTaxGiven)
            s->SetExpenseIncludesTax(includesTax);
        // A new expense that names no choice is filed as the user files a
        // new expense here, by the expense window's "Taxable" default.
        else if (!sessions && isNew)
            s->SetExpenseIncludesTax(!app->Prefs->WinExpenseDefaultToTaxable.load());
        if (isNew && billedNew)
            s->SetTicked(true);
        if (isNew) {
            app->SessionKeeper->AddSession(s);
            project->AddSession(s, false);
        }
    } catch (...) {
        s->Freeze = false;
        throw;
    }
    const bool expense = s->IsExpense();
    if (expense)
        syncLogLine(QString::fromLatin1(isNew ? "Wifi: Added expense : " : "Wifi: Modified expense : ") +
                           s->GetDateString(true, true) + QLatin1Char(' ') + s->ExpenseAmount().toString() +
                           QStringLiteral("  ") + notes,
                       3);
    else
        syncLogLine(QString::fromLatin1(isNew ? "Wifi: Added session starting " : "Wifi: Modified session starting : ") +
                           s->TheDate().SQLDateTime() + QLatin1Char(' ') + notes,
                       3);
    s->Freeze = false;
    s->Update(true, false, rehomed || keptOurs ? Date::now() : *lastModified, false);
    // New work filed as the device sent it, billed: the device holds it as
    // we do, and the documents built for it leave it there.
    if (CurrentSyncDevice && isNew && billedNew && !rehomed)
        CurrentSyncDevice->BilledWorkItMade.insert(uid, s->GetLastModified());
    return true;
}
