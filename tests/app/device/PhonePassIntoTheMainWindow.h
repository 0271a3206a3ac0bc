#pragma once

// A phone's document applied while the main window is open, for the suites
// that hold the window's list and totals line against a fresh build of them
// once the pass ends.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "sync/device/XMLParser.h"
#include "ui/main/DisplayTotalV2.h"

class PhonePassIntoTheMainWindow : public MainWindowProgram {
protected:
    // The elements of the document, each list's inner XML.
    struct Document {
        QByteArray categories, projects, sessions, expenses, deletions;
    };

    // Applies the document as a phone's is applied (parsed on a worker, in
    // slices on this thread) and waits for the windows' refresh after it.
    void phoneSends(const Document& d) {
        const auto element = [](const char* name, const QByteArray& inner) {
            return inner.isEmpty() ? "<" + QByteArray(name) + "/>"
                                   : "<" + QByteArray(name) + ">" + inner + "</" + QByteArray(name) + ">";
        };
        const QByteArray doc = "<bellwick-sync changesSince=\"1\" changesUntil=\"" + now() + "\">" +
                               element("categories", d.categories) + element("projects", d.projects) +
                               element("sessions", d.sessions) + element("expenses", d.expenses) +
                               element("deleted-objects", d.deletions) + "</bellwick-sync>";
        bool done = false;
        auto reader = std::make_shared<XMLParser>(doc, nullptr, [&] { done = true; }, 0);
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
        ASSERT_TRUE(reader->Applied);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        deliverPosts(*app);
    }
    static QByteArray now(qint64 plus = 0) { return QByteArray::number(kStartMs / 1000 + plus); }

    // The file with Design open, device sync on, and the main window listing
    // every session, with its totals line.
    void openTheMainList() {
        ASSERT_NO_FATAL_FAILURE(openFileForThePhone());
        ASSERT_NO_FATAL_FAILURE(showTheMainList());
    }
    void openFileForThePhone() {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->WinPrefsSyncWifi = true;
    }
    void showTheMainList() {
        MainWindow* main = nullptr;
        list = mainListOfAllSessions(*app, main, {1}, true);
        ASSERT_NE(list, nullptr);
        deliverPosts(*app);
        totals = main->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        ASSERT_NE(totals, nullptr);
    }

    // The list and the totals line as they were shown, against a fresh build
    // of them.
    void expectAsAFreshBuild(const QString& shown, const QString& totalShown) {
        list->UpdateSessions();
        totals->Update();
        deliverPosts(*app);
        EXPECT_EQ(shown.toStdString(), listing(*list).toStdString()) << "as a fresh build shows it";
        EXPECT_EQ(totalShown.toStdString(), totals->text().toStdString());
    }

    // Each case opens the file again and closes it at its end.
    void closeTheFile() {
        closeWindows();
        File::CloseWithoutSaving(false);
        list = nullptr;
        totals = nullptr;
    }

    SessionBox_o* list = nullptr;
    DisplayTotalV2* totals = nullptr;
};
