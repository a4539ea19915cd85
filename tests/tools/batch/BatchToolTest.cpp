// tavo-batch: the command line, the season line, the results table, and the table of a small
// ensemble with one broken run.
#include "batch/BatchOptions.hpp"
#include "batch/ResultsTable.hpp"
#include "batch/RunRecord.hpp"
#include "batch/SeasonLine.hpp"
#include "foundation/InputError.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// Tests the batch tool in layers: the season line, the results table, the record's text form and
// the option parser are called directly, then the built executable is run through a shell on three
// run directories. The pieces meet in RunRecord: a parsed SeasonLine goes into a record, and
// ResultsTable turns the record into a CSV row. The last test reads the finished table back with
// parseCsv and compares it with what the runs left in their own directories.
const std::string kSeasonLine = "38  1.06679  1234.5  678.25  0.5  12.75  150  24  2.125  \n";

// The rows and fields of a CSV text (quoted fields may hold commas, quotes and line breaks).
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    // A row is stored when its line break is met outside quotes, so text after the last line break
    // is dropped; the tables read here end in one.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote, and ++i steps over the pair.
            // This test has to come before the closing-quote test, or the field would end at the
            // first of the two.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n') {
            // The last field of a line has no comma after it, so the line break stores it; "a,\n"
            // gives the two fields "a" and "".
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

struct SeasonLineCase {
    const char* text;
    bool parses;
};
class SeasonLineText : public testing::TestWithParam<SeasonLineCase> {};
// Checks acceptance only; the values are compared in the tests below.
TEST_P(SeasonLineText, IsNineNumbersOrNothing) {
    EXPECT_EQ(SeasonLine::parse(GetParam().text).has_value(), GetParam().parses);
}
// Trailing blanks and a line break are accepted, and "nan" counts as a number. Eight numbers, ten
// numbers, a word in ninth place and an empty text are all refused.
INSTANTIATE_TEST_SUITE_P(
    Batch, SeasonLineText,
    testing::Values(SeasonLineCase{"38  1.06  1234.5  678  0.5  12.7  150  24  2.1  \n", true},
                    SeasonLineCase{"38 1.06 1234.5 678 0.5 12.7 150 24 nan", true},
                    SeasonLineCase{"38 1.06 1234.5 678 0.5 12.7 150 24", false},
                    SeasonLineCase{"38 1.06 1234.5 678 0.5 12.7 150 24 2.1 7", false},
                    SeasonLineCase{"38 1.06 1234.5 678 0.5 12.7 150 24 bales", false},
                    SeasonLineCase{"", false}));

TEST(Batch, SeasonLineFileOfTheRunListFillsTheNamedColumns) {
    RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    // The run list is there but the season line file is not yet, as for a run that stopped early:
    // that gives no value rather than an exception.
    EXPECT_FALSE(SeasonLine::read(dir.path()));
    dir.write("season.lin", kSeasonLine);
    const std::optional<SeasonLine> line = SeasonLine::read(dir.path());
    ASSERT_TRUE(line);
    // The values compare as text, so the table repeats the digits of the file without a round trip
    // through double.
    EXPECT_EQ(line->values()[0], "38");
    EXPECT_EQ(line->values()[8], "2.125");

    RunRecord record;
    record.directory = "runs/a";
    record.seasonLine = line;
    record.wallSeconds = 1.5;
    EXPECT_EQ(ResultsTable::header(),
              "run_directory,exit_status,error,row_spacing_in,plants_per_ft,"
              "season_radiation_MJ_per_m2,intercepted_radiation_MJ_per_m2,season_rain_in,"
              "evapotranspiration_in,fertilizer_N_lb_per_acre,irrigation_in,"
              "yield_bales_per_acre,wall_time_s\n");
    // Thirteen fields: directory, status 0 and empty error by default, nine season values, and the
    // wall time with three decimals, 1.5 as 1.500.
    EXPECT_EQ(ResultsTable::row(record),
              "runs/a,0,,38,1.06679,1234.5,678.25,0.5,12.75,150,24,2.125,1.500\n");
}

TEST(Batch, RowsComeInTheOrderOfTheRunsAndFieldsAreQuotedWhereNeeded) {
    std::ostringstream out;
    ResultsTable table(out);
    RunRecord second;
    second.directory = "b";
    second.status = 2;
    second.error = "run.par, line 1: expected \"a date\"";
    // Run 1 finishes before run 0, so its row is held back and nothing is counted as written.
    // Adding run 0 releases both rows, in run order.
    table.add(1, second);
    EXPECT_EQ(table.written(), 0);
    RunRecord first;
    first.directory = "a,1";
    table.add(0, first);
    EXPECT_EQ(table.written(), 2);
    // A record without a season line still fills its nine columns with empty fields, so the wall
    // time stays in the thirteenth. The comma in "a,1" and the quotes in the error force quoting,
    // with inner quotes doubled.
    EXPECT_EQ(out.str(), ResultsTable::header() + "\"a,1\",0,,,,,,,,,,,0.000\n" +
                             "b,2,\"run.par, line 1: expected \"\"a date\"\"\",,,,,,,,,,0.000\n");
}

