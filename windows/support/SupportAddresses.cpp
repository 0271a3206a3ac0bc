/*
 * Joins the vendor site, running application or not, with the mobile page's path and query.
 */
#include "windows/support/SupportAddresses.h"

#include "core/App.h"

QString SupportAddresses::MobileAppPage(const QString& query) {
    const QString site = App::instance() ? App::instance()->VendorSite.Address : App::WebSite().Address;
    return site + QStringLiteral("/ios/?") + query;
}
