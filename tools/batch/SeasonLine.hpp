#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The season line a run writes at its end (the file named on line 17 of "Run.dat"): the season's
// results as nine numbers, kept as the run printed them.
class SeasonLine {
public:
    static constexpr int kValueCount = 9;
    // Column names of the nine values, their units in the name.
    static constexpr std::array<std::string_view, kValueCount> kColumns = {
        "row_spacing_in",
        "plants_per_ft",
        "season_radiation_MJ_per_m2",
        "intercepted_radiation_MJ_per_m2",
        "season_rain_in",
        "evapotranspiration_in",
        "fertilizer_N_lb_per_acre",
        "irrigation_in",
        "yield_bales_per_acre",
    };

    // The nine numbers of a season line's text; none unless the text holds exactly nine
    // numbers ("nan" and "inf" count as numbers).
    static std::optional<SeasonLine> parse(std::string_view text);
    // The season line of the run in runDirectory; none when its run list or its season line
    // file cannot be read or the line is not nine numbers.
    static std::optional<SeasonLine> read(const std::filesystem::path& runDirectory);

    const std::array<std::string, kValueCount>& values() const { return values_; }

private:
    std::array<std::string, kValueCount> values_;
};

} // namespace tavo
