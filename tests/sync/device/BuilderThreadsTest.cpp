// Documents completed on worker threads while the main thread keeps editing
// the sessions they were copied from.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/support/WaitUntil.h"

#include <QTimer>

#include <atomic>
#include <thread>

// Copies the stores with Take on the main thread, turns each copy into XML on a worker and parses
// the result, twenty times over. A 1 ms timer on the main thread edits ten sessions a tick in
// between. An edit sets duration and notes as a matching pair, so a document where they differ
// would show that the worker had read a session still being edited.
TEST_F(DeviceSyncFixture, DocumentsBuiltWhileSessionsChange) {
    auto acme = newProject(QStringLiteral("Acme"));
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < 200; ++i)
        sessions.push_back(newSession(acme, 100, QStringLiteral("n100")));
    // Every edit keeps notes and duration in step: "n" + the duration.
    int tick = 0;
    QTimer editor;
    editor.setInterval(1);
    QObject::connect(&editor, &QTimer::timeout, [&] {
        ++tick;
        // Ten neighbours a tick, wrapping at 200: tick 1 edits sessions 10 to 19, tick 20 comes
        // round to 0 to 9.
        for (int k = 0; k < 10; ++k) {
            auto& s = sessions[size_t((tick * 10 + k) % sessions.size())];
            const int64_t d = 100 + tick;
            s->SetTime(d);
            s->SetComment(QStringLiteral("n%1").arg(d));
        }
    });
    editor.start();
    for (int doc = 0; doc < 20; ++doc) {
        // The timer fires on this same thread, so no edit can fall inside Take.
        auto copy = myXMLDocSync::Take(std::nullopt, QStringLiteral("phone"));
        QByteArray text;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            text = myXMLDocSync(std::move(copy)).ToXML();
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done.load(); }, 20000));  // the editor runs meanwhile
        worker.join();
        const auto parsed = myXMLDocument::Parse(text);
        ASSERT_EQ(parsed.LastErrorCode(), 0) << doc;
        const auto elements = *xmlUtils::GetAllNodesNamed(parsed, QStringLiteral("s"), QString());
        ASSERT_EQ(elements.size(), 200) << doc;
        for (const auto e : elements) {
            const QString duration = xmlUtils::GetElementValue(parsed, e, QStringLiteral("duration"));
            EXPECT_EQ(xmlUtils::GetElementValue(parsed, e, QStringLiteral("notes")), QLatin1Char('n') + duration);
        }
    }
    editor.stop();
    EXPECT_GT(tick, 0);
}
