#pragma once

// A paired phone's document reaching the real program while its windows
// stand open: parsed on a worker and applied in slices on this thread, as a
// phone's is, then the records' freeze lifted and the windows' deferred
// work run.
#include "core/App.h"
#include "core/utils/UtilsDates.h"
#include "sync/device/XMLParser.h"
#include "tests/support/WaitUntil.h"

#include <QByteArray>
#include <QTest>

#include <memory>

// The clock here, moved on by `plus` seconds, as the phone's documents
// write a moment.
inline QByteArray PhoneMoment(qint64 plus) {
    return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + plus);
}

// The document of these sessions and deletions, written at `until`.
// Call under ASSERT_NO_FATAL_FAILURE.
inline void PhonePass(App& app, const QByteArray& until, const QByteArray& sessions,
                      const QByteArray& deletions = {}) {
    const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                           until + "\"><categories/><projects/><sessions>" + sessions +
                           "</sessions><expenses/><deleted-objects>" + deletions + "</deleted-objects></bellwick-sync>";
    bool done = false;
    auto reader = std::make_shared<XMLParser>(xml, nullptr, [&] { done = true; }, 0);
    reader->Run();
    ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
    ASSERT_TRUE(reader->Applied) << reader->Error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app.Freeze; }, 5000));
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
}
