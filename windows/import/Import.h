#pragma once

#include "platform/Date.h"
#include "platform/files/FolderItem.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class Category;
class Project;
class QComboBox;
class QLabel;
class QPushButton;
class cEmployee;

// The window that brings work sessions in from a tab-separated text file,
// one session per line: project, team member, duration, date, category and
// notes. Projects, categories and team members must exist already; lines
// that name unknown ones are listed and the user decides whether to import
// the rest. Sessions are made only once the user agreed, so a cancelled or
// stopped import leaves nothing behind. Main thread.
class Import : public QWidget {
    Q_OBJECT
public:
    explicit Import(QWidget* parent = nullptr);
    ~Import() override;

    // One line that will become a session.
    struct Pending {
        std::shared_ptr<Project> project;
        std::shared_ptr<cEmployee> member;  // none: the session keeps its own
        int64_t seconds = 0;
        Date start;
        std::shared_ptr<Category> category;
        QString notes;
    };
    struct Outcome {
        std::vector<Pending> sessions;
        QString errors;  // "Skipped Line: ..." lines
        // A line ended before a field that was needed, or a clock duration
        // had no ":": the import stops; this names the line.
        QString stopped;
    };

    // Reads the lines as the OK button does (row 0 flexible dates at noon,
    // row 1 "YYYY-MM-DD HH:MM").
    static Outcome ParseLines(const QStringList& lines, int dateFormatRow);
    // Makes the sessions of the pending lines; the number made.
    static int Commit(const std::vector<Pending>& sessions);
    // The leading decimal number of a text, "." as the decimal point (0 when
    // there is none).
    static double LeadingNumber(const QString& text);
    // The date of a text in the locale's short, abbreviated or long form.
    static std::optional<Date> FlexibleDate(const QString& text);
    // The text of a file's bytes in the encoding it comes in, as a
    // spreadsheet or an editor saves it: the one its byte-order mark names
    // (UTF-8, UTF-16, UTF-32), UTF-16 without a mark when every other byte
    // of it is 0, UTF-8 when the bytes are valid UTF-8, else Windows-1252.
    // None, with why in *why, for a file that is no text (0 bytes that
    // fit no UTF-16).
    static std::optional<QString> DecodeFile(const QByteArray& bytes, QString* why);

    FolderItem FileChosen;

    // Controls, for tests and the window itself.
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* PushButton3 = nullptr;
    QLabel* stFileName = nullptr;
    QLabel* lbSampleDate = nullptr;
    QComboBox* pmDateFormat = nullptr;

    void lbSampleDate_Open();
    void pmDateFormat_Change();
    void PushButton3_Action();
    void pbCancel_Action() { close(); }
    void pbOK_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchored;
    std::vector<Anchored> mAnchored;
};
