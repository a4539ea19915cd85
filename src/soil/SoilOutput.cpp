#include "soil/SoilOutput.hpp"

#include "foundation/InputError.hpp"
#include "soil/NumberText.hpp"
#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace tavo {

namespace {

static_assert(kMaxElements <= kMaxNodes, "the zero values serve nodes and elements");

constexpr double kOutputTimeTolerance = 1e-05; // days

// Files of the profile tables, by number.
enum ZFile { kFluxes, kPotential, kSolute, kNitrogen, kWater, kNitrate, kRoots, kTemperature };

// Writes one formatted item with at most width characters: a longer text is cut.
template <class... Values>
void writeCut(std::FILE* file, std::size_t width, const char* format, Values... values) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, values...);
    if (length <= 0)
        return;
    const std::size_t written =
        std::min({static_cast<std::size_t>(length), sizeof text - 1, width});
    std::fwrite(text, 1, written, file);
}

void writeText(std::FILE* file, const char* text) { std::fputs(text, file); }

// A row depth: its "%6.2f" text cut to five characters.
void writeDepth(std::FILE* file, double z) { writeCut(file, 5, "%6.2f", z); }

} // namespace

SoilOutput::File SoilOutput::create(const std::filesystem::path& path, const std::string& name) {
    File file(std::fopen(path.string().c_str(), "w"));
    if (!file)
        throwInputError(name, 0, std::string("cannot be created (") + std::strerror(errno) + ")");
    return file;
}

SoilOutputInputs SoilOutput::withDefaults(const SoilOutputInputs& inputs) const {
    const std::span<const double> zeros(zeros_);
    SoilOutputInputs bound = inputs;
    for (std::span<const double>* values :
         {&bound.waterContent, &bound.head, &bound.nitrate, &bound.temperature,
          &bound.humusNitrogen, &bound.ammonium, &bound.litterNitrogen, &bound.manureNitrogen,
          &bound.denitrifiedNitrogen, &bound.rootMass, &bound.uptakeRate, &bound.growthFactor,
          &bound.nitrateUptake}) {
        if (values->empty())
            *values = zeros;
    }
    return bound;
}

void SoilOutput::initialise(const SoilFileResolver& resolve, const SoilOutputControl& control,
                            const SoilOutputInputs& inputs, std::ostream& notices) {
    const SoilOutputInputs in = withDefaults(inputs);
    const SoilContext& s = context_;

    // Control file and one series file per observation point.
    takeControl(control, notices);
    for (int k = 0; k < targetCount_; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Target%1d%s", k, ".txt");
        targetFiles_[k] = create(resolve(name), name);
    }

    // Profile width and the Z files with their headers.
    profileColumns_ = std::min(s.columnCount, 7);
    for (int f = 0; f < kZFileCount; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "Z%02d.txt", f);
        zFiles_[f] = create(resolve(name), name);
    }
    writeHeaders();
    filesOpen_ = 1;

    // Balances start from the initial state.
    seepageStep_ = waterInStep_ = evaporationStep_ = 0.0;
    nitrateSeepageStep_ = nitrateUptakeStep_ = waterUptakeStep_ = 0.0;
    cumulativeSeepage_ = cumulativeNitrateSeepage_ = cumulativeWaterIn_ = 0.0;
    cumulativeEvaporation_ = rowEvaporation_ = 0.0;
    cumulativeNitrateUptake_ = cumulativeWaterUptake_ = 0.0;
    for (int i = 0; i < s.boundaryNodeCount; ++i)
        previousBottomNitrate_[i] = in.nitrate[s.boundaryNodes[i]];
    totals(in);
    initialWaterTotal_ = waterTotal_;
    initialNitrateTotal_ = nitrateTotal_;
    initialNitrogenTotal_ = allNitrogen_;
}

