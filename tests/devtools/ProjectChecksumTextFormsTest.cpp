// The project-table checksum reads every stored value in the database's own
// text form, so that it can be checked against the database's tools and
// another computer's copy: numbers stored as reals or integers are not
// spelled the way a C++ number printer would spell them.
#include "devtools/ProjectTableChecks.h"

#include "sync/cloud/LocalSyncDB.h"
#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Case C5. The expected digest was computed outside this program with
// Python's sqlite3 and hashlib over the same two rows:
//   for r in db.execute('SELECT CAST(guid AS TEXT), ... CAST(extra AS TEXT) FROM project ORDER BY project_id'):
//       h.update(''.join('' if v is None else v for v in r).encode('utf-8'))
// The rows read, in that order:
//   P-9  | 100.0   | 0.1 | 0                | 12  | a\r\nb    | 1.5e-07
//   P-10 | 1.0e+20 | 0.3 | 9007199254740993 | 2.5 | Rocket 🚀 | 0.0
TEST(ProjectChecksumTextForms, NumbersAsTheDatabaseWritesThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sync.db");
    syncdb::Peek peek(path);
    peek.exec("CREATE TABLE project (project_id INTEGER PRIMARY KEY, guid TEXT, rate REAL, budget REAL, "
              "view_order INTEGER, loose, name TEXT, extra REAL, other TEXT)");
    peek.exec(QString::fromUtf8("INSERT INTO project VALUES "
                                "(10, 'P-10', 1e20, 0.1 + 0.2, 9007199254740993, 2.5, 'Rocket \U0001F680', -0.0, 'z'),"
                                " (9, 'P-9', 100.0, 0.1, -0.0, 12, 'a' || char(13, 10) || 'b', 1.5e-7, 'y')"));
    LocalSyncDB db;
    ASSERT_TRUE(db.open(path));
    QString error;
    EXPECT_EQ(ProjectTableChecks::CalculateCRCfromProjectTable(db, &error), "6f4865daa6c54238de165effafbf779c");
    EXPECT_EQ(error, "");
}
