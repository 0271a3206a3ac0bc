#pragma once

#include <QStringList>

class DiskIO;
struct ImportStyle;

// Carries the settings that belong to the data file rather than to the
// computer (the last backups, the default project and category, the cloud
// user who last signed in with the file) between the file and their owners,
// the preferences and the sign-in module. Holds none of them itself.
class CurrentFile {
public:
    CurrentFile() { Init(); }
    void Init() {
        Dirty = false;
        KeptEndLines.clear();
    }
    void EraseAll() { Init(); }

    // Appends the block. False (a warning) when it cannot be completed.
    bool Write(DiskIO& io);
    // Takes the block in the layout of the format version and, when a file
    // is opened (style 0), hands the values to their owners. False (a
    // warning) for a block that is cut short or damaged.
    bool Read(DiskIO& io, double version, const ImportStyle& style);

    bool Dirty = false;
    // What a later version of the program wrote past the blocks this one
    // knows, as the working file holds it: the next save writes it back
    // after this program's own blocks.
    QStringList KeptEndLines;
};