void SoilOutput::takeControl(const SoilOutputControl& control, std::ostream& notices) {
    if (!control.found) {
        // Without output times nothing is ever due: the output times stay 0, before any
        // soil time of the season.
        notices << "tavo: " << SoilOutputControl::missingFileNotice() << "\n";
        nextOutputTime_ = lastOutputTime_ = outputInterval_ = 0.0;
        targetCount_ = 0;
        return;
    }
    nextOutputTime_ = control.firstOutputTime;
    lastOutputTime_ = control.lastOutputTime;
    outputInterval_ = control.outputInterval;
    targetCount_ = static_cast<int>(control.points.size());
    for (const ObservationPoint& point : control.points) {
        const std::string problem = placementProblem(context_, grid_, point);
        if (!problem.empty())
            throw InputError(problem);
        const int k = point.number;
        targetX_[k] = point.x;
        targetZ_[k] = point.z;
        targetCells_[k] = locate(context_, grid_, point.x, point.z);
    }
}

std::string SoilOutput::placementProblem(const SoilContext& context, const SoilGrid& grid,
                                         const ObservationPoint& point) {
    const TargetCell cell = locate(context, grid, point.x, point.z);
    const char* where = nullptr;
    if (cell.node[0] == -2)
        where = "lies outside the soil mesh";
    else if (*std::min_element(cell.node.begin(), cell.node.end()) < 0)
        where = "lies in a mesh cell without all four corner nodes";
    if (where == nullptr)
        return {};
    char text[160];
    std::snprintf(text, sizeof text, "observation point %d at x = %g cm, z = %g cm %s",
                  point.number, point.x, point.z, where);
    return std::string(SoilOutputControl::kFileName) + ", line " + std::to_string(point.line) +
           ": " + text;
}

// The first cell column and row that hold the point, its corner nodes (-1 where the lattice
// has none; -2 in every corner when no cell holds the point) and the bilinear weights.
SoilOutput::TargetCell SoilOutput::locate(const SoilContext& s, const SoilGrid& grid, double x,
                                          double z) {
    TargetCell cell;
    cell.node.fill(-2);
    int c = 0;
    while (c <= s.columnCount - 2 && !(grid.columnX(c) <= x && x <= grid.columnX(c + 1)))
        ++c;
    int r = 0;
    while (r <= s.rowCount - 2 && !(-grid.rowZ(r) <= -z && -z <= -grid.rowZ(r + 1)))
        ++r;
    if (c > s.columnCount - 2 || r > s.rowCount - 2)
        return cell;
    cell.node = {grid.nodeAt(r, c), grid.nodeAt(r, c + 1), grid.nodeAt(r + 1, c),
                 grid.nodeAt(r + 1, c + 1)};
    const double top = grid.rowZ(r);
    const double bottom = grid.rowZ(r + 1);
    const double left = grid.columnX(c);
    const double right = grid.columnX(c + 1);
    const double d = (bottom - top) * (right - left);
    cell.weight = {(bottom - z) * (right - x) / d, (bottom - z) * (x - left) / d,
                   (z - top) * (right - x) / d, (z - top) * (x - left) / d};
    return cell;
}

void SoilOutput::writeHeaders() {
    const SoilContext& s = context_;
    std::FILE* fluxes = zFiles_[kFluxes].get();
    writeText(fluxes, "        Boundary fluxes\n");
    writeText(fluxes, "Time            x1            x2            x3            x4            "
                      "x5            x6            x7\n");
    writeText(fluxes, "      ");
    for (int c = 0; c < s.halfColumnCount; ++c)
        writeCut(fluxes, 14, "        %+6.2f", grid_.nodeX(s.boundaryNodes[c]));
    writeText(fluxes, "\n\n");
    writeText(zFiles_[kPotential].get(), "        Water potential\n");
    writeText(zFiles_[kSolute].get(), "       Solute concentration\n");
    writeText(zFiles_[kNitrogen].get(), "        Nitrogen balance\n");
    writeText(zFiles_[kNitrogen].get(),
              "   time     Nitr_N      Org_N   Manure_N    Litter_N  Ammon_N    All_N    Denitr  "
              "  Seepag_N  Uptak_N    NBalan\n\n");
    writeText(zFiles_[kWater].get(), "        Water balance\n");
    writeText(zFiles_[kWater].get(),
              "  Time     Water_Act    Cum_seepage  Cum_Water_In  Cum_Act_evap  Cum_Water_Up   "
              "Water_difr    Water_mass\n\n");
    writeText(zFiles_[kNitrate].get(), "        NO3 balance\n");
    writeText(zFiles_[kNitrate].get(),
              "  Time     Cont_NO3    C_NO3_seepage C_NO3_uptake  Cont_NO3-NO3_init\n\n");
    writeText(zFiles_[kRoots].get(), "        Root weight\n");
    writeText(zFiles_[kRoots].get(),
              "Time       x1          x2          x3          x4          x5         x6\n\n");
    writeText(zFiles_[kTemperature].get(), "        Temperature\n");
}

