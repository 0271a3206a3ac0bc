#include "reports/export/ExportReport.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "model/session/BilledPart.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/HeldSelection.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileDialogs.h"
#include "storage/datafile/FileTypes.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

ExportReport::Writer& writer() {
    static ExportReport::Writer w;
    return w;
}

std::shared_ptr<Preferences_o> prefs() {
    App* app = App::instance();
    return app ? app->Prefs : nullptr;
}

// Duration modes of the format popup's rows.
int timeMode(int row) {
    return row == 0 ? 6 : row == 1 ? 4 : 7;
}

template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Linux has no registry of applications by bundle identifier: the
// spreadsheet is never found this way.
bool findApplicationByBundle(const QString&) {
    return false;
}

}  // namespace

void ExportReport::SetWriterForTests(Writer w) {
    writer() = std::move(w);
}

bool ExportReport::WriteFile(const QString& path, const QByteArray& data, QString* error) {
    if (writer())
        return writer()(path, data, error);
    return SafeFileWriter::Write(path, data, error);
}

bool ExportReport::WriteFile(const QString& path, const std::vector<QByteArray>& parts, QString* error) {
    if (writer()) {
        QByteArray data;
        for (const QByteArray& part : parts)
            data += part;
        return writer()(path, data, error);
    }
    return SafeFileWriter::Write(path, parts, error);
}

ExportReport::WriteFailure ExportReport::ClassifyWriteError(const QString& reason) {
    for (const int busy : {EBUSY, ETXTBSY})
        if (reason.endsWith(QString::fromLocal8Bit(std::strerror(busy))))
            return WriteFailure::InUse;
    if (reason.startsWith(QLatin1String("Cannot create the temporary file")) ||
        reason.startsWith(QLatin1String("Cannot find a free temporary file name")) ||
        reason.startsWith(QLatin1String("No file given")))
        return WriteFailure::Create;
    return WriteFailure::Write;
}

QByteArray ExportReport::FileBytes(const QString& text) {
    // The byte-order mark, then the text in UTF-16 little-endian, then one
    // more line end.
    const QString all = QChar(0xFEFF) + text + QLatin1Char('\n');
    QByteArray out;
    out.reserve(all.size() * 2);
    for (const QChar c : all) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF)).append(char(u >> 8));
    }
    return out;
}

namespace {

// The file's bytes without a second copy of a large export: on a
// little-endian machine the text's own UTF-16 is what the file holds, once
// the byte-order mark stands before it and the line end after it. The text
// moves up by one place inside its own buffer, which has room to spare
// when it was built by appending.
bool writeReport(const QString& path, QString text, QString* error) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const qsizetype length = text.size();
    text.resize(length + 2);
    QChar* chars = text.data();
    std::memmove(chars + 1, chars, size_t(length) * sizeof(QChar));
    chars[0] = QChar(0xFEFF);
    chars[length + 1] = QLatin1Char('\n');
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return ExportReport::WriteFile(path, bytes, error);
#else
    return ExportReport::WriteFile(path, ExportReport::FileBytes(text), error);
#endif
}

}  // namespace

ExportReport::ExportReport(QWidget* parent) : BWWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Export Your Data"));
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, [this] { Close_Action(); });
}

