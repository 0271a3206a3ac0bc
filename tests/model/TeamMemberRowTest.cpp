// A team member's cloud row: what it exports and how incoming rows apply.

#include "tests/model/RecordsFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {

// Builds an incoming row, adding the values in list order, so a case can place good values ahead
// of the one that gets the row refused. The kind can be changed to test a row meant for another
// record type.
std::shared_ptr<DataToFromSync> memberRow(const QList<QPair<QString, QString>>& values,
                                          const QString& kind = QStringLiteral("Employee")) {
    auto row = std::make_shared<DataToFromSync>(kind, false);
    for (const auto& [k, v] : values)
        row->AddDataPublic(k, v);
    return row;
}

// Sets the fields directly and leaves the initials unset, so they are made from FullName on first
// read unless a test sets them. A test that needs the member stored adds it to EmployeeKeeper
// itself.
std::shared_ptr<cEmployee> cloudMember(const QString& uid, const QString& first,
                                       const QString& last) {
    auto m = std::make_shared<cEmployee>();
    m->UID = uid;
    m->FirstName = first;
    m->LastName = last;
    m->FullName = first + QLatin1Char(' ') + last;
    return m;
}

}  // namespace

class TeamMemberRow : public RecordsFixture {};

TEST_F(TeamMemberRow, Export) {
    // 120 letters, to show that the export cuts the first name to 100.
    auto m = cloudMember(QStringLiteral("17"), QString(120, 'f'), QStringLiteral("Smith"));
    // FullName now disagrees with FirstName, so the exported AS can only come from FullName; the
    // first and last names would give fS.
    m->FullName = QStringLiteral("Ann Smith");
    auto row = m->SyncExport();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind, "Employee");
    EXPECT_FALSE(row->Deleted);
    EXPECT_TRUE(row->ForCloud);
    // The exact count catches any column exported beyond the four read below.
    EXPECT_EQ(row->GetPublicData()->size(), 4);
    EXPECT_EQ(row->GetPublicDataElement("guid"), "17");
    EXPECT_EQ(row->GetPublicDataElement("first"), QString(100, 'f'));
    EXPECT_EQ(row->GetPublicDataElement("last"), "Smith");
    EXPECT_EQ(row->GetPublicDataElement("initials"), "AS");  // made from the full name

    // A local member still exports a row, but one not marked for the cloud. After Kill there is no
    // row at all, so callers of SyncExport must expect null.
    auto local = cEmployee::makeLocal(QStringLiteral("Cy Local"), QString());
    EXPECT_FALSE(local->SyncExport()->ForCloud);
    local->Kill();
    EXPECT_EQ(local->SyncExport(), nullptr);
}

TEST_F(TeamMemberRow, BuiltFromARow) {
    struct Case {
        const char* row;
        QList<QPair<QString, QString>> values;
        const char* initials;
    } cases[] = {
        {"no initials: made from the name", {{"guid", "17"}, {"first", "Ann"}, {"last", "Smith"}}, "AS"},
        {"row's initials are the new member's",
         {{"guid", "17"}, {"first", "Ann"}, {"last", "Smith"}, {"initials", "AX"}}, "AX"},
    };
    // A stored member with the same display name must not take the row's
    // initials.
    auto namesake = cloudMember(QStringLiteral("99"), QStringLiteral("Ann"), QStringLiteral("Smith"));
    // NS differs from both expected results, AS and AX, so initials taken from or written to the
    // wrong member would show.
    namesake->SetInitials(QStringLiteral("NS"));
    app->EmployeeKeeper->AddEmployee(namesake);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto m = cEmployee::CreateFromRow(memberRow(c.values));
        EXPECT_EQ(m->UID, "17");
        EXPECT_EQ(m->GetName(), "Ann Smith");
        EXPECT_EQ(m->FullName, "Ann Smith");
        EXPECT_EQ(m->Initials(), c.initials);
        // Building from a row must not leave Freeze set on the new member.
        EXPECT_FALSE(m->Freeze);
        EXPECT_EQ(namesake->Initials(), "NS");
    }
    // Round trip: exported and built again, field by field.
    auto original = cloudMember(QStringLiteral("23"), QStringLiteral("Bo"), QStringLiteral("Lund"));
    // Bo Lund would yield BL by itself, so BL2 in the copy proves that the initials travelled in
    // the row.
    original->SetInitials(QStringLiteral("BL2"));
    auto copy = cEmployee::CreateFromRow(original->SyncExport());
    EXPECT_EQ(copy->UID, original->UID);
    EXPECT_EQ(copy->FirstName, original->FirstName);
    EXPECT_EQ(copy->LastName, original->LastName);
    EXPECT_EQ(copy->FullName, original->FullName);
    EXPECT_EQ(copy->Initials(), original->Initials());
}