TEST(Batch, RecordSurvivesItsTextForm) {
    RunRecord record;
    // The directory and error hold colons, digits, a comma, quotes and a line break, which would
    // upset a text form that relied on separators.
    record.directory = "/data/run 7:a";
    record.status = 4;
    record.error = "stopped: 12:5, \"odd\"\nsecond line";
    record.seasonLine = SeasonLine::parse(kSeasonLine);
    record.wallSeconds = 0.123456789;
    const std::optional<RunRecord> back = RunRecord::decode(record.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(ResultsTable::row(*back), ResultsTable::row(record));
    EXPECT_EQ(back->error, record.error);
    // The outputs do not show in the table row, so they are compared on their own.
    record.outputs = "Run.dat 120 00000000075bcd15/";
    EXPECT_EQ(RunRecord::decode(record.encode())->outputs, record.outputs);
    // Read as length, colon, text, the first string ends in a field of length 2 with one character
    // left, and the second promises 99 characters where three follow. Both must give no record.
    EXPECT_FALSE(RunRecord::decode("3:abc2:0"));
    EXPECT_FALSE(RunRecord::decode("99:abc"));
}

TEST(Batch, CommandLineAndListsOfRunDirectories) {
    RunDirectory dir;
    // The list mixes a comment line, a blank line, leading spaces and a comment after a path;
    // three directories remain.
    dir.write("runs.txt", "# the ensemble\nfirst\n\n  /abs/second  # absolute\nthird\n");
    const std::string list = (dir.path() / "runs.txt").string();
    const BatchOptions options =
        BatchOptions::parse({"-j3", "--out", "r.csv", "--no-console", "zero", list});
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.output, "r.csv");
    EXPECT_FALSE(options.keepConsole);
    // Relative entries of a list are taken from the list's own directory, while "zero", given on
    // the command line, stays as typed.
    ASSERT_EQ(options.runs.size(), 4u);
    EXPECT_EQ(options.runs[0], "zero");
    EXPECT_EQ(options.runs[1], dir.path() / "first");
    EXPECT_EQ(options.runs[2], "/abs/second");
    EXPECT_EQ(options.runs[3], dir.path() / "third");
    EXPECT_GE(BatchOptions::parse({"a"}).jobs, 1);
    EXPECT_EQ(BatchOptions::parse({"-j", "2", "a"}).jobs, 2);

    // Besides missing values, bad job counts and unknown or conflicting options, the last three
    // cases name one directory twice in different spellings: "./a", "b/" and "x/../a" have to be
    // recognised as repeats.
    const std::vector<std::vector<std::string>> bad = {
        {},           {"-j", "0", "a"},      {"-j"},
        {"-jx", "a"}, {"-j2", "-j3", "a"},   {"--frobnicate", "a"},
        {"--out"},    {"--mpi", "-j2", "a"}, {"--resume", "a"},
        {"a", "./a"}, {"b", "a", "b/"},      {"a", "x/../a"}};
    for (const auto& arguments : bad)
        EXPECT_THROW(BatchOptions::parse(arguments), InputError)
            << testing::PrintToString(arguments);
}

// Writes a fifteen-day season of the test fixtures in dir; endDate ends it.
void writeShortSeason(const RunDirectory& dir, const std::string& endDate) {
    dir.write("Run.dat", test::runListText());
    // The end date goes in as given, so a caller can write an impossible one.
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 " + endDate + " 1 0");
    test::writeRunInputs(dir);
}

TEST(Batch, EnsembleTableHasOneRowPerRunAndTheBrokenRunsError) {
    RunDirectory first, broken, third, work;
    // April has 30 days, so 4/31/97 breaks the second run. It stands between two good ones to show
    // that the run after it is still made.
    writeShortSeason(first, "4/30/97");
    writeShortSeason(broken, "4/31/97");
    writeShortSeason(third, "4/28/97");
    work.write("runs.txt", first.path().string() + "\n" + broken.path().string() + "\n" +
                               third.path().string() + "\n");
    // The shell changes to the work directory first, so the relative names of the table, the list
    // and the progress file all land there.
    const std::string command = "cd '" + work.path().string() +
                                "' && '" TAVO_BATCH_EXECUTABLE
                                "' -j 2 --out results.csv runs.txt 2>progress.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, whose exit code may be read only after WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1) << work.read("progress.txt"); // a run failed

    const auto rows = parseCsv(work.read("results.csv"));
    ASSERT_EQ(rows.size(), 4u) << work.read("results.csv");
    EXPECT_EQ(parseCsv(ResultsTable::header())[0], rows[0]);
    const RunDirectory* runs[] = {&first, &broken, &third};
    for (int i = 0; i < 3; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i + 1)];
        ASSERT_EQ(row.size(), 13u);
        EXPECT_EQ(row[0], runs[i]->path().string());
        EXPECT_EQ(row[1], i == 1 ? "2" : "0");
        // The season columns hold the season line the run wrote, if it writes one.
        const std::optional<SeasonLine> line = SeasonLine::read(runs[i]->path());
        // Columns 3 to 11 are the season values, after directory, status and error. For the broken
        // run they must be empty.
        for (int v = 0; v < SeasonLine::kValueCount; ++v)
            EXPECT_EQ(row[static_cast<std::size_t>(3 + v)],
                      i != 1 && line ? line->values()[static_cast<std::size_t>(v)] : "");
        EXPECT_FALSE(row[12].empty());
    }
    EXPECT_EQ(rows[1][2], "");
    EXPECT_EQ(rows[2][2], "run.par, line 1: expected the end date as month/day[/year] (at most 11 "
                          "characters, a real month and day), found \"4/31/97\"");
    // The broken run's own message file names the bad date too, not just the table.
    EXPECT_NE(broken.read("tavo-messages.txt").find("\"4/31/97\""), std::string::npos);
    EXPECT_FALSE(first.read("tavo-console.txt").empty());
    EXPECT_NE(work.read("progress.txt").find("3 of 3 runs, 1 failed"), std::string::npos)
        << work.read("progress.txt");
}

} // namespace
} // namespace tavo
