#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"
#include "ui/controls/BWWindow.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CanvasRetina;
class Category;
class cEmployee;
class Project;
class Session;
class SessionBox_o;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "Export Your Data": writes the rows of one session list (the selected ones
// or every row shown) as a tab-separated UTF-16 text file for spreadsheets,
// or puts the same text on the clipboard, and can mark the exported sessions
// done. The options are preferences, written the moment they change. Any
// number may be open; each keeps its list weakly. Main thread only.
class ExportReport : public BWWindow {
    Q_OBJECT
public:
    explicit ExportReport(QWidget* parent = nullptr);

    // Builds the window for the list and shows it: "Export Selected
    // Sessions" when more than one row is selected, else "Export All
    // Sessions Shown".
    virtual void Constructor(SessionBox_o* list);

    // The export text for the current choices; empty when there is nothing
    // to export or building it failed.
    virtual QString GetData();
    // Asks for a file and writes the export; the written file, or nil.
    virtual FolderItem SaveFile();
    // Opens a written report in the spreadsheet, else in the file's default
    // application.
    void OpenWithExcel(const FolderItem& file);
    // Opens the saved file after a Yes to the question.
    virtual void OpenSaved(const FolderItem& file) { OpenWithExcel(file); }

    void pExport_Action();
    void PushButton3_Action();
    Q_INVOKABLE bool Close_Action();

    // The bytes of a saved file for this export text.
    static QByteArray FileBytes(const QString& text);
    // The question after a save.
    virtual QString SavedQuestion() const;

    // How a failed write is told to the user.
    enum class WriteFailure { InUse, Create, Write };
    // The kind of a safe-writer failure from its reason.
    static WriteFailure ClassifyWriteError(const QString& reason);
    // Writes a file for an export (tests replace it; empty puts the safe
    // writer back).
    using Writer = std::function<bool(const QString& path, const QByteArray& data, QString* error)>;
    static void SetWriterForTests(Writer writer);
    static bool WriteFile(const QString& path, const QByteArray& data, QString* error);
    // The same for a file's bytes made in parts (joined for a test's writer).
    static bool WriteFile(const QString& path, const std::vector<QByteArray>& parts, QString* error);

    QPointer<SessionBox_o> MySessionBox;
    // "Export Selected Sessions" was chosen when the window opened.
    bool SelectedOnly = false;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* ExportSelected = nullptr;
    QRadioButton* ExportAll = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* MarkReported = nullptr;
    QCheckBox* cbCombineDateAndTime = nullptr;
    QCheckBox* cbUID = nullptr;
    QLabel* TextTime = nullptr;
    QComboBox* pmFormat = nullptr;
    CanvasRetina* cExcelWarning = nullptr;
    QLabel* stExcelWarning = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* pExport = nullptr;

protected:
    // The export text (GetData), and the sessions of the rows it was built
    // from, which markDone marks: the save dialog runs between the two, and
    // what reaches the list meanwhile is not in the report.
    QString takeText();
    // takeText's two halves, around an export built otherwise: before, the
    // listed sessions judged anew and the last export's forgotten; after,
    // the sessions of the rows written kept for markDone, when any were.
    void beginTaking();
    void noteWritten(bool wroteAny);
    // Marks the sessions of the rows the last text was built from done (the
    // option is on).
    void markDone();
    // Shows the save result's message for a failed write.
    void tellWriteFailure(const QString& reason, bool inUseMessage);

private:
    void buildControls();
    void pmFormat_Change();

    // A session the last text wrote, with what its line showed: the hours
    // and amount, and the project, team member and start that decide which
    // report and invoice it belongs to.
    struct Written {
        std::weak_ptr<Session> session;
        int64_t seconds = 0;
        Currency money;
        std::weak_ptr<Project> project;
        std::weak_ptr<cEmployee> member;
        std::weak_ptr<Category> category;
        Date start;
        bool timing = false;  // its timer was on when the line was written
    };
    std::vector<Written> mWritten;
};

// The export window with presets: column separator, date format, duration
// format, summary header and total, one by one or through the Excel, Text,
// Custom and Caselode presets. Every character kept (UTF-8 beyond ASCII); nothing is remembered.
class ExportReportBonus : public ExportReport {
    Q_OBJECT
public:
    explicit ExportReportBonus(QWidget* parent = nullptr);

    void Constructor(SessionBox_o* list) override;
    QString GetData() override;
    FolderItem SaveFile() override;
    QString SavedQuestion() const override;
    void OpenSaved(const FolderItem& file) override;
    void ClearOptimizeButtons();

    // The file's bytes of the export text, in UTF-8 parts: ASCII as it
    // stands (it reads the same in every encoding a spreadsheet may guess),
    // any other text after a byte-order mark, which tells a spreadsheet it
    // is UTF-8. Every character reaches the file: the user's names and
    // notes, and the marks the number format groups amounts with (the
    // narrow space of fr_FR).
    static void PresetFileBytes(std::vector<QByteArray>& utf8);

    // The preset buttons' clicks.
    void Preset(QPushButton* clicked);
    void TabPanel1_Change(int index);

    static constexpr int kLaidOutWidth = 453;
    static constexpr int kLaidOutHeight = 657;
    static constexpr int kAdvancedHeight = 230;
    // The "Custom..." tab made the window taller; one flag for all windows.
    static bool& CustomTabTall();

    bool DontClearOptimizeButtons = false;

    QGroupBox* GroupBox3 = nullptr;
    QPushButton* BevelExcel = nullptr;
    QPushButton* BevelText = nullptr;
    QPushButton* BevelCustom = nullptr;
    QPushButton* BevelCaselode = nullptr;
    QLabel* ShowHideChart_t = nullptr;
    QToolButton* AdvancedTriangle = nullptr;
    QList<QWidget*> Advanced;  // the eleven controls of the advanced section
    QComboBox* DateFormatPop = nullptr;
    QCheckBox* CombineDateTimeCheckBox = nullptr;
    QComboBox* TextSeparatorPop = nullptr;
    QComboBox* FormatPop = nullptr;
    QCheckBox* HeaderCheckBox = nullptr;
    QCheckBox* TotalCheckBox = nullptr;
    QTabWidget* TabPanel1 = nullptr;
    QPushButton* PushButton1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The rows as the choices ask (GetData's text), or, given `utf8`, in
    // UTF-8 parts there.
    QString readRows(std::vector<QByteArray>* utf8);
    void buildBonusControls();
    void fillDateFormats();
    void setAdvancedShown(bool shown);
    void layoutBottom();
    void applySettings(int date, bool combine, int separator, int duration, bool header, bool total);
    int mLastTab = 0;
};
