#include "windows/import/Import.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/text/DiskIO.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsText.h"
#include "model/category/CatKeeper_o.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/FileTypes.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStringDecoder>
#include <QStyle>

#include <algorithm>
#include <cmath>

struct Import::Anchored {
    QWidget* widget;
    QRect base;
    bool left, top, right, bottom;
};

static QString withLatinDigits(const QString& field);

namespace {

constexpr int kBaseWidth = 573;
constexpr int kBaseHeight = 456;
constexpr int kMaxErrorText = 1400;

// A line the import can't go past: the import stops and names it.
struct LineStops {
    QString message;
};

QString pick(const QStringList& fields, int index, int line, const char* name) {
    if (index >= fields.size())
        throw LineStops{QStringLiteral("Line ") + QString::number(line) +
                                   QStringLiteral(" ends before its ") + QString::fromLatin1(name) +
                                   QStringLiteral(" field.")};
    return fields[index];
}

// The records a name of the file answers: as the file writes it and, when
// none does, with its accented letters composed, as names typed here are
// held (files from other systems often write a letter and a combining mark).
template <class Find>
auto namedInAnyForm(const QString& name, Find find) {
    auto match = find(name);
    if (!match.Any()) {
        const QString composed = name.normalized(QString::NormalizationForm_C);
        if (composed != name)
            match = find(composed);
    }
    return match;
}

QString withoutWeekday(QString pattern) {
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.]?\\s*"));
    return pattern.remove(weekday).trimmed();
}

