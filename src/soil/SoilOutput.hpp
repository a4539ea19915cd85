#pragma once

#include "foundation/OutputFile.hpp"

#include "foundation/Capacities.hpp"
#include "input/SoilOutputControl.hpp"
#include "soil/SoilBalance.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilOutputInputs.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavo {

class SoilGrid;

// Places a file name of the run (relative names go into the run directory).
using SoilFileResolver = std::function<std::filesystem::path(const std::string&)>;

// The soil's text output: one "Target" series per observation point after every sub-step, and
// profile tables and the soil balance's accounts in "Z00.txt" to "Z07.txt" at the output times
// of "tout.txt".
class SoilOutput {
public:
    static constexpr int kZFileCount = 8;

    SoilOutput(const SoilContext& context, const SoilGrid& grid, const SoilBalance& balance);

    // Takes the output times and observation points of "tout.txt", opens the target and Z files
    // and writes the Z headers. Without "tout.txt" there is no profile output and no observation
    // point (noted on notices); an observation point that no complete mesh cell holds throws
    // InputError.
    void initialise(const SoilFileResolver& resolve, const SoilOutputControl& control,
                    std::ostream& notices = std::cerr);

    // The message about an observation point that no complete cell of the mesh holds ("tout.txt,
    // line N: ..."); empty when one does.
    static std::string placementProblem(const SoilContext& context, const SoilGrid& grid,
                                        const ObservationPoint& point);

    // After every sub-step: the target lines.
    void seriesStep(const SoilOutputInputs& inputs);

    // After seriesStep and the balance's step: the profile tables at the output times; closes the Z
    // files after the last output time.
    void profileStep(const SoilOutputInputs& inputs);

    // End of the run: writes out and closes every file still open.
    void finish();

    int targetCount() const { return targetCount_; }
    double nextOutputTime() const { return nextOutputTime_; }
    bool filesOpen() const { return filesOpen_ != 0; }

private:
    using File = OutputFile;

    // The mesh cell holding an observation point and the bilinear weights of its corners
    // top-left, top-right, bottom-left and bottom-right.
    struct TargetCell {
        std::array<int, 4> node{};
        std::array<double, 4> weight{};
    };

    void takeControl(const SoilOutputControl& control, std::ostream& notices);
    static TargetCell locate(const SoilContext& context, const SoilGrid& grid, double x, double z);
    void writeHeaders();
    void writeTarget(int k, const SoilOutputInputs& inputs);
    void writeProfiles(const SoilOutputInputs& inputs);
    void writeBoundaryFluxes();
    void writeNodeTables(const SoilOutputInputs& inputs);
    void writeBalances();
    void writeRootTables(const SoilOutputInputs& inputs);
    static File create(const std::filesystem::path& path, const std::string& name);

    const SoilContext& context_;
    const SoilGrid& grid_;
    const SoilBalance& balance_;

    int filesOpen_ = 0;
    double nextOutputTime_ = 0.0; // days, soil time scale
    double lastOutputTime_ = 0.0; // days
    double outputInterval_ = 0.0; // days
    int profileColumns_ = 0;
    std::array<File, kZFileCount> zFiles_;
    int targetCount_ = 0;
    std::array<double, kMaxObservationPoints> targetX_{}; // cm
    std::array<double, kMaxObservationPoints> targetZ_{}; // cm
    std::array<File, kMaxObservationPoints> targetFiles_;
    std::array<TargetCell, kMaxObservationPoints> targetCells_{};
    // Read in place of the values of a module that does not take part.
    std::vector<double> zeros_;
    std::vector<double> nodalNitrateUptake_; // per node, scratch of the target lines
};

// Describes to a display client the layout of a soil display buffer that the client owns:
// four ints n1..n4, then n1 x coordinates, n2 z coordinates and five value arrays of n3 x n4
// doubles each. Returns the number of display variables, 5.
extern "C" int GetDim(void* buffer, int* n1, int* n2, int* n3, int* n4, char** names,
                      double** values, double** x, double** z, void* unused1, void* unused2,
                      double* minima, double* maxima, unsigned char* ready, int* status);

} // namespace tavo
