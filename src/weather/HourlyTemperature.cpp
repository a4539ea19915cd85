/*
 * Builds the node with its temperature, which no method changes later.
 */
#include "weather/HourlyTemperature.hpp"

namespace tavo {

HourlyTemperature::HourlyTemperature(double temperature) : temperature_(temperature) {}

} // namespace tavo
