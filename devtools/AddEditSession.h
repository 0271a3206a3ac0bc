#pragma once

#include "ui/controls/BWWindow.h"

#include "sync/cloud/LocalSyncDB.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// "Add/Edit Session": one row of the local sync database's session table,
// column by column as raw values, for the sync test client window. A
// session_id of 0 makes a new row of the project; a positive one edits that
// row. Modal; main thread.
class AddEditSession : public BWWindow {
    Q_OBJECT
public:
    AddEditSession(int64_t projectID, int64_t sessionID, QWidget* parent = nullptr);

    void pbOK_Action();
    void pbCancel_Action();

    // A date field's text as a whole number: its leading number (sign,
    // fraction and exponent allowed) truncated toward zero, 0 when it does
    // not begin with one, and the 64-bit limits beyond them.
    static int64_t DateFromText(const QString& text);

    int64_t project_id = 0;
    int64_t session_id = 0;

    QLineEdit* txtDate = nullptr;
    QCheckBox* cbDisableRounding = nullptr;
    QLineEdit* txtDuration = nullptr;
    QLineEdit* txtExpense = nullptr;
    QLineEdit* txtGuid = nullptr;
    QLineEdit* txtLastModified = nullptr;
    QLineEdit* txtLastRound = nullptr;
    QLineEdit* txtRate = nullptr;
    QLineEdit* txtTimerStart = nullptr;
    QTextEdit* taSessionNotes = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

protected:
    void Event_Open() override;

private:
    // The notes column's value for OK.
    QString notesToWrite(const std::optional<DBResult>& now) const;
    std::array<QLineEdit*, 8> lineFields() const;

    // The row's notes as loaded, and the notes area's form of them.
    QString mLoadedNotes;
    QString mShownNotes;
    // What each one-line field and the check box showed once the row was
    // loaded.
    QHash<QLineEdit*, QString> mLoadedTexts;
    bool mLoadedChecked = false;
};
