// Whole rainfed seasons under desert weather (the example field without its irrigation, under the
// example's 2012 weather and under the 2013 weather of the rainfed example): the surface stays dry
// for months and the roots draw on drying soil, and the soil's water still balances: the change
// of the water held equals what came in less what left (seepage, evaporation, uptake), over the
// season and over its dry summer alone.
#include "support/ExampleInputs.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// Of the water moved (seepage, water in, evaporation and uptake, in absolute value).
constexpr double kWaterShare = 0.001;
constexpr int kFirstSummerDay = 152; // June 1 (2012) or 2 (2013)

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Z04 rows: time, water held, seepage, water in, evaporation, uptake (running sums, cm2 per cm
// of row), the change of the water held and the balance.
std::vector<std::vector<double>> waterBalanceRows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : linesOf(text)) {
        std::istringstream in(line);
        std::vector<double> row;
        for (double value; in >> value;)
            row.push_back(value);
        if (row.size() == 8 && in.eof())
            rows.push_back(std::move(row));
    }
    return rows;
}

double waterMoved(const std::vector<double>& row) {
    return std::abs(row[2]) + std::abs(row[3]) + std::abs(row[4]) + std::abs(row[5]);
}

// The year's dates ("m/d/12") of the first token of every line moved to 2013.
std::string movedTo2013(const std::string& text) {
    std::string out;
    for (std::string line : linesOf(text)) {
        const std::size_t end = line.find_first_of(" \t");
        const std::size_t year = line.rfind("/12", end);
        if (year != std::string::npos && year + 3 == end)
            line.replace(year, 3, "/13");
        out += line + "\n";
    }
    return out;
}

struct DrySeason {
    const char* name;
    bool weatherOf2013;
};

class DrySeasonWaterBalance : public testing::TestWithParam<DrySeason> {};

TEST_P(DrySeasonWaterBalance, ClosesOverTheSeasonAndItsSummer) {
    RunDirectory dir;
    test::copyExampleInputs("maricopa", dir.path());
    const std::vector<std::string> runList = linesOf(dir.read("Run.dat"));
    dir.write(runList.at(8), "'Furrow' 0 2\n"); // no irrigation
    if (GetParam().weatherOf2013) {
        RunDirectory rainfed;
        test::copyExampleInputs("rainfed-bed", rainfed.path());
        dir.write(runList.at(0), rainfed.read(linesOf(rainfed.read("Run.dat")).at(0)));
        std::string parameters = dir.read(runList.at(2));
        ASSERT_EQ(parameters.rfind("2012", 0), 0u) << parameters;
        parameters.replace(0, 4, "2013");
        for (std::size_t at = parameters.find("/12"); at != std::string::npos;
             at = parameters.find("/12", at))
            parameters.replace(at, 3, "/13");
        dir.write(runList.at(2), parameters);
        for (const int eventFile : {6, 7})
            dir.write(runList.at(eventFile), movedTo2013(dir.read(runList.at(eventFile))));
    }
    const std::string command = "'" TAVO_EXECUTABLE "' '" + dir.path().string() +
                                "' >/dev/null 2>'" + (dir.path() / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << dir.read("stderr.txt");

    const auto rows = waterBalanceRows(dir.read("Z04.txt"));
    ASSERT_GT(rows.size(), 20u);
    const std::vector<double>& last = rows.back();
    // The soil dried: the season evaporated and transpired more than the rain it got.
    ASSERT_GT(last[4] + last[5], last[3]);
    ASSERT_LT(last[6], 0.0);
    EXPECT_LT(std::abs(last[7]), kWaterShare * waterMoved(last))
        << "balance " << last[7] << " cm2/cm of " << waterMoved(last) << " moved";

    std::size_t summer = 0;
    while (summer < rows.size() && rows[summer][0] < kFirstSummerDay)
        ++summer;
    ASSERT_LT(summer + 10, rows.size());
    const double gained = last[7] - rows[summer][7];
    const double moved = waterMoved(last) - waterMoved(rows[summer]);
    EXPECT_LT(std::abs(gained), kWaterShare * moved)
        << "from day " << rows[summer][0] << ": balance " << gained << " cm2/cm of " << moved
        << " moved";
}

INSTANTIATE_TEST_SUITE_P(Desert, DrySeasonWaterBalance,
                         testing::Values(DrySeason{"Weather2012", false},
                                         DrySeason{"Weather2013", true}),
                         [](const testing::TestParamInfo<DrySeason>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavo
