/*
 * Writes the soil's text output: a line per sub-step for each observation point, and profile
 * tables with running balances at set output times. initialise reads the control data, opens the
 * files and writes the headings, so it must run before seriesStep or profileStep; finish closes
 * what is still open. Both step methods take the current fields as inputs and read the time from
 * the shared context, while the totals come from SoilBalance. Separately, GetDim hands a C client
 * pointers into a packed block of grid data and uses none of the class's state.
 */
#include "soil/SoilOutput.hpp"

#include "foundation/InputError.hpp"
#include "foundation/NumberText.hpp"
#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace tavo {

namespace {

// Lets a sub-step that ends a rounding error after the last output time still count as on time;
// 1e-05 days is under one second.
constexpr double kOutputTimeTolerance = 1e-05; // days

// Files of the profile tables, by number.
enum ZFile { kFluxes, kPotential, kSolute, kNitrogen, kWater, kNitrate, kRoots, kTemperature };

// Writes one formatted item with at most width characters: a longer text is cut.
template <class... Values>
void writeCut(std::FILE* file, std::size_t width, const char* format, Values... values) {
    // The buffer holds 63 characters and the terminator, so no item can come out longer than 63,
    // whatever width is asked for.
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, values...);
    if (length <= 0)
        return;
    // snprintf returns the length the full text needs, not what it stored, so the buffer size has
    // to limit the count as well as the width. With width 8 and "%8.4f", 1234.5678 needs nine
    // characters and comes out as 1234.567: digits are dropped, not rounded.
    const std::size_t written =
        std::min({static_cast<std::size_t>(length), sizeof text - 1, width});
    std::fwrite(text, 1, written, file);
}

void writeText(std::FILE* file, const char* text) { std::fputs(text, file); }

// A row depth: its "%6.2f" text cut to five characters.
void writeDepth(std::FILE* file, double z) { writeCut(file, 5, "%6.2f", z); }

} // namespace

SoilOutput::File SoilOutput::create(const std::filesystem::path& path, const std::string& name) {
    return OutputFile::open(path, name);
}

// zeros_ is as long as the larger of the node and element counts, so one array can stand in for a
// nodal or an element field. The counts must therefore be set in the context before construction.
SoilOutput::SoilOutput(const SoilContext& context, const SoilGrid& grid, const SoilBalance& balance)
    : context_(context), grid_(grid), balance_(balance),
      zeros_(static_cast<std::size_t>(std::max(context.nodeCount, context.elementCount)), 0.0),
      nodalNitrateUptake_(static_cast<std::size_t>(context.nodeCount), 0.0) {}

// takeControl comes first because it sets targetCount_ for the loop below and throws on a badly
// placed point, which then happens before any output file is opened.
void SoilOutput::initialise(const SoilFileResolver& resolve, const SoilOutputControl& control,
                            std::ostream& notices) {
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
    // The file number is the ZFile value, so reordering that enum moves tables between files:
    // kFluxes goes to Z00.txt and kTemperature to Z07.txt.
    for (int f = 0; f < kZFileCount; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "Z%02d.txt", f);
        zFiles_[f] = create(resolve(name), name);
    }
    writeHeaders();
    // Tracks the Z files only; the target files stay open until finish.
    filesOpen_ = 1;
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
        // The point's own number is the index, and writeTarget pairs cell k with file k. The
        // numbers must therefore run from 0 to one less than the count of points.
        const int k = point.number;
        targetX_[k] = point.x;
        targetZ_[k] = point.z;
        targetCells_[k] = locate(context_, grid_, point.x, point.z);
    }
}

// Returns an empty string when the point can be interpolated, otherwise the full error text with
// the control file's name and line. Points accepted here have four real nodes, which is why
// writeTarget indexes the fields without checking.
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
    // Starts as "no cell" (-2), which stays distinct from the -1 of a missing corner so that
    // placementProblem can tell the two cases apart.
    TargetCell cell;
    cell.node.fill(-2);
    int c = 0;
    // Both ends of the interval count as inside, so a point on a line shared by two cells goes to
    // the one with the lower index, and points on the mesh edge are still found.
    while (c <= s.columnCount - 2 && !(grid.columnX(c) <= x && x <= grid.columnX(c + 1)))
        ++c;
    // Row z falls as r grows; negating both sides gives the same ascending test as for the
    // columns.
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
    // d is negative because bottom lies below top, and so are the z differences, so the weights
    // come out between 0 and 1 and add up to 1. For top 0, bottom -10, left 0, right 20 and a
    // point at x 5, z -2.5, d is -200 and the weights are 0.5625, 0.1875, 0.1875 and 0.0625.
    const double d = (bottom - top) * (right - left);
    cell.weight = {(bottom - z) * (right - x) / d, (bottom - z) * (x - left) / d,
                   (z - top) * (right - x) / d, (z - top) * (x - left) / d};
    return cell;
}

