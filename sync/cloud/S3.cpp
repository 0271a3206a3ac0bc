/*
 * Talks to an S3-style object store over libcurl, with requests signed by libcurl itself. The
 * upload, download, delete and list methods each fill a Request and pass it to perform(), which
 * builds the URL, fetches the secret, runs one blocking transfer and returns a Reply. Transport
 * failures come back as status 0 or an error text rather than as exceptions; exceptions are kept
 * for local files, a handle that cannot be made and listings that do not parse. The secret source
 * and the loaded library are shared by all S3 objects in the process.
 */
#include "sync/cloud/S3.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsSecretStore.h"
#include "platform/RuntimeException.h"
#include "sync/cloud/DravikBase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <QUrl>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include <cstring>

namespace {

// A static inside a function is built at its first use, and by one thread only, so the lock is
// ready even for code that runs during static initialisation.
QMutex& secretSourceLock() {
    static QMutex lock;
    return lock;
}

S3::SecretSource& secretSource() {
    static S3::SecretSource source;
    return source;
}

std::optional<QString> fetchSecret(const QString& reference) {
    // The source is copied under the lock and called outside it, so a slow source blocks no other
    // thread and one that calls SetSecretSource() does not deadlock.
    S3::SecretSource source;
    {
        QMutexLocker lock(&secretSourceLock());
        source = secretSource();
    }
    if (source)
        return source(reference);
    return Utils::SecretStore::ReadPassword(reference);
}

// Overwrites the bytes before they are let go.
void wipe(QByteArray& bytes) {
    // data() detaches a shared array first, so only this copy is overwritten. Pass the sole holder
    // of the bytes.
    if (!bytes.isEmpty())
        std::memset(bytes.data(), 0, size_t(bytes.size()));
    bytes.clear();
}
void wipe(QString& text) {
    text.fill(QChar(0));
    text.clear();
}

// Everything but letters, digits and - . _ ~ is encoded, slashes included: "a b/c" becomes
// "a%20b%2Fc". Callers that need real slashes split the text first, as KeyEncode() does.
QString encodeComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Requests without a body still have to declare a payload hash, and this is the one they declare.
QByteArray emptyBodyHash() {
    return QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256).toHex();
}

size_t writeToBytes(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* target) {
    // A short write, or -1 turned into a huge size_t, differs from the amount offered, and libcurl
    // then ends the transfer with a write error.
    return size_t(static_cast<QFile*>(target)->write(data, qint64(size * count)));
}

// A read position over bytes owned elsewhere; they must outlive the transfer.
struct BytesSource {
    const QByteArray* bytes;
    qsizetype at = 0;
};

size_t readFromBytes(char* buffer, size_t size, size_t count, void* source) {
    auto* s = static_cast<BytesSource*>(source);
    // Gives the smaller of the room offered and what is left. With 100000 bytes and a 65536-byte
    // buffer the calls return 65536, 34464 and then 0, which tells libcurl the body is complete.
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), s->bytes->size() - s->at);
    std::memcpy(buffer, s->bytes->constData() + s->at, size_t(n));
    s->at += n;
    return size_t(n);
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* source) {
    const qint64 n = static_cast<QFile*>(source)->read(buffer, qint64(size * count));
    // A read error must not come back as 0, which libcurl would take for the end of the file.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// libcurl is loaded at the first transfer, not linked: linked, it and the
// libraries it brings (GnuTLS, LDAP, SSH and more) were mapped at every
// start, some milliseconds and megabytes, for a store most users never set.
struct Curl {
    // decltype takes each pointer's type from curl.h without referring to the symbol at link time,
    // so calls are still checked against the real signatures.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    QString error;  // why it could not be loaded

    // The library, loaded and set up once for every thread.
    static const Curl& get() {
        // The result is kept for the life of the process, a failure included: once loading has
        // failed, each later request reports the same error without a new try.
        static const Curl curl = load();
        return curl;
    }

private:
    static Curl load() {
        Curl c;
        // Destroying a QLibrary does not unload the library, so the resolved pointers stay valid
        // after this local object is gone. The 4 is the library's major version, as in
        // libcurl.so.4 on Linux.
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load()) {
            c.error = QStringLiteral("libcurl could not be loaded: ") + library.errorString();
            return c;
        }
        bool all = true;
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            // One missing function is enough to turn this false, and a later find cannot turn it
            // back.
            all = all && function;
        };
        find(c.global_init, "curl_global_init");
        find(c.easy_init, "curl_easy_init");
        find(c.easy_setopt, "curl_easy_setopt");
        find(c.easy_perform, "curl_easy_perform");
        find(c.easy_getinfo, "curl_easy_getinfo");
        find(c.easy_strerror, "curl_easy_strerror");
        find(c.easy_cleanup, "curl_easy_cleanup");
        find(c.slist_append, "curl_slist_append");
        find(c.slist_free_all, "curl_slist_free_all");
        if (!all)
            c.error = QStringLiteral("libcurl lacks a function it should have: ") + library.fileName();
        // Set up here, once, rather than by the first transfer's own
        // thread, which would race another's.
        else if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            c.error = QStringLiteral("libcurl could not be set up");
        return c;
    }
};

}  // namespace