void ExportReport::buildControls() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(391, 433);
    GroupBox1 = place(new QGroupBox(QStringLiteral("What to Export"), this), "GroupBox1", 20, 14, 351, 80);
    ExportSelected =
        place(new QRadioButton(QStringLiteral("Export Selected Sessions"), GroupBox1), "ExportSelected", 14, 24, 320, 20);
    ExportAll = place(new QRadioButton(QStringLiteral("Export All Sessions Shown"), GroupBox1), "ExportAll", 14, 48,
                      320, 20);
    ExportAll->setChecked(true);
    Label1 = place(new QLabel(QStringLiteral("To export multiple projects or only select dates or categories, make a "
                                             "report first then choose Export Report."),
                              this),
                   "Label1", 20, 100, 351, 48);
    Label1->setWordWrap(true);
    GroupBox2 = place(new QGroupBox(QStringLiteral("Options"), this), "GroupBox2", 20, 156, 351, 214);
    MarkReported =
        place(new QCheckBox(QStringLiteral("Mark Sessions as 'Done'"), GroupBox2), "MarkReported", 14, 26, 320, 20);
    MarkReported->setToolTip(QStringLiteral("Exported sessions will be marked for you"));
    cbCombineDateAndTime = place(new QCheckBox(QStringLiteral("Date and Time in Same Column"), GroupBox2),
                                 "cbCombineDateAndTime", 14, 52, 320, 20);
    cbCombineDateAndTime->setToolTip(QStringLiteral("Date and time can be in one or two columns..."));
    cbUID = place(new QCheckBox(QStringLiteral("Include Unique ID"), GroupBox2), "cbUID", 14, 78, 320, 20);
    cbUID->setToolTip(QStringLiteral("Handy for exporting to databases"));
    TextTime = place(new QLabel(QStringLiteral("Format"), GroupBox2), "TextTime", 14, 112, 60, 22);
    TextTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pmFormat = place(new QComboBox(GroupBox2), "pmFormat", 82, 110, 255, 24);
    pmFormat->addItems({QStringLiteral("Hour & Minute (e.g 1h 30m)"), QStringLiteral("Colon (e.g. 1:30)"),
                        QStringLiteral("Decimal (e.g 1.5)")});
    cExcelWarning = place(new CanvasRetina(GroupBox2), "cExcelWarning", 82, 146, 16, 16);
    stExcelWarning =
        place(new QLabel(QStringLiteral("Excel prefers 1:30 or 1.5"), GroupBox2), "stExcelWarning", 104, 144, 230, 40);
    stExcelWarning->setWordWrap(true);
    QFont small = stExcelWarning->font();
    small.setPointSize(std::max(8, small.pointSize() - 2));
    stExcelWarning->setFont(small);
    PushButton3 = place(new QPushButton(QStringLiteral("Copy to Clipboard"), this), "PushButton3", 20, 390, 130, 26);
    PushButton2 = place(new QPushButton(QStringLiteral("Cancel"), this), "PushButton2", 180, 390, 90, 26);
    pExport = place(new QPushButton(QStringLiteral("Export..."), this), "pExport", 280, 390, 91, 26);
    pExport->setDefault(true);
    pExport->setAutoDefault(true);

    // Open handlers: the options from their preferences.
    if (auto p = prefs()) {
        MarkReported->setChecked(p->ExportMarkSessionsAsReported.load());
        cbCombineDateAndTime->setChecked(p->ExportCombineDateAndTime.load());
        cbUID->setChecked(p->ExportIncludeUID.load());
        pmFormat->setCurrentIndex(int(std::clamp<int64_t>(p->ExportDefaultFormat.load(), 0, 2)));
    }
    cExcelWarning->Init(QStringLiteral("infoicon_ongrey"));
    const bool lettersChosen = pmFormat->currentIndex() == 0;
    cExcelWarning->setVisible(lettersChosen);
    stExcelWarning->setVisible(lettersChosen);

    // Each option is written the moment it changes.
    connect(MarkReported, &QCheckBox::toggled, this, [](bool on) {
        if (auto p = prefs())
            p->ExportMarkSessionsAsReported = on;
    });
    connect(cbCombineDateAndTime, &QCheckBox::toggled, this, [](bool on) {
        if (auto p = prefs())
            p->ExportCombineDateAndTime = on;
    });
    connect(cbUID, &QCheckBox::toggled, this, [](bool on) {
        if (auto p = prefs())
            p->ExportIncludeUID = on;
    });
    connect(pmFormat, &QComboBox::currentIndexChanged, this, [this] { pmFormat_Change(); });
    connect(pExport, &QPushButton::clicked, this, [this] { pExport_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
}

void ExportReport::pmFormat_Change() {
    if (auto p = prefs())
        p->ExportDefaultFormat = pmFormat->currentIndex();
    const bool lettersChosen = pmFormat->currentIndex() == 0;
    cExcelWarning->setVisible(lettersChosen);
    stExcelWarning->setVisible(lettersChosen);
}

void ExportReport::Constructor(SessionBox_o* list) {
    buildControls();
    MySessionBox = list;
    // "Export Selected Sessions" over a list reloaded for a record that came
    // in meanwhile (a sync, another window) would find nothing selected.
    KeepSelectionOverReloads(this, list, [this] { return ExportSelected->isChecked(); });
    SelectedOnly = list && list->SelectedRowCount() > 1;
    (SelectedOnly ? ExportSelected : ExportAll)->setChecked(true);
    show();
}

bool ExportReport::Close_Action() {
    close();
    return true;
}

QString ExportReport::GetData() {
    try {
        SessionBox_o* list = MySessionBox;
        if (!list)
            return {};
        if (ExportAll->isChecked())
            list->mSelectAll();
        return list->GetSelectedAsText(true, true, false, timeMode(pmFormat->currentIndex()), QString(), 1,
                                       cbCombineDateAndTime->isChecked(), cbUID->isChecked());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ExportReport.GetData exception error"), 3, std::current_exception());
        return {};
    }
}

void ExportReport::tellWriteFailure(const QString& reason, bool inUseMessage) {
    UserDialogs& dialogs = UserDialogs::instance();
    switch (ClassifyWriteError(reason)) {
    case WriteFailure::InUse:
        if (inUseMessage) {
            dialogs.Message(QStringLiteral("Your report being used by another application. Please close it or save "
                                           "with a different name."));
            return;
        }
        [[fallthrough]];
    case WriteFailure::Create:
        Debug::Warning(QStringLiteral("Couldn't write report ") + reason, 3);
        dialogs.Message(QStringLiteral("A disk error prevented your report from being saved."));
        Debug::Warning(QStringLiteral("EXPORT REPORT STREAM WAS NIL."), 3);
        return;
    case WriteFailure::Write:
        dialogs.Message(QStringLiteral("An error prevented your report from being saved."));
        Debug::Warning(QStringLiteral("FAILED TO WRITE FILE. Exception Error. ") + reason, 3);
        return;
    }
}

namespace {

// Where the save dialog opens: the folder of the last export while it is
// still a folder, else the user's documents folder (else home). A dialog
// handed no folder opens at the file system's top, far from the user's files.
FolderItem startFolder(const FolderItem& last) {
    if (!last.isNil() && last.isFolder())
        return last;
    const FolderItem documents(UserFolders::documents());
    return documents.isFolder() ? documents : FolderItem(UserFolders::home());
}

}  // namespace

FolderItem ExportReport::SaveFile() {
    // Held from before the text is built until the file is in place, the
    // dialog included; released on every way out.
    ThreadKeeper::FileActivityScope lock;
    UserDialogs& dialogs = UserDialogs::instance();
    try {
        QString text = takeText();
        if (text.isEmpty()) {
            dialogs.Message(QStringLiteral("There was no data to export."));
            return {};
        }
        auto p = prefs();
        UserDialogs::SaveFile request;
        request.folder = startFolder(p ? p->ExportDefaultFolder : FolderItem());
        request.prompt = QStringLiteral("Enter a filename");
        request.name = QStringLiteral("Bellwick Report.txt");
        request.title = QStringLiteral("Save your Report");
        if (const auto type = FileTypes::TextPlain())
            request.filters = {{type->Name, type->suffixes()}};
        FolderItem chosen = dialogs.ChooseSave(request);
        if (chosen.isNil()) {
            Debug::Msg(QStringLiteral("FAILED TO WRITE export. Path is nil or user canceled."));
            return {};
        }
        chosen = FileDialogs::CompletedWithExtension(chosen, QStringLiteral(".txt"));
        if (chosen.isNil())
            return {};
        Debug::Msg(QStringLiteral("Writing to ") + chosen.nativePath());
        // The old report of that name is replaced only by the complete new
        // one: a failed write leaves it as it was.
        QString why;
        if (!writeReport(chosen.nativePath(), std::move(text), &why)) {
            tellWriteFailure(why, true);
            return {};
        }
        if (p)
            p->ExportDefaultFolder = chosen.parent();
        return chosen;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        dialogs.Message(QStringLiteral("An error prevented your report from being saved."));
        Debug::WarningFor(QStringLiteral("FAILED TO WRITE FILE. Exception Error."), 3, std::current_exception());
        return {};
    }
}

QString ExportReport::takeText() {
    beginTaking();
    QString text = GetData();
    noteWritten(!text.isEmpty());
    return text;
}

void ExportReport::beginTaking() {
    mWritten.clear();
    // A session changed since the list last heard (a sync's post still
    // queued, its lists still held in the moment after it took in its rows)
    // is judged now: one moved to a project the report does not show, or
    // marked done where done work is left out, is neither written nor
    // marked done. The rows written are those the list keeps selected.
    if (MySessionBox)
        InvoiceWindow::JudgeListedSessions(MySessionBox, true);
}

void ExportReport::noteWritten(bool wroteAny) {
    // Only an export that marks its sessions done needs to know afterwards
    // what each line said: the save dialog between holds the window still.
    if (!wroteAny || !MySessionBox || !MarkReported || !MarkReported->isChecked())
        return;
    try {
        // Reserved at once: grown by doubling, the list would hold twice
        // its size for a moment, beside the report's text.
        const auto sessions = MySessionBox->SessionsOfRows(true);
        mWritten.reserve(sessions.size());
        for (const auto& s : sessions)
            if (s)
                mWritten.push_back({s, LineFigures::Seconds(*s), LineFigures::Money(*s), s->ProjectHeld(),
                                    s->EmployeeHeld(), s->TheCategory(), s->TheDate(),
                                    s->IsTiming() || s->IsPaused()});
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ExportReport.GetData exception error"), 3, std::current_exception());
    }
}

void ExportReport::markDone() {
    if (!MarkReported || !MarkReported->isChecked() || !MySessionBox)
        return;
    // A session whose timer is on (running or paused) goes on growing after
    // its line was written: marked done, its later minutes would never reach
    // a report or an invoice; left open whole, the next one would bill its
    // written minutes again. Those minutes become a session of their own,
    // marked done, and the timer goes on open from where they end. A timer
    // started while the save dialog was open stays open as it is.
    // A session whose hours or amount changed after its line was written (a
    // sync or another window while the save dialog was open) stays open: the
    // report holds other figures than the session now has. So does one moved
    // meanwhile to another project, team member, category or start: the
    // report billed it elsewhere, and marked done it would never reach the
    // report or invoice of where it now stands.
    std::vector<std::weak_ptr<Session>> finished;
    std::vector<std::shared_ptr<Session>> parts;
    finished.reserve(mWritten.size());
    for (const auto& written : mWritten) {
        const auto s = written.session.lock();
        if (!s || s->ProjectHeld() != written.project.lock() || s->EmployeeHeld() != written.member.lock() ||
            s->TheCategory() != written.category.lock() || !(s->TheDate() == written.start))
            continue;
        if (written.timing) {
            if (!s->IsTiming() && !s->IsPaused())
                continue;  // stopped meanwhile: its figures are others now
            if (const auto part = SplitOffBilledTime(s, written.seconds)) {
                finished.push_back(part);
                parts.push_back(part);
            }
            continue;
        }
        if (!s->IsTiming() && !s->IsPaused() && LineFigures::Seconds(*s) == written.seconds &&
            LineFigures::Money(*s) == written.money)
            finished.push_back(written.session);
    }
    MySessionBox->SetTickedOn(finished, true);
    for (const auto& part : parts)
        MySessionBox->SessionChanged(part);
}

QString ExportReport::SavedQuestion() const {
    return QStringLiteral("Would you like to open your saved report now?\n\nIf it does not open automatically in your "
                          "spreadsheet, switch to the spreadsheet and select File->Open and choose your report. \n\nYou "
                          "may need to increase the width of the date column if it shows '#########'.");
}

void ExportReport::pExport_Action() {
    try {
        const FolderItem file = SaveFile();
        if (file.isNil())
            return;
        markDone();
        const auto answer =
            UserDialogs::instance().Box(SavedQuestion(), UserDialogs::Icon::Note, UserDialogs::Buttons::YesNo);
        if (answer == UserDialogs::Answer::Yes)
            OpenSaved(file);
        close();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Export Report OK exception."), 3, std::current_exception());
    }
}

void ExportReport::OpenWithExcel(const FolderItem& file) {
    try {
        if (!findApplicationByBundle(QStringLiteral("com.microsoft.excel")))
            Debug::Warning(QStringLiteral("Couldn't find Excel."), 3);
        DesktopShell::instance().openUrlOrTell(QUrl::fromLocalFile(file.nativePath()));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ExportReport.OpenWithExcel"), 3, std::current_exception());
    }
}

void ExportReport::PushButton3_Action() {
    const QString text = takeText();
    QGuiApplication::clipboard()->setText(text);
    // Nothing left the program when the text is empty: nothing is marked.
    if (!text.isEmpty())
        markDone();
}
