#include "model/client/Client.h"

#include "core/utils/UtilsUID.h"

QString Client::GetUID() {
    if (UID.isEmpty())
        UID = Utils::GetUID(QStringLiteral("CL"));
    return UID;
}