// A strict date and time "YYYY-MM-DD HH:MM" as QDateTime::fromString reads
// it with that format. Qt's format parser costs most of an import of many
// lines, so the plain form (ASCII digits, a day and a time that exist, no
// clock change in between) is read directly; every other text goes to the
// parser as before.
// Dates are read as written in any digits, as durations are: a sheet typed on
// a Japanese keyboard or saved in Arabic or Hindi holds "２０２２-０８-０１ １３：００".
QDateTime strictDateTime(const QString& text) {
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    const QString t = withLatinDigits(text).trimmed();
    const auto number = [&t](int from, int count) {
        int value = 0;
        for (int k = from; k < from + count; ++k) {
            const char16_t c = t[k].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    if (t.size() == 16 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') && t[10] == QLatin1Char(' ') &&
        t[13] == QLatin1Char(':')) {
        const int year = number(0, 4), month = number(5, 2), day = number(8, 2), hour = number(11, 2),
                  minute = number(14, 2);
        if (year > 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0) {
            const QDate date(year, month, day);
            const QTime time(hour, minute);
            if (date.isValid() && time.isValid()) {
                const QDateTime at(date, time);
                if (at.isValid() && at.date() == date && at.time() == time)
                    return at;
            }
        }
    }
    return QDateTime::fromString(t, format);
}

}  // namespace

Import::Import(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Import "));
    resize(kBaseWidth, kBaseHeight);
    // The controls keep their design places and sizes: a smaller window
    // would cut their texts or lay them over each other.
    setMinimumSize(kBaseWidth, kBaseHeight);
    setMaximumSize(32000, 32000);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    auto label = [&](const QString& text, QRect geometry, bool isSmall, bool rightAligned, bool wrap,
                     bool anchorRight) {
        auto* l = new QLabel(text, this);
        // File names and what the file holds are shown as written.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(geometry);
        if (isSmall)
            l->setFont(small);
        if (rightAligned)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setWordWrap(wrap);
        mAnchored.push_back({l, geometry, true, true, anchorRight, false});
        return l;
    };

    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setGeometry(467, 416, 80, 20);
    pbOK->setDefault(true);
    mAnchored.push_back({pbOK, pbOK->geometry(), false, false, true, true});
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setGeometry(381, 416, 80, 20);
    pbCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    mAnchored.push_back({pbCancel, pbCancel->geometry(), false, false, true, true});
    QLabel* title = label(QStringLiteral("Import Tab Delimited Files"), {20, 14, 533, 34}, false, false, true, true);
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    PushButton3 = new QPushButton(QStringLiteral("Choose File..."), this);
    PushButton3->setGeometry(193, 272, 128, 20);
    mAnchored.push_back({PushButton3, PushButton3->geometry(), false, true, true, false});
    stFileName = label(QStringLiteral("No File Chosen"), {330, 270, 232, 24}, true, false, false, true);
    stFileName->hide();
    label(QStringLiteral("(This is an unsupported Bellwick feature in development.)"), {190, 49, 354, 20}, true,
          false, false, false);
    lbSampleDate = label(QStringLiteral("1/1/2010"), {194, 161, 376, 26}, true, false, true, true);
    label(QStringLiteral("Expected format:"), {8, 81, 158, 20}, false, true, false, false);
    label(QStringLiteral("Project employee duration date category notes\n(Tab Delimited. One line per entry.)"),
          {192, 83, 301, 38}, true, false, true, false);
    label(QStringLiteral("Date format:"), {9, 122, 158, 20}, false, true, false, false);
    label(QStringLiteral("Employees:"), {9, 220, 158, 20}, false, true, false, false);
    label(QStringLiteral("Name or Initials. Employee must be you or already have been imported from an employee's "
                         "data file"),
          {190, 223, 357, 39}, true, false, true, true);
    label(QStringLiteral("Beta:"), {5, 49, 158, 20}, false, true, false, false);
    label(QStringLiteral("File to import:"), {8, 272, 158, 20}, false, true, false, false);
    label(QStringLiteral("Duration format:"), {10, 188, 158, 20}, false, true, false, false);
    label(QStringLiteral("1:30 or 1.5 "), {192, 190, 381, 26}, true, false, true, true);
    label(QStringLiteral("Limitations: Will not replace existing entries.  Projects, categories, employees must "
                         "already exist."),
          {218, 317, 326, 57}, true, false, true, false);
    auto* icon = new QLabel(this);
    icon->setGeometry(193, 317, 32, 29);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(29, 29));
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    pmDateFormat = new QComboBox(this);
    pmDateFormat->addItems({QStringLiteral("Flexible Dates. No Start Time"), QStringLiteral("Strict Dates + Time")});
    pmDateFormat->setGeometry(193, 124, 221, 20);
    pmDateFormat->setCurrentIndex(0);

    connect(pbOK, &QPushButton::clicked, this, &Import::pbOK_Action);
    connect(pbCancel, &QPushButton::clicked, this, &Import::pbCancel_Action);
    connect(PushButton3, &QPushButton::clicked, this, &Import::PushButton3_Action);
    connect(pmDateFormat, &QComboBox::currentIndexChanged, this, &Import::pmDateFormat_Change);
    lbSampleDate_Open();
}

Import::~Import() = default;

void Import::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dx = width() - kBaseWidth;
    const int dy = height() - kBaseHeight;
    for (const Anchored& a : mAnchored) {
        QRect r = a.base;
        if (a.right && !a.left)
            r.translate(dx, 0);
        else if (a.right && a.left)
            r.setWidth(std::max(1, r.width() + dx));
        if (a.bottom && !a.top)
            r.translate(0, dy);
        a.widget->setGeometry(r);
    }
}

void Import::lbSampleDate_Open() {
    Date sample = Date::now();
    sample.SetDay(14);
    const QLocale locale;
    const QString abbreviated =
        locale.toString(sample.toQDateTime().date(), withoutWeekday(locale.dateFormat(QLocale::LongFormat))
                                                         .replace(QStringLiteral("MMMM"), QStringLiteral("MMM")));
    lbSampleDate->setText(Utils::ShortDateWorking(sample) + QStringLiteral(" or ") + abbreviated +
                          QStringLiteral(" or ") + Utils::LongDateWorking(sample));
}

