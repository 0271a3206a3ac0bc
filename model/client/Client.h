#pragma once

#include "model/client/Contact.h"

#include <QString>
#include <memory>

// A customer that projects belong to, with its billing contact (which may be
// absent). Main thread only.
class Client {
public:
    // The UID, made ("CL-" and a GUID) when empty.
    QString GetUID();

    QString Name;
    std::shared_ptr<::Contact> Contact;
    bool Deleted = false;
    QString UID;
};
