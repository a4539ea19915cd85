/*
 * Tests one day's record as a whole, in a chain where the first failing rule writes the message
 * and the single throw at the end reports it. The radiation rule comes last and holds the only
 * normal way out.
 */
#include "weather/WeatherRecordCheck.hpp"

#include "foundation/InputError.hpp"
#include "weather/ExtraterrestrialRadiation.hpp"

#include <sstream>

namespace tavo {

namespace {

// The margin above the extraterrestrial radiation covers its formulation and the day count of a
// leap year.
constexpr double kRadiationMargin = 1.02;

} // namespace

void WeatherRecordCheck::check(const WeatherRecord& record, const std::string& file,
                               double latitude) {
    std::ostringstream message;
    if (record.minTemperature > record.maxTemperature) {
        message << "expected the minimum temperature (F) at most the maximum, "
                << record.maxTemperature << ", found " << record.minTemperature;
    } else if (record.humidity == HumiditySwitch::DewPoint &&
               record.humidityFirst > record.maxTemperature) {
        // The switch is tested first because under the others humidityFirst holds a wet bulb, a
        // percentage or 0.
        message << "expected the dew point (F) at most the maximum temperature, "
                << record.maxTemperature << ", found " << record.humidityFirst;
    } else {
        const double limit =
            ExtraterrestrialRadiation::daily(latitude, record.day) * kRadiationMargin;
        // A value equal to the limit passes. In the polar night the limit is 0, so only a
        // radiation of 0 gets through.
        if (record.radiation <= limit)
            return;
        message << "expected the solar radiation (Langley/day) at most the day's extraterrestrial "
                   "radiation at latitude "
                << latitude << ", " << limit << ", found " << record.radiation;
    }
    throwInputError(file, record.line, message.str());
}

} // namespace tavo