// What perform() needs for one transfer. The pointers are borrowed, so what they point to must
// live until perform() returns. When body or inFile is set the request goes out as an upload,
// which libcurl sends as PUT, and method is not looked at; if both are set, body wins.
struct S3::Request {
    QByteArray method = "GET";
    QString path;
    QString query;  // already encoded and sorted by name
    // Part of what gets signed, so it must be the SHA-256 of exactly the bytes sent. Whoever sets
    // a body has to set this too.
    QByteArray payloadHash = emptyBodyHash();
    std::optional<QByteArray> contentType;
    const QByteArray* body = nullptr;  // a PUT of these bytes
    QFile* inFile = nullptr;           // a PUT of the file
    QFile* outFile = nullptr;          // the reply body goes here
};

// SecretKey keeps only the reference; perform() looks the secret itself up anew for each request.
S3::S3(const QString& accessKey, const QString& secretKeyReference, const QString& region,
       const QString& domain, const QString& bucket)
    : AccessKey(accessKey), Bucket(bucket), Domain(domain), Region(region), SecretKey(secretKeyReference) {}

// Applies to all S3 objects from their next request on. An empty source brings back the lookup in
// Utils::SecretStore.
void S3::SetSecretSource(SecretSource source) {
    QMutexLocker lock(&secretSourceLock());
    secretSource() = std::move(source);
}

QString S3::SecretReferenceFor(const QString& accessKey) {
    return QStringLiteral("object-store:") + accessKey;
}

QString S3::KeyEncode(const QString& key) {
    if (key.isEmpty())
        return QString();
    QStringList pieces = key.split(QLatin1Char('/'));
    for (QString& piece : pieces)
        piece = encodeComponent(piece);
    return pieces.join(QLatin1Char('/'));
}

QString S3::objectPath(const QString& key) const {
    // The bucket goes in the path, not in the host name, and is inserted without encoding.
    return QLatin1Char('/') + Bucket + QLatin1Char('/') + KeyEncode(key);
}

QString S3::UrlFor(const QString& path, const QString& query) const {
    QString base = Domain.trimmed();
    if (base.isEmpty())
        return QString();
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // https anywhere; plain http only to this machine.
    if (!DravikBase::AddressAllowed(base) || !QUrl(base).path().isEmpty())
        return QString();
    return base + path + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
}

