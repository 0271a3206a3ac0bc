// The project dialog's calendar panel: the master switch and the controls it
// drives, the second line of "Copy only events containing", and the help
// that names another project on the chosen calendar.
#include "windows/projects/NewProjectDialog.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "integrations/calendar/ciCalPopup.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/CanvasRetina.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

void NewProjectDialog::setLine2Grey(bool grey) {
    m_line2Grey = grey;
    const int v = grey ? 127 : 0;
    ReadOnlyButLine2->setStyleSheet(QStringLiteral("color: rgb(%1, %1, %1);").arg(v));
}

int NewProjectDialog::ReadOnlyLine2Grey() const {
    return m_line2Grey ? 127 : 0;
}

void NewProjectDialog::IntegrateCheckBox_Action() {
    const bool on = IntegrateCheckBox->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(WriteBox), static_cast<QWidget*>(ReadBox),
                       static_cast<QWidget*>(ReadAllBut), static_cast<QWidget*>(ReadOnlybut),
                       static_cast<QWidget*>(iCalPop)})
        w->setEnabled(on);
    iCalPop->UpdateMenu();
    WriteBox->setChecked(on);
    ReadBox->setChecked(on);
    // The radio buttons follow ReadBox, which may not have changed.
    ReadAllBut->setEnabled(ReadBox->isChecked());
    ReadOnlybut->setEnabled(ReadBox->isChecked());
    setLine2Grey(!(on && ReadBox->isChecked()));
}

void NewProjectDialog::ReadBox_Action() {
    const bool on = ReadBox->isChecked();
    ReadOnlybut->setEnabled(on);
    ReadAllBut->setEnabled(on);
    ReadOnlyButLine2->setEnabled(on);
    setLine2Grey(!on);
}

void NewProjectDialog::WriteBox_Action() {
    if (integrateOn())
        HelpCopytoiCal();
}

void NewProjectDialog::iCalPop_Change() {
    // The chooser rebuilds its rows on every press and on the master switch,
    // and then selects its current calendar: the user's choice becomes that
    // calendar, or a second look at the menu would put back the one the
    // dialog opened on (or "Select Calendar"). Its own selections while it
    // rebuilds (Freeze) are no choice.
    const int row = iCalPop->currentIndex();
    if (!iCalPop->Freeze && row >= 0 && iCalPop->itemData(row).toString() != ciCalPopup::kNoCalendarTag) {
        iCalPop->CurrentCalendar = row == 0 ? QString() : iCalPop->itemText(row);
        iCalPop->CurrentCalendarKey = iCalPop->itemData(row, ciCalPopup::kKeyRole).toString();
    }
    // The popup empties itself while it rebuilds its rows.
    if (integrateOn() && row >= 0)
        HelpCalendar();
}

void NewProjectDialog::HelpCopyOnly() {
    if (!ReadOnlyButLine2 || !JobNumberField)
        return;
    const QString job = JobNumberField->text();
    QString line = Name_f->text();
    // The tag as the name shows it: the calendar takes events naming the
    // project without it ("A[1]" stands in the name as "[A1]").
    const QString tag = JobNumberTag(job);
    const qsizetype at = line.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at >= 0)
        line.remove(at, tag.size());
    line = line.trimmed();
    if (!job.isEmpty())
        line += QStringLiteral(" or ") + job;
    // The line under "Copy only events containing" has the dialog's width
    // left of it, not the name's: a long name is cut short in its middle,
    // and the tip shows it whole.
    const int room = ReadOnlyButLine2->contentsRect().width();
    const QString shown = ReadOnlyButLine2->fontMetrics().elidedText(line, Qt::ElideMiddle, room);
    ReadOnlyButLine2->setText(shown);
    ReadOnlyButLine2->setToolTip(shown == line ? QString() : Utils::PlainToolTip(line));
}

void NewProjectDialog::HelpCalendar() {
    try {
        setHelp(QStringLiteral("Choose which calendar to integrate with."));
        App* app = App::instance();
        auto store = app ? app->ProjectKeeper : nullptr;
        if (store) {
            const QString calendar = iCalPop->GetSelection();
            auto counts = [this](const std::shared_ptr<Project>& p) { return p && p != theProject; };
            auto note = [&calendar](const std::shared_ptr<Project>& p, const QString& tail) {
                return QStringLiteral("(") + calendar + QStringLiteral(": Project ") + p->GetName() +
                       (p->iCalWrite() ? QStringLiteral(" writes and") : QString()) + tail;
            };
            // The project being edited is passed over as itself: another
            // project may bear its name.
            const auto writer = store->GetWhoWritesToThisCalendar(calendar, theProject);
            if (auto all = store->GetWhoReadsFromThisCalendar(calendar, true, theProject); counts(all))
                setHelp(note(all, QStringLiteral(" reads all events from this calendar as well.)")));
            else if (auto some = store->GetWhoReadsFromThisCalendar(calendar, false, theProject); counts(some))
                setHelp(note(some, QStringLiteral(" reads select events from this calendar as well.)")));
            else if (counts(writer))
                setHelp(QStringLiteral("(") + calendar + QStringLiteral(": Project ") + writer->GetName() +
                        QStringLiteral(" writes to this calendar as well.)"));
        }
        HelpTextInfoIcon->setVisible(true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.HelpCalendar"), 3, std::current_exception());
    }
}
