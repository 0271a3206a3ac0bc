// The object-store client against the test object store: signed requests,
// key encoding, listings, failures and a stalled transfer.
#include "sync/cloud/S3.h"

#include "platform/SystemLog.h"
#include "core/utils/UtilsSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/ObjectStore.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using standins::ObjectStore;

// Each test gets its own store and fixture object, so the bucket and the request log start empty.
// Checks such as requests().first() and the count of four keys in a whole-bucket listing rely on
// that.
class ObjectStoreClient : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        ASSERT_TRUE(store.start(true, &why)) << why.toStdString();
        // The lambda reads the secret member each time it is asked, so a test that assigns secret
        // changes how the next request is signed. A reference other than the one for kAccessKey
        // gets no secret.
        S3::SetSecretSource([this](const QString& ref) -> std::optional<QString> {
            if (ref == S3::SecretReferenceFor(ObjectStore::kAccessKey))
                return secret;
            return std::nullopt;
        });
    }
    // The source captures this, so it has to be taken out before the fixture goes; later tests
    // would otherwise call into a destroyed object.
    void TearDown() override { S3::SetSecretSource({}); }

    // The endpoint can be replaced to reach a dead port or just to build URLs; account, region and
    // bucket stay the same.
    S3 client(const QString& endpoint) const {
        S3 s3(ObjectStore::kAccessKey, S3::SecretReferenceFor(ObjectStore::kAccessKey), "us-east-1", endpoint,
              ObjectStore::kBucket);
        // The store's certificate is self-signed, so it serves as its own authority. Without it an
        // HTTPS request ends with "0" instead of an HTTP status.
        s3.CAFile = store.caFile;
        return s3;
    }
    S3 client() const { return client(store.endpoint); }
    // The path and query of the last request the store saw.
    QString lastTarget() const {
        // The target is the second blank-separated field of the log line. The log is read afresh
        // on each call, so this must be asked right after the request in question.
        const QStringList lines = store.requests();
        return lines.isEmpty() ? QString() : lines.last().section(QLatin1Char(' '), 1, 1);
    }
    // Runs the operation on another thread, as the watcher does.
    template <typename F>
    auto offMain(F f) {
        // The result starts as a default value and is assigned on the thread, so f must return
        // something default-constructible. An exception leaving f there would terminate the
        // program, which is why calls expected to throw are made directly on the test's thread.
        decltype(f()) out{};
        std::thread([&] { out = f(); }).join();
        return out;
    }

    ObjectStore store;
    // Only the client's side of the signature: the gate was given kSecret at start, so any other
    // value here makes the two disagree.
    QString secret = ObjectStore::kSecret;
};

}  // namespace

TEST_F(ObjectStoreClient, AStringRoundTripOverHttps) {
    const S3 s3 = client();
    // The value goes up with two leading blanks and a newline and comes back as "12345,p". This
    // fixes the result of the round trip, not which side trims.
    EXPECT_EQ(offMain([&] { return s3.StringUpload("1042/status.txt", "  12345,p\n"); }), "200");
    EXPECT_EQ(lastTarget(), "/bwsync/1042/status.txt");
    EXPECT_EQ(offMain([&] { return s3.StringDownload("1042/status.txt"); }), "12345,p") << "trimmed";
    EXPECT_TRUE(store.requests().last().contains("('x-amz-content-sha256', "
                                                 "'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855')"))
        << "the empty body's hash on a GET";
    EXPECT_TRUE(store.requests().first().contains("('content-type', 'text/html; charset=utf-8')"));

    // The plain secret comes from the credential store by reference.
    S3::SetSecretSource({});
    // With no source set, the client must find the secret in the credential store under the same
    // reference it was built with.
    ASSERT_TRUE(Utils::SecretStore::StorePassword(S3::SecretReferenceFor(ObjectStore::kAccessKey), ObjectStore::kSecret));
    EXPECT_EQ(offMain([&] { return s3.StringDownload("1042/status.txt"); }), "12345,p");
}

TEST_F(ObjectStoreClient, TheSignatureIsReallyChecked) {
    const S3 s3 = client();
    ASSERT_EQ(offMain([&] { return s3.StringUpload("7/status.txt", "1,t"); }), "200");
    secret = "not-the-secret";
    LogCapture log;
    // An upload hands back the refusal's status, while a download turns it into an empty string,
    // so only the upload shows why it failed.
    EXPECT_EQ(offMain([&] { return s3.StringUpload("7/status.txt", "2,t"); }), "403");
    EXPECT_EQ(offMain([&] { return s3.StringDownload("7/status.txt"); }), "");
    EXPECT_FALSE(log.debugLog().join('\n').contains("S3.StringUpload result = 0")) << "a reply is no warning";
    secret = ObjectStore::kSecret;
    EXPECT_EQ(offMain([&] { return s3.StringDownload("7/status.txt"); }), "1,t") << "the refused write changed nothing";

    // An unknown key ID, and a bucket that is not there, are refused as well.
    S3 stranger("AKIANOTKNOWN", S3::SecretReferenceFor(ObjectStore::kAccessKey), "us-east-1", store.endpoint,
                ObjectStore::kBucket);
    // A client built by hand needs the certificate too, or it would end with "0" before the server
    // could refuse it.
    stranger.CAFile = store.caFile;
    EXPECT_EQ(offMain([&] { return stranger.StringUpload("7/status.txt", "4,t"); }), "403");
    // Key ID and secret are right here, so the request passes the signature gate and it is the
    // missing bucket that gives 404.
    S3 elsewhere(ObjectStore::kAccessKey, S3::SecretReferenceFor(ObjectStore::kAccessKey), "us-east-1",
                 store.endpoint, "nobucket");
    elsewhere.CAFile = store.caFile;
    EXPECT_EQ(offMain([&] { return elsewhere.StringUpload("7/status.txt", "5,t"); }), "404");
    EXPECT_TRUE(offMain([&] { return elsewhere.ListGetXML(""); }).contains("<Code>NoSuchBucket</Code>"));
    EXPECT_EQ(offMain([&] { return s3.StringDownload("7/status.txt"); }), "1,t");

    // No certificate to trust: the check stays on and no reply comes.
    S3 untrusting = client();
    // client() returns a copy, so clearing the path here leaves the other clients as they were.
    untrusting.CAFile.clear();
    EXPECT_EQ(offMain([&] { return untrusting.StringUpload("7/status.txt", "3,t"); }), "0");
}

TEST_F(ObjectStoreClient, FailedDownloadsAndUploads) {
    LogCapture log;
    EXPECT_EQ(offMain([&] { return client().StringDownload("404/status.txt"); }), "");
    const QStringList missing = log.systemLog(SystemLog::kSyncLine).filter("Failed to download from AWS ");
    ASSERT_EQ(missing.size(), 1);
    // The body of the error reply is appended to the log line, which is how NoSuchKey gets there.
    EXPECT_TRUE(missing[0].contains("Failed to download from AWS <?xml")) << missing[0].toStdString();
    EXPECT_TRUE(missing[0].contains("NoSuchKey"));

    // Nothing listens on the port of a closed server.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port must be read while the server still listens, as serverPort() returns 0 after
    // close().
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const S3 unreachable = client(nowhere);
    EXPECT_EQ(offMain([&] { return unreachable.StringDownload("1/status.txt"); }), "");
    const QStringList lines = log.systemLog(SystemLog::kSyncLine).filter("Failed to download from AWS");
    // The capture still holds the line for the missing key, so the unreachable download is the
    // second one, lines[1].
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].trimmed().endsWith("Failed to download from AWS")) << "nothing after it: "
                                                                             << lines[1].toStdString();
    EXPECT_EQ(offMain([&] { return unreachable.StringUpload("1/status.txt", "1,p"); }), "0");
    EXPECT_EQ(log.debugLog().filter("S3.StringUpload result = 0").size(), 1);

    // Plain http only to this machine.
    EXPECT_EQ(client("http://objects.example.org").UrlFor("/bwsync/", ""), "");
    // An endpoint without a scheme gets https.
    EXPECT_EQ(client("objects.example.org").UrlFor("/bwsync/a", ""), "https://objects.example.org/bwsync/a");
    EXPECT_EQ(client("http://127.0.0.1:9").UrlFor("/bwsync/a", "x=1"), "http://127.0.0.1:9/bwsync/a?x=1");
}

TEST_F(ObjectStoreClient, KeysAreEncodedPieceByPiece) {
    struct Case {
        const char* key;
        const char* encoded;
        const char* target;
    } cases[] = {
        {"", "", "/bwsync/"},
        {"1042/status.txt", "1042/status.txt", "/bwsync/1042/status.txt"},
        {"my notes/a b.txt", "my%20notes/a%20b.txt", "/bwsync/my%20notes/a%20b.txt"},
        {"/lead", "/lead", "/bwsync//lead"},
        {"a//b/", "a//b/", "/bwsync/a//b/"},
        {"é&=?~_.-", "%C3%A9%26%3D%3F~_.-", "/bwsync/%C3%A9%26%3D%3F~_.-"},
    };
    const S3 s3 = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Slashes stay and are not merged, since a key is an exact name and not a path to tidy:
        // "/lead" gives "/bwsync//lead". Other characters are encoded by their UTF-8 bytes, so "é"
        // becomes %C3%A9.
        EXPECT_EQ(S3::KeyEncode(QString::fromUtf8(c.key)), QString::fromUtf8(c.encoded));
        // A GET: a DELETE of the bucket path would remove the bucket.
        offMain([&] { return s3.StringDownload(QString::fromUtf8(c.key)); });
        // Most of these keys do not exist, so the download's result is ignored and only the target
        // counts.
        EXPECT_EQ(lastTarget(), c.target);
    }
    // A key with spaces and a leading slash stores and reads back.
    EXPECT_EQ(offMain([&] { return s3.StringUpload("my notes/a b.txt", "x"); }), "200");
    EXPECT_EQ(offMain([&] { return s3.StringDownload("my notes/a b.txt"); }), "x");
    EXPECT_EQ(offMain([&] { return s3.KeyDelete("my notes/a b.txt"); }), "204");
    EXPECT_EQ(offMain([&] { return s3.StringDownload("my notes/a b.txt"); }), "");
}

// Keys with "+", "%" and characters outside the BMP, and a value with an
// inner CR LF, go to the store and come back.
TEST_F(ObjectStoreClient, OddKeysAndValuesGoAndComeBack) {
    // Two UTF-16 units in a QString but four bytes in UTF-8, F0 9F 9A 80. Encoding it unit by unit
    // would split the pair and give another key.
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Row {
        const char* name;
        QString key;
        QString value;
        const char* target;
    };
    const Row rows[] = {
        {"K1 a plus sign", QStringLiteral("a+b/status.txt"), QStringLiteral("1,p"), "/bwsync/a%2Bb/status.txt"},
        {"K2 a percent sign", QStringLiteral("50%/status.txt"), QStringLiteral("2,p"), "/bwsync/50%25/status.txt"},
        {"K3 a character outside the BMP", rocket + "/status.txt", QStringLiteral("3,p"),
         "/bwsync/%F0%9F%9A%80/status.txt"},
        {"K4 an inner CR LF and a character outside the BMP", QStringLiteral("1042/status.txt"), "a\r\nb" + rocket,
         "/bwsync/1042/status.txt"},
    };
    const S3 s3 = client();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(offMain([&] { return s3.StringUpload(r.key, r.value); }), "200");
        EXPECT_EQ(lastTarget(), QString::fromLatin1(r.target));
        // Only blanks at the ends are trimmed, so the CR LF inside the K4 value must survive.
        EXPECT_EQ(offMain([&] { return s3.StringDownload(r.key); }), r.value);
    }
}

TEST_F(ObjectStoreClient, ListingsWithAndWithoutAPrefix) {
    const S3 s3 = client();
    for (const char* key : {"p/b.txt", "p/a.txt", "p/c d.txt", "q/other.txt"})
        ASSERT_EQ(offMain([&] { return s3.StringUpload(key, key); }), "200");

    const auto listed = offMain([&] { return s3.ListGetDict("p/"); });
    // In the query the prefix's slash is encoded as %2F, unlike the slashes of a key in the path.
    EXPECT_EQ(lastTarget(), "/bwsync/?list-type=2&prefix=p%2F");
    ASSERT_EQ(listed.size(), 3u);
    // b.txt was uploaded before a.txt, so the order comes from the key and not from the time of
    // upload.
    EXPECT_EQ(listed[0].value("Key"), "p/a.txt");
    EXPECT_EQ(listed[1].value("Key"), "p/b.txt");
    EXPECT_EQ(listed[2].value("Key"), "p/c d.txt");
    // Each object holds its own key as its value, and "p/c d.txt" has 9 bytes.
    EXPECT_EQ(listed[2].value("Size"), "9");
    EXPECT_TRUE(listed[0].contains("ETag") && listed[0].contains("LastModified"));

    const QString all = offMain([&] { return s3.ListGetXML(""); });
    EXPECT_EQ(lastTarget(), "/bwsync/") << "no query without a prefix";
    EXPECT_TRUE(all.contains("<Key>q/other.txt</Key>"));
    EXPECT_EQ(offMain([&] { return s3.ListGetDict(""); }).size(), 4u);

    // An error document lists nothing; a reply that is no XML is an error.
    secret = "wrong";
    // The refusal is well-formed XML without entries, hence an empty list. The dead port below
    // gives no document at all, hence the exception.
    EXPECT_TRUE(offMain([&] { return s3.ListGetDict("p/"); }).empty());
    EXPECT_THROW(client("http://127.0.0.1:1").ListGetDict("p/"), std::exception);
}

TEST_F(ObjectStoreClient, FilesUpAndDown) {
    QTemporaryDir dir;
    const QString source = dir.filePath("report.pdf");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 70000 bytes whose values step by 7 modulo 256, so every byte value occurs, zero and line
    // ends included. Any treatment as text or a cut-off would show in the comparison.
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    f.write(bytes);
    // Closing writes out what is still buffered; the upload reads the file by its path.
    f.close();

    const S3 s3 = client();
    EXPECT_EQ(offMain([&] { return s3.FolderItemUpload("1042/report.pdf", FolderItem(source)); }), "200")
        << store.requests().join('\n').toStdString();
    // The empty content type declares none (an empty header line would break
    // the signature).
    EXPECT_FALSE(store.requests().last().contains("'content-type'")) << store.requests().last().toStdString();
    const QString target = dir.filePath("back.pdf");
    EXPECT_EQ(offMain([&] { return s3.FolderItemDownload("1042/report.pdf", FolderItem(target)); }), "200");
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), bytes);
    // The same target is used again, so its contents had to be compared before this call.
    EXPECT_EQ(offMain([&] { return s3.FolderItemDownload("1042/none.pdf", FolderItem(target)); }), "404");
    EXPECT_THROW(s3.FolderItemUpload("x", FolderItem(dir.filePath("missing"))), std::exception);
}

TEST(ObjectStoreStall, AServerThatNeverAnswersEndsTheRequest) {
    // The kernel completes the connection; nobody ever reads or answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    S3 s3(ObjectStore::kAccessKey, "none", "us-east-1", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()),
          ObjectStore::kBucket);
    // The request should give up after about 2 seconds of silence; the 30 seconds allowed below
    // leave room for a slow machine.
    s3.StallSecs = 2;
    // The thread is detached because joining a request that never ends would hang the test. If the
    // wait fails, the test returns while the thread still runs, so both sides share ownership of
    // these values and the client is captured by copy.
    auto done = std::make_shared<std::atomic<int>>(0);
    auto result = std::make_shared<QString>();
    std::thread([s3, done, result] {
        *result = s3.StringUpload("1/status.txt", "1,p");
        *done = 1;
    }).detach();
    // The result is written before done is set, so once done reads 1 it can be read without a
    // race.
    ASSERT_TRUE(waitUntil([&] { return done->load() == 1; }, 30000)) << "the stalled request never ended";
    EXPECT_EQ(*result, "0");
}