// Runs one request to its end on the calling thread. A refused endpoint or a library that did not
// load returns early with status 0 and an error text, before the secret is fetched.
S3::Reply S3::perform(Request& request) const {
    Reply reply;
    const QString url = UrlFor(request.path, request.query);
    if (url.isEmpty()) {
        reply.error = QStringLiteral("The object-store endpoint is not allowed: ") + Domain;
        return reply;
    }
    const Curl& lib = Curl::get();
    if (!lib.error.isEmpty()) {
        reply.error = lib.error;
        return reply;
    }
    CURL* curl = lib.easy_init();
    if (!curl)
        throw RuntimeException(QStringLiteral("S3: no transfer could be made"));

    QByteArray urlBytes = url.toUtf8();
    // libcurl reads this as provider, provider, region and service, and derives the signing key
    // from it together with the user name and password set below.
    const QByteArray sigv4 = "aws:amz:" + Region.toUtf8() + ':' + Service.toUtf8();
    const QByteArray user = AccessKey.toUtf8();
    QString secret = fetchSecret(SecretKey).value_or(QString());
    QByteArray secretBytes = secret.toUtf8();
    // Only the UTF-8 copy is needed from here on; it is wiped in turn after the transfer.
    wipe(secret);

    curl_slist* headers = nullptr;
    headers = lib.slist_append(headers, ("x-amz-content-sha256: " + request.payloadHash).constData());
    // An empty content type goes as no Content-Type line: libcurl's signer
    // (7.88) turns an empty header ("Content-Type;") into a malformed signed
    // header list, which the object store refuses.
    if (request.contentType && !request.contentType->isEmpty())
        headers = lib.slist_append(headers, ("Content-Type: " + *request.contentType).constData());
    char errorText[CURL_ERROR_SIZE] = {};
    // libcurl copies string options, but not the header list, the error buffer or the read and
    // write targets. Those have to stay alive until the handle is done with them.
    lib.easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_AWS_SIGV4, sigv4.constData());
    lib.easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    lib.easy_setopt(curl, CURLOPT_PASSWORD, secretBytes.constData());
    // Keeps libcurl from using signals for time-outs, which does not work in a program with
    // several threads.
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // A stalled request ends like any failed one instead of holding its
    // thread for good.
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSecs);
    // Ends a transfer that stays below 1 byte a second for StallSecs. There is no limit on the
    // total time, so a large file on a slow line may take as long as it needs.
    lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StallSecs);
    const QByteArray caFile = CAFile.toUtf8();
    if (!caFile.isEmpty())
        lib.easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

    BytesSource bodySource{request.body};
    if (request.body || request.inFile) {
        // No "Expect: 100-continue" round trip.
        headers = lib.slist_append(headers, "Expect:");
        lib.easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        if (request.body) {
            lib.easy_setopt(curl, CURLOPT_READFUNCTION, readFromBytes);
            lib.easy_setopt(curl, CURLOPT_READDATA, &bodySource);
            // Knowing the size, libcurl can announce a Content-Length instead of sending the body
            // in chunks.
            lib.easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.body->size()));
        } else {
            lib.easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
            lib.easy_setopt(curl, CURLOPT_READDATA, request.inFile);
            lib.easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.inFile->size()));
        }
    } else if (request.method != "GET") {
        // Changes only the verb, as for DELETE; without an upload or a custom verb libcurl sends a
        // GET.
        lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    // Set only now, when the last header has been appended.
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.outFile) {
        lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        lib.easy_setopt(curl, CURLOPT_WRITEDATA, request.outFile);
    } else {
        // Without a write function of our own libcurl would print the body to standard output.
        lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToBytes);
        lib.easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    }

    const CURLcode rc = lib.easy_perform(curl);
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no response arrived at all, so callers can read 0 as "no answer".
    reply.status = status;
    // The buffer holds the detailed message but may be empty; the general text for the code then
    // takes its place.
    if (rc != CURLE_OK)
        reply.error = QString::fromUtf8(errorText[0] ? errorText : lib.easy_strerror(rc));
    // A reply cut short by a stall counts as no reply.
    if (rc == CURLE_OPERATION_TIMEDOUT)
        reply.status = 0;
    // Drops the handle's own copy of the secret while the handle still exists. The header list is
    // freed only after the handle, which refers to it.
    lib.easy_setopt(curl, CURLOPT_PASSWORD, "");
    lib.easy_cleanup(curl);
    lib.slist_free_all(headers);
    wipe(secretBytes);
    return reply;
}

QString S3::StringDownload(const QString& key) const {
    Request request;
    request.path = objectPath(key);
    const Reply reply = perform(request);
    // Any other status gives a null string, so a caller testing for emptiness cannot tell a failed
    // download from an empty object. White space around the text is not kept.
    if (reply.status == 200)
        return QString::fromUtf8(reply.body).trimmed();
    Debug::SyncLog(QStringLiteral("Failed to download from AWS ") + QString::fromUtf8(reply.body), 3);
    return QString();
}

QString S3::StringUpload(const QString& key, const QString& value) const {
    // Hash and transfer use this same array, so the signed hash matches what is sent.
    const QByteArray body = value.toUtf8();
    Request request;
    request.method = "PUT";
    request.path = objectPath(key);
    request.body = &body;
    request.payloadHash = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    request.contentType = QByteArray("text/html; charset=utf-8");
    // The status goes back as text, "200" for a stored object and "0" when no reply came.
    const QString status = QString::number(perform(request).status);
    if (status == QLatin1String("0"))
        Debug::Warning(QStringLiteral("S3.StringUpload result = 0"), 3);
    return status;
}

