#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tavo::test {

// A fresh temporary run directory, removed again when the test ends.
class RunDirectory {
public:
    RunDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavo-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~RunDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RunDirectory(const RunDirectory&) = delete;
    RunDirectory& operator=(const RunDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& contents) const {
        std::ofstream(path_ / name, std::ios::binary) << contents;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

// The seventeen lines of a run list, named after their roles, for a season in one directory.
inline std::string runListText(const std::string& dailyTable = "season.out") {
    return "weather.wth\nweather2.wth\nrun.par\nsoil.nit\nsoil.lyr\ncultivar.cul\nfert.evt\n"
           "spray.evt\nirrig.evt\ncult.evt\nsoil.grd\nmanage.val\nunused.txt\nplant.out\n" +
           dailyTable + "\nsummary.out\nseason.lin\n";
}

// A weather file ("dew_point" columns) with the same plausible record on every day from firstDay
// to lastDay: 500 Ly, 90 F / 60 F, no rain, 100 miles of wind, dew point 55 F. From mid-November
// to early February the radiation is 400 Ly, below the extraterrestrial radiation at 33 degrees.
inline std::string weatherText(int firstDay = 1, int lastDay = 366,
                               const std::string& humiditySwitch = "dew_point") {
    std::string text = humiditySwitch;
    text += " synthetic site\n";
    for (int day = firstDay; day <= lastDay; ++day) {
        text += std::to_string(day);
        text += day < 35 || day > 315 ? " 1/1 400.0" : " 1/1 500.0";
        text += " 90.0 60.0 0.000 100.0 65.0 75.0 55.0 50.0\n";
    }
    return text;
}

// A cultivar file: the name line, the switch and the eleven rate factors.
inline std::string cultivarText(int cultivarSwitch = 1) {
    return "Synthetic test cultivar\n" + std::to_string(cultivarSwitch) +
           "\n1.0 60.0 1.0 1.0 200.0 1.0 1.0 1.0 1.0 1.0 1.0\n";
}

// A small soil for a run of runListText: a flat half slab in coarse cells over one
// clay-like layer 100 cm deep, without soil profile output.
inline void writeSoilFiles(const RunDirectory& dir) {
    dir.write("soil.grd", "1 0 0 0 0 2 10\n");
    dir.write("soil.lyr", "1 layer\n100 1.4 40 20 0.05 0.45 0.05 0.45 0.005 1.3 10 10 0.45\n");
    // Soil output control: no profile output times and no observation points.
    dir.write("tout.txt", "0 0 0\n0\n");
    dir.write("soil.nit", "2 layers\n12 30 5 1.5\n40 10 2 0.5\n");
}

// Every input a run of runListText needs besides its run list and run parameters: a year of
// plain weather, zero management values, the cultivar and the small soil. Event files are
// left out (a run has no events of a kind whose file is missing).
inline void writeRunInputs(const RunDirectory& dir) {
    dir.write("weather.wth", weatherText());
    dir.write("manage.val", "0 0 0\n");
    dir.write("cultivar.cul", cultivarText());
    writeSoilFiles(dir);
}

} // namespace tavo::test
