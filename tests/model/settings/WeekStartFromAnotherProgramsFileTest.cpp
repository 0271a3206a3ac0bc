// The first day of the week, from a preferences file another program wrote
// in its own layout (indented, CR LF between the elements, a comment and a
// document type), reaches the weeks the reports group by: a week across the
// year's turn starts on the day the file names.

#include "core/utils/UtilsDates.h"
#include "tests/support/LocalTimeText.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

class WeekStartFromAnotherProgramsFile : public SettingsFixture {};

// 08-r16 A7, C1, C2
TEST_F(WeekStartFromAnotherProgramsFile, GroupsTheWeeksAcrossTheYearsTurn) {
    const struct {
        int weekStartDay;
        const char* day;
        const char* weekStarts;
    } rows[] = {
        {2, "2027-01-03 12:00:00", "2026-12-28 00:00:00"},  // a Sunday in Monday's week
        {2, "2027-01-04 00:10:00", "2027-01-04 00:00:00"},  // the Monday starts one
        {7, "2027-01-03 23:55:00", "2027-01-02 00:00:00"},  // a Sunday in Saturday's week
        {1, "2027-01-02 12:00:00", "2026-12-27 00:00:00"},  // a Saturday in Sunday's week
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.day);
        const QByteArray file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
            "<plist version=\"1.0\">\r\n<dict>\r\n"
            "\t<key>PreferenceVersion</key>\r\n\t<integer>16</integer>\r\n"
            "\t<!-- edited by hand -->\r\n"
            "\t<key>weekstartday</key>\r\n\t<integer>" +
            QByteArray::number(row.weekStartDay) +
            "</integer>\r\n"
            "\t<key>RoundIncr</key>\r\n\t<integer>15</integer>\r\n"
            "\t<key>Mute</key>\r\n\t<true/>\r\n"
            "</dict>\r\n</plist>\r\n";
        writeFile(currentFile(), file);
        Preferences_o& p = readPrefs();
        EXPECT_EQ(p.WeekStartDay.load(), row.weekStartDay);
        EXPECT_EQ(p.RoundIncr.load(), 15);
        EXPECT_TRUE(p.Mute.load());
        EXPECT_EQ(Utils::GetWeekStartDay(localDate(row.day)).SQLDateTime().toStdString(), row.weekStarts);
    }
}

}  // namespace
