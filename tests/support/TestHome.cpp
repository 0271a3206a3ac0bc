/*
 * Reads BELLWICK_HOME afresh on each call, since StatePerTest repoints it for every test.
 */
#include "tests/support/TestHome.h"

#include <QDir>

namespace TestHome {

QString path() {
    return QDir::cleanPath(qEnvironmentVariable("BELLWICK_HOME"));
}

}  // namespace TestHome
