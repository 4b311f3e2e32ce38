/*
 * Tests the layers below ModelWorkbook: how a ReadError becomes status text, where LocateWorkbook
 * finds a file, the family-to-file-name mapping, which queries a WorkbookConnection accepts, and
 * how a RecordsetCursor walks a SheetTable and turns cells into text or numbers. LocatorTest
 * changes the working directory of the whole process and restores it in TearDown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestWorkbooks.h"
#include "workbook/ReadError.h"
#include "workbook/WorkbookConnection.h"
#include "workbook/WorkbookLocator.h"

namespace pelorane::workbook {
namespace {

namespace fs = std::filesystem;

// Codes print as eight hex digits of their 32-bit pattern, so -1 becomes ffffffff, and each empty
// string prints as (null).
TEST(ErrorDescription, Layout) {
    EXPECT_EQ(ErrorDescription({-1, "Gone.", "FreeXL", "Cannot open x.xls."}),
              "Error:\nCode = ffffffff\nCode meaning = Gone.\nSource = FreeXL\nDescription = "
              "Cannot open x.xls.");
    EXPECT_EQ(
        ErrorDescription({2, "", "", ""}),
        "Error:\nCode = 00000002\nCode meaning = (null)\nSource = (null)\nDescription = (null)");
    // The field form is the plain layout plus a final line naming the field.
    EXPECT_EQ(FieldErrorDescription({2, "m", "s", "d"}, "G83"),
              "Error:\nCode = 00000002\nCode meaning = m\nSource = s\nDescription = d\n**For Field "
              "Name:G83");
}

// A scratch folder that is also the working directory while the test runs.
class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart; remove_all clears anything left by
        // an interrupted run.
        root = fs::temp_directory_path() / ("pelorane-locator-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "cwd");
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
        // Saved before the directory changes so TearDown can go back even when a test fails.
        previous = fs::current_path();
        fs::current_path(root / "cwd");
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the file exists on disk before
    // the next line runs.
    void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    fs::path root;
    fs::path previous;
};

TEST_F(LocatorTest, WorkingDirectoryFirstThenFoldersInOrder) {
    const fs::path name = "datacfg-sp.xls";
    // The missing folder is never created, showing that an absent folder is skipped and the search
    // goes on.
    const std::vector<fs::path> folders = {root / "first", root / "missing", root / "second"};
    // Found nowhere, the bare name comes back, to be resolved against the working directory.
    EXPECT_EQ(LocateWorkbook(name, folders), name);  // nowhere: the bare name
    Touch(root / "second" / name);
    EXPECT_EQ(LocateWorkbook(name, folders), root / "second" / name);
    Touch(root / "first" / name);
    EXPECT_EQ(LocateWorkbook(name, folders), root / "first" / name);
    Touch(root / "cwd" / name);
    // A copy in the working directory wins over every folder and is reported as the bare name.
    EXPECT_EQ(LocateWorkbook(name, folders), name);
    fs::create_directories(root / "first" / "datacfg-mp.xls");  // a folder of that name is no file
    EXPECT_EQ(LocateWorkbook("datacfg-mp.xls", folders), fs::path("datacfg-mp.xls"));
}

TEST(WorkbookFileName, ByFamily) {
    EXPECT_STREQ(WorkbookFileName(base::ModelFamily::SinglePhase), "datacfg-sp.xls");
    EXPECT_STREQ(WorkbookFileName(base::ModelFamily::ThreePhase), "datacfg-mp.xls");
}

TEST(WorkbookConnection, Queries) {
    EXPECT_EQ(WorkbookConnection::SheetQuery("tester-parset"), "select * from [tester-parset$]");
    WorkbookConnection connection;
    // Before any workbook is opened the connection reports "NULL POINTER".
    EXPECT_EQ(connection.statusText(), "NULL POINTER");
    ASSERT_TRUE(
        connection.OpenWorkbook((testing::AssetsDir() / "datacfg-sp.xls").string(),
                                {"tester-parset", "tester-modelcode", "Tester-Parset", ""}));
    EXPECT_EQ(connection.statusText(), "Success");
    struct Case {
        const char* query;
        bool records;
        const char* status;  // start of the status text
    };
    // Keyword case does not matter, but a sheet name without $ or a column list gives code 4, and
    // a sheet named by another case or left empty gives code 1, though both names were passed to
    // OpenWorkbook.
    const Case cases[] = {
        {"select * from [tester-parset$]", true, "Success"},
        {"SELECT * FROM [tester-modelcode$]", true, "Success"},
        {"select * from [tester-parset]", false, "Error:\nCode = 00000004"},
        {"select Parameter from [tester-parset$]", false, "Error:\nCode = 00000004"},
        {"select * from [Tester-Parset$]", false, "Error:\nCode = 00000001"},
        {"select * from [$]", false, "Error:\nCode = 00000001"},
        {"", false, "Error:\nCode = 00000004"},
    };
    for (const auto& c : cases) {
        RecordsetCursor cursor = connection.RunQuery(c.query);
        EXPECT_EQ(cursor.HasRecordSet(), c.records) << c.query;
        // Checked after each query, which shows that every RunQuery replaces the connection's
        // status.
        EXPECT_EQ(connection.statusText().rfind(c.status, 0), 0u)
            << c.query << ": " << connection.statusText();
    }
}

TEST(RecordsetCursor, WalksTheRecordsAndReportsMisuse) {
    RecordsetCursor none;
    // A default cursor holds no records: AtEnd gives -1 and the status is "Invalid Record".
    EXPECT_EQ(none.AtEnd(), -1);
    EXPECT_EQ(none.statusText(), "Invalid Record");
    std::string text = "kept";
    EXPECT_FALSE(none.FieldText("Parameter", text));
    EXPECT_EQ(none.statusText(), "Invalid Record");

    // Two fields share one name, so the lookup below must choose between them.
    SheetTable table{{"Parameter", "Parameter"},
                     {{Cell{Cell::Kind::Text, 0, "first"}, Cell{}}, {Cell{}, Cell{}}}};
    RecordsetCursor cursor(table);
    EXPECT_EQ(cursor.AtEnd(), 0);
    EXPECT_TRUE(cursor.FieldText("Parameter", text));
    EXPECT_EQ(text, "first");  // the first of two fields with one name
    EXPECT_EQ(cursor.MoveNext(), 0);
    EXPECT_TRUE(cursor.FieldText("Parameter", text));
    EXPECT_EQ(text, "first");  // an empty cell leaves the buffer as it was
    EXPECT_EQ(cursor.MoveNext(), 0);
    // After two moves over two records the cursor is at the end, and a field read there fails and
    // names the field.
    EXPECT_EQ(cursor.AtEnd(), -1);
    EXPECT_FALSE(cursor.FieldText("Parameter", text));
    EXPECT_NE(cursor.statusText().find("**For Field Name:Parameter"), std::string::npos);
    // Moving past the end gives -2, and MoveFirst brings the cursor back to the first record.
    EXPECT_EQ(cursor.MoveNext(), -2);
    EXPECT_EQ(cursor.MoveFirst(), 0);
    EXPECT_EQ(cursor.AtEnd(), 0);
}

TEST(RecordsetCursor, NumbersFromEveryCellForm) {
    struct Case {
        Cell cell;
        std::optional<double> number;
        bool reported;
    };
    // Text parses only when all of it, apart from surrounding spaces, is a finite number with a
    // '.' decimal point; otherwise the number stays empty and the status reports it. An empty cell
    // gives no number and no report, and FieldNumber returns true in each case.
    const Case cases[] = {
        {{Cell::Kind::Integer, 264, {}}, 264, false},
        {{Cell::Kind::Number, 0.83, {}}, 0.83, false},
        {{Cell::Kind::Text, 0, "264.5"}, 264.5, false},
        {{Cell::Kind::Text, 0, " +12 "}, 12, false},
        {{Cell::Kind::Text, 0, "-0.5e1"}, -5, false},
        {{Cell::Kind::Text, 0, "12abc"}, std::nullopt, true},
        {{Cell::Kind::Text, 0, "abc"}, std::nullopt, true},
        {{Cell::Kind::Text, 0, "inf"}, std::nullopt, true},
        {{Cell::Kind::Text, 0, "1,5"}, std::nullopt, true},
        {{Cell::Kind::Text, 0, "   "}, std::nullopt, true},
        {{Cell::Kind::Text, 0, "2011-01-03"}, std::nullopt, true},
        {{}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        RecordsetCursor cursor(SheetTable{{"G83"}, {{c.cell}}});
        std::optional<double> number;
        EXPECT_TRUE(cursor.FieldNumber("G83", number)) << c.cell.text;
        EXPECT_EQ(number, c.number) << c.cell.text;
        EXPECT_EQ(cursor.statusText() != "Success", c.reported) << c.cell.text;
    }
}

}  // namespace
}  // namespace pelorane::workbook