QString S3::FolderItemDownload(const QString& key, const FolderItem& file) const {
    QFile out(file.nativePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw IOException(QStringLiteral("S3.FolderItemDownload cannot write ") + file.nativePath());
    Request request;
    request.path = objectPath(key);
    // The body goes to the file whatever the status, an error document included, so the caller
    // must check the returned status before using the file.
    request.outFile = &out;
    return QString::number(perform(request).status);
}

QString S3::FolderItemUpload(const QString& key, const FolderItem& file) const {
    QFile in(file.nativePath());
    if (!in.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("S3.FolderItemUpload cannot read ") + file.nativePath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        throw IOException(QStringLiteral("S3.FolderItemUpload cannot read ") + file.nativePath());
    // Hashing has read to the end of the file. Without going back, the upload would find nothing
    // left to send. The file is thus read twice and must not change in between.
    in.seek(0);
    Request request;
    request.method = "PUT";
    request.path = objectPath(key);
    request.inFile = &in;
    request.payloadHash = hash.result().toHex();
    request.contentType = FileNameExtensionToMimeType(FileNameExtension(key)).toUtf8();
    return QString::number(perform(request).status);
}

QString S3::KeyDelete(const QString& key) const {
    Request request;
    request.method = "DELETE";
    request.path = objectPath(key);
    // S3 answers a successful delete with 204, not 200, and gives the same answer for a key that
    // did not exist.
    return QString::number(perform(request).status);
}

QString S3::ListGetXML(const QString& prefix) const {
    Request request;
    // Here the prefix is a query value, so its slashes are encoded too: "a/b" gives
    // "list-type=2&prefix=a%2Fb". An empty prefix sends no query at all.
    request.path = QLatin1Char('/') + Bucket + QLatin1Char('/');
    // Already in name order, as the signature's canonical query wants it.
    if (!prefix.isEmpty())
        request.query = QStringLiteral("list-type=2&prefix=") + encodeComponent(prefix);
    return QString::fromUtf8(perform(request).body);
}

// Turns each Contents element into a map from child name to text, for example Key to "a.txt" and
// Size to "3". The root's name is not checked, so an XML error document without Contents gives an
// empty list rather than an exception.
std::vector<QHash<QString, QString>> S3::ListGetDict(const QString& prefix) const {
    const QString xml = ListGetXML(prefix);
    QXmlStreamReader reader(xml);
    std::vector<QHash<QString, QString>> out;
    if (!reader.readNextStartElement())
        throw RuntimeException(QStringLiteral("S3.ListGetDict: the listing is not XML: ") + reader.errorString());
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Contents")) {
            // Needed to stay on this level: without it the next read would step into the skipped
            // element's children.
            reader.skipCurrentElement();
            continue;
        }
        QHash<QString, QString> entry;
        while (reader.readNextStartElement()) {
            const QString name = reader.name().toString();
            // The child's first node: its text, or "" when it is an element.
            QString value;
            // These flags pick the child's first node. For text followed by an element the text is
            // kept; for an element followed by text the value stays empty, because hasNode is then
            // set while textFirst is not.
            bool hasNode = false;
            bool textFirst = false;
            bool sawElement = false;
            while (!reader.atEnd()) {
                const auto token = reader.readNext();
                if (token == QXmlStreamReader::Characters) {
                    // One text node may come in several pieces (entities).
                    if (!hasNode || (textFirst && !sawElement))
                        value += reader.text().toString();
                    // Must be worked out before hasNode is set, since it asks whether this text
                    // came first.
                    textFirst = textFirst || !hasNode;
                    hasNode = true;
                } else if (token == QXmlStreamReader::StartElement) {
                    hasNode = true;
                    sawElement = true;
                    // Consumes the nested element with its end tag, so the next EndElement seen is
                    // the child's own.
                    reader.skipCurrentElement();
                } else if (token == QXmlStreamReader::EndElement) {
                    break;
                }
            }
            // A child with neither text nor an element inside ends the whole listing with an
            // exception.
            if (!hasNode)
                throw RuntimeException(QStringLiteral("S3.ListGetDict: no value for ") + name);
            // If a name occurs twice in one entry, the later value replaces the earlier one.
            entry.insert(name, value);
        }
        out.push_back(entry);
    }
    // readNextStartElement() returns false both at a normal end and on broken XML, so only this
    // check tells a complete list from one cut short. The entries read so far are then dropped.
    if (reader.hasError())
        throw RuntimeException(QStringLiteral("S3.ListGetDict: the listing is not XML: ") + reader.errorString());
    return out;
}

QString S3::FileNameExtension(const QString& name) {
    (void)name;  // uploads from files declare no content type
    return QString();
}
