// A project read from a data file (an older program's, a merged one, one
// edited by hand) holds what that file gave it; its cloud row must still be
// one the account's other copies take, or they refuse the project and every
// later change of it (a rename, new notes) for good.
#include "tests/sync/project/ProjectRowFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/category/Category.h"

namespace {

class OrdersFromAFile : public ProjectCloudRow {
protected:
    // `p`'s data-file block with the line of its menu order replaced, read
    // back as the file reader reads a project.
    std::shared_ptr<Project> readWithOrderLine(const std::shared_ptr<Project>& p, const QString& orderLine) {
        DiskIO out;
        EXPECT_TRUE(p->Write(out));
        QStringList lines = out.Lines();
        // The order is the only line of the block that reads 4242.
        const qsizetype at = lines.indexOf(QStringLiteral("4242"));
        EXPECT_GE(at, 0);
        EXPECT_EQ(lines.indexOf(QStringLiteral("4242"), at + 1), -1);
        if (at < 0)
            return nullptr;
        lines[at] = orderLine;
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        const QString name = in.GetRequired(true);
        const QString job = in.GetRequired(true);
        return Project::ReadFromFile(in, 24, false, name, job);
    }
};

}  // namespace

// C9: a menu order no copy's row can carry.
TEST_F(OrdersFromAFile, AFilesMenuOrderPastWhatTheRowCarriesStillLetsTheProjectThrough) {
    const struct {
        const char* id;
        const char* line;
    } rows[] = {
        {"C9 past 2^53", "9007199254740993"},
        {"C9 largest", "9223372036854775807"},
        {"C9 smallest", "-9223372036854775808"},
    };
    acme->SetMenuOrder(4242);
    acme->SetNotes(QStringLiteral("kept notes"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::shared_ptr<Project> read;
        try {
            read = readWithOrderLine(acme, QString::fromLatin1(row.line));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the file's project was not read: " << e.what();
        }
        if (!read)
            continue;  // a block refused whole is a refusal of its own, shown above
        read->SetName(QStringLiteral("Acme renamed"));
        const auto outgoing = read->SyncExport();
        ASSERT_TRUE(outgoing);
        std::shared_ptr<Project> copy;
        try {
            copy = Project::CreateFromRow(outgoing);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the other copy refused the row: " << e.what();
        }
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), QStringLiteral("Acme renamed"));
        EXPECT_EQ(copy->Notes(), QStringLiteral("kept notes"));
        EXPECT_EQ(copy->MenuOrder(), read->MenuOrder()) << "both copies list the project in one place";
        // The file's order is no place the user gave the project: it stays
        // unplaced, listed after the placed ones.
        EXPECT_EQ(read->MenuOrder(), 99999);
    }
}

// C9 beside it: a category's order from a file travels in its row the same way.
TEST_F(OrdersFromAFile, AFilesCategoryOrderPastWhatTheRowCarriesStillLetsTheCategoryThrough) {
    design->SetMenuOrder(4242);
    const int64_t unplaced = std::make_shared<Category>()->MenuOrder();
    for (const char* line : {"9007199254740993", "9223372036854775807", "-9223372036854775808"}) {
        SCOPED_TRACE(line);
        DiskIO out;
        design->Write(out);
        QStringList lines = out.Lines();
        const qsizetype at = lines.indexOf(QStringLiteral("4242"));
        ASSERT_GE(at, 0);
        ASSERT_EQ(lines.indexOf(QStringLiteral("4242"), at + 1), -1);
        lines[at] = QString::fromLatin1(line);
        DiskIO in;
        for (const QString& l : lines)
            in.Append(l, false);
        const auto read = Category::ReadFromFile(in, 24, ImportStyle{});
        ASSERT_TRUE(read);
        read->SetName(QStringLiteral("Design renamed"));
        const auto outgoing = read->SyncExport();
        ASSERT_TRUE(outgoing);
        auto copy = std::make_shared<Category>();
        copy->ConstructionInProgress = true;
        try {
            copy->SyncImport(outgoing);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the other copy refused the row: " << e.what();
        }
        EXPECT_EQ(copy->Name(), QStringLiteral("Design renamed"));
        EXPECT_EQ(read->MenuOrder(), unplaced);
        EXPECT_EQ(copy->MenuOrder(), read->MenuOrder());
    }
}
