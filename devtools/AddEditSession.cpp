/*
 * Shows one session row as raw text fields and writes it back whole. Event_Open fills the form
 * from the database and records what each control then shows. pbOK_Action reads the row a second
 * time and compares the controls with those records: an edited field wins, an untouched one takes
 * the row's present value. The sign of session_id chooses the path: a positive id is loaded and
 * merged, while 0 skips both and ends in an insert. The snapshots must therefore be taken after
 * the last control is filled and before the user can type.
 */
#include "devtools/AddEditSession.h"

#include "devtools/TextNumbers.h"

#include "core/App.h"
#include "core/text/EditedText.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/DravikBase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// The parent owns the field, so the dialog's pointers to its controls need no delete.
QLineEdit* field(QWidget* parent, const char* name, QRect frame) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    // A column's text of any length is shown and written back whole: a line
    // field otherwise cuts what it is given at 32,767 characters.
    f->setMaxLength(std::numeric_limits<int>::max());
    f->setGeometry(frame);
    return f;
}

void label(QWidget* parent, const char* name, const QString& text, QRect frame) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(frame);
}

// A stored rounding flag read as a Boolean: "true" or a non-zero number.
bool readsAsChecked(const QString& value) {
    // "TRUE", "1" and "-1" read as checked. "0.5" does not: its leading number is truncated toward
    // zero.
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || TextNumbers::LeadingWholeNumber(v) != 0;
}

// The pointer is borrowed from the App and is null while there is no App or it holds no
// DravikBase. Callers also ask HasDB before they read or write.
DravikBase* dravik() {
    App* app = App::instance();
    return app ? app->Dravik.get() : nullptr;
}

}  // namespace

