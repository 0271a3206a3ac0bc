#pragma once

// A device sync document is applied whole between two data-file activities:
// no load, save or backup runs between its first element and its last. The
// reader applies on the main thread in slices with the event loop turning in
// between (App::DeviceSyncApplying counts the passes under way); a load or
// save asked for meanwhile waits for the end of the pass without blocking
// the main thread.
namespace File {

// Marks, for its lifetime, a slice of the reader's own work on the main
// thread: what it asks of the data file runs at once, as part of the pass.
class DocumentPassSlice {
public:
    DocumentPassSlice();
    ~DocumentPassSlice();
    DocumentPassSlice(const DocumentPassSlice&) = delete;
    DocumentPassSlice& operator=(const DocumentPassSlice&) = delete;
};

// Main thread: while a document is being applied, returns only once it has
// been, running the event loop meanwhile (the windows keep answering and the
// pass goes on). At once inside a slice of the pass, on another thread and
// while the program quits.
void WaitForDocumentPass();

}  // namespace File
