#pragma once

#include "core/changes/SyncableData.h"
#include "model/client/Contact.h"

#include <QString>
#include <memory>

class DiskIO;

// A customer that projects belong to, with the billing contact it shares with
// them (which may be absent). Held by the client store; saved as an
// eleven-line record of the data file's client block and exchanged with the
// cloud as a row of kind "Client" ("guid", "name"). Main thread only.
class Client : public SyncableData, public std::enable_shared_from_this<Client> {
public:
    // Lines 3 to 10 of the data-file record; readers skip them.
    static const QString kReservedLine;  // "Reserved"
    // Line 11, a comment line the reader skips.
    static const QString kEndLine;  // "########"
    // The cloud row carries at most this many characters of the name.
    static constexpr int kRowNameLength = 100;

    // No name, no UID yet; UpdateForCloud set.
    Client();
    // Stores the name unchanged, announcing nothing.
    explicit Client(const QString& name);
    ~Client() override;

    const QString& Name() const { return mName; }
    // A change in any character (letter case too) clears the cached list rows
    // of the client's projects (when it had a name), stores the name and
    // announces the client.
    void SetName(const QString& name);
    // The UID, made ("CL-" and a GUID) when empty.
    QString UID();
    QString GetUID() override { return UID(); }

    // Unless frozen or no data file is loaded: hands the client to the change
    // keeper.
    void JustModified();
    // The client's regular projects group their sessions again.
    void ClearCache();
    // Marks the client deleted, registers its UID as deleted now and
    // announces it. Failures reach the caller.
    void Delete();
    // Ends the client when the store is erased: it gives no cloud row after.
    void Kill() { Killed = true; }

    // The data-file record. Its texts are stored with the line-end encoding
    // (Read decodes it), so that a name with line breaks, a leading "###" or
    // the empty-value line reads back as it was and never shifts the records
    // after it. While the demonstration file is read, a UID of its own gets
    // a new one, so that every copy of the demonstration has clients of its
    // own. A record cut short throws IOException; failures reach the caller.
    void Write(DiskIO& writer);
    void Read(DiskIO& reader);

    // The "Client" row; null for a killed client.
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Applies an incoming row (not announced back); logs and swallows every
    // failure.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    SyncableKind SyncKind() const override { return SyncableKind::Client; }
    QString SyncName() const override { return mName; }

    std::shared_ptr<::Contact> Contact;
    bool Deleted = false;
    bool Freeze = false;
    bool Killed = false;
    bool UpdateForCloud = true;

private:
    // One public value of a row; throws on an empty name.
    void SyncImportReadElement(const QString& key, const QVariant& value);

    QString mName;
    QString mUID;
};
