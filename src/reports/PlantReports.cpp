#include "reports/PlantReports.hpp"

#include "events/EventSchedule.hpp"
#include "events/ManagementCosts.hpp"
#include "plant/Allocation.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"
#include "run/CalendarDate.hpp"
#include "run/InputError.hpp"
#include "run/PhysicalConstants.hpp"
#include "run/RunList.hpp"
#include "run/Simulation.hpp"
#include "soil/SoilModel.hpp"
#include "soil/SoilOutput.hpp"
#include "weather/Weather.hpp"

namespace tavo {

namespace {

constexpr double kSquareCmToSquareInches = 0.155;
constexpr double kGramsToOunces = 0.03527;
constexpr double kLangleyToMegajoulesPerSquareMetre = 0.04186;
constexpr double kWattHoursToMegajoules = 0.0036; // per square metre
constexpr double kPoundsPerBale = 480.0;

} // namespace

PlantReports::PlantReports(Simulation& simulation, const Plant& plant)
    : simulation_(simulation), plant_(plant) {
    const RunList& names = simulation_.runList();
    open(dayFile_, names.plantOutputFile(), "day file, line 14 of Run.dat");
    const std::filesystem::path tablePath = simulation_.resolve(names.dailyTableFile());
    tableFile_.reset(std::fopen(tablePath.string().c_str(), "w+"));
    if (!tableFile_)
        throw InputError(tablePath.string() +
                         ": cannot be opened for writing (daily table file, line 15 of Run.dat)");
    open(plantFile_, names.plantFile(), "plant file, named after line 15 of Run.dat");
    open(waterFile_, names.waterFile(), "water file, named after line 15 of Run.dat");
    open(carbonFile_, names.carbonFile(), "carbon file, named after line 15 of Run.dat");
    open(nitrogenFile_, names.nitrogenFile(), "nitrogen file, named after line 15 of Run.dat");
    open(seasonLineFile_, names.seasonLineFile(), "season line file, line 17 of Run.dat");
    open(summaryFile_, names.seasonSummaryFile(), "season summary file, line 16 of Run.dat");

    writeTableContents();
    writeTableHeader();
    writeSummaryHeader();
    writePlantHeader();
    writeWaterHeader();
    writeNitrogenHeader();
    writeCarbonHeader();
    simulation_.setEventListing(&summaryFile_);
}

PlantReports::~PlantReports() {
    // The streams and the table file close themselves; the listing must not outlive them.
    simulation_.setEventListing(nullptr);
}

void PlantReports::open(std::ofstream& stream, const std::string& name, const char* role) {
    const std::filesystem::path path = simulation_.resolve(name);
    stream.open(path, std::ios::out | std::ios::trunc);
    if (!stream.is_open())
        throw InputError(path.string() + ": cannot be opened for writing (" + role + ")");
}

void PlantReports::writeTableContents() {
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
    std::fprintf(tableFile_.get(), "%8s%5s%4s%4s%6s%5s%5s%4s%4s%6s%6s%6s%6s\n", "DATE", "DAE",
                 "MSN", "HT", "LAI", "NFS", "NSQ", "NGB", "NOB", "NSD", "CSD", "WSD", "DD60");
}

void PlantReports::writeSummaryHeader() {
    const RunList& names = simulation_.runList();
    const Field& field = simulation_.field();
    std::ostream& out = summaryFile_;
    out << "Year:  " << simulation_.clock().date().year() << "\n";
    out << "Soil:  " << RunList::baseName(names.soilLayersFile()) << "\n";
    out << "Cultivar:  " << RunList::baseName(names.cultivarFile()) << "\n";
    out << "Rowspacing (inches):  " << field.rowSpacing() / kInchesToCm << "\n";
    out << "Plants per foot of row:  " << field.plantsPerFootOfRow() << "\n";
    out << "Plants per acre:  " << field.plantsPerAcre() << "\n";
    out << "\n\n"
        << "Management Events:"
        << "\n";
}

void PlantReports::writePlantHeader() {
    static constexpr const char* kColumns[] = {"day",
                                               "plant_height",
                                               "total_leaf_area",
                                               "internode_dry_weight",
                                               "leaf_blade_dry_weight",
                                               "petiole_dry_weight",
                                               "square_dry_weight",
                                               "flower_dry_weight",
                                               "green_boll_dry_weight",
                                               "open_boll_dry_weight",
                                               "abscised_square_dry_weight",
                                               "abscised_boll_dry_weight",
                                               "mainstem_nodes",
                                               "vegetative_branch_nodes",
                                               "total_fruiting_nodes",
                                               "total_leaf_count",
                                               "total_squares",
                                               "total_flowers",
                                               "total_green_bolls",
                                               "total_open_bolls",
                                               "total_abscised_squares",
                                               "total_abscised_bolls",
                                               "root_weight",
                                               "taproot_dry_weight",
                                               "yield",
                                               "c_supply_demand",
                                               "n_supply_demand",
                                               "water_supply_demand",
                                               "expansion_factor",
                                               "mepiquat_chloride_concentration"};
    plantFile_ << "Tavo version 99.5"
               << "\n";
    const char* separator = "";
    for (const char* column : kColumns) {
        plantFile_ << separator << column;
        separator = " ";
    }
    plantFile_ << "\n";
}

void PlantReports::writeWaterHeader() {
    static constexpr const char* kColumns[] = {"day_of_year",
                                               "hour",
                                               "daily_rainfall",
                                               "potential_transpiration_rate",
                                               "potential_water_uptake_rate",
                                               "soil_h2o_potential",
                                               "stomatal_conductance",
                                               "stomatal_sensitivity_factor",
                                               "actual_transpiration_rate",
                                               "actual_net_photo",
                                               "guard_cell_water_potential",
                                               "leaf_water_potential",
                                               "leaf_osmotic_potential",
                                               "leaf_turgor_pressure"};
    for (const char* column : kColumns)
        waterFile_ << column << " ";
    waterFile_ << "\n";
}

void PlantReports::writeNitrogenHeader() {
    static constexpr const char* kSoilColumns[] = {
        "Nitrate_nitrogen",       "Ammonium_nitrogen",
        "Organic_nitrogen",       "Manure_nitrogen",
        "Plant_residue_nitrogen", "Denitrification_losses",
        "Leached_nitrogen",       "Nitrogen_to_plant",
        "Total_nitrogen",         "Change_in_soil_nitrogen_content"};
    nitrogenFile_ << "Day"
                  << "  ";
    for (const char* column : kSoilColumns)
        nitrogenFile_ << column << "  ";
    nitrogenFile_ << "Leaf_n_demand  "
                  << "Internode_n_demand  "
                  << "Fruit_n_demand  "
                  << "Total_n_demand  "
                  << "Veg_n_ratio  "
                  << "Veg_n_stress  "
                  << "N_supply  "
                  << "N_used_h2o_root  "
                  << "N_used_fruit  "
                  << "N_used_veg_shoot  "
                  << "N_used_total  "
                  << "N_pool  "
                  << "Water_transpired  "
                  << "Veg_n_content  "
                  << "Fruit_n_content  "
                  << "N_lost_by_abscission  "
                  << "Total_n_to_plant"
                  << "\n";
}

void PlantReports::writeCarbonHeader() {
    carbonFile_ << "Day"
                << "  "
                << "Daily_solar"
                << "  "
                << "Senescence_factor"
                << "  "
                << "Actual_photo_sum"
                << "  "
                << "Potential_photo_sum  "
                << "Leaf_c_demand  "
                << "Internode_c_demand  "
                << "Fruit_c_demand  "
                << "Total_c_demand  "
                << "Veg_c_ratio  "
                << "C_fixed  "
                << "C_supply  "
                << "C_used_h2o_root  "
                << "C_used_fruit  "
                << "C_used_veg_shoot  "
                << "C_used_n_root  "
                << "C_used_taproot  "
                << "C_used_total  "
                << "C_surplus  "
                << "C_add_pool  "
                << "C_pool"
                << "\n";
}

void PlantReports::hourlyRecord() { writeWaterLine(); }

void PlantReports::dailyRecord() {
    writePlantLine();
    writeWaterLine();
    writeNitrogenLine();
    writeCarbonLine();
    writeTableRow();
    writeDayLine();
}

void PlantReports::writePlantLine() {
    const Allocation& allocation = plant_.allocation();
    day_ = simulation_.clock().dayOfYear();
    std::ostream& out = plantFile_;
    out << day_ << " "
        << " ";
    for (const double value :
         {plant_.plantHeight(), plant_.leafArea(), plant_.internodeWeight(),
          plant_.leafBladeWeight(), plant_.petioleWeight(), plant_.squareWeight(),
          plant_.flowerWeight(), plant_.greenBollWeight(), plant_.openBollWeight(),
          plant_.shedSquareWeight(), plant_.shedBollWeight()})
        out << value << " ";
    for (const int count :
         {plant_.mainStemNodes(), plant_.vegetativeBranchNodes(), plant_.fruitingNodes(),
          plant_.leafCount(), plant_.squares(), plant_.totalFlowers(), plant_.greenBolls(),
          plant_.openBolls(), plant_.shedSquares(), plant_.shedBolls()})
        out << count << " ";
    for (const double value :
         {simulation_.rootWeight(), plant_.taproot().dryWeight(), plant_.yield(),
          allocation.carbonSupplyDemand(), allocation.nitrogenSupplyDemand(),
          plant_.leafPhysiology().waterSupplyDemand(), plant_.expansionFactor(),
          plant_.mepiquatChlorideConcentration()})
        out << value << " ";
    out << "\n";
}

void PlantReports::writeWaterLine() {
    day_ = simulation_.clock().dayOfYear();
    const LeafPhysiology& leaf = plant_.leafPhysiology();
    std::ostream& out = waterFile_;
    out << day_ << " ";
    for (const double value :
         {simulation_.clock().hour(), simulation_.weather().dailyRain(day_),
          leaf.potentialTranspiration(), simulation_.waterUptakePerPlant(),
          simulation_.meanSoilPotential(), leaf.stomatalConductance(),
          leaf.stomatalSensitivityFactor(), leaf.actualTranspiration(),
          leaf.actualNetPhotosynthesis(), leaf.guardCellWaterPotential(), leaf.leafWaterPotential(),
          leaf.leafOsmoticPotential(), leaf.leafTurgor()})
        out << value << " ";
    out << "\n";
}

void PlantReports::writeNitrogenLine() {
    const Allocation& allocation = plant_.allocation();
    day_ = simulation_.clock().dayOfYear();
    // Grams per cm of row of the mesh to pounds per acre, over the width the mesh spans: half a
    // row spacing, or the whole row spacing when mirrored.
    const SoilOutput& soilOutput = simulation_.soil().output();
    const SoilContext& soil = simulation_.soil().context();
    const double meshWidth = soil.mirrored != 0 ? soil.rowSpacing : soil.slabWidth;
    const double toPoundsPerAcre = kPoundsPerAcreToGramsPerSquareCm * meshWidth;
    std::ostream& out = nitrogenFile_;
    out << day_ << " ";
    for (const double value :
         {soilOutput.nitrateNitrogenTotal(), soilOutput.ammoniumNitrogenTotal(),
          soilOutput.humusNitrogenTotal(), soilOutput.manureNitrogenTotal(),
          soilOutput.litterNitrogenTotal(), soilOutput.denitrifiedTotal(),
          soilOutput.seepageNitrogen(), soilOutput.uptakeNitrogen(), soilOutput.allNitrogen(),
          soilOutput.nitrogenBalance()})
        out << value / toPoundsPerAcre << " ";
    for (const double value :
         {allocation.leafNitrogenDemand(), allocation.internodeNitrogenDemand(),
          allocation.fruitNitrogenDemand(), allocation.totalNitrogenDemand(),
          allocation.vegetativeNitrogenRatio(), plant_.vegetativeNitrogenStress(),
          allocation.nitrogenSupply(), allocation.nitrogenToRoots(), allocation.nitrogenToFruits(),
          allocation.nitrogenToVegetativeShoot(), allocation.nitrogenUsed(), plant_.nitrogenPool(),
          plant_.leafPhysiology().waterTranspiredToday(), plant_.vegetativeNitrogen(),
          plant_.fruitNitrogen(), plant_.nitrogenLostByAbscission(),
          plant_.nitrogenTakenUpInTotal()})
        out << value << " ";
    out << "\n";
}

void PlantReports::writeCarbonLine() {
    const Allocation& allocation = plant_.allocation();
    day_ = simulation_.clock().dayOfYear();
    std::ostream& out = carbonFile_;
    out << day_ << " ";
    for (const double value : {simulation_.weather().dailyRadiation(day_) / 1000000, // MJ/m2
                               plant_.leafPhysiology().senescenceFactor(),
                               plant_.actualPhotosynthesisSum(),
                               plant_.potentialPhotosynthesisSum(),
                               allocation.leafCarbonDemand(),
                               allocation.internodeCarbonDemand(),
                               allocation.fruitCarbonDemand(),
                               allocation.totalCarbonDemand(),
                               allocation.vegetativeCarbonRatio(),
                               plant_.carbonFixedToday(),
                               allocation.carbonSupply(),
                               allocation.carbonToRootsForWater(),
                               allocation.carbonToFruits(),
                               allocation.carbonToVegetativeShoot(),
                               allocation.carbonToRootsForNitrogen(),
                               allocation.carbonToTaproot(),
                               allocation.carbonUsed(),
                               plant_.carbonSurplusToday(),
                               allocation.carbonToPool(),
                               plant_.carbonPool()})
        out << value << " ";
    out << "\n";
}

// One row of the daily table, the header again before every fourteenth, then the day's errors.
void PlantReports::writeTableRow() {
    const Allocation& allocation = plant_.allocation();
    tableLines_ += 1;
    if (tableLines_ == 14) {
        writeTableHeader();
        tableLines_ = 0;
    }
    const Clock& clock = simulation_.clock();
    std::fprintf(tableFile_.get(), "%8s%5i%4i%4.0f%6.2f%5i%5i%4i%4i%6.2f%6.2f%6.2f%6.0f\n",
                 clock.date().shortDate().c_str(), clock.dayOfYear() - simulation_.emergenceDay(),
                 plant_.mainStemNodes(), plant_.plantHeight() / kInchesToCm,
                 plant_.leafPhysiology().leafAreaIndexOfRow(), plant_.fruitingNodes(),
                 plant_.squares(), plant_.greenBolls(), plant_.openBolls(),
                 allocation.nitrogenSupplyDemand(), allocation.carbonSupplyDemand(),
                 plant_.leafPhysiology().waterSupplyDemand(), simulation_.weather().degreeDays());
    simulation_.writeErrors(tableFile_.get());
}

void PlantReports::writeDayLine() {
    day_ = simulation_.clock().dayOfYear();
    const DailyWeather& records = simulation_.weather().table();
    std::ostream& out = dayFile_;
    out << day_ << " ";
    for (const int count : {plant_.mainStemNodes(), plant_.squares(), plant_.greenBolls(),
                            plant_.openBolls(), plant_.totalBolls()})
        out << count << " ";
    for (const double value :
         {plant_.plantHeight() / kInchesToCm, plant_.leafArea() * kSquareCmToSquareInches,
          plant_.leafBladeWeight() * kGramsToOunces,
          (plant_.internodeWeight() + plant_.petioleWeight()) * kGramsToOunces,
          plant_.squareWeight() * kGramsToOunces, plant_.greenBollWeight() * kGramsToOunces,
          plant_.openBollWeight() * kGramsToOunces, plant_.fruitWeight() * kGramsToOunces,
          plant_.shootWeight() * kGramsToOunces, records.maxTempF(day_), records.minTempF(day_),
          records.rainInches(day_), records.radiationLy(day_), records.windRaw(day_),
          simulation_.weather().degreeDays()})
        out << value << " ";
    out << "\n";
}

void PlantReports::finish() {
    writeSeasonSummary();
    writeSeasonLine();
    closeFiles();
}

void PlantReports::writeSeasonSummary() {
    const int year = simulation_.clock().date().year();
    const Weather& weather = simulation_.weather();
    const DailyWeather& records = weather.table();
    const LeafPhysiology& leaf = plant_.leafPhysiology();
    const EventSchedule& events = simulation_.events();
    const ManagementCosts& costs = events.costs();
    std::ostream& out = summaryFile_;

    const double transpired = leaf.waterTranspired() / kInchesToCm;
    // The evaporation of the whole row spread over the row spacing: a depth, as transpired is.
    const double evaporated = simulation_.soil().output().rowEvaporation() /
                              simulation_.field().rowSpacing() / kInchesToCm;
    out << "\n";
    out << "Date Emerged:  " << CalendarDate(simulation_.emergenceDay(), year).longDate() << "\n";
    out << "Date of First Square:  " << CalendarDate(plant_.firstSquareDay(), year).longDate()
        << "\n";
    out << "Date of First Flower:  " << CalendarDate(plant_.firstFlowerDay(), year).longDate()
        << "\n";
    out << "Date of Harvest:  " << CalendarDate(simulation_.endDay(), year).longDate() << "\n";
    out << "Solar Radiation Integral Over Season (Langleys):  "
        << records.seasonRadiation() / kLangleyToMegajoulesPerSquareMetre << "\n";
    out << "Solar Radiation Intercepted by Plants (Langleys):  "
        << leaf.interceptedRadiation() * simulation_.timeStep() * kWattHoursToMegajoules /
               kLangleyToMegajoulesPerSquareMetre
        << "\n";
    out << "Rainfall Over Season (inches):  " << records.seasonRain() << "\n";
    out << "Water transpired (inches):  " << transpired << "\n";
    out << "Water evaporated from soil surface (inches):  " << evaporated << "\n";
    out << "Fertilizer Nitrogen Applied (lb/acre):  "
        << events.seasonNitrogen() / kPoundsPerAcreToGramsPerSquareCm << "\n";
    out << "Irrigation Applied (inches):  " << events.seasonIrrigation() / kInchesToCm << "\n";
    out << "Yield (bales/acre):  " << plant_.yield() << "\n";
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
    simulation_.writeWarnings(out);
}

void PlantReports::writeSeasonLine() {
    const Field& field = simulation_.field();
    const DailyWeather& records = simulation_.weather().table();
    const EventSchedule& events = simulation_.events();
    std::ostream& out = seasonLineFile_;
    for (const double value :
         {field.rowSpacing() / kInchesToCm, field.plantsPerFootOfRow(), records.seasonRadiation(),
          plant_.leafPhysiology().interceptedRadiation() * simulation_.timeStep() *
              kWattHoursToMegajoules,
          records.seasonRain(), evapotranspiration_,
          events.seasonNitrogen() / kPoundsPerAcreToGramsPerSquareCm,
          events.seasonIrrigation() / kInchesToCm, plant_.yield()})
        out << value << "  ";
    out << "\n";
}

void PlantReports::closeFiles() {
    simulation_.setEventListing(nullptr);
    dayFile_.close();
    plantFile_.close();
    carbonFile_.close();
    waterFile_.close();
    nitrogenFile_.close();
    tableFile_.reset();
    summaryFile_.close();
    seasonLineFile_.close();
}

} // namespace tavo