AddEditSession::AddEditSession(int64_t projectID, int64_t sessionID, QWidget* parent)
    : BWWindow(parent), project_id(projectID), session_id(sessionID) {
    setWindowTitle(QStringLiteral("Add/Edit Session"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(382, 558);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    txtDate = field(this, "txtDate", {142, 11, 220, 22});
    label(this, "Label1", QStringLiteral("Date:"), {20, 20, 100, 20});
    cbDisableRounding = new QCheckBox(QStringLiteral("Disable Rounding?"), this);
    cbDisableRounding->setObjectName(QStringLiteral("cbDisableRounding"));
    cbDisableRounding->setGeometry(141, 45, 214, 20);
    label(this, "Label3", QStringLiteral("Duration"), {20, 71, 100, 20});
    txtDuration = field(this, "txtDuration", {142, 72, 220, 22});
    label(this, "Label4", QStringLiteral("Expense"), {20, 103, 100, 20});
    txtExpense = field(this, "txtExpense", {142, 100, 220, 22});
    label(this, "Label5", QStringLiteral("GUID"), {20, 130, 100, 20});
    txtGuid = field(this, "txtGuid", {142, 128, 220, 22});
    label(this, "Label6", QStringLiteral("LastModified"), {20, 156, 100, 20});
    txtLastModified = field(this, "txtLastModified", {142, 156, 220, 22});
    label(this, "Label7", QStringLiteral("Last_Round"), {20, 185, 100, 20});
    txtLastRound = field(this, "txtLastRound", {142, 184, 220, 22});
    label(this, "Label8", QStringLiteral("Rate:"), {20, 212, 100, 20});
    txtRate = field(this, "txtRate", {142, 212, 220, 22});
    label(this, "Label9", QStringLiteral("Timer_Start"), {19, 241, 100, 20});
    txtTimerStart = field(this, "txtTimerStart", {142, 240, 220, 22});
    label(this, "Label10", QStringLiteral("Notes:"), {20, 265, 100, 20});
    taSessionNotes = new QTextEdit(this);
    taSessionNotes->setObjectName(QStringLiteral("taSessionNotes"));
    taSessionNotes->setGeometry(20, 293, 349, 211);
    taSessionNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setGeometry(190, 516, 80, 22);
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setGeometry(282, 516, 80, 22);
    // A push button in a dialog is auto-default unless told otherwise, and Cancel would then take
    // the Return key from OK while it has the focus.
    pbCancel->setAutoDefault(false);
    connect(pbOK, &QPushButton::clicked, this, &AddEditSession::pbOK_Action);
    connect(pbCancel, &QPushButton::clicked, this, &AddEditSession::pbCancel_Action);
}

int64_t AddEditSession::DateFromText(const QString& text) {
    return TextNumbers::LeadingWholeNumber(text);
}

void AddEditSession::Event_Open() {
    // A new row starts with empty fields and no snapshots; pbOK_Action then writes the fields just
    // as they stand.
    if (session_id <= 0)
        return;
    DravikBase* d = dravik();
    std::optional<DBResult> found;
    if (d && d->HasDB())
        found = d->GetSessionBySessionID(session_id);
    if (!found || found->rows.empty()) {
        UserDialogs::instance().Message(!d || !d->HasDB() ? QStringLiteral("No local sync database is open")
                                                          : QStringLiteral("Could not find session for editing"));
        // The rejection waits for the event loop, so this handler returns first. With the dialog
        // as its context, the call is dropped if the dialog is destroyed before then.
        session_id = 0;
        // Closed before it is ever seen.
        QTimer::singleShot(0, this, [this] { reject(); });
        hide();
        return;
    }
    const auto text = [&](const char* column) { return found->value(0, QString::fromLatin1(column)).toString(); };
    mLoadedNotes = text("notes");
    taSessionNotes->setPlainText(mLoadedNotes);
    // The text area may not return exactly what it was given: "a" CR LF "b" comes back with a
    // single line feed. Keeping its own form lets notesToWrite tell such a change from typing.
    mShownNotes = taSessionNotes->toPlainText();
    txtDuration->setText(text("duration"));
    txtExpense->setText(text("expense"));
    txtGuid->setText(text("guid"));
    txtLastModified->setText(text("last_modified"));
    txtLastRound->setText(text("last_round"));
    txtRate->setText(text("rate"));
    txtTimerStart->setText(text("timer_start"));
    cbDisableRounding->setChecked(readsAsChecked(text("disable_rounding")));
    txtDate->setText(text("date"));
    // The snapshots are read back from the controls rather than from the row, so that pbOK_Action
    // compares like with like.
    mLoadedChecked = cbDisableRounding->isChecked();
    for (QLineEdit* f : lineFields())
        mLoadedTexts.insert(f, f->text());
}

// Each one-line field has to be listed here to get a snapshot. For one left out, mLoadedTexts
// would give an empty string, so its untouched text would count as an edit and overwrite a newer
// value in the row.
std::array<QLineEdit*, 8> AddEditSession::lineFields() const {
    return {txtDate, txtDuration, txtExpense, txtGuid, txtLastModified, txtLastRound, txtRate, txtTimerStart};
}

// For an existing row, EditedText::Close gets four texts: the notes as loaded, as first shown, as
// edited and as the row holds them now. When the row could not be read again, the loaded notes
// stand in for the present ones.
QString AddEditSession::notesToWrite(const std::optional<DBResult>& now) const {
    const QString edited = taSessionNotes->toPlainText();
    if (session_id <= 0)
        return edited;
    // Untouched, the notes as they are now are written back as they are;
    // typing changes only what was typed.
    const QString current = now ? now->value(0, QStringLiteral("notes")).toString() : mLoadedNotes;
    const EditedText::Outcome out = EditedText::Close(mLoadedNotes, mShownNotes, edited, current);
    return out.write ? out.text : current;
}

void AddEditSession::pbOK_Action() {
    DravikBase* d = dravik();
    // The row as it is now: another cycle may have changed it since the
    // dialog opened. A field the user left alone writes back the row's
    // current value, so that the cycle's change is not undone.
    std::optional<DBResult> now;
    // Kept apart from an empty `now`, which also results when the read fails. In that case the
    // update is still tried, with the form's own texts.
    bool gone = false;
    if (session_id > 0 && d && d->HasDB()) {
        now = d->GetSessionBySessionID(session_id);
        if (now && now->rows.empty()) {
            // Deleted meanwhile: an update would change nothing and the
            // typing would be lost without a word.
            gone = true;
            // Without a row, write() and notesToWrite() must not look into the result: emptied, it
            // makes them fall back on the form and the loaded notes.
            now.reset();
        }
    }
    // Dereferences `now`, so it may be called only after `now` was found to hold a row.
    const auto current = [&](const char* column) { return now->value(0, QString::fromLatin1(column)).toString(); };
    // With "60" loaded and "90" in the row by now, an untouched field writes "90", while one
    // edited to "75" writes "75". A text changed and then typed back to "60" counts as untouched.
    const auto write = [&](QLineEdit* f, const char* column) {
        return now && f->text() == mLoadedTexts.value(f) ? current(column) : f->text();
    };
    bool rounding = cbDisableRounding->isChecked();
    // The box is compared as a Boolean, and the result is stored as "1" or "0": a row that held
    // "true" gets "1" even when the box was left alone.
    if (now && rounding == mLoadedChecked)
        rounding = readsAsChecked(current("disable_rounding"));
    const QString date = write(txtDate, "date");
    using F = DravikBase::DatabaseField;
    // Every column is written, edited or not, which is why untouched fields need the row's present
    // values. The record is built before the database is checked, hence the test of `d` for the
    // user id.
    const DravikBase::DatabaseRecord record{
        {QStringLiteral("project_id"), F::Type::Text, QString::number(project_id)},
        {QStringLiteral("date"), F::Type::Integer, QString::number(DateFromText(date))},
        {QStringLiteral("disable_rounding"), F::Type::Text,
         rounding ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("duration"), F::Type::Text, write(txtDuration, "duration")},
        {QStringLiteral("expense"), F::Type::Text, write(txtExpense, "expense")},
        {QStringLiteral("guid"), F::Type::Text, write(txtGuid, "guid")},
        {QStringLiteral("last_modified"), F::Type::Text, write(txtLastModified, "last_modified")},
        {QStringLiteral("last_round"), F::Type::Text, write(txtLastRound, "last_round")},
        {QStringLiteral("notes"), F::Type::Text, notesToWrite(now)},
        {QStringLiteral("rate"), F::Type::Text, write(txtRate, "rate")},
        {QStringLiteral("timer_start"), F::Type::Text, write(txtTimerStart, "timer_start")},
        {QStringLiteral("zuser_id"), F::Type::Text, QString::number(d ? d->CurrentUserID : 0)},
    };
    // The order matters: a deleted row still has its positive session_id here, so it must be
    // caught before the update branch.
    if (!d || !d->HasDB()) {
        UserDialogs::instance().Message(QStringLiteral("No local sync database is open"));
    } else if (gone) {
        UserDialogs::instance().Message(QStringLiteral("Could not find session for editing"));
    } else if (session_id != 0) {
        d->UpdateSession(record, session_id);
    } else {
        d->InsertSessionForProject(record);
    }
    // Reached from all four branches, so the dialog also closes as accepted after a mere message;
    // its result does not tell whether a row was written.
    session_id = 0;
    accept();
}

void AddEditSession::pbCancel_Action() {
    reject();
}