TEST_F(TeamMemberRow, AppliedToAStoredMemberWithoutEcho) {
    auto ann = cloudMember(QStringLiteral("17"), QStringLiteral("Ann"), QStringLiteral("Smith"));
    app->EmployeeKeeper->AddEmployee(ann);
    // Cleared after the member is stored, so that anything recorded below comes from the import
    // alone.
    clearRecorders();
    // The last two columns have no check of their own; they show that a row carrying them is still
    // applied without an exception.
    ann->SyncImport(memberRow({{"guid", "17"}, {"first", "Ann"}, {"last", "Jones"},
                               {"initials", "AJ"}, {"email", "ann@example.com"},
                               {"zuser_id", "5"}, {"ZGROUP_ID", "6"}}));
    flush();
    EXPECT_EQ(ann->FullName, "Ann Jones");
    EXPECT_EQ(ann->Initials(), "AJ");
    EXPECT_EQ(ann->Email, "ann@example.com");
    // The lookup by the new name must return the same object, so an import has to keep the
    // keeper's name lookup current as well as the fields.
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Ann Jones")), ann);
    // The row came from the cloud: nothing writes it back.
    EXPECT_FALSE(recorded.posted.contains("17"));
    // A local change afterwards is still recorded.
    ann->Rename(QStringLiteral("Ann Berg"), QStringLiteral("AB"), true);
    // Shows that the import silenced only its own changes and did not leave recording switched off
    // for this member.
    flush();
    EXPECT_TRUE(recorded.posted.contains("17"));
}

TEST_F(TeamMemberRow, RefusedRowsChangeNothing) {
    struct Case {
        const char* row;
        QString kind;
        QList<QPair<QString, QString>> values;
        const char* message;
    } cases[] = {
        {"other kind", "Session", {{"guid", "17"}, {"first", "Zed"}}, ""},
        {"empty first name", "Employee",
         {{"guid", "18"}, {"email", "z@example.com"}, {"last", "Zed"}, {"first", ""}},
         "Nil name on incoming sync for employee with ID of 18"},
        {"empty guid", "Employee", {{"guid", ""}, {"first", "Zed"}},
         "Employee had a nil UID or name and failed to import  Zed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // A fresh member for each case, so a change left by one refused row cannot hide or cause a
        // failure in the next.
        auto ann = cloudMember(QStringLiteral("17"), QStringLiteral("Ann"), QStringLiteral("Smith"));
        ann->Email = QStringLiteral("ann@example.com");
        try {
            ann->SyncImport(memberRow(c.values, c.kind));
            // Records the failure and carries on, so the field checks below still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message)) << e.what();
        }
        // In the empty first name case, guid 18, the email and the last name all come before the
        // bad value. Finding the old values here shows that a refused row is not left half
        // applied.
        EXPECT_EQ(ann->UID, "17");
        EXPECT_EQ(ann->FirstName, "Ann");
        EXPECT_EQ(ann->LastName, "Smith");
        EXPECT_EQ(ann->Email, "ann@example.com");
        // Freeze has to be off on the exception path too.
        EXPECT_FALSE(ann->Freeze);
    }
    // A new member from a row without any name is refused.
    EXPECT_THROW(cEmployee::CreateFromRow(memberRow({{"guid", "19"}})), std::exception);
}
