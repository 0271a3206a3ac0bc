#include "core/utils/UtilsMail.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SystemVersion.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>
#include <QUrl>

namespace Utils {

QString SupportAddress() {
    return QString::fromUtf8(BELLWICK_SUPPORT_ADDRESS);
}

QString GetMailURL(const QString& subject, const QString& body) {
    try {
        const App* app = App::instance();
        if (!app)
            throw NilObjectException("no application object for the version text");
        const QString subjectLine = (subject + ' ' + app->GetVersion() + ' ' + GetSysVersion()).trimmed();
        return "mailto:" + SupportAddress() +
               "?subject=" + QString::fromLatin1(QUrl::toPercentEncoding(subjectLine)) +
               "&body=" + QString::fromLatin1(QUrl::toPercentEncoding(body));
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetMailURL", 3, &e);
        return {};
    }
}

bool CheckValidEmailAddress(const QString& address) {
    // Both cases are spelled out rather than matched without regard to case:
    // caseless matching folds the Kelvin sign onto "k" and the long s onto
    // "s", and would take an address that only looks like an ASCII one.
    static const QRegularExpression rule(
        QStringLiteral(R"(\A[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
                       R"(@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\.)+[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\z)"));
    return rule.match(address).hasMatch();
}

}  // namespace Utils
