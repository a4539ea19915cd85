// Fuzzes the loader of the daily weather file, then derives the hourly weather of every day it
// loaded, as the season does.
#include "FuzzRun.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "weather/DailyWeather.hpp"

#include <memory>

namespace {

// The example season: April 1, April 25 and October 15 of a leap year, at its latitude.
constexpr int kStartDay = 92;
constexpr int kEmergenceDay = 116;
constexpr int kEndDay = 289;
constexpr double kLatitude = 33.07; // degrees
constexpr double kTimeStep = 1.0;   // hours

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    static const tavo::PhysicalConstants constants;
    const auto path = run.write("maricopa.wth", data, size);
    return tavo::fuzz::acceptOrReject([&] {
        auto weather = std::make_unique<tavo::DailyWeather>(constants, kLatitude, kTimeStep);
        int lastDay = 0;
        weather->load(path, "maricopa.wth", run.file("maricopa2.wth"), "maricopa2.wth", kStartDay,
                      kEmergenceDay, kEndDay, lastDay, [](std::string_view) {});
        for (int day = kStartDay; day <= lastDay && day <= kEndDay; ++day) {
            weather->prepareDay(day, day == kStartDay, day >= kEmergenceDay);
            for (int hour = 0; hour < 24; ++hour)
                weather->actualVaporPressure(day, hour);
        }
    });
}
