// The project link request: the sharing group of a project from the cloud
// account service.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "sync/cloud/ReplyWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

// The group id a reply body starts with, as a decimal reader takes the
// number there: an optional sign, digits, a fraction and an exponent; 0 when
// the body starts otherwise, when the number is not above 0, or when it is
// past the largest id. Plain digits are read as a whole number: a group id
// past 2^53 read through a double would be a neighbouring group's.
int64_t leadingGroupId(const QByteArray& body) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(\\.\\d*)?([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(QString::fromUtf8(body));
    const QString digits = m.captured(2);
    const QString fraction = m.captured(3);
    if (!m.hasMatch() || (digits.isEmpty() && fraction.size() < 2))
        return 0;
    if (m.captured(1) == QLatin1String("-"))
        return 0;
    if (m.captured(4).isEmpty()) {
        bool ok = false;
        const qlonglong whole = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
        return ok && whole > 0 ? int64_t(whole) : 0;
    }
    const double value = (digits + fraction + m.captured(4)).toDouble();
    // 2^63: the first value past the largest id.
    if (!(value >= 1) || value >= 9223372036854775808.0)
        return 0;
    return int64_t(std::trunc(value));
}

}  // namespace

int64_t DravikBase::CreateProjectLink(const QString& emails, const QString& owner, const QString& projectUID,
                                      const QString& projectName) {
    try {
        const QString address = GetHost(CloudAPIType::CloudAPI) + QStringLiteral("createprojectlink");
        if (!AddressAllowed(address))
            throw IOException(QStringLiteral("address refused: ") + address);
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(address)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // Only RFC 3986's unreserved characters stay as they are.
        const QByteArray body = "txtEmail=" + QUrl::toPercentEncoding(emails) +
                                "&txtOwner=" + QUrl::toPercentEncoding(owner) +
                                "&txtProjectGuid=" + QUrl::toPercentEncoding(projectUID) +
                                "&txtProjectName=" + QUrl::toPercentEncoding(projectName);
        QNetworkReply* reply = manager.post(request, body);
        const bool finished = WaitForReply(reply, ProjectLinkTimeoutMs);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = finished ? reply->readAll() : QByteArray();
        const QString error = reply->errorString();
        delete reply;
        if (!finished)
            throw IOException(QStringLiteral("Operation timed out"));
        if (status == 0)
            throw IOException(error);
        if (status != 200)
            return 0;
        return leadingGroupId(answer);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.CreateProjectLink"), 3, &e);
        return 0;
    }
}