// Needs the Z files open. The column titles are fixed text, so they have to be kept in step with
// the order of values in writeBalances by hand.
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

// Meant for every sub-step. Nitrate uptake arrives per element, so it is first averaged to the
// nodes; after that writeTarget can weight it over the corners like the other fields.
void SoilOutput::seriesStep(const SoilOutputInputs& inputs) {
    const SoilOutputInputs in = inputs.withZeros(zeros_);
    const SoilContext& s = context_;
    // Nodal nitrate uptake for the target lines.
    grid_.elementToNodeAverage(in.nitrateUptake.first(s.elementCount), nodalNitrateUptake_);
    // One line per observation point.
    for (int k = 0; k < targetCount_; ++k)
        writeTarget(k, in);
}

void SoilOutput::writeTarget(int k, const SoilOutputInputs& in) {
    std::FILE* file = targetFiles_[k].get();
    if (file == nullptr)
        return;
    const TargetCell& cell = targetCells_[k];
    // Bilinear interpolation: sums the value at each corner node times that corner's weight from
    // locate.
    const auto weighted = [&cell](auto value) {
        double sum = 0.0;
        for (int i = 0; i < 4; ++i)
            sum += cell.weight[i] * value(cell.node[i]);
        return sum;
    };
    const double theta = weighted([&in](int n) { return in.waterContent[n]; });
    const double nitrate = weighted([&in](int n) { return in.nitrate[n]; });
    // Weights the product at each corner, which differs from multiplying the two interpolated
    // values. With two corners of weight 0.5, nitrate 1 and 3 and water 0.1 and 0.3, this gives
    // 0.5, while the product of the means is 0.4.
    const double nitrateInWater =
        weighted([&in](int n) { return in.nitrate[n] * in.waterContent[n]; });
    const double humus = weighted([&in](int n) { return in.humusNitrogen[n]; });
    const double ammonium = weighted([&in](int n) { return in.ammonium[n]; });
    const double temperature = weighted([&in](int n) { return in.temperature[n]; });
    const double uptake = weighted([this](int n) { return nodalNitrateUptake_[n]; });
    // "%10.5f" and seven "  %12.4e", one line per sub-step.
    char line[512];
    // appendNumber returns the position after its text, and the line is written by length, not as
    // a terminated string. At the nominal widths it takes 10 + 7 * 14 + 1 = 109 characters.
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
    // Past the last output time nothing more is written or closed here. If a sub-step jumps over
    // the tolerance, the Z files stay open until finish.
    if (!(soilTime <= lastOutputTime_ + kOutputTimeTolerance))
        return;
    if (nextOutputTime_ <= soilTime) {
        // Moves on by one interval per call, whatever the size of the sub-step. With a first time
        // of 10 and an interval of 5, a sub-step ending at 10.02 writes a profile and makes 15 the
        // next time, not 15.02, so lateness does not build up.
        nextOutputTime_ += outputInterval_;
        // Between the last output time and its tolerance the files may be closed already.
        if (filesOpen_)
            writeProfiles(inputs.withZeros(zeros_));
    }
    // Comes after the write so that a profile due exactly at the last output time still reaches
    // the files.
    if (lastOutputTime_ <= soilTime && filesOpen_) {
        for (File& file : zFiles_)
            file.close();
        filesOpen_ = 0;
    }
}

void SoilOutput::writeProfiles(const SoilOutputInputs& in) {
    writeBoundaryFluxes();
    writeNodeTables(in);
    writeBalances();
    writeRootTables(in);
}

