#pragma once

// Fixed capacities of the model's inputs and tables. Readers check input against them once.
namespace tavo {

constexpr int kFileNameField = 120;  // characters of a file-name field; at most 119 are kept
constexpr int kMessageField = 256;   // characters of a message text; at most 255 are kept
constexpr int kDateTokenField = 11;  // characters of a date token
constexpr int kMaxProfilePairs = 10; // pairs of the initial soil water profile
constexpr int kRunListLines = 17;    // lines of "Run.dat"
constexpr int kCultivationMethodLength = 21; // characters of a cultivation method
constexpr int kIrrigationMethodLength = 26;  // characters of the irrigation method token
// Entries of the per-day weather tables, days 0 ... 367: a leap year's day 366 and the next-day
// lookup after it are defined.
constexpr int kWeatherDays = 368;
constexpr int kMaxStepsPerDay = 1440; // time steps of a day: one minute at least

// The soil mesh: what the grid builder accepts. Every soil array is sized from the built mesh.
constexpr int kMaxNodes = 10000;
constexpr int kMaxElements = 10000;
constexpr int kMaxRows = 200;
constexpr int kMaxColumns = 200;
constexpr int kMaxLayers = 10;
// The band of the soil solvers, in their equation order. Within the node limit the shorter side
// of a mesh holds at most 100 nodes, so its band stays near 102; beds and furrows add a little.
constexpr int kMaxBandWidth = 300;
constexpr int kMaxSeepageFaces = 1;
constexpr int kMaxSolutes = 3;            // mobile solutes in the soil water
constexpr int kMaxObservationPoints = 10; // soil output points of "tout.txt"

} // namespace tavo
