/*
 * Writes the inputs of a checked run to a stream as one JSON object, turning converted values back
 * into the units of the input files. RunDescription::write fixes the order of the sections and
 * hands most of them to a helper, which builds its list elements as strings and lets writeList lay
 * them out. Text from the inputs passes through quoted and floating-point values through number,
 * which keep the output valid JSON. Each section ends with a comma except the mesh, which closes
 * the object, so a new section has to go before it. Nothing is kept between calls.
 */
#include "hub/RunDescription.hpp"

#include "foundation/CalendarDate.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "hub/RunCheck.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tavo {

namespace {

constexpr int kCommonYear = 2001;  // dates in the input files count days as in this year
constexpr double kPercent = 100.0; // fractions of the soil layers file are in percent

// Names of the eleven cultivar factors, in file order, and their reference values.
constexpr const char* kFactorNames[CultivarFile::kFactorCount] = {
    "main-stem node rate factor",  "internode duration parameter", "internode elongation factor",
    "stem weight factor",          "leaf duration parameter",      "blade expansion factor",
    "specific leaf weight factor", "pre-fruiting rate factor",     "branch node rate factor",
    "photosynthesis factor",       "fruit growth factor"};
// Matched to kFactorNames by position: 60 belongs to the internode duration parameter and 200 to
// the leaf duration parameter. Both arrays take their size from kFactorCount, so raising that
// count without adding entries would still compile, leaving a zero here and a null name there.
constexpr double kFactorReferences[CultivarFile::kFactorCount] = {1, 60, 1, 1, 200, 1,
                                                                  1, 1,  1, 1, 1};

// In the order of SoilLayer::hydraulics, which writeSoilLayers walks with the same index. The
// length is not tied to kHydraulicValueCount, so a value added there needs its key here, or the
// loop reads past the end.
constexpr const char* kHydraulicKeys[] = {"theta_r", "theta_s", "theta_a", "theta_m",    "alpha",
                                          "shape_n", "k_sat",   "k_match", "theta_match"};
constexpr const char* kRunListKeys[] = {
    "weather",       "second_weather", "parameters",  "soil_nitrogen",  "soil_layers", "cultivar",
    "fertilization", "spray",          "irrigation",  "cultivation",    "soil_grid",   "management",
    "line13",        "plant_output",   "daily_table", "season_summary", "season_line"};

// Returns the text as a JSON string with its surrounding quotes. Quotes, backslashes and control
// characters are escaped because JSON does not allow them bare inside a string.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Ten significant digits: undoes the unit conversions of the readers without showing their
// rounding (40 in read as 101.6 cm is written 40 again).
std::string number(double value) {
    // JSON has no literal for infinity or NaN, so a reader of the output must expect null wherever
    // a number can stand.
    if (!std::isfinite(value))
        return "null";
    char text[32];
    // The g format drops trailing zeros and switches to an exponent for very large or small
    // values, such as 1e-05, which JSON also accepts.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Goes through quoted so that a code that is itself a quote, a backslash or a control character
// still gives a valid string.
std::string code(char c) { return quoted(std::string(1, c)); }

// A day of year counted as the input files count it, as an ISO date in the run's year.
std::string fileDate(int dayOfYear, int year) {
    // Month and day come from the common year, while the year printed is the run's. Day 60 of a
    // run in 2004 gives 2004-03-01 here but 2004-02-29 from calendarDate; from day 60 on, the two
    // differ by one day in a leap year.
    const CalendarDate date(dayOfYear, kCommonYear);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, date.month(), date.dayOfMonth());
    return text;
}

// The same day as the outputs print it, from the run's own calendar.
std::string calendarDate(int dayOfYear, int year) {
    const CalendarDate date(dayOfYear, year);
    char text[16];
    // The year is taken from the date object rather than from the argument, unlike in fileDate.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(),
                  date.dayOfMonth());
    return text;
}

