// A project's notes and billing texts past their cloud columns' lengths, with
// a character outside the Basic Multilingual Plane standing at the cut: the
// row holds whole characters only (never half of a surrogate pair, which the
// server would turn into U+FFFD), and the cut copy coming back from the
// other computer never replaces the longer text kept here.
#include "tests/sync/project/ProjectRowFixture.h"

#include "model/client/Contact.h"

namespace {
class LongProjectTextsCutWhole : public ProjectCloudRow {};
}  // namespace

// B9, B10
TEST_F(LongProjectTextsCutWhole, NotesAndCityAtTheirLimits) {
    ownedByMe(acme);
    const QString emoji = QStringLiteral("😀");
    const QString notes = QString(14999, u'a') + emoji + QStringLiteral("b");
    const QString city = QString(49, u'c') + emoji + QStringLiteral("d");
    acme->SetNotes(notes);
    acme->Contact->City = city;
    const auto row = acme->SyncExport();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetPublicData()->value("notes").toString(), QString(14999, u'a') + emoji);
    EXPECT_EQ(row->GetPublicData()->value("billing_city").toString(), QString(49, u'c') + emoji);

    // The cloud's copy comes back (as the server holds it) with a note edited
    // elsewhere: the notes here stay whole.
    acme->SyncImport(textRow(acme, {{"notes", QString(14999, u'a') + emoji}}));
    EXPECT_EQ(acme->Notes(), notes);
}