// Writes two lines per output time. boundaryNodes holds two runs, each columnCount long, and only
// the first halfColumnCount nodes of each are shown: with 10 and 5, the second line reads entries
// 10 to 14.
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
    // Each missing text is as wide as its table's numbers, 12 or 13 characters, so a gap in the
    // lattice does not shift the columns after it.
    const Table tables[] = {
        {zFiles_[kPotential].get(), in.head, "%12.3f", 12, "       -    "},
        {zFiles_[kSolute].get(), in.nitrate, "%13.4e", 13, "       -     "},
        {zFiles_[kTemperature].get(), in.temperature, "%12.3f", 12, "       -    "},
    };
    for (const Table& table : tables) {
        // The width of 19 is an exact fit: two line breaks, eight characters of " Time = ", eight
        // of time and the closing line break. It holds for soil times below 1000.
        writeCut(table.file, 19, "\n\n Time = %8.4f\n", s.timeStep.soilTime);
        writeText(table.file, "Depth");
        for (int c = 0; c < profileColumns_; ++c)
            writeCut(table.file, 12, "%12.1f", grid_.columnX(c));
        writeText(table.file, "\n\n");
        for (int r = 0; r < s.rowCount; ++r) {
            // The five characters match the "Depth" heading; a row at -12.5 prints as -12.5 and
            // one at -100 as "-100.".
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
    const SoilBalance& b = balance_;
    std::FILE* nitrogen = zFiles_[kNitrogen].get();
    // The order must match the titles in writeHeaders. Each value gets ten characters with no
    // separator, so large values touch their neighbours.
    for (double value :
         {soilTime, b.nitrateNitrogenTotal(), b.humusNitrogenTotal(), b.manureNitrogenTotal(),
          b.litterNitrogenTotal(), b.ammoniumNitrogenTotal(), b.allNitrogen(), b.denitrifiedTotal(),
          b.seepageNitrogen(), b.uptakeNitrogen(), b.nitrogenBalance()})
        writeCut(nitrogen, 10, "%10.4f", value);
    writeText(nitrogen, "\n");

    // The last water column adds the outflows to the change in storage and subtracts the inflow,
    // so it is near zero when the balance closes. A change of 2, seepage 1, uptake 3, evaporation
    // 2 and inflow 8 give 0.
    const double waterChange = b.waterTotal() - b.initialWaterTotal();
    std::FILE* water = zFiles_[kWater].get();
    writeCut(water, 8, "%8.3f", soilTime);
    for (double value : {b.waterTotal(), b.cumulativeSeepage(), b.cumulativeWaterIn(),
                         b.cumulativeEvaporation(), b.cumulativeWaterUptake(), waterChange,
                         waterChange + b.cumulativeSeepage() + b.cumulativeWaterUptake() -
                             b.cumulativeWaterIn() + b.cumulativeEvaporation()})
        writeCut(water, 14, "%14.4e", value);
    writeText(water, "\n");

    std::FILE* nitrate = zFiles_[kNitrate].get();
    writeCut(nitrate, 8, "%8.3f", soilTime);
    for (double value : {b.nitrateTotal(), b.cumulativeNitrateSeepage(),
                         b.cumulativeNitrateUptake(), b.nitrateTotal() - b.initialNitrateTotal()})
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
        // Runs on across the rows and restarts for each block. With columnCount 7, elements 0 to 5
        // go on the first line and 6 to 11 on the second.
        int e = 0;
        // Starts at 1 because a row of elements lies between two grid rows; the depth printed is
        // that of its lower edge.
        for (int r = 1; r < s.rowCount; ++r) {
            writeDepth(file, grid_.rowZ(r));
            for (int c = 0; c < s.columnCount - 1 && e < s.elementCount; ++c, ++e) {
                if (block == 0) {
                    const double density = in.rootMass[e] / s.elements[e].area;
                    // A plain sum of the densities, not weighted by area, so it is not the total
                    // root mass. It is printed under the first block only.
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

// The only place that closes the target files. It also covers runs that end before the last output
// time, when profileStep has not closed the Z files.
void SoilOutput::finish() {
    for (File& file : zFiles_)
        file.close();
    filesOpen_ = 0;
    for (File& file : targetFiles_)
        file.close();
}

// The block holds four ints, then n1 x values, n2 z values and five runs of n3 * n4 values, all
// doubles. The pointers returned lead into the caller's buffer, which must outlive their use, and
// the names, values, minima and maxima arrays need room for five entries each.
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
    // With four-byte ints the doubles start at byte 16. For sizes 3, 4, 4 and 3, x is at byte 16,
    // z at 40 and the first variable at 72, with 96 bytes for each variable.
    auto* coordinates = reinterpret_cast<double*>(bytes + sizeof sizes);
    *x = coordinates;
    *z = coordinates + sizes[0];
    // Widened before multiplying, since the product of two ints can overflow: 50000 * 50000 does
    // not fit in 32 bits.
    const std::ptrdiff_t valueCount = static_cast<std::ptrdiff_t>(sizes[2]) * sizes[3];
    double* first = *z + sizes[1];
    for (int i = 0; i < kVariableCount; ++i) {
        std::snprintf(nameTexts[i], kNameField, "%s", kNames[i]);
        // Points to static storage, so the names stay valid after the return and are shared by all
        // callers.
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
