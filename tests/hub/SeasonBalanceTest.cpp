// Whole short seasons made from the bundled examples (fertilized and not, irrigated and rainfed,
// a mirrored bed with drip water carrying nitrate): the soil's nitrogen balance equals the
// nitrogen added, the plant takes up what the soil gives, the plant's carbon balances, and the
// soil columns of the nitrogen file are those of "Z03.txt" per acre of the mesh's width.
#include "foundation/DateParser.hpp"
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

constexpr double kPoundsPerAcreToGramsPerSquareCm = 1.120851156194e-05;
constexpr double kInchesToCm = 2.54;
constexpr double kNitrogenPerNitrate = 14.0 / 62.0;
constexpr double kNitrogenShare = 0.001; // of the nitrogen moved
constexpr double kCarbonShare = 0.005;   // of the carbon fixed
// The nitrogen file prints six significant digits.
constexpr double kPrintShare = 1e-5;

struct SeasonCase {
    const char* name;
    const char* example;
    const char* endDate;
    bool fertilized;
    bool irrigated;
};

std::vector<std::string> tokensOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!tokensOf(line).empty())
            lines.push_back(line);
    return lines;
}

// The rows of exactly the given number of numbers; headers and other lines are passed over.
std::vector<std::vector<double>> numericRows(const std::string& text, std::size_t columns) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : linesOf(text)) {
        std::vector<double> row;
        for (const std::string& token : tokensOf(line)) {
            char* end = nullptr;
            const double value = std::strtod(token.c_str(), &end);
            if (end == token.c_str() || *end != '\0')
                break;
            row.push_back(value);
        }
        if (row.size() == columns)
            rows.push_back(std::move(row));
    }
    return rows;
}

class SeasonBalance : public testing::TestWithParam<SeasonCase> {
protected:
    void SetUp() override {
        const SeasonCase& c = GetParam();
        test::copyExampleInputs(c.example, dir_.path());
        runList_ = linesOf(dir_.read("Run.dat"));
        std::vector<std::string> parameters = tokensOf(dir_.read(runList_[2]));
        ASSERT_GT(parameters.size(), 10u);
        parameters[10] = c.endDate;
        std::string text;
        for (const std::string& token : parameters)
            text += token + "\n";
        dir_.write(runList_[2], text);
        if (!c.fertilized)
            dir_.write(runList_[6], "0\n");
        if (!c.irrigated)
            dir_.write(runList_[8], "'Furrow' 0 2\n");
        rowSpacing_ = std::stod(parameters[1]) * kInchesToCm;
        plantsPerMetre_ = std::stod(parameters[2]) / 0.3048;
        startDay_ = parseDayOfYear(parameters[8]).value_or(0);
        endDay_ = parseDayOfYear(c.endDate).value_or(0);
        mirrored_ = std::stoi(tokensOf(dir_.read(runList_[10])).at(0)) == 2;
        width_ = mirrored_ ? rowSpacing_ : rowSpacing_ / 2.0;

        const std::string command = "'" TAVO_EXECUTABLE "' '" + dir_.path().string() +
                                    "' >/dev/null 2>'" + (dir_.path() / "stderr.txt").string() +
                                    "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        ASSERT_EQ(WEXITSTATUS(raw), 0) << dir_.read("stderr.txt");
        const std::string table = runList_[14];
        base_ = table.substr(0, table.rfind('.') + 1);
    }

    // Nitrogen added over the season, g per cm of row of the mesh: the fertilizer's nitrate,
    // ammonium and organic nitrogen, and the nitrate and ammonium of subsurface drip water.
    double nitrogenAdded() const {
        double added = 0.0;
        const std::vector<std::string> fertilizer = linesOf(dir_.read(runList_[6]));
        const int records = std::stoi(tokensOf(fertilizer.at(0)).at(0));
        for (int i = 1; i <= records; ++i) {
            const std::vector<std::string> t = tokensOf(fertilizer.at(i));
            const int day = parseDayOfYear(t.at(0)).value_or(0);
            if (day > startDay_ && day <= endDay_)
                added += std::stod(t.at(2)) * kPoundsPerAcreToGramsPerSquareCm *
                         (std::stod(t.at(5)) + std::stod(t.at(6)) + std::stod(t.at(7))) / 100.0 *
                         width_;
        }
        const std::vector<std::string> irrigation = linesOf(dir_.read(runList_[8]));
        const std::vector<std::string> head = tokensOf(irrigation.at(0));
        const int count = std::stoi(head.at(1));
        for (int i = 1; i <= count && head.at(0).find("Dripper") != std::string::npos; ++i) {
            const std::vector<std::string> t = tokensOf(irrigation.at(i));
            const int day = parseDayOfYear(t.at(0)).value_or(0);
            if (day > startDay_ && day <= endDay_ && std::stod(t.at(3)) > 0.0)
                added += std::stod(t.at(1)) * kInchesToCm * width_ *
                         (std::stod(t.at(4)) + std::stod(t.at(5)) * kNitrogenPerNitrate);
        }
        return added;
    }

