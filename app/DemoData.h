#pragma once

#include <QString>
#include <QStringList>

class FolderItem;

// The demonstration data a first-time user may start with: a data file that
// ships among the resources ("Bellwick Data Sample.bwd"), written by the
// program's own writer from WriteSample. Every record UID in it is one of
// UIDs(); while the file is read as demonstration data those UIDs are
// renewed and the sessions move to yesterday and the day before, so the list
// and the file are made together.
namespace DemoData {

// The UIDs the demonstration file may use, in the order WriteSample hands
// them out.
QStringList UIDs();
// Adds UIDs() to the list the record readers consult.
void RegisterUIDs();
// Fills the empty stores of the current App with the demonstration records
// (UIDs from the list) and writes them to the file through the data-file
// writer. For regenerating the shipped file; true when written. Main thread.
bool WriteSample(const FolderItem& file);

}  // namespace DemoData