// Sums over every element triangle, each corner weighted by a third of the triangle's area.
void SoilOutput::totals(const SoilOutputInputs& in) {
    const SoilContext& s = context_;
    // Sums in locals (the inputs' spans could alias the members and force a store per term).
    double water = 0.0, nitrate = 0.0, nitrateNitrogen = 0.0, humus = 0.0, litter = 0.0;
    double manure = 0.0, ammonium = 0.0, denitrified = 0.0;
    for (int e = 0; e < s.elementCount; ++e) {
        const SoilElement& element = s.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            const double share = element.triangleArea[t] / 3;
            for (int r = 0; r < 3; ++r) {
                const int n = element.triangleCorner(t, r);
                const double theta = in.waterContent[n];
                const double c = in.nitrate[n];
                water += theta * share;
                nitrate += c * theta * share;
                nitrateNitrogen += c * theta * kNitrogenPerNitrate * share;
                humus += in.humusNitrogen[n] * share;
                litter += in.litterNitrogen[n] * share;
                manure += in.manureNitrogen[n] * share;
                ammonium += in.ammonium[n] * share;
                denitrified += in.denitrifiedNitrogen[n] * share;
            }
        }
    }
    waterTotal_ = water;
    nitrateTotal_ = nitrate;
    nitrateNitrogenTotal_ = nitrateNitrogen;
    humusNitrogenTotal_ = humus;
    litterNitrogenTotal_ = litter;
    manureNitrogenTotal_ = manure;
    ammoniumNitrogenTotal_ = ammonium;
    denitrifiedTotal_ = denitrified;
    allNitrogen_ = nitrateNitrogenTotal_ + humusNitrogenTotal_ + litterNitrogenTotal_ +
                   manureNitrogenTotal_ + ammoniumNitrogenTotal_;
    seepageNitrogen_ = cumulativeNitrateSeepage_ * kNitrogenPerNitrate;
    uptakeNitrogen_ = cumulativeNitrateUptake_ * kNitrogenPerNitrate;
    nitrogenBalance_ =
        (cumulativeNitrateSeepage_ + cumulativeNitrateUptake_) * kNitrogenPerNitrate +
        (allNitrogen_ - initialNitrogenTotal_) + denitrifiedTotal_;
}

