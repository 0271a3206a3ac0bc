#pragma once

#include "platform/files/FolderItem.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The object-store client: one bucket, path-style URLs, every request signed
// with AWS Signature Version 4 (libcurl's own signer). Each operation is one
// blocking request on the calling thread with its own transfer handle, so
// operations may run on several threads at once; none belongs on the main
// thread.
//
// The secret access key never sits in the object: SecretKey is the reference
// of its item in the credential store, fetched for each request and wiped
// once the transfer is done.
class S3 {
public:
    S3(const QString& accessKey, const QString& secretKeyReference, const QString& region,
       const QString& domain, const QString& bucket);

    // The account, fixed at construction.
    QString AccessKey;
    QString Bucket;
    // The endpoint: a host name (https) or a URL with its scheme and port.
    // Plain http is taken for a loopback host only.
    QString Domain;
    QString Region;
    QString SecretKey;
    QString Service = QStringLiteral("s3");

    // Transfer settings: a CA file for the certificate check (empty: the
    // system's), the connect time-out, and the stall limit (a transfer under
    // 1 byte/s for this long ends with status "0").
    QString CAFile;
    long ConnectTimeoutSecs = 15;
    long StallSecs = 30;

    // The extension of a name; always "" (see the content types).
    static QString FileNameExtension(const QString& name);
    // The media type of an extension (exact case, no dot); "" when unknown.
    static QString FileNameExtensionToMimeType(const QString& extension);
    // Every key of the content-type table, in its order.
    static const std::vector<std::pair<const char*, const char*>>& ContentTypeTable();

    // Each answers the HTTP status as decimal text, "0" without a reply.
    QString FolderItemDownload(const QString& key, const FolderItem& file) const;
    QString FolderItemUpload(const QString& key, const FolderItem& file) const;
    QString KeyDelete(const QString& key) const;
    // Every piece between slashes percent-encoded (RFC 3986 unreserved kept).
    static QString KeyEncode(const QString& key);
    // The "Contents" elements of the listing, each as child name -> text.
    // Throws when the reply is not XML.
    std::vector<QHash<QString, QString>> ListGetDict(const QString& prefix) const;
    // The listing reply body as it came.
    QString ListGetXML(const QString& prefix) const;
    // The object's content trimmed; "" on any failure (logged to the sync log).
    QString StringDownload(const QString& key) const;
    QString StringUpload(const QString& key, const QString& value) const;

    // Where the plain secret comes from for each request (the credential
    // store unless replaced). None gives an empty secret, which the object
    // store refuses like any wrong one.
    using SecretSource = std::function<std::optional<QString>(const QString& reference)>;
    static void SetSecretSource(SecretSource source);
    // The credential-store item that holds the secret of an access key ID.
    static QString SecretReferenceFor(const QString& accessKey);

    // What one request did (for the operations and tests).
    struct Reply {
        long status = 0;
        QByteArray body;
        QString error;  // the transfer's error text when no reply came
    };
    // The URL of a path and sorted query; empty when the endpoint is refused.
    QString UrlFor(const QString& path, const QString& query) const;

private:
    struct Request;
    Reply perform(Request& request) const;
    QString objectPath(const QString& key) const;
};