void Import::pmDateFormat_Change() {
    if (pmDateFormat->currentIndex() == 0)
        lbSampleDate_Open();
    else
        lbSampleDate->setText(QStringLiteral("YYYY-MM-DD HH:MM Example 2022-08-01 13:00"));
}

void Import::PushButton3_Action() {
    try {
        if (!FileTypes::TextPlain())
            FileTypes::Initialize();
        UserDialogs::OpenFile request;
        request.title = QStringLiteral("Select a tab delimited file");
        request.filters = {{FileTypes::TextPlain()->Name, FileTypes::TextPlain()->suffixes()}};
        FileChosen = UserDialogs::instance().ChooseOpen(request);
        if (FileChosen.isNil()) {
            Debug::Msg(QStringLiteral("Open as Text failed"));
            return;
        }
        if (FileChosen.exists()) {
            stFileName->setText(FileChosen.name());
            stFileName->show();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Import.PushButton3.Action"), 3, std::current_exception());
    }
}

std::optional<QString> Import::DecodeFile(const QByteArray& bytes, QString* why) {
    const auto decode = [&](QStringConverter::Encoding encoding) -> std::optional<QString> {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    };
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        // The mark names the encoding; the decoder drops the mark itself.
        if (std::optional<QString> text = decode(*marked))
            return text;
        if (why)
            *why = QStringLiteral("it begins as a Unicode text but does not hold one.");
        return std::nullopt;
    }
    if (bytes.contains('\0')) {
        // "Unicode Text" without its mark: every other byte is 0.
        qsizetype evenZeros = 0;
        qsizetype oddZeros = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            (i % 2 == 0 ? evenZeros : oddZeros) += bytes[i] == '\0' ? 1 : 0;
        const qsizetype half = bytes.size() / 2;
        const auto encoding = oddZeros >= half * 3 / 4 && evenZeros == 0   ? QStringConverter::Utf16LE
                              : evenZeros >= half * 3 / 4 && oddZeros == 0 ? QStringConverter::Utf16BE
                                                                          : std::optional<QStringConverter::Encoding>();
        if (encoding && bytes.size() % 2 == 0) {
            if (std::optional<QString> text = decode(*encoding))
                return text;
        }
        if (why)
            *why = QStringLiteral("it is no text file (it holds bytes of value 0).");
        return std::nullopt;
    }
    if (std::optional<QString> text = decode(QStringConverter::Utf8))
        return text;
    // Not UTF-8: what Windows programs save as plain text.
    return DiskIO::DecodeText(bytes, 2);
}

// The hours of a decimal duration field as the person typed them: a number
// with a decimal point, or the decimal comma of the user's language ("1,5"
// in German or French); in other languages a comma groups thousands
// ("1,234.5", as exports write long times). None for any other form ("90m",
// "1h30", "1 30", "1,5" where the comma is no decimal mark): read as far as
// its number goes, it would be another time than the one meant. A field
// without any digit gives no time, as it always has.
static std::optional<double> typedHours(const QString& field) {
    static const QRegularExpression anyDigit(QStringLiteral("\\d"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString text = field.trimmed();
    if (!text.contains(anyDigit))
        return 0.0;
    if (QLocale().decimalPoint() == QStringLiteral(","))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (grouped.match(text).hasMatch())
        text.remove(QLatin1Char(','));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// A duration typed in other digits (full-width "１.５" from a Japanese
// keyboard, Devanagari or Arabic-Indic digits) with Latin ones, and the
// full-width and Arabic marks with "." and ":", so it is read as the hours
// written; read as it stands, its digits pass for digits and its number for
// none, and the line would come in as no time at all.
static QString withLatinDigits(const QString& field) {
    QString text = field.normalized(QString::NormalizationForm_KC);
    for (QChar& c : text) {
        if (c.isDigit() && c.unicode() > 0x7F)
            c = QChar(u'0' + c.digitValue());
        else if (c == QChar(0x066B))  // Arabic decimal separator
            c = QLatin1Char('.');
        else if (c == QChar(0x066C))  // Arabic thousands separator
            c = QLatin1Char(',');
    }
    return text;
}

// The whole seconds of hours or minutes typed in decimals. The product in
// binary floating point can land a hair beside the whole second that the
// typed digits make (4.1 hours times 3600 is 14759.999999999998, not 14760):
// that hair is no part of the time the person wrote, so a product that near
// a whole second is that second; any real part of a second is dropped
// toward the lower whole second, as before.
static double wholeSecondsTyped(double seconds, bool towardZero) {
    const double nearest = std::round(seconds);
    if (std::abs(seconds - nearest) <= std::max(1e-9, std::abs(seconds) * 1e-12))
        return nearest;
    return towardZero ? std::trunc(seconds) : std::floor(seconds);
}

double Import::LeadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

std::optional<Date> Import::FlexibleDate(const QString& text) {
    const QLocale locale;
    // A date in other digits is the same date in Latin ones (the locale's
    // month names are kept as written).
    if (const QString latin = withLatinDigits(text); latin != text)
        if (auto d = FlexibleDate(latin))
            return d;
    const QString t = text.trimmed();
    const QString longForm = locale.dateFormat(QLocale::LongFormat);
    const QString longNoWeekday = withoutWeekday(longForm);
    QString medium = longNoWeekday;
    medium.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    QStringList patterns = {locale.dateFormat(QLocale::ShortFormat), medium, longNoWeekday, longForm};
    // A form that writes the year in two digits is also typed, and saved by
    // spreadsheets, with all four: "3/14/2026", "10.03.2026".
    for (qsizetype i = 0, n = patterns.size(); i < n; ++i)
        if (!patterns[i].contains(QStringLiteral("yyyy")) && patterns[i].contains(QStringLiteral("yy"))) {
            QString fourDigits = patterns[i];
            fourDigits.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
            patterns << fourDigits;
        }
    patterns << QStringLiteral("yyyy-MM-dd");
    for (const QString& pattern : patterns) {
        const bool twoDigitYear = pattern.contains(QStringLiteral("yy")) && !pattern.contains(QStringLiteral("yyyy"));
        QDate d = locale.toDate(t, pattern);
        if (!d.isValid() && twoDigitYear) {
            // Two digits are read in the 1900s, and 1900 had no 29 February:
            // "2/29/00" is a day of 2000. Any other year is a leap year in
            // both centuries or in neither.
            static const QRegularExpression yearZero(QStringLiteral("(?<!\\d)00(?!\\d)"));
            if (yearZero.match(t).hasMatch()) {
                QString fourDigits = pattern;
                fourDigits.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
                d = locale.toDate(QString(t).replace(yearZero, QStringLiteral("2000")), fourDigits);
            }
        }
        if (!d.isValid())
            continue;
        // Two digits are read in the 1900s; the year meant is the one of
        // those digits nearest to today, reaching at most 20 years ahead:
        // in 2026 "26" and "40" are 2026 and 2040, "99" is 1999, never 2099.
        if (twoDigitYear) {
            const int latest = Date::now().Year() + 20;
            if (latest > d.year())
                d = d.addYears(100 * ((latest - d.year()) / 100));
        }
        // Noon of that day at its own offset: a session of the other season
        // keeps its time on the wall.
        return Utils::OnLocalClock(Date::fromLocalFields(d.year(), d.month(), d.day(), 12, 0, 0));
    }
    return std::nullopt;
}

Import::Outcome Import::ParseLines(const QStringList& lines, int dateFormatRow) {
    Outcome out;
    App* app = App::instance();
    if (!app)
        throw NilObjectException(QStringLiteral("no application object"));
    enum class Style { Undecided, Decimal, Clock } style = Style::Undecided;
    std::shared_ptr<cEmployee> member;
    auto report = [&](int i, const char* reason, const QString& value) {
        out.errors += QStringLiteral("Skipped Line: ") + QString::number(i) + QString::fromLatin1(reason) + value +
                      QLatin1Char('\n');
    };
    try {
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            // A line beginning "project" is a header (the column names),
            // unless its first field names a project (the lines of
            // "Projection Mapping" are sessions like any other) or it holds
            // a date where a session has its date: that is a session of a
            // project not found, and it is listed as such below rather than
            // dropped unsaid.
            if (line.left(7).compare(QStringLiteral("project"), Qt::CaseInsensitive) == 0 &&
                !app->ProjectKeeper->ProjectNamed(line.section(QLatin1Char('\t'), 0, 0).trimmed()).Any()) {
                const QString dateField = line.section(QLatin1Char('\t'), 3, 3);
                const bool holdsADate = dateFormatRow == 0 ? FlexibleDate(dateField).has_value()
                                                           : strictDateTime(dateField).isValid();
                if (!holdsADate)
                    continue;
            }
            const QStringList fields = line.split(QLatin1Char('\t'));
            // A line names its records: the exact name first, letter case
            // ignored only when no record has it exactly; a name several
            // records answer alike skips the line rather than pick one.
            const QString projectName = pick(fields, 0, i, "project");
            const auto projects =
                namedInAnyForm(projectName, [&](const QString& n) { return app->ProjectKeeper->ProjectNamed(n); });
            if (!projects.record) {
                report(i, projects.Tie() ? " Project named by more than one: " : " Unknown project ", projectName);
                continue;
            }
            const auto project = projects.record;
            const QString who = pick(fields, 1, i, "team member");
            if (!who.isEmpty()) {
                const auto memberWithName = [&](const QString& n) { return app->EmployeeKeeper->MemberNamed(n); };
                auto members = namedInAnyForm(who, memberWithName);
                if (!members.Any() && who.trimmed() != who)
                    members = namedInAnyForm(who.trimmed(), memberWithName);
                if (!members.Any())
                    members = namedInAnyForm(who.trimmed(), [&](const QString& n) {
                        return app->EmployeeKeeper->MemberWithInitials(n);
                    });
                if (!members.record) {
                    report(i, members.Tie() ? " Team member named by more than one: " : " Unknown employee ", who);
                    // No member is carried past a line that named one not
                    // found: a later line without a member is the user's own,
                    // not that of some line before the refused one.
                    member.reset();
                    continue;
                }
                member = members.record;
            }
            const QString typed = pick(fields, 2, i, "duration");
            const QString duration = withLatinDigits(typed);
            if (style == Style::Undecided) {
                if (duration.contains(QLatin1Char('.')) || duration.contains(QLatin1Char(',')))
                    style = Style::Decimal;
                else if (duration.contains(QLatin1Char(':')))
                    style = Style::Clock;
                else
                    style = Style::Decimal;
            }
            double seconds = 0;
            if (style == Style::Decimal && !duration.contains(QLatin1Char(':'))) {
                const std::optional<double> hours = typedHours(duration);
                if (!hours) {
                    report(i, " Unknown duration ", typed);
                    continue;
                }
                seconds = wholeSecondsTyped(*hours * 3600, false);
            } else {
                // Hours and minutes ("1:30"), also after decimal lines: the
                // colon says how the field is meant.
                const QStringList parts = duration.split(QLatin1Char(':'));
                if (parts.size() < 2)
                    throw LineStops{QStringLiteral("Line ") + QString::number(i) +
                                    QStringLiteral(" has the duration \"") + typed +
                                    QStringLiteral("\" without hours and minutes (1:30).")};
                // A sign belongs to the whole time ("-0:30" is half an hour
                // less, never half an hour), so it is taken off the hours
                // and put back on the sum; minutes carry none ("1:-30").
                // Spreadsheets and other trackers add the seconds
                // ("1:30:45"): they are part of the time, not text after it.
                const QString minutes = parts[1].trimmed();
                const QString secs = parts.size() > 2 ? parts[2].trimmed() : QString();
                const auto signedPart = [](const QString& t) {
                    return t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'));
                };
                if (parts.size() > 3 || signedPart(minutes) || signedPart(secs)) {
                    report(i, " Unknown duration ", typed);
                    continue;
                }
                // Minutes or seconds with no number ("1:xx") are no part of
                // a time the person wrote: named, not taken as none.
                static const QRegularExpression startsWithNumber(QStringLiteral("^\\s*[0-9.]"));
                if ((!minutes.isEmpty() && !startsWithNumber.match(minutes).hasMatch()) ||
                    (!secs.isEmpty() && !startsWithNumber.match(secs).hasMatch())) {
                    report(i, " Unknown duration ", typed);
                    continue;
                }
                const double hours = LeadingNumber(parts[0]);
                const bool negative = parts[0].trimmed().startsWith(QLatin1Char('-'));
                seconds = wholeSecondsTyped(
                    std::abs(hours) * 3600 + LeadingNumber(minutes) * 60 + LeadingNumber(secs), true);
                if (negative)
                    seconds = -seconds;
            }
            // A time no session can hold would be taken here and refused
            // when the data file is read back.
            if (!FieldRanges::kSessionTime.contains(seconds)) {
                report(i, " Duration out of range ", typed);
                continue;
            }
            const QString dateText = pick(fields, 3, i, "date");
            std::optional<Date> start;
            if (dateFormatRow == 0) {
                start = FlexibleDate(dateText);
            } else {
                const QDateTime dt = strictDateTime(dateText);
                if (dt.isValid())
                    start = Utils::GetDateFromDateTime(dt);
            }
            if (!start) {
                report(i, " Unknown date ", dateText);
                continue;
            }
            const QString categoryName = pick(fields, 4, i, "category");
            const auto categoryWithName = [&](const QString& n) { return app->CatKeeper->CategoryNamed(n); };
            auto categories = namedInAnyForm(categoryName, categoryWithName);
            // Spreadsheets leave blanks around a cell's text; the category
            // store holds names as typed, so they are tried without them,
            // as projects and members are found.
            if (!categories.Any() && categoryName.trimmed() != categoryName)
                categories = namedInAnyForm(categoryName.trimmed(), categoryWithName);
            if (!categories.record) {
                report(i, categories.Tie() ? " Category named by more than one: " : " Unknown category ",
                       categoryName);
                continue;
            }
            const auto category = categories.record;
            // The notes are the rest of the line: a tab in them is the
            // note's own, not the start of a field no session has. Empty
            // columns a spreadsheet leaves after them hold nothing to keep.
            pick(fields, 5, i, "notes");
            QStringList rest = fields.mid(5);
            while (rest.size() > 1 && rest.last().isEmpty())
                rest.removeLast();
            const QString notes = rest.join(QLatin1Char('\t'));
            out.sessions.push_back({project, member, int64_t(seconds), *start, category, notes});
        }
    } catch (const LineStops& e) {
        out.stopped = e.message;
        out.sessions.clear();
    }
    return out;
}

int Import::Commit(const std::vector<Pending>& sessions) {
    int made = 0;
    for (const Pending& p : sessions) {
        // The records were found before the user was asked; while the
        // question was open a sync or another window may have merged or
        // deleted them. A merged one stands for the record it went into; a
        // line whose project is gone is not imported (the caller says so),
        // a category gone without a successor gives "No Category", a team
        // member gone leaves the session its own.
        const auto project = LiveRecord::Of(p.project);
        if (!project)
            continue;
        auto category = p.category ? LiveRecord::Of(p.category) : nullptr;
        if (p.category && !category && App::instance() && App::instance()->CatKeeper)
            category = App::instance()->CatKeeper->GetNoCategory();
        const auto member = p.member ? LiveRecord::Of(p.member) : nullptr;
        // Made only now: until the user agreed, no session of the file exists
        // in the store or in a project.
        auto s = Session::Create(project, QString(), false);
        s->Freeze = true;
        s->SetComment(p.notes);
        s->SetTheDate(p.start);
        s->SetTheCategory(category);
        s->SetTime(p.seconds);
        if (member)
            s->SetEmployee(member);
        s->Freeze = false;
        s->Update(true, false, std::nullopt, false);
        ++made;
    }
    return made;
}

void Import::pbOK_Action() {
    try {
        if (FileChosen.isNil()) {
            close();
            return;
        }
        QFile file(FileChosen.nativePath());
        if (!file.open(QIODevice::ReadOnly)) {
            UserDialogs::instance().Message(QStringLiteral("That file could not be read."));
            return;
        }
        QString why;
        const std::optional<QString> text = DecodeFile(file.readAll(), &why);
        if (!text) {
            UserDialogs::instance().Message(QStringLiteral("That file could not be imported: ") + why +
                                            QStringLiteral("\n\nNothing was imported."));
            return;
        }
        const Outcome outcome = ParseLines(text->split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))),
                                           pmDateFormat->currentIndex());
        if (!outcome.stopped.isEmpty()) {
            Debug::Warning(QStringLiteral("Import.pbOK.Action ") + outcome.stopped, 3);
            UserDialogs::instance().Message(outcome.stopped + QStringLiteral("\n\nNothing was imported."));
            return;
        }
        if (!outcome.errors.isEmpty()) {
            QString errors = outcome.errors;
            // Counted in characters, as the cut is: "..." says that lines
            // were left out, so it follows only a list that was cut.
            if (Utils::CharacterCount(errors) > kMaxErrorText)
                errors = Utils::CutToCharacters(errors, kMaxErrorText) + QStringLiteral("...");
            const QPointer<Import> self(this);
            const auto answer = UserDialogs::instance().Box(
                QStringLiteral("The following errors occured. Do you want to import anyway?\n\n") + errors,
                UserDialogs::Icon::Question, UserDialogs::Buttons::OkCancel);
            if (!self || answer != UserDialogs::Answer::Ok)
                return;
            // The program goes on while the question waits. The lines were
            // found in the records of the data file open then; when that
            // file was closed meanwhile (its projects are let go with it),
            // another file opened since was never chosen for them, even a
            // copy that holds records of the same UIDs.
            const bool fileClosed =
                !File::FileLoaded || std::any_of(outcome.sessions.begin(), outcome.sessions.end(),
                                                 [](const Pending& p) { return p.project && p.project->Killed; });
            if (fileClosed) {
                ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral(
                    "Nothing was imported: the data file was closed while Bellwick was asking. Choose Import File "
                    "again to import into the file now open."));
                return;
            }
        }
        const int made = Commit(outcome.sessions);
        const int gone = int(outcome.sessions.size()) - made;
        const QString goneNote =
            gone == 0 ? QString()
                      : QStringLiteral(" ") + QString::number(gone) +
                            (gone == 1 ? QStringLiteral(" line was not imported: its project was deleted")
                                       : QStringLiteral(" lines were not imported: their projects were deleted")) +
                            QStringLiteral(" while the question was open.");
        if (made == 0 && gone == 0)
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
                QStringLiteral("Nothing was imported: the file holds no line that could be imported."));
        else if (made == 0)
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral("Nothing was imported.") + goneNote);
        else
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(QStringLiteral("Import was successful! ") +
                                                     QString::number(made) +
                                                     (made == 1 ? QStringLiteral(" session was imported.")
                                                                : QStringLiteral(" sessions were imported.")) +
                                                     goneNote);
        close();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Import.pbOK.Action"), 3, std::current_exception());
    }
}