// Gives bare members without braces, so the caller can put them in an object with further fields.
std::string dayFields(int dayOfYear, int year) {
    return "\"date\": " + quoted(fileDate(dayOfYear, year)) +
           ", \"day_of_year\": " + std::to_string(dayOfYear) +
           ", \"calendar_date\": " + quoted(calendarDate(dayOfYear, year));
}

// Writes the elements of a list, one per line, separated by commas.
void writeList(std::ostream& out, const std::vector<std::string>& items, const char* indent) {
    // No indent is written before the opening bracket and no newline after the closing one: the
    // caller has already written the key and adds the comma or brace that follows.
    out << "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out << (i == 0 ? "\n" : ",\n") << indent << items[i];
    // Skips the first two characters of the indent, so the indent must be at least two long: six
    // spaces put the bracket at four. An empty list skips this and comes out as [] on one line.
    if (!items.empty())
        out << "\n" << (indent + 2); // the closing bracket two places to the left
    out << "]";
}

// The run parameters, in the units of their file, and the season's days.
void writeParameters(std::ostream& out, const RunParameters& parameters) {
    const int year = parameters.year;
    // Lengths held in centimetres are divided by the factor that made them, but the plant density
    // is per length, so it is multiplied: 10 plants per metre times 0.3048 metres per foot is
    // 3.048 plants per foot.
    out << "  \"parameters\": {\n"
        << "    \"year\": " << year << ",\n"
        << "    \"row_spacing\": " << number(parameters.rowSpacing / kInchesToCm) << ",\n"
        << "    \"plants_per_foot\": " << number(parameters.plantsPerMetreOfRow * kFeetToMetres)
        << ",\n"
        << "    \"field_value_3\": " << number(parameters.fieldValue3) << ",\n"
        << "    \"planting_depth\": " << number(parameters.plantingDepth / kInchesToCm) << ",\n"
        << "    \"latitude\": " << number(parameters.latitude) << ",\n"
        << "    \"co2\": " << number(parameters.co2Concentration) << ",\n"
        << "    \"deep_soil_temperature\": "
        << number(celsiusToFahrenheit(parameters.deepSoilTemperature)) << ",\n"
        << "    \"start_date\": " << quoted(fileDate(parameters.startDay, year)) << ",\n"
        << "    \"emergence_date\": " << quoted(fileDate(parameters.emergenceDay, year)) << ",\n"
        << "    \"end_date\": " << quoted(fileDate(parameters.endDay, year)) << ",\n"
        << "    \"time_step\": " << number(parameters.timeStep) << ",\n"
        << "    \"initial_water\": ";
    std::vector<std::string> pairs;
    // Only the first profilePairCount entries of the profile are written; the count, not the size
    // of the container, says how many were filled.
    for (int i = 0; i < parameters.profilePairCount; ++i) {
        const auto& [depth, value] = parameters.initialWaterProfile[static_cast<std::size_t>(i)];
        pairs.push_back("{\"depth\": " + number(depth / kInchesToCm) +
                        ", \"water_content\": " + number(value) + "}");
    }
    writeList(out, pairs, "      ");
    out << "\n  },\n"
        << "  \"parameter_units\": {\"row_spacing\": \"in\", \"plants_per_foot\": \"plants/ft\", "
           "\"planting_depth\": \"in\", \"latitude\": \"degrees north\", \"co2\": \"ppm\", "
           "\"deep_soil_temperature\": \"F\", \"time_step\": \"h\", \"initial_water.depth\": "
           "\"in\", \"initial_water.water_content\": \"cm3/cm3\"},\n";
    // Gives the season's days as plain numbers and as calendar dates; the dates as the file counts
    // them are in the parameters section above.
    out << "  \"days\": {\"start\": " << parameters.startDay
        << ", \"emergence\": " << parameters.emergenceDay << ", \"end\": " << parameters.endDay
        << ", \"start_calendar_date\": " << quoted(calendarDate(parameters.startDay, year))
        << ", \"emergence_calendar_date\": " << quoted(calendarDate(parameters.emergenceDay, year))
        << ", \"end_calendar_date\": " << quoted(calendarDate(parameters.endDay, year)) << "},\n";
}