void SoilOutput::seriesStep(const SoilOutputInputs& inputs) {
    const SoilOutputInputs in = withDefaults(inputs);
    SoilContext& s = context_;
    const double dt = s.timeStep.stepLength;

    // Nodal nitrate uptake, in the right-hand side vector used as scratch.
    grid_.elementToNodeAverage(in.nitrateUptake.first(s.elementCount),
                               std::span<double>(s.rightHandSide).first(s.nodeCount));

    // One line per observation point.
    for (int k = 0; k < targetCount_; ++k)
        writeTarget(k, in);

    // Boundary amounts of the sub-step.
    seepageStep_ = waterInStep_ = evaporationStep_ = 0.0;
    nitrateSeepageStep_ = nitrateUptakeStep_ = waterUptakeStep_ = 0.0;
    for (int i = 0; i < s.boundaryNodeCount; ++i) {
        const int n = s.boundaryNodes[i];
        const double q = in.balanceFlux.empty() ? s.nodalFlux[n] : in.balanceFlux[i];
        const WaterCode code = s.waterCode[n];
        if (code == WaterCode::FreeDrainage) {
            seepageStep_ -= q * dt;
            nitrateSeepageStep_ -= (previousBottomNitrate_[i] + in.nitrate[n]) * q * dt * 0.5;
            previousBottomNitrate_[i] = in.nitrate[n];
        } else if (code == WaterCode::SurfaceFlux ||
                   (code == WaterCode::SurfaceHead && in.head[n] < 0)) {
            // Under flux control the node takes the water offered and evaporates its
            // potential; a dry node held at its lowest head takes the water offered too and
            // evaporates it with what it draws from below. Booked as the two gross amounts,
            // not as their difference.
            const double offered =
                in.waterOffered.empty() ? 0.0 : in.waterOffered[i] * grid_.boundaryWidth(i);
            const double entered = std::max(offered, q);
            waterInStep_ += entered * dt;
            evaporationStep_ += (entered - q) * dt;
        } else if (code == WaterCode::SurfaceHead) {
            // A ponded node takes what the soil draws; the rest of the water offered is
            // refused (runs off).
            if (q < 0)
                evaporationStep_ -= q * dt;
            else
                waterInStep_ += q * dt;
        }
    }

    // Drip water placed in the nodes enters without a boundary flux.
    waterInStep_ += in.placedWater;

    // Uptake of water and nitrate by the roots.
    for (int e = 0; e < s.elementCount; ++e) {
        const double area = s.elements[e].area;
        waterUptakeStep_ += area * in.uptakeRate[e] * dt;
        nitrateUptakeStep_ += area * in.nitrateUptake[e] * dt;
    }

    // Running sums.
    cumulativeSeepage_ += seepageStep_;
    cumulativeNitrateSeepage_ += nitrateSeepageStep_;
    cumulativeWaterIn_ += waterInStep_;
    cumulativeWaterUptake_ += waterUptakeStep_;
    cumulativeEvaporation_ += evaporationStep_;
    cumulativeNitrateUptake_ += nitrateUptakeStep_;

    // Totals and the evaporation of the whole row spacing.
    totals(in);
    rowEvaporation_ = s.mirrored == 0 ? 2 * cumulativeEvaporation_ : cumulativeEvaporation_;
}

void SoilOutput::writeTarget(int k, const SoilOutputInputs& in) {
    std::FILE* file = targetFiles_[k].get();
    if (file == nullptr)
        return;
    const TargetCell& cell = targetCells_[k];
    const auto weighted = [&cell](auto value) {
        double sum = 0.0;
        for (int i = 0; i < 4; ++i)
            sum += cell.weight[i] * value(cell.node[i]);
        return sum;
    };
    const double theta = weighted([&in](int n) { return in.waterContent[n]; });
    const double nitrate = weighted([&in](int n) { return in.nitrate[n]; });
    const double nitrateInWater =
        weighted([&in](int n) { return in.nitrate[n] * in.waterContent[n]; });
    const double humus = weighted([&in](int n) { return in.humusNitrogen[n]; });
    const double ammonium = weighted([&in](int n) { return in.ammonium[n]; });
    const double temperature = weighted([&in](int n) { return in.temperature[n]; });
    const double uptake = weighted([this](int n) { return context_.rightHandSide[n]; });
    // "%10.5f" and seven "  %12.4e", one line per sub-step.
    char line[512];
    char* end = appendNumber(line, context_.timeStep.soilTime, 10, 5, std::chars_format::fixed);
    for (const double value :
         {theta, nitrate, nitrateInWater, humus, ammonium, temperature, uptake}) {
        *end++ = ' ';
        *end++ = ' ';
        end = appendNumber(end, value, 12, 4, std::chars_format::scientific);
    }
    *end++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(end - line), file);
}

