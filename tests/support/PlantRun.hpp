#pragma once

#include "support/RunDirectory.hpp"

#include <string>

namespace tavo::test {

// Run parameters of a short season in 1997: 38-inch rows, 3.5 plants per foot, latitude 33,
// 330 ppm CO2, hourly steps, no initial water profile.
inline std::string plantRunParameters(const std::string& start = "4/15/97",
                                      const std::string& emergence = "4/25/97",
                                      const std::string& end = "4/30/97",
                                      double plantsPerFoot = 3.5) {
    return "1997 38 " + std::to_string(plantsPerFoot) + " 0 1.5 33 330 70 " + start + " " +
           emergence + " " + end + " 1 0";
}

// Writes every input a season with a plant needs; event files are left out (no events).
inline void writePlantRun(const RunDirectory& dir, const std::string& parameters,
                          int cultivarSwitch = 1) {
    dir.write("Run.dat", runListText());
    dir.write("run.par", parameters);
    dir.write("weather.wth", weatherText());
    dir.write("manage.val", "0 0 0\n");
    dir.write("cultivar.cul", cultivarText(cultivarSwitch));
    writeSoilFiles(dir);
}

} // namespace tavo::test
