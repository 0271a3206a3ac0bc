#pragma once

// How the records of a data file being read are taken in, handed to every
// block reader: 0 when the file is opened as the working document; 1 (reports
// only) or 2 when it is merged into the open data.
struct ImportStyle {
    int Style = 0;

    bool IsMerge() const { return Style != 0; }
};
