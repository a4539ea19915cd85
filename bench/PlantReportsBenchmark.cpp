// Cost of the plant reports: one hourly water line, and one day's six daily records.
#include "hub/Simulation.hpp"
#include "reports/PlantReports.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace tavo;

// A run directory of a small season with the crop emerged on its first day.
std::filesystem::path makeRun() {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    // Each unnamed stream closes at the end of its statement, so its file is complete before the
    // simulation reads it. The list names fert.evt, spray.evt, irrig.evt and cult.evt, but none of
    // them is created here, so the run has no management events.
    std::ofstream(dir / "Run.dat")
        << "weather.wth\nweather2.wth\nrun.par\nsoil.nit\nsoil.lyr\ncultivar.cul\nfert.evt\n"
           "spray.evt\nirrig.evt\ncult.evt\nsoil.grd\nmanage.val\nunused.txt\nplant.out\n"
           "season.out\nsummary.out\nseason.lin\n";
    std::ofstream(dir / "run.par") << "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/15/97 4/20/97 1 0";
    std::ofstream weather(dir / "weather.wth");
    weather << "dew_point synthetic site\n";
    // The records differ only in the day number, which runs to 366, so any day of the year finds
    // the same weather.
    for (int day = 1; day <= 366; ++day)
        weather << day << " 1/1 500.0 90.0 60.0 0.000 100.0 65.0 75.0 55.0 50.0\n";
    weather.close();
    std::ofstream(dir / "manage.val") << "0 0 0\n";
    std::ofstream(dir / "cultivar.cul")
        << "Synthetic cultivar\n1\n1.0 60.0 1.0 1.0 200.0 1.0 1.0 1.0 1.0 1.0 1.0\n";
    std::ofstream(dir / "soil.grd") << "1 0 0 0 0 2 10\n";
    std::ofstream(dir / "soil.lyr")
        << "1 layer\n100 1.4 40 20 0.05 0.45 0.05 0.45 0.005 1.3 10 10 0.45\n";
    std::ofstream(dir / "soil.nit") << "2 layers\n12 30 5 1.5\n40 10 2 0.5\n";
    std::ofstream(dir / "tout.txt") << "0 0 0\n0\n";
    return dir;
}

void removeRun(const std::filesystem::path& dir) {
    // With an error_code argument a failed removal is reported there, where the plain overload
    // would throw.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void HourlyRecord(benchmark::State& state) {
    const std::filesystem::path dir = makeRun();
    {
        // The inner block destroys the simulation before removeRun deletes its directory.
        Simulation simulation(dir);
        for (auto _ : state)
            simulation.reports().hourlyRecord();
        simulation.reports().finish();
    }
    removeRun(dir);
}
BENCHMARK(HourlyRecord);

void DailyRecord(benchmark::State& state) {
    const std::filesystem::path dir = makeRun();
    {
        Simulation simulation(dir);
        // Nothing steps the simulation between iterations, so the loop times the records alone.
        for (auto _ : state)
            simulation.reports().dailyRecord();
        simulation.reports().finish();
    }
    removeRun(dir);
}
BENCHMARK(DailyRecord);

} // namespace