void writeCultivar(std::ostream& out, const CultivarFile& cultivar) {
    out << "  \"cultivar\": {\n    \"name\": " << quoted(cultivar.name)
        << ",\n    \"switch\": " << (cultivar.cultivarSwitch ? 1 : 0) << ",\n    \"factors\": ";
    std::vector<std::string> factors;
    // Factors are numbered from 1 in the output but indexed from 0, so number 2 takes the name,
    // value and reference at index 1.
    for (int i = 1; i <= CultivarFile::kFactorCount; ++i)
        factors.push_back(
            "{\"number\": " + std::to_string(i) + ", \"name\": " + quoted(kFactorNames[i - 1]) +
            ", \"value\": " + number(cultivar.factors[static_cast<std::size_t>(i - 1)]) +
            ", \"reference\": " + number(kFactorReferences[i - 1]) + "}");
    writeList(out, factors, "      ");
    out << "\n  },\n";
}

void writeCrop(std::ostream& out, const CropParameters& crop) {
    out << "  \"crop\": {\n    \"file\": " << quoted(crop.source()) << ",\n    \"parameters\": ";
    std::vector<std::string> parameters;
    for (int i = 0; i < CropParameters::kCount; ++i) {
        // The same index picks the descriptor and, cast to Id, the value, so the descriptors must
        // stay in the order of the Id values or a parameter would be shown under another's name.
        const CropParameters::Descriptor& d = CropParameters::descriptors()[i];
        parameters.push_back(
            "{\"name\": " + quoted(d.key) + ", \"unit\": " + quoted(d.unit) +
            ", \"value\": " + number(crop.value(static_cast<CropParameters::Id>(i))) +
            ", \"default\": " + number(d.defaultValue) + ", \"measured\": [" +
            number(d.measuredLow) + ", " + number(d.measuredHigh) + "], \"accepted\": [" +
            number(d.low) + ", " + number(d.high) + "], \"meaning\": " + quoted(d.meaning) + "}");
    }
    writeList(out, parameters, "      ");
    out << "\n  },\n";
}

void writeSoilLayers(std::ostream& out, const SoilLayersFile& file) {
    out << "  \"soil_layers\": ";
    std::vector<std::string> layers;
    for (const SoilLayer& l : file.layers) {
        // The object stays open until the hydraulic values are appended. The fractions are held as
        // parts of one and written in percent, 0.25 as 25.
        std::string layer = "{\"bottom\": " + number(l.bottom) +
                            ", \"bulk_density\": " + number(l.bulkDensity) +
                            ", \"fraction_a\": " + number(l.fractionA * kPercent) +
                            ", \"fraction_b\": " + number(l.fractionB * kPercent);
        for (int v = 0; v < kHydraulicValueCount; ++v)
            layer += std::string(", ") + quoted(kHydraulicKeys[v]) + ": " +
                     number(l.hydraulics[static_cast<std::size_t>(v)]);
        layers.push_back(layer + "}");
    }
    writeList(out, layers, "    ");
    out << ",\n  \"soil_layer_units\": {\"bottom\": \"cm\", \"bulk_density\": \"g/cm3\", "
           "\"fraction_a\": \"%\", \"fraction_b\": \"%\", \"theta_r\": \"cm3/cm3\", \"theta_s\": "
           "\"cm3/cm3\", \"theta_a\": \"cm3/cm3\", \"theta_m\": \"cm3/cm3\", \"alpha\": \"1/cm\", "
           "\"shape_n\": \"-\", \"k_sat\": \"cm/day\", \"k_match\": \"cm/day\", \"theta_match\": "
           "\"cm3/cm3\"},\n";
}

