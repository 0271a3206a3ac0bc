/*
 * Drives the Rounding page of the preferences window with clicks and typed keys, then checks the
 * stored settings, the controls on show and the question about sessions exempt from rounding. Most
 * cases are tables: a row sets the stored values with setRounding before opening a window, because
 * the page loads them on opening, and deletes that window before the next row starts. A rounding
 * change marks RoundingChanged on the window; leaving the page or closing the window is what then
 * leads to the question and the refresh. Rows share one App, its preferences and its sessions, so
 * state left by a row reaches the next.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"
#include "core/changes/DataToFromSync.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrefWinRounding : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
        QObject::connect(app.get(), &App::allWindowsUpdateRequested, [this] { ++refreshes; });
    }
    // Writes straight to the preferences, so no window logic runs: the minimum is not raised to
    // the increment here, even in mode "up". The pane is set again because some cases press
    // tbGeneral before the next row opens its window.
    void setRounding(const QString& mode, int64_t increment, int64_t minimum) {
        app->Prefs->Rounding = mode;
        app->Prefs->RoundIncr = increment;
        app->Prefs->RoundIncrMinimum = minimum;
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
    }
    // Clears the field, then types the text key by key; the value stored
    // after each key.
    QList<int64_t> typeInto(QLineEdit* field, const QString& text, const std::atomic<int64_t>& stored) {
        // Holds one value more than the text has characters, as the first is read after the
        // Backspace. Typing "15" over a stored increment of 5 gives 5, 1, 15: the empty field is
        // refused and leaves 5, then both keys are stored.
        QList<int64_t> after;
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        after << stored.load();
        for (QChar c : text) {
            QTest::keyClicks(field, QString(c));
            after << stored.load();
        }
        return after;
    }
    // Counts allWindowsUpdateRequested since the last reset. Tests that compare it set it to 0
    // after opening the window, so that only the steps after that count.
    int refreshes = 0;
};

TEST_F(PrefWinRounding, Loading) {
    struct Row {
        const char* stored;
        const char* selected;
        bool minimumShown;
        bool warned;
    };
    // The stored mode is matched without regard to case: "UP" selects UpRadio. An unknown mode
    // falls back to DontRadio but, unlike "none", leaves the minimum on show and logs a warning.
    const Row rows[] = {
        {"UP", "UpRadio", true, false},       {"down", "DownRadio", true, false},
        {"Nearest", "NearestRadio", true, false}, {"none", "DontRadio", false, false},
        {"abc", "DontRadio", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        setRounding(QString::fromLatin1(row.stored), 15, 5);
        // Must exist before the window opens, since the warning about a bad mode is logged while
        // the page loads.
        LogCapture log;
        Pref_win* w = open();
        for (QRadioButton* r : {w->UpRadio, w->DownRadio, w->NearestRadio, w->DontRadio})
            EXPECT_EQ(r->isChecked(), r->objectName() == QLatin1String(row.selected)) << r->objectName().toStdString();
        // isHidden tells whether the widget itself was hidden, whatever its parents' state, so the
        // check does not depend on the whole page being visible.
        EXPECT_EQ(w->MinRounding->isHidden(), !row.minimumShown);
        EXPECT_EQ(w->Increment_f->text(), QStringLiteral("15"));
        EXPECT_EQ(w->Increment_Min->text(), QStringLiteral("5"));
        // Loading stores nothing and asks for nothing.
        EXPECT_EQ(app->Prefs->Rounding, QString::fromLatin1(row.stored));
        EXPECT_EQ(app->Prefs->RoundIncr, 15);
        EXPECT_EQ(app->Prefs->RoundIncrMinimum, 5);
        EXPECT_FALSE(w->RoundingChanged);
        EXPECT_FALSE(w->UpdateWindows);
        EXPECT_TRUE(w->ReapplyNote->isHidden());
        EXPECT_TRUE(w->ReapplyIcon->isHidden());
        EXPECT_EQ(log.debugLog().join('\n').contains(QStringLiteral("Pref_win.RoundBox.Open bad value abc")),
                  row.warned);
        delete w;
    }
}

// The increment and the minimum, keystroke by keystroke (the first value is
// the one after the field was cleared).
TEST_F(PrefWinRounding, IncrementAndMinimumKeystrokes) {
    struct Row {
        const char* name;
        bool increment;  // else the minimum
        const char* mode;
        int64_t startIncrement, startMinimum;
        QString typed;
        QList<int64_t> stored;
        int64_t minimumAfter;
    };
    // An increment below 1 is refused and the last good one stays, while a minimum may fall to 0.
    // Fractions are cut: "2.9" stores 2 after each of its three keys. A fourth digit is not taken,
    // so "1234" stays at 123. In mode "up" the minimum follows a larger increment, 0 to 1 to 15,
    // but one of 30 is left alone.
    const Row rows[] = {
        {"increment 1", true, "down", 5, 0, QStringLiteral("1"), {5, 1}, 0},
        {"increment 15", true, "down", 5, 0, QStringLiteral("15"), {5, 1, 15}, 0},
        {"increment 2.9", true, "down", 5, 0, QStringLiteral("2.9"), {5, 2, 2, 2}, 0},
        {"increment 0", true, "down", 5, 0, QStringLiteral("0"), {5, 5}, 0},
        {"increment -3", true, "down", 5, 0, QStringLiteral("-3"), {5, 5, 5}, 0},
        {"increment, a fourth key", true, "down", 5, 0, QStringLiteral("1234"), {5, 1, 12, 123, 123}, 0},
        {"increment 15 raises the minimum", true, "up", 5, 0, QStringLiteral("15"), {5, 1, 15}, 15},
        {"increment 15 under a minimum of 30", true, "up", 5, 30, QStringLiteral("15"), {5, 1, 15}, 30},
        {"minimum empty", false, "down", 15, 7, QString(), {0}, 0},
        // The preferences file keeps no minimum below none: the page takes
        // none either.
        {"minimum -5", false, "down", 15, 7, QStringLiteral("-5"), {0, 0, 0}, 0},
        {"minimum 30", false, "up", 15, 7, QStringLiteral("30"), {0, 3, 30}, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setRounding(QString::fromLatin1(row.mode), row.startIncrement, row.startMinimum);
        Pref_win* w = open();
        // Both branches name an atomic in the preferences, so this is a reference to the live
        // setting and typeInto reads the new value after each key.
        const auto& stored = row.increment ? app->Prefs->RoundIncr : app->Prefs->RoundIncrMinimum;
        const auto after = typeInto(row.increment ? w->Increment_f : w->Increment_Min, row.typed, stored);
        EXPECT_EQ(after, row.stored);
        EXPECT_EQ(app->Prefs->RoundIncrMinimum, row.minimumAfter);
        // An increment row counts as changed only if it ends on another value than it began with:
        // "0" over 5 ends on 5, so no note appears. The minimum rows all count, because clearing
        // the field already takes 7 to 0.
        const bool changed = after.last() != (row.increment ? row.startIncrement : row.startMinimum) ||
                             !row.increment;
        EXPECT_EQ(w->RoundingChanged, changed);
        EXPECT_EQ(w->ReapplyNote->isHidden(), !changed);
        delete w;
    }
}

TEST_F(PrefWinRounding, ModeChoices) {
    struct Row {
        const char* name;
        const char* startMode;
        int64_t increment, minimum;
        const char* click;
        const char* stored;
        int64_t minimumAfter;
        bool minimumShown;
    };
    // Only "up" touches the minimum, and only upwards: with an increment of 15, 5 becomes 15 and
    // 30 stays. "none" hides the minimum's box without losing the stored 5.
    const Row rows[] = {
        {"Round Up raises the minimum", "down", 15, 5, "UpRadio", "up", 15, true},
        {"Round Up keeps a larger minimum", "down", 15, 30, "UpRadio", "up", 30, true},
        {"Round Down never changes it", "up", 15, 5, "DownRadio", "down", 5, true},
        {"Round to Nearest never changes it", "up", 15, 5, "NearestRadio", "nearest", 5, true},
        {"Do Not Round hides it, keeps it", "down", 15, 5, "DontRadio", "none", 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setRounding(QString::fromLatin1(row.startMode), row.increment, row.minimum);
        Pref_win* w = open();
        EXPECT_TRUE(w->ReapplyNote->isHidden());
        w->Control<QRadioButton>(QString::fromLatin1(row.click))->click();
        EXPECT_EQ(app->Prefs->Rounding, QString::fromLatin1(row.stored));
        EXPECT_EQ(app->Prefs->RoundIncrMinimum, row.minimumAfter);
        EXPECT_EQ(w->MinRounding->isHidden(), !row.minimumShown);
        EXPECT_TRUE(w->RoundingChanged);
        EXPECT_TRUE(w->UpdateWindows);
        EXPECT_FALSE(w->ReapplyNote->isHidden());
        EXPECT_FALSE(w->ReapplyIcon->isHidden());
        delete w;
    }
}

// The question about sessions exempt from rounding, asked on leaving the page.
TEST_F(PrefWinRounding, AskUserAboutRoundingTable) {
    auto archived = newProject(QStringLiteral("Old"));
    // The kinds differ in two ways: whether they cause the question, and whether a Yes clears
    // their flag. Visible does both. Invisible and Timing cause no question but are cleared along
    // with the others. Archived causes it, yet keeps its flag.
    enum Kind { Visible, Invisible, Timing, Archived };
    struct Row {
        const char* name;
        const char* click;            // the rounding change, or none
        QList<Kind> flagged;          // sessions flagged DoNotRound
        bool asked;
        UserDialogs::Answer answer;
        QList<bool> flagsAfter;       // by flagged session
        int refreshes;
        bool stillChanged;
    };
    using A = UserDialogs::Answer;
    // The refresh does not depend on the question: "up" with only invisible and timing sessions
    // asks nothing, yet refreshes once and clears RoundingChanged. Choosing "none" neither asks
    // nor refreshes, and RoundingChanged stays set.
    const Row rows[] = {
        {"no change", nullptr, {Visible}, false, A::No, {true}, 0, false},
        {"Do Not Round", "DontRadio", {Visible}, false, A::No, {true}, 0, true},
        {"only invisible and timing exempt", "UpRadio", {Invisible, Timing}, false, A::Yes, {true, true}, 1, false},
        {"Yes", "UpRadio", {Visible, Invisible, Timing, Archived}, true, A::Yes, {false, false, false, true}, 1, false},
        {"No", "UpRadio", {Visible, Archived}, true, A::No, {true, true}, 1, false},
        {"only archived ones visible, Yes", "UpRadio", {Archived}, true, A::Yes, {true}, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setRounding(QStringLiteral("down"), 15, 0);
        // Open while the row's sessions are made, then archived again before the window opens, so
        // its sessions belong to an archived project when the page is left.
        archived->SetArchived(false);
        std::vector<std::shared_ptr<Session>> flagged;
        for (Kind k : row.flagged) {
            auto s = newSession(k == Archived ? archived : website, 600);
            s->SetDoNotRound(true);
            if (k == Invisible)
                s->SetInvisible(true);
            if (k == Timing)
                s->Timing = true;
            flagged.push_back(s);
        }
        archived->SetArchived(true);
        Pref_win* w = open();
        // Cleared after the sessions are set up and the window is open, so that the records
        // counted below come from the click and the answer alone.
        clearRecorders();
        dialogs.asked.clear();
        dialogs.answers = {row.answer};
        refreshes = 0;
        if (row.click)
            w->Control<QRadioButton>(QString::fromLatin1(row.click))->click();
        w->PressButton(QStringLiteral("tbGeneral"), true);
        // An ASSERT, because the text check below reads asked[0], which needs an entry.
        ASSERT_EQ(dialogs.asked.size(), row.asked ? 1 : 0);
        if (row.asked)
            EXPECT_TRUE(dialogs.asked[0].startsWith(QStringLiteral("Round manually entered sessions?\n\nSome of")));
        for (size_t i = 0; i < flagged.size(); ++i)
            EXPECT_EQ(flagged[i]->DoNotRound(), row.flagsAfter[int(i)]) << i;
        EXPECT_EQ(refreshes, row.refreshes);
        EXPECT_EQ(w->RoundingChanged, row.stillChanged);
        if (row.refreshes > 0)
            EXPECT_FALSE(w->UpdateWindows);
        // Each session whose flag changed is recorded once (an invisible
        // one as sessions record themselves: never for the cloud).
        flush();
        for (size_t i = 0; i < flagged.size(); ++i)
            if (row.flagged[int(i)] != Invisible)
                EXPECT_EQ(recorded.posted.count(flagged[i]->UID), row.flagsAfter[int(i)] ? 0 : 1) << i;
        delete w;
        // The sessions stay in the store, so their flags are cleared here. Otherwise the visible
        // one left exempt by "no change" would cause a question in the row that has only invisible
        // and timing ones.
        for (const auto& s : flagged)
            s->SetDoNotRound(false);
    }
}

// Closing on the Rounding page asks while the window is still there.
TEST_F(PrefWinRounding, ClosingAsksBeforeTheWindowGoes) {
    setRounding(QStringLiteral("down"), 15, 0);
    auto s = newSession(website, 600);
    s->SetDoNotRound(true);
    QPointer<Pref_win> w = open();
    w->UpRadio->click();
    bool visibleWhenAsked = false;
    // Runs while close() is still under way. The QPointer turns null if the window is destroyed,
    // so it is tested before the window is read.
    dialogs.onQuestion = [&](const QString&) { visibleWhenAsked = w && w->isVisible() && !w->WindowHasBeenClosed; };
    dialogs.answers = {UserDialogs::Answer::Yes};
    w->close();
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(visibleWhenAsked);
    EXPECT_FALSE(s->DoNotRound());
    // The handler refers to local variables of this test and must not outlive them.
    dialogs.onQuestion = nullptr;
}

// The three rounding values travel in the preferences' cloud row.
TEST_F(PrefWinRounding, CloudRowCarriesTheThreeValues) {
    setRounding(QStringLiteral("down"), 5, 0);
    Pref_win* w = open();
    w->UpRadio->click();
    // In mode "up" this raises the minimum as well: 0 became 5 with the click and becomes 20 here,
    // which is why the row carries 20 for both.
    w->Increment_f->setText(QStringLiteral("20"));
    w->PressButton(QStringLiteral("tbGeneral"), true);
    const auto row = app->Prefs->SyncExport();
    EXPECT_EQ(row->GetPrivateDataElement(QStringLiteral("Rounding")).toString(), QStringLiteral("up"));
    EXPECT_EQ(row->GetPrivateDataElement(QStringLiteral("RoundIncr")).toLongLong(), 20);
    EXPECT_EQ(row->GetPrivateDataElement(QStringLiteral("RoundIncrMinimum")).toLongLong(), 20);
}

}  // namespace

namespace {

// 39r10-A1 (added after the backups field's fault): an increment the page
// refuses (0, below zero, cleared, no number) stayed on show as "Round To 0
// Minutes" while the sessions went on rounding to 15. Once the field is left
// it shows the increment in force, with a beep, and this changes no setting:
// no rounding change is counted and no question follows.
TEST_F(PrefWinRounding, ARefusedIncrementShowsTheOneInForceOnceLeft) {
    // Text that gave a valid increment is left as typed: "2.9" stores 2 but still shows "2.9",
    // without a beep. Only refused text is replaced by the stored number.
    const struct {
        const char* typed;
        int64_t kept;
        const char* shownAfter;
        bool beeps;
    } rows[] = {
        {"0", 15, "15", true},
        {"-3", 15, "15", true},
        {"", 15, "15", true},
        {"abc", 15, "15", true},
        {"2.9", 2, "2.9", false},
        {"30", 30, "30", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        setRounding(QStringLiteral("down"), 15, 0);
        Pref_win* w = open();
        QApplication::setActiveWindow(w);
        // Keyboard focus belongs to the active window, so without this wait the focus change below
        // might not happen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        typeInto(w->Increment_f, QString::fromLatin1(row.typed), app->Prefs->RoundIncr);
        // Taken before the field is left: true for "30", false for "0". Comparing with it
        // afterwards shows that putting 15 back into the field was not itself counted as a change.
        const bool changedByTyping = w->RoundingChanged;
        // Reset after typing, so that only a beep made on leaving the field counts.
        dialogs.beeps = 0;
        w->Increment_Min->setFocus();
        ASSERT_TRUE(waitUntil([&] { return !w->Increment_f->hasFocus(); }));
        EXPECT_EQ(w->Increment_f->text().toStdString(), row.shownAfter);
        EXPECT_EQ(dialogs.beeps > 0, row.beeps);
        EXPECT_EQ(app->Prefs->RoundIncr.load(), row.kept);
        EXPECT_EQ(w->RoundingChanged, changedByTyping) << "showing the increment in force is no change";
        EXPECT_EQ(closeAndStartAgain(w)->RoundIncr.load(), row.kept);
        delete w;
    }
}

}  // namespace
