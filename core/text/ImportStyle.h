#pragma once

// How the records of a data file being read are taken in, handed to every
// block reader: 0 when the file is opened as the working document; 1 (reports
// only) or 2 when it is merged into the open data.
struct ImportStyle {
    int Style = 0;
    // No calendar binding is made for what is read (merges of other people's
    // files).
    bool DisableiCalIntegration = false;
    // The categories of the file are read but not kept.
    bool DontImportCategories = false;
    // The sessions of the file are read but not kept.
    bool DontImportSessions = false;
    // Every session read goes to the member who uses this copy.
    bool ReassignAllEmployees = false;
    // The file's own settings after its records are read too, and the file's
    // modification time kept (an open sets it; a merge never does).
    bool ReadWindows = false;

    bool IsMerge() const { return Style != 0; }

    // The style of an open of the user's own file.
    static ImportStyle Open() {
        ImportStyle style;
        style.ReadWindows = true;
        return style;
    }
};