// The records of a file that the season dispatches, in the order they act: by day, the records
// of one day in file order; those before the start day are dropped.
template <class Record>
std::vector<const Record*> seasonOrder(const std::vector<Record>& records, int startDay) {
    // Holds pointers into the caller's records, which must outlive the result and must not be
    // resized while it is in use.
    std::vector<const Record*> order;
    for (const Record& record : records)
        if (record.day >= startDay)
            order.push_back(&record);
    // A plain sort could swap events of the same day. With start day 140, records for days 150,
    // 130, 145 and 150 come out as 145, then the two for 150 in file order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Record* a, const Record* b) { return a->day < b->day; });
    return order;
}

// The opening of an event's object: its day in the three forms.
std::string eventStart(int dayOfYear, int year) {
    // Leaves the brace open: the caller appends its own fields, each starting with a comma, and
    // then closes the object.
    std::string text = "{";
    text += dayFields(dayOfYear, year);
    return text;
}

// The events of the season in the order they act, in the units of their files.
void writeEvents(std::ostream& out, const RunInputs& inputs, const RunParameters& parameters) {
    const int year = parameters.year;
    const int startDay = parameters.startDay;
    std::vector<std::string> fertilizations, sprays, irrigations, cultivations;
    // Amount and distances are divided by the readers' conversion factors to get back pounds per
    // acre and inches; the percentages and the cost are written as they are held.
    for (const FertilizationRecord* e : seasonOrder(inputs.fertilization.records, startDay))
        fertilizations.push_back(
            eventStart(e->day, year) + ", \"method\": " + code(e->methodCode) +
            ", \"amount\": " + number(e->amount / kPoundsPerAcreToGramsPerSquareCm) +
            ", \"distance\": " + number(e->distanceFromPlant / kInchesToCm) + ", \"depth\": " +
            number(e->depth / kInchesToCm) + ", \"percent_nitrate\": " + number(e->percentNitrate) +
            ", \"percent_ammonium\": " + number(e->percentAmmonium) +
            ", \"percent_organic_nitrogen\": " + number(e->percentOrganicNitrogen) +
            ", \"percent_carbon\": " + number(e->percentCarbon) + ", \"percent_phosphate\": " +
            number(e->percentPhosphate) + ", \"percent_potash\": " + number(e->percentPotash) +
            ", \"cost\": " + number(e->cost) + "}");
    for (const SprayRecord* e : seasonOrder(inputs.spray.records, startDay))
        sprays.push_back(eventStart(e->day, year) + ", \"method\": " + code(e->methodCode) +
                         ", \"material\": " + code(e->materialCode) + ", \"amount\": " +
                         number(e->amount) + ", \"cost\": " + number(e->cost) + "}");
    // The records of a method the season does not know are not read.
    const IrrigationFile& irrigation = inputs.irrigation;
    for (const IrrigationRecord* e : seasonOrder(irrigation.records, startDay)) {
        // The comma goes before each value but the first, so a record without concentrations gives
        // an empty array.
        std::string values;
        for (std::size_t v = 0; v < e->concentrations.size(); ++v)
            values += (v == 0 ? "" : ", ") + number(e->concentrations[v]);
        irrigations.push_back(
            eventStart(e->day, year) + ", \"amount\": " + number(e->amount / kInchesToCm) +
            ", \"distance\": " + number(e->distance / kInchesToCm) +
            ", \"depth\": " + number(e->depth / kInchesToCm) + ", \"water_quality\": [" + values +
            "]" + ", \"cost_per_inch\": " + number(e->costPerInch) + "}");
    }
    for (const CultivationRecord* e : seasonOrder(inputs.cultivation.records, startDay))
        cultivations.push_back(eventStart(e->day, year) + ", \"method\": " + quoted(e->method) +
                               ", \"hoe_distance\": " + number(e->hoeDistance) +
                               ", \"depth\": " + number(e->depth) + "}");
    // A file that is not there reads as one without records.
    const auto count = [](const auto& file) { return file.found ? file.count : 0; };
    out << "  \"events\": {\n    \"fertilization\": ";
    writeList(out, fertilizations, "      ");
    out << ",\n    \"spray\": ";
    writeList(out, sprays, "      ");
    // A missing irrigation file gives an empty method word and zero values, so these keys are
    // present either way.
    out << ",\n    \"irrigation_method\": " << quoted(irrigation.found ? irrigation.methodWord : "")
        << ",\n    \"irrigation_values\": " << (irrigation.found ? irrigation.valueCount : 0)
        << ",\n    \"irrigation\": ";
    writeList(out, irrigations, "      ");
    out << ",\n    \"cultivation\": ";
    writeList(out, cultivations, "      ");
    // These counts can exceed the lengths of the arrays above, since seasonOrder leaves out events
    // before the start day. A front end can compare the two to see that some were dropped.
    out << ",\n    \"records_in_files\": {\"fertilization\": " << count(inputs.fertilization)
        << ", \"spray\": " << count(inputs.spray) << ", \"irrigation\": " << count(irrigation)
        << ", \"cultivation\": " << count(inputs.cultivation) << "}\n  },\n";
    // Keys join the list's name and the field's name with a dot. Fields without an entry, such as
    // the cultivation distances, are printed as held, with no unit named.
    out << "  \"event_units\": {\"fertilization.amount\": \"lb/acre\", \"fertilization.distance\": "
           "\"in\", \"fertilization.depth\": \"in\", \"fertilization.cost\": \"$/acre\", "
           "\"spray.amount\": \"oz a.i./acre\", \"spray.cost\": \"$/acre\", "
           "\"irrigation.amount\": \"in\", \"irrigation.distance\": \"in\", \"irrigation.depth\": "
           "\"in\", \"irrigation.water_quality\": \"g/cm3\", \"irrigation.cost_per_inch\": "
           "\"$/acre-inch\"},\n";
}

} // namespace