void SoilOutput::profileStep(const SoilOutputInputs& inputs) {
    const double soilTime = context_.timeStep.soilTime;
    if (!(soilTime <= lastOutputTime_ + kOutputTimeTolerance))
        return;
    if (nextOutputTime_ <= soilTime) {
        nextOutputTime_ += outputInterval_;
        // Between the last output time and its tolerance the files may be closed already.
        if (filesOpen_)
            writeProfiles(withDefaults(inputs));
    }
    if (lastOutputTime_ <= soilTime && filesOpen_) {
        for (File& file : zFiles_)
            file.reset();
        filesOpen_ = 0;
    }
}

void SoilOutput::writeProfiles(const SoilOutputInputs& in) {
    writeBoundaryFluxes();
    writeNodeTables(in);
    writeBalances();
    writeRootTables(in);
}

void SoilOutput::writeBoundaryFluxes() {
    const SoilContext& s = context_;
    std::FILE* file = zFiles_[kFluxes].get();
    for (int side = 0; side < 2; ++side) {
        writeCut(file, 8, "%8.4f", s.timeStep.soilTime);
        for (int c = 0; c < s.halfColumnCount; ++c)
            writeCut(file, 14, "  %12.4e", s.nodalFlux[s.boundaryNodes[side * s.columnCount + c]]);
        writeText(file, side == 0 ? "\n" : "\n\n");
    }
}

// Pressure head, nitrate concentration and temperature at the nodes of the first columns.
void SoilOutput::writeNodeTables(const SoilOutputInputs& in) {
    const SoilContext& s = context_;
    struct Table {
        std::FILE* file;
        std::span<const double> values;
        const char* format;
        std::size_t width;
        const char* missing;
    };
    const Table tables[] = {
        {zFiles_[kPotential].get(), in.head, "%12.3f", 12, "       -    "},
        {zFiles_[kSolute].get(), in.nitrate, "%13.4e", 13, "       -     "},
        {zFiles_[kTemperature].get(), in.temperature, "%12.3f", 12, "       -    "},
    };
    for (const Table& table : tables) {
        writeCut(table.file, 19, "\n\n Time = %8.4f\n", s.timeStep.soilTime);
        writeText(table.file, "Depth");
        for (int c = 0; c < profileColumns_; ++c)
            writeCut(table.file, 12, "%12.1f", grid_.columnX(c));
        writeText(table.file, "\n\n");
        for (int r = 0; r < s.rowCount; ++r) {
            writeDepth(table.file, grid_.rowZ(r));
            for (int c = 0; c < profileColumns_; ++c) {
                const int n = grid_.nodeAt(r, c);
                if (n >= 0)
                    writeCut(table.file, table.width, table.format, table.values[n]);
                else
                    writeText(table.file, table.missing);
            }
            writeText(table.file, "\n");
        }
    }
}

void SoilOutput::writeBalances() {
    const double soilTime = context_.timeStep.soilTime;
    std::FILE* nitrogen = zFiles_[kNitrogen].get();
    for (double value : {soilTime, nitrateNitrogenTotal_, humusNitrogenTotal_, manureNitrogenTotal_,
                         litterNitrogenTotal_, ammoniumNitrogenTotal_, allNitrogen_,
                         denitrifiedTotal_, seepageNitrogen_, uptakeNitrogen_, nitrogenBalance_})
        writeCut(nitrogen, 10, "%10.4f", value);
    writeText(nitrogen, "\n");

    const double waterChange = waterTotal_ - initialWaterTotal_;
    std::FILE* water = zFiles_[kWater].get();
    writeCut(water, 8, "%8.3f", soilTime);
    for (double value : {waterTotal_, cumulativeSeepage_, cumulativeWaterIn_,
                         cumulativeEvaporation_, cumulativeWaterUptake_, waterChange,
                         waterChange + cumulativeSeepage_ + cumulativeWaterUptake_ -
                             cumulativeWaterIn_ + cumulativeEvaporation_})
        writeCut(water, 14, "%14.4e", value);
    writeText(water, "\n");

    std::FILE* nitrate = zFiles_[kNitrate].get();
    writeCut(nitrate, 8, "%8.3f", soilTime);
    for (double value : {nitrateTotal_, cumulativeNitrateSeepage_, cumulativeNitrateUptake_,
                         nitrateTotal_ - initialNitrateTotal_})
        writeCut(nitrate, 14, "%14.4e", value);
    writeText(nitrate, "\n");
}

