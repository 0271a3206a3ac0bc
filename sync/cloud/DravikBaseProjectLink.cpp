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

// The number a reply body starts with, as a decimal reader takes it: an
// optional sign, digits and a fraction; 0 when the body starts otherwise.
double leadingNumber(const QByteArray& body) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(QString::fromUtf8(body));
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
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
        const double group = leadingNumber(answer);
        if (!(group > 0) || group >= 9.2e18)
            return 0;
        return int64_t(std::trunc(group));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.CreateProjectLink"), 3, &e);
        return 0;
    }
}
