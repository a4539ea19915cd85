/*
 * Writes a season's plant results to seven text streams and one stdio table file. Construction
 * opens them all and writes the headers, hourlyRecord and dailyRecord then add lines, and finish
 * writes the season totals and closes the files. The plant, water, nitrogen and carbon files are
 * driven by column tables whose functions fetch each value from the season and the plant at the
 * moment of writing. The summary stream is also handed to callers, who list events between its
 * header and its closing part. The evapotranspiration worked out for the summary is kept for the
 * season line.
 */
#include "reports/PlantReports.hpp"

#include "events/EventSchedule.hpp"
#include "events/ManagementCosts.hpp"
#include "foundation/CalendarDate.hpp"
#include "foundation/InputError.hpp"
#include "foundation/NumberText.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "input/RunList.hpp"
#include "plant/Allocation.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"
#include "reports/ReportEnvironment.hpp"
#include "soil/SoilBalance.hpp"
#include "soil/SoilModel.hpp"
#include "weather/Weather.hpp"

#include <charconv>

namespace tavo {

namespace {

// This and the next constant multiply the plant's metric values for the day file: 1000 square cm
// of leaf is written as 155 square inches, and 10 g as 0.3527 ounces.
constexpr double kSquareCmToSquareInches = 0.155;
constexpr double kGramsToOunces = 0.03527;
// Used as a divisor: 418.6 MJ per square metre prints as 10000 langleys.
constexpr double kLangleyToMegajoulesPerSquareMetre = 0.04186;
// One watt held for an hour is 3600 J, or 0.0036 MJ, so a flux has to be multiplied by the hours
// it lasted before this factor applies.
constexpr double kWattHoursToMegajoules = 0.0036; // per square metre
constexpr double kPoundsPerBale = 480.0;

// What a column's value is read from: the season and its plant at the record's day.
struct Sources {
    // References only: a Sources is built for a single line and must not outlive the season and
    // the plant it refers to.
    const ReportEnvironment& season;
    const Plant& plant;
    // Picks the day's entry for the rain and radiation columns; the other columns read the current
    // state and ignore it.
    int day; // of year
};
// A column of a plant, water, carbon or nitrogen file: its header name and its value. The header
// and the lines are written from the same table, so a column is added by adding its row where it
// belongs.
struct Column {
    // The files are separated by blanks, so a name must not contain one, or the header would show
    // more columns than the lines have.
    const char* name;
    // A plain function pointer, so the lambdas in the tables cannot capture and must take
    // everything from s. They spell out "-> double" because a lambda that returned int would not
    // convert to this type.
    double (*value)(const Sources& s);
    // A count is written without the table's divisor, so a column that needs a unit conversion
    // must leave this false.
    bool count = false; // written as a whole number
};

// These three helpers shorten the table rows. Some member functions below have locals named
// allocation, leaf or soil, which hide the helper of that name there.
const Allocation& allocation(const Sources& s) { return s.plant.allocation(); }
const LeafPhysiology& leaf(const Sources& s) { return s.plant.leafPhysiology(); }
const SoilBalance& soil(const Sources& s) { return s.season.soil().balance(); }

// The plant file after its "day" column: the plant after its daily step.
const Column kPlantColumns[] = {
    {"plant_height", [](const Sources& s) -> double { return s.plant.plantHeight(); }},
    {"total_leaf_area", [](const Sources& s) -> double { return s.plant.leafArea(); }},
    {"internode_dry_weight", [](const Sources& s) -> double { return s.plant.internodeWeight(); }},
    {"leaf_blade_dry_weight", [](const Sources& s) -> double { return s.plant.leafBladeWeight(); }},
    {"petiole_dry_weight", [](const Sources& s) -> double { return s.plant.petioleWeight(); }},
    {"square_dry_weight", [](const Sources& s) -> double { return s.plant.squareWeight(); }},
    {"flower_dry_weight", [](const Sources& s) -> double { return s.plant.flowerWeight(); }},
    {"green_boll_dry_weight", [](const Sources& s) -> double { return s.plant.greenBollWeight(); }},
    {"open_boll_dry_weight", [](const Sources& s) -> double { return s.plant.openBollWeight(); }},
    {"abscised_square_dry_weight",
     [](const Sources& s) -> double { return s.plant.shedSquareWeight(); }},
    {"abscised_boll_dry_weight",
     [](const Sources& s) -> double { return s.plant.shedBollWeight(); }},
    {"mainstem_nodes", [](const Sources& s) -> double { return s.plant.mainStemNodes(); }, true},
    {"vegetative_branch_nodes",
     [](const Sources& s) -> double { return s.plant.vegetativeBranchNodes(); }, true},
    {"total_fruiting_nodes", [](const Sources& s) -> double { return s.plant.fruitingNodes(); },
     true},
    {"total_leaf_count", [](const Sources& s) -> double { return s.plant.leafCount(); }, true},
    {"total_squares", [](const Sources& s) -> double { return s.plant.squares(); }, true},
    {"total_flowers", [](const Sources& s) -> double { return s.plant.totalFlowers(); }, true},
    {"total_green_bolls", [](const Sources& s) -> double { return s.plant.greenBolls(); }, true},
    {"total_open_bolls", [](const Sources& s) -> double { return s.plant.openBolls(); }, true},
    {"total_abscised_squares", [](const Sources& s) -> double { return s.plant.shedSquares(); },
     true},
    {"total_abscised_bolls", [](const Sources& s) -> double { return s.plant.shedBolls(); }, true},
    {"root_weight", [](const Sources& s) -> double { return s.season.rootWeight(); }},
    {"taproot_dry_weight",
     [](const Sources& s) -> double { return s.plant.taproot().dryWeight(); }},
    {"yield", [](const Sources& s) -> double { return s.plant.yield(); }},
    {"c_supply_demand",
     [](const Sources& s) -> double { return allocation(s).carbonSupplyDemand(); }},
    {"n_supply_demand",
     [](const Sources& s) -> double { return allocation(s).nitrogenSupplyDemand(); }},
    {"water_supply_demand", [](const Sources& s) -> double { return leaf(s).waterSupplyDemand(); }},
    {"expansion_factor", [](const Sources& s) -> double { return s.plant.expansionFactor(); }},
    {"mepiquat_chloride_concentration",
     [](const Sources& s) -> double { return s.plant.mepiquatChlorideConcentration(); }},
};

// The water file after its "day_of_year" column.
const Column kWaterColumns[] = {
    {"hour", [](const Sources& s) -> double { return s.season.clock().hour(); }},
    {"daily_rainfall",
     [](const Sources& s) -> double { return s.season.weather().dailyRain(s.day); }},
    {"potential_transpiration_rate",
     [](const Sources& s) -> double { return leaf(s).potentialTranspiration(); }},
    {"potential_water_uptake_rate",
     [](const Sources& s) -> double { return s.season.waterUptakePerPlant(); }},
    {"soil_h2o_potential", [](const Sources& s) -> double { return s.season.meanSoilPotential(); }},
    {"stomatal_conductance",
     [](const Sources& s) -> double { return leaf(s).stomatalConductance(); }},
    {"stomatal_sensitivity_factor",
     [](const Sources& s) -> double { return leaf(s).stomatalSensitivityFactor(); }},
    {"actual_transpiration_rate",
     [](const Sources& s) -> double { return leaf(s).actualTranspiration(); }},
    {"actual_net_photo",
     [](const Sources& s) -> double { return leaf(s).actualNetPhotosynthesis(); }},
    {"guard_cell_water_potential",
     [](const Sources& s) -> double { return leaf(s).guardCellWaterPotential(); }},
    {"leaf_water_potential",
     [](const Sources& s) -> double { return leaf(s).leafWaterPotential(); }},
    {"leaf_osmotic_potential",
     [](const Sources& s) -> double { return leaf(s).leafOsmoticPotential(); }},
    {"leaf_turgor_pressure", [](const Sources& s) -> double { return leaf(s).leafTurgor(); }},
};

// The nitrogen file after its "Day" column: the soil's nitrogen (g per cm of row, written in
// lb/acre)...
const Column kSoilNitrogenColumns[] = {
    {"Nitrate_nitrogen", [](const Sources& s) -> double { return soil(s).nitrateNitrogenTotal(); }},
    {"Ammonium_nitrogen",
     [](const Sources& s) -> double { return soil(s).ammoniumNitrogenTotal(); }},
    {"Organic_nitrogen", [](const Sources& s) -> double { return soil(s).humusNitrogenTotal(); }},
    {"Manure_nitrogen", [](const Sources& s) -> double { return soil(s).manureNitrogenTotal(); }},
    {"Plant_residue_nitrogen",
     [](const Sources& s) -> double { return soil(s).litterNitrogenTotal(); }},
    {"Denitrification_losses",
     [](const Sources& s) -> double { return soil(s).denitrifiedTotal(); }},
    {"Leached_nitrogen", [](const Sources& s) -> double { return soil(s).seepageNitrogen(); }},
    {"Nitrogen_to_plant", [](const Sources& s) -> double { return soil(s).uptakeNitrogen(); }},
    {"Total_nitrogen", [](const Sources& s) -> double { return soil(s).allNitrogen(); }},
    {"Change_in_soil_nitrogen_content",
     [](const Sources& s) -> double { return soil(s).nitrogenBalance(); }},
};

// ... then the plant's (g per plant).
const Column kPlantNitrogenColumns[] = {
    {"Leaf_n_demand",
     [](const Sources& s) -> double { return allocation(s).leafNitrogenDemand(); }},
    {"Internode_n_demand",
     [](const Sources& s) -> double { return allocation(s).internodeNitrogenDemand(); }},
    {"Fruit_n_demand",
     [](const Sources& s) -> double { return allocation(s).fruitNitrogenDemand(); }},
    {"Total_n_demand",
     [](const Sources& s) -> double { return allocation(s).totalNitrogenDemand(); }},
    {"Veg_n_ratio",
     [](const Sources& s) -> double { return allocation(s).vegetativeNitrogenRatio(); }},
    {"Veg_n_stress", [](const Sources& s) -> double { return s.plant.vegetativeNitrogenStress(); }},
    {"N_supply", [](const Sources& s) -> double { return allocation(s).nitrogenSupply(); }},
    {"N_used_h2o_root", [](const Sources& s) -> double { return allocation(s).nitrogenToRoots(); }},
    {"N_used_fruit", [](const Sources& s) -> double { return allocation(s).nitrogenToFruits(); }},
    {"N_used_veg_shoot",
     [](const Sources& s) -> double { return allocation(s).nitrogenToVegetativeShoot(); }},
    {"N_used_total", [](const Sources& s) -> double { return allocation(s).nitrogenUsed(); }},
    {"N_pool", [](const Sources& s) -> double { return s.plant.nitrogenPool(); }},
    {"Water_transpired", [](const Sources& s) -> double { return leaf(s).waterTranspiredToday(); }},
    {"Veg_n_content", [](const Sources& s) -> double { return s.plant.vegetativeNitrogen(); }},
    {"Fruit_n_content", [](const Sources& s) -> double { return s.plant.fruitNitrogen(); }},
    {"N_lost_by_abscission",
     [](const Sources& s) -> double { return s.plant.nitrogenLostByAbscission(); }},
    {"Total_n_to_plant",
     [](const Sources& s) -> double { return s.plant.nitrogenTakenUpInTotal(); }},
};

// The carbon file after its "Day" column.
const Column kCarbonColumns[] = {
    {"Daily_solar",
     [](const Sources& s) -> double {
         // The radiation arrives in joules per square metre: 25000000 is written as 25.
         return s.season.weather().dailyRadiation(s.day) / 1000000;
     }}, // MJ/m2
    {"Senescence_factor", [](const Sources& s) -> double { return leaf(s).senescenceFactor(); }},
    {"Actual_photo_sum",
     [](const Sources& s) -> double { return s.plant.actualPhotosynthesisSum(); }},
    {"Potential_photo_sum",
     [](const Sources& s) -> double { return s.plant.potentialPhotosynthesisSum(); }},
    {"Leaf_c_demand", [](const Sources& s) -> double { return allocation(s).leafCarbonDemand(); }},
    {"Internode_c_demand",
     [](const Sources& s) -> double { return allocation(s).internodeCarbonDemand(); }},
    {"Fruit_c_demand",
     [](const Sources& s) -> double { return allocation(s).fruitCarbonDemand(); }},
    {"Total_c_demand",
     [](const Sources& s) -> double { return allocation(s).totalCarbonDemand(); }},
    {"Veg_c_ratio",
     [](const Sources& s) -> double { return allocation(s).vegetativeCarbonRatio(); }},
    {"C_fixed", [](const Sources& s) -> double { return s.plant.carbonFixedToday(); }},
    {"C_supply", [](const Sources& s) -> double { return allocation(s).carbonSupply(); }},
    {"C_used_h2o_root",
     [](const Sources& s) -> double { return allocation(s).carbonToRootsForWater(); }},
    {"C_used_fruit", [](const Sources& s) -> double { return allocation(s).carbonToFruits(); }},
    {"C_used_veg_shoot",
     [](const Sources& s) -> double { return allocation(s).carbonToVegetativeShoot(); }},
    {"C_used_n_root",
     [](const Sources& s) -> double { return allocation(s).carbonToRootsForNitrogen(); }},
    {"C_used_taproot", [](const Sources& s) -> double { return allocation(s).carbonToTaproot(); }},
    {"C_used_total", [](const Sources& s) -> double { return allocation(s).carbonUsed(); }},
    {"C_surplus", [](const Sources& s) -> double { return s.plant.carbonSurplusToday(); }},
    {"C_add_pool", [](const Sources& s) -> double { return allocation(s).carbonToPool(); }},
    {"C_pool", [](const Sources& s) -> double { return s.plant.carbonPool(); }},
};

// Writes value as a stream in its default format writes a double ("%g", six significant
// digits), at a fraction of the cost of the stream's formatting.
void writeGeneral(std::ostream& out, double value) {
    // The longest text with six significant digits, such as -1.23457e-308, has 13 characters, so
    // there is ample room. Fixed notation would need over 300 characters for the largest doubles,
    // so keep the size in mind when changing the format.
    char text[400];
    // The general format drops trailing zeros and turns to an exponent for very large or small
    // values: 0.5 stays 0.5, and 1234567 becomes 1.23457e+06.
    const char* end = appendNumber(text, value, 0, 6, std::chars_format::general);
    // The length is passed explicitly, so the text needs no terminating zero. An unformatted write
    // also ignores any width or precision set on the stream.
    out.write(text, end - text);
}

// Writes the values of a table's columns, each followed by a blank, divided by divisor.
template <std::size_t N>
void writeValues(std::ostream& out, const Column (&columns)[N], const Sources& sources,
                 double divisor = 1.0) {
    // N is deduced from the array itself, so a row added to a table is written without any count
    // to keep in step.
    for (const Column& column : columns) {
        const double value = column.value(sources);
        // The cast cuts towards zero, so 7.9 would be written as 7; mark only whole-number columns
        // as counts.
        if (column.count)
            out << static_cast<int>(value) << " ";
        else {
            writeGeneral(out, value / divisor); // exact when divisor is 1
            out << " ";
        }
    }
}

// Writes the header names of a table's columns, each preceded by separator.
template <std::size_t N>
void writeNames(std::ostream& out, const Column (&columns)[N], const char* separator) {
    // The separator goes in front of each name, so the caller writes the first heading, the day,
    // itself and the header ends without a trailing blank.
    for (const Column& column : columns)
        out << separator << column.name;
}

} // namespace

// The environment must already supply its run list, directory, clock and field, because the
// summary header reads them during construction. Both arguments are kept by reference and have to
// outlive this object.
PlantReports::PlantReports(ReportEnvironment& environment, const Plant& plant)
    : environment_(environment), plant_(plant) {
    const RunList& names = environment_.runList();
    // Every file is opened before a header is written, so a path that fails stops construction
    // before any text goes out. The files opened before it have already been emptied by then;
    // their members close them as the exception unwinds.
    open(dayFile_, names.plantOutputFile(), "day file, line 14 of Run.dat");
    const std::filesystem::path tablePath =
        environment_.runDirectory().resolve(names.dailyTableFile());
    // This file is a stdio one because its rows are laid out with fprintf and writeErrors takes a
    // FILE pointer. Mode "w+" empties an existing file, as open does for the streams.
    tableFile_ = OutputFile::open(tablePath, names.dailyTableFile(), "w+",
                                  "daily table file, line 15 of Run.dat");
    open(plantFile_, names.plantFile(), "plant file, named after line 15 of Run.dat");
    open(waterFile_, names.waterFile(), "water file, named after line 15 of Run.dat");
    open(carbonFile_, names.carbonFile(), "carbon file, named after line 15 of Run.dat");
    open(nitrogenFile_, names.nitrogenFile(), "nitrogen file, named after line 15 of Run.dat");
    open(seasonLineFile_, names.seasonLineFile(), "season line file, line 17 of Run.dat");
    open(summaryFile_, names.seasonSummaryFile(), "season summary file, line 16 of Run.dat");

    // The contents list explains the short column names, so it has to come before the first table
    // header in the same file. The day and season line files get no header at all: their columns
    // are known by position alone.
    writeTableContents();
    writeTableHeader();
    writeSummaryHeader();
    writePlantHeader();
    writeWaterHeader();
    writeNitrogenHeader();
    writeCarbonHeader();
}

// The streams and the table file close themselves.
PlantReports::~PlantReports() = default;

// The name is resolved against the run directory. The error message carries both the full path and
// the role, so a user can tell which line of Run.dat the name came from.
void PlantReports::open(std::ofstream& stream, const std::string& name, const char* role) {
    const std::filesystem::path path = environment_.runDirectory().resolve(name);
    stream.open(path, std::ios::out | std::ios::trunc);
    // A stream does not throw by default when opening fails, so it has to be asked. Without this
    // test the later writes would be lost silently until checkFiles looked at the stream.
    if (!stream.is_open())
        throw InputError(path.string() + ": cannot be opened for writing (" + role + ")");
}

void PlantReports::writeTableContents() {
    // Each string needs its own "%s\n" in the format. An extra string without one would simply be
    // ignored by fprintf, and the line would be missing.
    std::fprintf(tableFile_.get(), "%s\n%s\n%s\n%s\n%s\n%s\n%s\n",
                 "Contents: date (DATE),  days after emergence (DAE),",
                 "number of mainstem nodes (MSN), plant height (in.) (HT),",
                 "leaf area index (LAI), number of fruiting sites (NFS),",
                 "number of squares (NSQ), number of green bolls (NGB),",
                 "number of open bolls (NOB), nitrogen supply/demand (NSD),",
                 "carbon supply/demand (CSD), water supply demand (WSD),",
                 "degree-days above 60 F (DD60)");
}

void PlantReports::writeTableHeader() {
    // The widths repeat those of the row format in writeTableRow, 69 characters in all, so a
    // column changed in one has to be changed in the other. The header is reprinted through the
    // season, hence its own method.
    std::fprintf(tableFile_.get(), "%8s%5s%4s%4s%6s%5s%5s%4s%4s%6s%6s%6s%6s\n", "DATE", "DAE",
                 "MSN", "HT", "LAI", "NFS", "NSQ", "NGB", "NOB", "NSD", "CSD", "WSD", "DD60");
}

// Ends with the title of the event list, because callers add the events through eventListing
// afterwards and writeSeasonSummary continues below them.
void PlantReports::writeSummaryHeader() {
    const RunList& names = environment_.runList();
    const Field& field = environment_.field();
    std::ostream& out = summaryFile_;
    out << "Year:  " << environment_.clock().date().year() << "\n";
    out << "Soil:  " << RunList::baseName(names.soilLayersFile()) << "\n";
    out << "Cultivar:  " << RunList::baseName(names.cultivarFile()) << "\n";
    // Lengths are held in cm and divided to give inches: a spacing of 96.52 cm prints as 38.
    out << "Rowspacing (inches):  " << field.rowSpacing() / kInchesToCm << "\n";
    out << "Plants per foot of row:  " << field.plantsPerFootOfRow() << "\n";
    out << "Plants per acre:  " << field.plantsPerAcre() << "\n";
    out << "\n\n"
        << "Management Events:"
        << "\n";
}

void PlantReports::writePlantHeader() {
    // This line stands above the column names, so a reader of the plant file has one line more to
    // skip than in the water, nitrogen and carbon files.
    plantFile_ << "Tavo version 99.5"
               << "\n";
    plantFile_ << "day";
    writeNames(plantFile_, kPlantColumns, " ");
    plantFile_ << "\n";
}

void PlantReports::writeWaterHeader() {
    waterFile_ << "day_of_year ";
    // Not done with writeNames, as here the blank follows each name. The header thus ends in a
    // blank, just as the water lines do.
    for (const Column& column : kWaterColumns)
        waterFile_ << column.name << " ";
    waterFile_ << "\n";
}

void PlantReports::writeNitrogenHeader() {
    nitrogenFile_ << "Day";
    // The two tables share one line, so their order here must match the order of the writeValues
    // calls in writeNitrogenLine. Names are set apart by two blanks but values by one, so match
    // them by order, not by character position.
    writeNames(nitrogenFile_, kSoilNitrogenColumns, "  ");
    writeNames(nitrogenFile_, kPlantNitrogenColumns, "  ");
    nitrogenFile_ << "\n";
}

void PlantReports::writeCarbonHeader() {
    carbonFile_ << "Day";
    writeNames(carbonFile_, kCarbonColumns, "  ");
    carbonFile_ << "\n";
}

// The water file is fed from here and from dailyRecord, so it gains one line for each call of
// either.
void PlantReports::hourlyRecord() { writeWaterLine(); }

// The table row comes before the day line and ends with the check of all files, so the day line
// just written is not tested until the next daily record or the closing.
void PlantReports::dailyRecord() {
    writePlantLine();
    writeWaterLine();
    writeNitrogenLine();
    writeCarbonLine();
    writeTableRow();
    writeDayLine();
}

void PlantReports::writePlantLine() {
    // Each line writer takes the day from the clock again, so none depends on another having run
    // first. The value also serves the day accessor.
    day_ = environment_.clock().dayOfYear();
    std::ostream& out = plantFile_;
    // Two blanks follow the day where the header has one, so a reader should split on runs of
    // blanks rather than on each single one.
    out << day_ << " "
        << " ";
    writeValues(out, kPlantColumns, Sources{environment_, plant_, day_});
    out << "\n";
}

void PlantReports::writeWaterLine() {
    day_ = environment_.clock().dayOfYear();
    std::ostream& out = waterFile_;
    out << day_ << " ";
    writeValues(out, kWaterColumns, Sources{environment_, plant_, day_});
    out << "\n";
}

void PlantReports::writeNitrogenLine() {
    day_ = environment_.clock().dayOfYear();
    // Grams per cm of row of the mesh to pounds per acre, over the width the mesh spans: half a
    // row spacing, or the whole row spacing when mirrored.
    const SoilContext& soil = environment_.soil().context();
    // With a row spacing of 100 cm and a slab of 50 cm, the width is 100 when mirrored and 50
    // otherwise. In the second case 0.05 g per cm of row is 0.001 g per square cm.
    const double meshWidth = soil.mirrored != 0 ? soil.rowSpacing : soil.slabWidth;
    // One lb/acre equals the constant in g per square cm. Dividing by the constant times the width
    // therefore does two steps at once: grams per cm of row to grams per square cm, then to
    // lb/acre.
    const double toPoundsPerAcre = kPoundsPerAcreToGramsPerSquareCm * meshWidth;
    const Sources sources{environment_, plant_, day_};
    std::ostream& out = nitrogenFile_;
    out << day_ << " ";
    // The divisor belongs to the soil table alone. The plant table below keeps its grams per plant
    // through the default divisor of 1.
    writeValues(out, kSoilNitrogenColumns, sources, toPoundsPerAcre);
    writeValues(out, kPlantNitrogenColumns, sources);
    out << "\n";
}

void PlantReports::writeCarbonLine() {
    day_ = environment_.clock().dayOfYear();
    std::ostream& out = carbonFile_;
    out << day_ << " ";
    writeValues(out, kCarbonColumns, Sources{environment_, plant_, day_});
    out << "\n";
}

// One row of the daily table, the header again before every fourteenth, then the day's errors.
void PlantReports::writeTableRow() {
    const Allocation& allocation = plant_.allocation();
    // Counts up to the next header. Rows 1 to 13 stand under the header written at construction.
    // Row 14 brings the count to 14, so a header goes first and the count returns to 0 before the
    // row is printed. That row is not counted again, so the next header comes before row 28.
    tableLines_ += 1;
    if (tableLines_ == 14) {
        writeTableHeader();
        tableLines_ = 0;
    }
    const Clock& clock = environment_.clock();
    // fprintf does not convert its arguments, so each %i needs an int and each %f a double; if an
    // accessor changes its type, change the format too. The widths are minimums, and a longer
    // value pushes the rest of the row to the right. DAE is a difference of days of the year: day
    // 150 after emergence on day 120 gives 30.
    std::fprintf(tableFile_.get(), "%8s%5i%4i%4.0f%6.2f%5i%5i%4i%4i%6.2f%6.2f%6.2f%6.0f\n",
                 clock.date().shortDate().c_str(), clock.dayOfYear() - environment_.emergenceDay(),
                 plant_.mainStemNodes(), plant_.plantHeight() / kInchesToCm,
                 plant_.leafPhysiology().leafAreaIndexOfRow(), plant_.fruitingNodes(),
                 plant_.squares(), plant_.greenBolls(), plant_.openBolls(),
                 allocation.nitrogenSupplyDemand(), allocation.carbonSupplyDemand(),
                 plant_.leafPhysiology().waterSupplyDemand(), environment_.weather().degreeDays());
    // Goes to the same FILE straight after the row, so the errors stand below the day they belong
    // to. The call also forgets them, which keeps them from being repeated under the next row.
    environment_.writeErrors(tableFile_.get());
    // Output is buffered, so a failed write may come to light here only when a later record fills
    // the buffer.
    checkFiles();
}

void PlantReports::writeDayLine() {
    day_ = environment_.clock().dayOfYear();
    // The weather values are written just as the table supplies them; the conversions below apply
    // to the plant's values.
    const DailyWeather& records = environment_.weather().table();
    std::ostream& out = dayFile_;
    out << day_ << " ";
    // Counts and measures need separate loops, because a braced list in a range-based for must
    // hold values of one type.
    for (const int count : {plant_.mainStemNodes(), plant_.squares(), plant_.greenBolls(),
                            plant_.openBolls(), plant_.totalBolls()})
        out << count << " ";
    // With no header in this file, the order of the list is its format: a value inserted in the
    // middle shifts all those after it. Petioles are added to the internodes here, whereas the
    // plant file lists the two apart.
    for (const double value :
         {plant_.plantHeight() / kInchesToCm, plant_.leafArea() * kSquareCmToSquareInches,
          plant_.leafBladeWeight() * kGramsToOunces,
          (plant_.internodeWeight() + plant_.petioleWeight()) * kGramsToOunces,
          plant_.squareWeight() * kGramsToOunces, plant_.greenBollWeight() * kGramsToOunces,
          plant_.openBollWeight() * kGramsToOunces, plant_.fruitWeight() * kGramsToOunces,
          plant_.shootWeight() * kGramsToOunces, records.maxTempF(day_), records.minTempF(day_),
          records.rainInches(day_), records.radiationLy(day_), records.windRaw(day_),
          environment_.weather().degreeDays()})
        out << value << " ";
    out << "\n";
}

// The order matters: the summary computes the evapotranspiration that the season line prints, and
// closing comes last. No record may be written after this call, since the files are closed.
void PlantReports::finish() {
    writeSeasonSummary();
    writeSeasonLine();
    closeFiles();
}

void PlantReports::writeSeasonSummary() {
    // All the dates below are days of the year turned into calendar dates with this one year,
    // which decides the leap day: day 152 is 1 June in a common year but 31 May in a leap year.
    const int year = environment_.clock().date().year();
    const Weather& weather = environment_.weather();
    const DailyWeather& records = weather.table();
    const LeafPhysiology& leaf = plant_.leafPhysiology();
    const EventSchedule& events = environment_.events();
    const ManagementCosts& costs = events.costs();
    std::ostream& out = summaryFile_;

    // Brought to inches here, like the evaporation below, so that the two can be printed and added
    // without further conversion.
    const double transpired = leaf.waterTranspired() / kInchesToCm;
    // The evaporation of the whole row spread over the row spacing: a depth, as transpired is.
    const double evaporated = environment_.soil().balance().rowEvaporation() /
                              environment_.field().rowSpacing() / kInchesToCm;
    out << "\n";
    // Only the three crop dates depend on emergence. The harvest date, weather, water, cost and
    // yield lines are printed for a bare-soil season as well.
    if (environment_.emerged()) {
        out << "Date Emerged:  " << CalendarDate(environment_.emergenceDay(), year).longDate()
            << "\n";
        out << "Date of First Square:  " << CalendarDate(plant_.firstSquareDay(), year).longDate()
            << "\n";
        out << "Date of First Flower:  " << CalendarDate(plant_.firstFlowerDay(), year).longDate()
            << "\n";
    } else {
        // A bare-soil season: no crop dates to print.
        out << "Date Emerged:  none (the crop did not emerge within the season)\n";
        out << "Date of First Square:  none\n";
        out << "Date of First Flower:  none\n";
    }
    out << "Date of Harvest:  " << CalendarDate(environment_.endDay(), year).longDate() << "\n";
    // The season's radiation is held in MJ per square metre, which the season line prints
    // unchanged; the summary divides to get langleys.
    out << "Solar Radiation Integral Over Season (Langleys):  "
        << records.seasonRadiation() / kLangleyToMegajoulesPerSquareMetre << "\n";
    // The plants' radiation is a sum of watts per square metre over the steps. A sum of 1000 with
    // a step of one hour is 3.6 MJ, or about 86 langleys. One step length multiplies the whole
    // sum, so this holds only while the step stays the same all season.
    out << "Solar Radiation Intercepted by Plants (Langleys):  "
        << leaf.interceptedRadiation() * environment_.timeStep() * kWattHoursToMegajoules /
               kLangleyToMegajoulesPerSquareMetre
        << "\n";
    out << "Rainfall Over Season (inches):  " << records.seasonRain() << "\n";
    out << "Water transpired (inches):  " << transpired << "\n";
    out << "Water evaporated from soil surface (inches):  " << evaporated << "\n";
    // The applied nitrogen is held in g per square cm, already per area, so unlike the soil
    // columns it needs no width to become lb/acre.
    out << "Fertilizer Nitrogen Applied (lb/acre):  "
        << events.seasonNitrogen() / kPoundsPerAcreToGramsPerSquareCm << "\n";
    out << "Irrigation Applied (inches):  " << environment_.soil().irrigationApplied() / kInchesToCm
        << "\n";
    out << "Yield (bales/acre):  " << plant_.yield() << "\n";
    // Kept in inches for writeSeasonLine; until this runs, the evapotranspiration accessor returns
    // 0.
    evapotranspiration_ = evaporated + transpired;

    out << "\n\n";
    out << "\n";
    out << "Total Cost of Fertilizer/acre:  " << costs.fertilizerCost() << "\n";
    out << "Total Cost of Irrigation/acre:  " << costs.irrigationCost() << "\n";
    out << "Total Cost of Spray applications/acre:  " << costs.sprayCost() << "\n";
    out << "Cost of Management Consultant/acre:  " << costs.managementConsultantCost() << "\n";
    out << "Cost of Pest Consultant/acre:  " << costs.pestConsultantCost() << "\n\n";
    // The return is gross: the costs above are not taken off.
    out << "Return on Lint (per acre) at $" << costs.lintPrice() << "/lb: $"
        << plant_.yield() * kPoundsPerBale * costs.lintPrice() << "\n\n";
    out << "*** Warnings ***\n";
    // Comes last so that the warnings stand under their title at the end of the file. The call
    // also forgets them, so a second one would have none of these left to print.
    environment_.writeWarnings(out);
}

// Must follow writeSeasonSummary, or the evapotranspiration in the line would be 0.
void PlantReports::writeSeasonLine() {
    const Field& field = environment_.field();
    const DailyWeather& records = environment_.weather().table();
    const EventSchedule& events = environment_.events();
    std::ostream& out = seasonLineFile_;
    // Nine numbers, known by position. Both radiation values stay in MJ per square metre here,
    // while the summary gives the same two in langleys.
    for (const double value :
         {field.rowSpacing() / kInchesToCm, field.plantsPerFootOfRow(), records.seasonRadiation(),
          plant_.leafPhysiology().interceptedRadiation() * environment_.timeStep() *
              kWattHoursToMegajoules,
          records.seasonRain(), evapotranspiration_,
          events.seasonNitrogen() / kPoundsPerAcreToGramsPerSquareCm,
          environment_.soil().irrigationApplied() / kInchesToCm, plant_.yield()})
        out << value << "  ";
    out << "\n";
}

// A write that failed during the day ends the run now: the closing checks name the file.
void PlantReports::checkFiles() {
    // A stream tests false after any failed operation, whereas the stdio table keeps its failure
    // in an error flag that ferror reads. The summary is included although others also write to it
    // through eventListing.
    if (!dayFile_ || !plantFile_ || !carbonFile_ || !waterFile_ || !nitrogenFile_ ||
        std::ferror(tableFile_.get()) != 0 || !summaryFile_ || !seasonLineFile_)
        closeFiles();
}

// Every file is closed with a check: a write, flush or close that failed ends the run.
void PlantReports::closeFiles() {
    // The streams do not remember their file names, so the names are fetched again for the closing
    // checks.
    const RunList& names = environment_.runList();
    OutputFile::close(dayFile_, names.plantOutputFile());
    OutputFile::close(plantFile_, names.plantFile());
    OutputFile::close(carbonFile_, names.carbonFile());
    OutputFile::close(waterFile_, names.waterFile());
    OutputFile::close(nitrogenFile_, names.nitrogenFile());
    // The table file was given its name when it was opened, so it needs none here.
    tableFile_.close();
    OutputFile::close(summaryFile_, names.seasonSummaryFile());
    OutputFile::close(seasonLineFile_, names.seasonLineFile());
}

} // namespace tavo