// Root mass density, water uptake rate and growth factor of the elements, ColumnCount - 1 to a
// line in element order. A mesh with a bed or furrow has fewer elements than lattice cells:
// the lines then end where the elements run out.
void SoilOutput::writeRootTables(const SoilOutputInputs& in) {
    const SoilContext& s = context_;
    std::FILE* file = zFiles_[kRoots].get();
    for (int block = 0; block < 3; ++block) {
        std::fprintf(file, " Time = %g\n", s.timeStep.soilTime);
        double sum = 0.0;
        int e = 0;
        for (int r = 1; r < s.rowCount; ++r) {
            writeDepth(file, grid_.rowZ(r));
            for (int c = 0; c < s.columnCount - 1 && e < s.elementCount; ++c, ++e) {
                if (block == 0) {
                    const double density = in.rootMass[e] / s.elements[e].area;
                    sum += density;
                    writeCut(file, 12, "%12.3e", density);
                } else if (block == 1) {
                    writeCut(file, 12, "%12.3e", in.uptakeRate[e]);
                } else {
                    writeCut(file, 12, "%12.4e", in.growthFactor[e]);
                }
            }
            writeText(file, "\n");
        }
        if (block == 0)
            writeCut(file, 12, "%12.3e", sum);
        writeText(file, "\n");
    }
}

void SoilOutput::finish() {
    for (File& file : zFiles_)
        file.reset();
    filesOpen_ = 0;
    for (File& file : targetFiles_)
        file.reset();
}

extern "C" int GetDim(void* buffer, int* n1, int* n2, int* n3, int* n4, char** names,
                      double** values, double** x, double** z, void* /*unused1*/, void* /*unused2*/,
                      double* minima, double* maxima, unsigned char* ready, int* status) {
    constexpr int kVariableCount = 5;
    constexpr std::size_t kNameField = 40;
    static constexpr const char* kNames[kVariableCount] = {
        "Relative moisture content", "NH4 - N, ppm", "Log of suction",
        "Soil temperature, Fahrenheit", "NO3 - N, ppm"};
    static constexpr double kMinima[kVariableCount] = {0.1, 0, -1, 30, 0};
    static constexpr double kMaxima[kVariableCount] = {1, 2, 4, 110, 200};
    // The texts handed to the client; refilled on every call so that they always read right.
    static char nameTexts[kVariableCount][kNameField];

    auto* bytes = static_cast<unsigned char*>(buffer);
    int sizes[4];
    std::memcpy(sizes, bytes, sizeof sizes);
    *n1 = sizes[0];
    *n2 = sizes[1];
    *n3 = sizes[2];
    *n4 = sizes[3];
    auto* coordinates = reinterpret_cast<double*>(bytes + sizeof sizes);
    *x = coordinates;
    *z = coordinates + sizes[0];
    const std::ptrdiff_t valueCount = static_cast<std::ptrdiff_t>(sizes[2]) * sizes[3];
    double* first = *z + sizes[1];
    for (int i = 0; i < kVariableCount; ++i) {
        std::snprintf(nameTexts[i], kNameField, "%s", kNames[i]);
        names[i] = nameTexts[i];
        values[i] = first + i * valueCount;
        minima[i] = kMinima[i];
        maxima[i] = kMaxima[i];
    }
    *ready = 1;
    *status = 0;
    return kVariableCount;
}

} // namespace tavo