    void checkSoilNitrogenBalance() const {
        // Nitrogen file: day, then nitrate, ammonium, humus, manure, litter, denitrified, leached,
        // taken up, total and balance, lb/acre.
        const auto rows = numericRows(dir_.read(base_ + "nit"), 28);
        if (rows.size() <= 30u) {
            ADD_FAILURE() << "only " << rows.size() << " daily lines";
            return;
        }
        const std::vector<double>& last = rows.back();
        const double toGrams = kPoundsPerAcreToGramsPerSquareCm * width_;
        const double added = nitrogenAdded();
        const double moved = added + (std::abs(last[6]) + std::abs(last[7]) + last[8]) * toGrams;
        EXPECT_NEAR(last[10] * toGrams, added, kNitrogenShare * moved)
            << "added " << added << " g N per cm of row, moved " << moved;
        EXPECT_GT(last[8], 0.0) << "the plant took up no nitrogen";
    }

    void checkPlantNitrogenUptake() const {
        const auto rows = numericRows(dir_.read(base_ + "nit"), 28);
        if (rows.size() <= 30u) {
            ADD_FAILURE() << "only " << rows.size() << " daily lines";
            return;
        }
        // From the first plant day to the last: the plant's nitrogen taken up (g per plant) and the
        // soil's uptake (lb/acre over the mesh, for the whole row spacing).
        const double plant = rows.back()[27] - rows.front()[27];
        const double soilPerRowCm = (rows.back()[8] - rows.front()[8]) *
                                    kPoundsPerAcreToGramsPerSquareCm * width_ *
                                    (mirrored_ ? 1.0 : 2.0);
        const double soil = soilPerRowCm * 100.0 / plantsPerMetre_;
        EXPECT_GT(soil, 0.0);
        EXPECT_NEAR(plant, soil, kPrintShare * 10.0 * soil);
    }

    void checkPlantCarbon() const {
        // Carbon file columns: 10 C_fixed, 17 C_used_total, 18 C_surplus, 20 C_pool (after the
        // day).
        const auto rows = numericRows(dir_.read(base_ + "car"), 21);
        if (rows.size() <= 30u) {
            ADD_FAILURE() << "only " << rows.size() << " daily lines";
            return;
        }
        double fixed = 0.0;
        double used = 0.0;
        double surplus = 0.0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            fixed += rows[i][10];
            used += rows[i][17];
            surplus += rows[i][18];
        }
        const double pool = rows.back()[20] - rows.front()[20];
        EXPECT_GT(fixed, 0.0);
        EXPECT_NEAR(fixed, used + surplus + pool, kCarbonShare * fixed)
            << "used " << used << ", surplus " << surplus << ", pool change " << pool;
    }

    // The nitrogen file's line of day d holds the soil's state of "Z03.txt" at time d + 1.
    void checkNitrogenFileColumns() const {
        const auto nitrogen = numericRows(dir_.read(base_ + "nit"), 28);
        const auto z03 = numericRows(dir_.read("Z03.txt"), 11);
        const double toGrams = kPoundsPerAcreToGramsPerSquareCm * width_;
        // Z03 columns: time, nitrate, humus, manure, litter, ammonium, all, denitrified, leached,
        // taken up, balance; the nitrogen file's order of the same quantities.
        constexpr int kFromNitrogenFile[] = {1, 3, 4, 5, 2, 9, 6, 7, 8, 10};
        int compared = 0;
        for (const auto& soil : z03) {
            for (const auto& day : nitrogen) {
                if (day[0] + 1.0 != soil[0])
                    continue;
                for (int k = 0; k < 10; ++k)
                    EXPECT_NEAR(day[kFromNitrogenFile[k]] * toGrams, soil[k + 1],
                                5e-5 + kPrintShare * std::abs(soil[k + 1]))
                        << "time " << soil[0] << ", Z03 column " << k + 1;
                ++compared;
            }
        }
        EXPECT_GE(compared, 2);
    }

    RunDirectory dir_;
    std::vector<std::string> runList_;
    std::string base_;
    double rowSpacing_ = 0.0;     // cm
    double plantsPerMetre_ = 0.0; // plants per metre of row
    double width_ = 0.0;          // cm spanned by the mesh
    int startDay_ = 0;
    int endDay_ = 0;
    bool mirrored_ = false;
};

// The soil's nitrogen balance equals the nitrogen added; the plant takes up what the soil gives;
// the plant's carbon fixed is used, overflowed or pooled; the nitrogen file's soil columns are
// those of "Z03.txt".
TEST_P(SeasonBalance, AccountsCloseOverTheSeason) {
    checkSoilNitrogenBalance();
    checkPlantNitrogenUptake();
    checkPlantCarbon();
    checkNitrogenFileColumns();
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, SeasonBalance,
    testing::Values(SeasonCase{"FertilizedFurrow", "maricopa", "7/20/12", true, true},
                    SeasonCase{"UnfertilizedFurrow", "maricopa", "7/20/12", false, true},
                    SeasonCase{"FertilizedRainfed", "maricopa", "7/20/12", true, false},
                    SeasonCase{"MirroredBedWithDrip", "rainfed-bed", "8/03/13", true, true}),
    [](const testing::TestParamInfo<SeasonCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavo
