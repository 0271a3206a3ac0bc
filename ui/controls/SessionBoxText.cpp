// The taken rows of a session list as delimited text: for the clipboard, for
// drags and for the export windows.
#include "ui/controls/SessionBox_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/Number.h"
#include "ui/main/ColumnList.h"
#include "ui/main/RowSubtotal.h"

namespace {

const QString kEol = QStringLiteral("\n");

// With the comma as separator a field holding a comma, a double quote or a
// line break would spread over columns: it is quoted, its quotes doubled.
// Tab-separated text is written as it stands.
QString field(const QString& text, const QString& separator) {
    if (separator != QLatin1String(","))
        return text;
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// "MM/DD/YYYY".
QString usDate(const Date& d) {
    return QStringLiteral("%1/%2/%3")
        .arg(d.Month(), 2, 10, QLatin1Char('0'))
        .arg(d.Day(), 2, 10, QLatin1Char('0'))
        .arg(d.Year());
}

// The date and time fields of a session line for the date code.
QStringList dateFields(const Date& start, const Date& end, int64_t dateCode, bool combine) {
    switch (dateCode) {
    case 0:
        if (combine)
            return {start.SQLDateTime(), end.SQLDateTime()};
        return {start.SQLDate(), Utils::ShortTimeWorking(start), Utils::ShortTimeWorking(end)};
    case 1:
        if (combine)
            return {Utils::ShortDateWorking(start) + QLatin1Char(' ') + Utils::ShortTimeWorking(start),
                    Utils::ShortDateWorking(end) + QLatin1Char(' ') + Utils::ShortTimeWorking(end)};
        return {Utils::ShortDateWorking(start), Utils::ShortTimeWorking(start), Utils::ShortTimeWorking(end)};
    case 2:
        if (combine)
            return {usDate(start) + QLatin1Char(' ') + Utils::ShortTimeWorking(start),
                    usDate(end) + QLatin1Char(' ') + Utils::ShortTimeWorking(end)};
        return {usDate(start), Utils::ShortTimeWorking(start), Utils::ShortTimeWorking(end)};
    default:
        return {};
    }
}

}  // namespace

QString SessionBox_o::GetSelectedAsText(bool header, bool total, bool moneySymbol, int64_t durationCode,
                                        const QString& separatorGiven, int64_t dateCode, bool combine,
                                        bool identifier) {
    try {
        const std::optional<Date> low = GetLowDate(!HideTicked);
        const std::optional<Date> high = GetHighDate(!HideTicked);
        const QString separator = separatorGiven.isEmpty() ? QStringLiteral("\t") : separatorGiven;
        if (ListCount() == 0)
            return QString();
        App* app = App::instance();
        if (durationCode == -1 && app && app->Prefs) {
            switch (app->Prefs->ShowDurationAs.load()) {
            case 0:
                durationCode = 4;
                break;
            case 1:
                durationCode = 10;
                break;
            case 2:
                durationCode = 11;
                break;
            default:
                break;
            }
        }
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        const Number& format = Number::Shared();
        const int filler = combine ? 4 : 5;
        const auto line = [&](QStringList fields) {
            if (identifier)
                fields.prepend(QString());
            return fields.join(separator) + kEol;
        };
        const auto fillerFields = [&](int count) { return QStringList(count, QString()); };

        QString text;
        bool wrote = false;
        int64_t seconds = 0;
        Currency money;
        for (int row = 0; row < ListCount(); ++row) {
            if (!IsRowSelected(row) && Cell(row, int(c.Selected)) != hSelected)
                continue;
            wrote = true;
            if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(row))) {
                if (subtotal->Level() == 1)
                    text += kEol;
                // The amount the row's money cell shows, from the row's own
                // total rather than read back from the shown text.
                const Currency amount = subtotal->GetTotalMoney(true, true, false, true);
                QStringList fields{field(Cell(row, int(c.Project)), separator)};
                fields << fillerFields(filler);
                fields << field(GetSubTotal(row, QStringLiteral("HOURS"), separator, durationCode).trimmed(),
                                separator);
                fields << field(format.FormatMoney(amount, moneySymbol, true), separator);
                fields << fillerFields(2);
                text += line(fields);
                continue;
            }
            const auto s = GetSession(row);
            if (!s) {
                text += kEol;
                continue;
            }
            seconds += s->GetTimeRounded();
            money += s->GetMoney(true, true);
            const auto project = s->myProject();
            const auto member = s->Employee();
            const auto category = s->TheCategory();
            if (!project || !member || !category)
                throw NilObjectException(QStringLiteral("session without project, team member or category"));
            QStringList fields;
            if (identifier)
                fields << field(s->GetUID(), separator);
            fields << field(project->JobNumber(), separator) << field(project->Name(), separator)
                   << field(member->GetName(), separator);
            for (const QString& d : dateFields(s->TheDate(), s->EndTime(), dateCode, combine))
                fields << field(d, separator);
            fields << field(format.FormatTime(s->GetTimeDisplay(), durationCode), separator);
            fields << field(format.FormatMoney(s->GetMoney(true, true), moneySymbol, true), separator);
            fields << field(category->Name(), separator);
            fields << QLatin1Char('"') + QString(s->Comment()).replace(QLatin1Char('"'), QLatin1Char('\'')) +
                          QLatin1Char('"');
            text += fields.join(separator) + kEol;
        }
        if (!wrote)
            return QString();
        if (header) {
            const QString range = (low ? Utils::ShortDateWorking(*low) : QString()) + QStringLiteral(" to ") +
                                  (high ? Utils::ShortDateWorking(*high) : QString());
            QString name;
            if (GetTotalProjects() > 1) {
                name = QStringLiteral("Multiple Projects");
            } else {
                const auto project = myProjects.at(1);
                if (!project)
                    throw NilObjectException(QStringLiteral("no project"));
                name = project->Name();
            }
            text.prepend(field(name + QStringLiteral(": ") + range, separator) + kEol);
        }
        // The text is built here and never holds a grand-total line yet, so
        // the user's own words at its end cannot stand in for one.
        if (total) {
            QStringList fields{QStringLiteral("Grand Total")};
            fields << fillerFields(filler);
            fields << field(format.FormatTime(seconds, durationCode), separator);
            fields << field(format.FormatMoney(money, moneySymbol, true), separator);
            fields << fillerFields(2);
            text += line(fields);
        }
        return text;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(context(QStringLiteral("GetSelectedasText")), 4);
        return QString();
    }
}