// Call it only after check.canStart() has returned true: the run list is an optional that is
// dereferenced here without a test, and the other inputs are complete only then.
void RunDescription::write(std::ostream& out, const RunCheck& check) {
    const RunList& runList = *check.runList();
    const RunInputs& inputs = check.inputs();
    out << "{\n  \"run_directory\": " << quoted(check.runDirectory().string()) << ",\n";

    out << "  \"files\": {";
    // Run list lines count from 1, hence the shift into the key array. Names are written as the
    // run list gives them, not joined to the run directory.
    for (int line = 1; line <= kRunListLines; ++line)
        out << (line == 1 ? "\n" : ",\n") << "    " << quoted(kRunListKeys[line - 1]) << ": "
            << quoted(runList.line(line));
    out << "\n  },\n";

    writeParameters(out, check.parameters());
    writeCultivar(out, inputs.cultivar);
    writeCrop(out, inputs.cultivar.crop);
    writeSoilLayers(out, inputs.soilLayers);
    writeEvents(out, inputs, check.parameters());

    const ManagementValues& costs = inputs.management;
    out << "  \"management\": {\"pest_consultant_cost\": " << number(costs.pestConsultantCost)
        << ", \"management_consultant_cost\": " << number(costs.managementConsultantCost)
        << ", \"lint_price\": " << number(costs.lintPrice) << "},\n";

    // grid() and mesh() dereference pointers that are null until the mesh has been laid out, so
    // hasMesh() must hold here.
    const SoilGrid& grid = check.grid();
    const SoilContext& soil = check.mesh();
    // The width is the distance between the first and last column positions, so it does not depend
    // on where the first column lies; the depth is the bottom of the last layer.
    out << "  \"mesh\": {\"nodes\": " << soil.nodeCount << ", \"elements\": " << soil.elementCount
        << ", \"columns\": " << soil.columnCount << ", \"rows\": " << soil.rowCount
        << ", \"width\": " << number(grid.columnX(soil.columnCount - 1) - grid.columnX(0))
        << ", \"depth\": " << number(grid.layerBottom(grid.layerCount() - 1)) << "}\n}\n";
}

} // namespace tavo
