#include "soil/SoilRoots.hpp"

#include "soil/SoilGrid.hpp"
#include "soil/TwoKeySort.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// Root growth against the element's mean temperature: (t / optimum)^a below the optimum,
// (t / optimum)^b above it.
constexpr double kOptimumTemperature = 25.0; // degrees C
constexpr double kColdExponent = 3.66;
constexpr double kHotExponent = -15.4;
// Root growth against the mean oxygen concentration: full from the first, none below the
// second, linear between.
constexpr double kAmpleOxygen = 0.0002;
constexpr double kLeastOxygen = 2.5e-5;
constexpr double kOxygenSlope = 800.0;
constexpr double kOxygenOffset = 0.02;
constexpr double kOxygenScale = 7.14;
// A seedling's root weight (g per plant).
constexpr double kSeedlingRootWeight = 0.12;
// Initial root mass per cell (g): scale ((-z2 / a)^b - (-z1 / a)^b) down to the initial depth,
// with a, b for the cell columns next to the row and the ones beyond.
constexpr double kNearRootDepthScale = 0.0304; // cm
constexpr double kNearRootExponent = 0.5213;
constexpr double kFarRootDepthScale = 0.0812; // cm
constexpr double kFarRootExponent = 0.6534;
constexpr double kInitialRootDepth = -50.0; // cm
constexpr double kInitialRootScale = 0.0001;
// The element's centre is the mean of its (up to four) corners.
constexpr double kCornerMean = 0.25;
// A half slab (the row at its edge) carries half of the row's demand and supply.
constexpr double kHalfSlab = 0.5;
constexpr double kSlabsPerRow = 2.0;
// Soil water potential (bar) per cm of head.
constexpr double kBarsPerCentimetreOfHead = 0.001;
// Water factor of root growth: min(1, -a / (bulk density * potential)).
constexpr double kWaterFactorScale = 0.996;
// Roots take up no water at or below this soil potential (bar); the uptake's potential sum
// counts from it.
constexpr double kUptakeLimit = -15.0;
constexpr double kUptakeOffset = 15.0;
// Radial term: max(-ln(root length / a), b).
constexpr double kRootLengthScale = 10.0; // cm
constexpr double kLeastRadialTerm = 0.5;
// Soil resistance term from the layer's B fraction: v = clamp(a B + b, lowest, highest).
constexpr double kFractionBSlope = 0.04;
constexpr double kFractionBOffset = 0.008;
constexpr double kLeastFractionTerm = 0.02;
constexpr double kMostFractionTerm = 0.032;
constexpr double kSoilTermScale = 10.0;
constexpr double kSoilTermExponent = -4.0;
constexpr double kSoilResistanceScale = 0.005;
// Root conductance grows linearly with temperature: (t + a) b.
constexpr double kConductanceTemperatureOffset = 24.5; // degrees C
constexpr double kConductancePerDegree = 0.02275;      // per degree C
// Relative difference below which an element stands at the root potential.
constexpr double kSamePotential = 3e-16;
// Weight of new roots kept in their element: the mean of its largest widths.
constexpr double kWidthsInMean = 2.0;
// Row length (cm per metre).
constexpr double kCentimetresPerMetre = 100.0;
// Root length density (cm/cm2) or length (cm) that counts as rooted.
constexpr double kRooted = 1e-10;

int cornerCount(const SoilElement& element) { return element.isTriangle() ? 3 : 4; }

// Root growth response to the element's mean temperature (degrees C).
double temperatureFactor(double t) {
    if (t <= 0.0)
        return 0.0;
    if (t < kOptimumTemperature)
        return std::pow(t / kOptimumTemperature, kColdExponent);
    return std::pow(t / kOptimumTemperature, kHotExponent);
}

// Root growth response to the element's mean oxygen concentration.
double oxygenFactor(double o) {
    if (o >= kAmpleOxygen)
        return 1.0;
    if (o >= kLeastOxygen)
        return (kOxygenSlope * o - kOxygenOffset) * kOxygenScale;
    return 0.0;
}

} // namespace

void SoilRoots::sortByTwoKeys(int n, std::span<int> order, std::span<const double> key1,
                              std::span<const double> key2) {
    // The namespace qualifier is needed: without it the name would resolve to this member, which
    // would call itself.
    tavo::sortByTwoKeys(n, order, key1, key2);
}

void SoilRoots::initialise(const SoilGrid& grid, double plantingDepth) {
    const SoilContext& c = context_;
    results_.seedX = 0.0;
    results_.seedZ = -plantingDepth;

    const auto elements = static_cast<std::size_t>(c.elementCount);
    for (ElementArray* values :
         {&state_.rootMass, &state_.oldRootDensity, &state_.youngRootLength, &state_.growthFactor,
          &lattice_.axialResistance, &work_.newRootLength, &work_.potentialGrowth,
          &work_.meanPotential, &work_.meanTemperature, &work_.uptake, &work_.conductancePotential,
          &work_.conductance, &work_.meanConductivity, &work_.meanOxygen, &work_.nitrateKey})
        values->assign(elements, 0.0);
    for (std::vector<int>* values :
         {&lattice_.leftNeighbour, &lattice_.upperNeighbour, &lattice_.rightNeighbour,
          &lattice_.lowerNeighbour, &work_.order})
        values->assign(elements, 0);
    for (int e = 0; e < c.elementCount; ++e) {
        state_.rootMass[e] = 0.0;
        state_.oldRootDensity[e] = 0.0;
        state_.youngRootLength[e] = 0.0;
        state_.growthFactor[e] = 0.0;
        context_.uptakeRate[e] = 0.0;
    }
    results_.rootWeight = kSeedlingRootWeight;

    // Neighbours in the lattice of cells; an edge or an empty cell points back at the element.
    const int cellRows = c.rowCount - 1;
    const int cellColumns = c.columnCount - 1;
    for (int r = 0; r < cellRows; ++r) {
        for (int col = 0; col < cellColumns; ++col) {
            const int e = grid.elementAt(r, col);
            if (e < 0)
                continue;
            auto neighbour = [&](int row, int column, bool atEdge) {
                if (atEdge)
                    return e;
                const int other = grid.elementAt(row, column);
                return other < 0 ? e : other;
            };
            lattice_.leftNeighbour[e] = neighbour(r, col - 1, col == 0);
            lattice_.rightNeighbour[e] = neighbour(r, col + 1, col == cellColumns - 1);
            lattice_.upperNeighbour[e] = neighbour(r - 1, col, r == 0);
            lattice_.lowerNeighbour[e] = neighbour(r + 1, col, r == cellRows - 1);
        }
    }

    // Initial roots in the cell columns next to the plant row (near) and the next ones (far).
    struct RootColumn {
        int column;
        bool near;
    };
    std::array<RootColumn, 4> columns{};
    int columnCount = 0;
    const int half = c.halfColumnCount;
    if (c.mirrored == 0) {
        columns[columnCount++] = {half - 3, false};
        columns[columnCount++] = {half - 2, true};
    } else {
        columns[columnCount++] = {half - 3, false};
        columns[columnCount++] = {half - 2, true};
        columns[columnCount++] = {half - 1, true};
        columns[columnCount++] = {half, false};
    }
    for (int i = 0; i < columnCount; ++i) {
        const int col = columns[i].column;
        if (col < 0 || col >= cellColumns)
            continue;
        const double a = columns[i].near ? kNearRootDepthScale : kFarRootDepthScale;
        const double b = columns[i].near ? kNearRootExponent : kFarRootExponent;
        for (int r = 0; r <= c.rowCount - 4; ++r) {
            const int e = grid.elementAt(r, col);
            if (e < 0 || grid.rowZ(r) < kInitialRootDepth || grid.rowZ(r) > 0.0)
                continue;
            state_.rootMass[e] = kInitialRootScale * (std::pow(-grid.rowZ(r + 1) / a, b) -
                                                      std::pow(-grid.rowZ(r) / a, b));
        }
    }

    for (int e = 0; e < c.elementCount; ++e) {
        const SoilElement& element = c.elements[e];
        double sx = 0.0;
        double sz = 0.0;
        for (int k = 0; k < cornerCount(element); ++k) {
            sx += grid.nodeX(element.corner[k]) - results_.seedX;
            sz += grid.nodeZ(element.corner[k]) - results_.seedZ;
        }
        lattice_.axialResistance[e] =
            parameters_.resistancePerDistance * kCornerMean * std::sqrt(sx * sx + sz * sz);
        state_.youngRootLength[e] = state_.rootMass[e] / parameters_.massPerLength;
    }
    results_.potentialUptake = 0.0;
    results_.meanSoilPotential = 0.0;
}

void SoilRoots::step(const SoilGrid& grid, const RootInputs& inputs) {
    if (!(inputs.plantHeight > 0.0))
        return;
    results_.transpirationDemand = inputs.transpiration * context_.rowSpacing;
    if (context_.mirrored == 0)
        results_.transpirationDemand *= kHalfSlab;
    averageOverElements(inputs);
    computeGrowthFactors(grid);
    computeConductances(grid);
    distributeUptake();
    growRoots(inputs);
    ageRoots(grid, inputs);
}

void SoilRoots::averageOverElements(const RootInputs& inputs) {
    for (int e = 0; e < context_.elementCount; ++e) {
        const SoilElement& element = context_.elements[e];
        const int n = cornerCount(element);
        double nitrate = 0.0;
        double head = 0.0;
        double temperature = 0.0;
        double oxygen = 0.0;
        double conductivity = 0.0;
        for (int k = 0; k < n; ++k) {
            const int node = element.corner[k];
            nitrate += inputs.nitrate[node] * inputs.waterContent[node];
            head += inputs.head[node];
            temperature += inputs.temperature[node];
            oxygen += inputs.oxygen[node];
            conductivity += inputs.conductivity[node];
        }
        work_.nitrateKey[e] = -nitrate;
        work_.meanPotential[e] = kBarsPerCentimetreOfHead * (head / n);
        work_.meanTemperature[e] = temperature / n;
        work_.meanOxygen[e] = oxygen / n;
        work_.meanConductivity[e] = conductivity / n;
    }
}

void SoilRoots::computeGrowthFactors(const SoilGrid& grid) {
    const double dt = context_.timeStep.stepLength;
    for (int e = 0; e < context_.elementCount; ++e) {
        const double bulkDensity = grid.layerBulkDensity(context_.elements[e].layer);
        // Saturated or ponded soil (potential 0 or above) gives no water factor.
        const double waterFactor =
            work_.meanPotential[e] < 0.0
                ? std::min(1.0, -kWaterFactorScale / (bulkDensity * work_.meanPotential[e]))
                : 0.0;
        const double factor = std::min({waterFactor, temperatureFactor(work_.meanTemperature[e]),
                                        oxygenFactor(work_.meanOxygen[e])});
        state_.growthFactor[e] = std::max(factor, 0.0);
        work_.potentialGrowth[e] =
            state_.rootMass[e] * parameters_.relativeGrowthRate * state_.growthFactor[e] * dt;
        work_.newRootLength[e] = 0.0;
        work_.uptake[e] = 0.0;
        work_.conductance[e] = 0.0;
        work_.conductancePotential[e] = 0.0;
    }
}

void SoilRoots::computeConductances(const SoilGrid& grid) {
    double s = 0.0;
    double p = 0.0;
    results_.potentialUptake = 0.0;
    for (int e = 0; e < context_.elementCount; ++e) {
        const double potential = work_.meanPotential[e];
        if (!(work_.meanConductivity[e] > 0.0 && potential > kUptakeLimit))
            continue;
        const SoilElement& element = context_.elements[e];
        const double x = element.area * state_.oldRootDensity[e] + state_.youngRootLength[e];
        double radialTerm = 0.0;
        if (x > 0.0)
            radialTerm = std::max(-std::log(x / kRootLengthScale), kLeastRadialTerm);
        const double v =
            std::clamp(kFractionBSlope * grid.layerFractionB(element.layer) + kFractionBOffset,
                       kLeastFractionTerm, kMostFractionTerm);
        // The soil resistance vanishes as the potential approaches 0 (its limit there).
        double d = 0.0;
        if (potential != 0.0) {
            const double soilTerm = kSoilTermScale * std::pow(-potential / v, kSoilTermExponent);
            d = (-kSoilResistanceScale / potential) * radialTerm / soilTerm;
        }
        const double conductance =
            (state_.youngRootLength[e] /
                 (d + parameters_.youngRootResistance + lattice_.axialResistance[e]) +
             element.area * state_.oldRootDensity[e] /
                 (d + parameters_.oldRootResistance + lattice_.axialResistance[e])) *
            (work_.meanTemperature[e] + kConductanceTemperatureOffset) * kConductancePerDegree;
        work_.conductance[e] = conductance;
        work_.conductancePotential[e] = conductance * potential;
        s += conductance;
        p += work_.conductancePotential[e];
        results_.potentialUptake += conductance * potential;
    }
    results_.potentialUptake += kUptakeOffset * s;
    if (context_.mirrored == 0)
        results_.potentialUptake *= kSlabsPerRow;
    // Without an active root the mean potential keeps its previous value.
    if (s > 0.0)
        results_.meanSoilPotential = p / s;
    work_.conductanceSum = s;
    work_.conductancePotentialSum = p;
}

void SoilRoots::distributeUptake() {
    const int n = context_.elementCount;
    const std::span<const double> potential(work_.meanPotential.data(), n);
    sortByTwoKeys(n, work_.order, potential, potential);
    double s = work_.conductanceSum;
    double p = work_.conductancePotentialSum;
    for (int i = 0; i < n; ++i) {
        const int k = work_.order[i];
        if (!(work_.meanPotential[k] > kUptakeLimit))
            continue;
        // No conductance left: nothing more can be taken up.
        if (!(s > 0.0))
            break;
        const double rootPotential = (p - results_.transpirationDemand) / s;
        if (std::abs(work_.meanPotential[k] - rootPotential) >
            kSamePotential * std::abs(rootPotential))
            work_.uptake[k] = (work_.meanPotential[k] - rootPotential) * work_.conductance[k];
        if (work_.uptake[k] < 0.0) {
            work_.uptake[k] = 0.0;
            s -= work_.conductance[k];
            p -= work_.conductancePotential[k];
        }
    }
}

void SoilRoots::growRoots(const RootInputs& inputs) {
    const int n = context_.elementCount;
    work_.rootGrowthAvailable = inputs.rootGrowthSupply * context_.timeStep.stepLength;
    if (context_.mirrored == 0)
        work_.rootGrowthAvailable *= kHalfSlab;
    sortByTwoKeys(n, work_.order, std::span<const double>(work_.nitrateKey.data(), n),
                  std::span<const double>(lattice_.axialResistance.data(), n));
    double used = 0.0;
    bool exhausted = false;
    for (int i = 0; i < n; ++i) {
        const int k = work_.order[i];
        if (!(work_.meanPotential[k] > kUptakeLimit))
            continue;
        double add = 0.0;
        if (work_.potentialGrowth[k] > 0.0) {
            used += inputs.rootConstant * work_.potentialGrowth[k];
            if (used <= work_.rootGrowthAvailable) {
                add = work_.potentialGrowth[k];
            } else if (!exhausted) {
                exhausted = true;
                add = (work_.rootGrowthAvailable - used) / inputs.rootConstant +
                      work_.potentialGrowth[k];
            }
        }
        if (add == 0.0)
            continue;
        spread(k, add);
    }
}

// Adds new root mass to element k, shared with its neighbours once k holds enough roots.
void SoilRoots::spread(int k, double add) {
    const SoilElement& element = context_.elements[k];
    if (state_.rootMass[k] > parameters_.spreadThreshold * element.area) {
        const int left = lattice_.leftNeighbour[k];
        const int right = lattice_.rightNeighbour[k];
        const int up = lattice_.upperNeighbour[k];
        const int down = lattice_.lowerNeighbour[k];
        double leftWeight = parameters_.leftRightWeightNear;
        double rightWeight = parameters_.leftRightWeightFar;
        if (!(lattice_.axialResistance[left] < lattice_.axialResistance[right])) {
            leftWeight = parameters_.leftRightWeightFar;
            rightWeight = parameters_.leftRightWeightNear;
        }
        const std::array<int, 5> targets{k, left, right, up, down};
        const std::array<double, 5> weights{
            (element.maxDx + element.maxDz) * state_.growthFactor[k] / kWidthsInMean,
            state_.growthFactor[left] * element.maxDz * leftWeight,
            state_.growthFactor[right] * element.maxDz * rightWeight,
            parameters_.upWeight * state_.growthFactor[up] * element.maxDx,
            parameters_.downWeight * state_.growthFactor[down] * element.maxDx};
        const double total = weights[0] + weights[1] + weights[2] + weights[3] + weights[4];
        if (total != 0.0) {
            for (int i = 0; i < 5; ++i) {
                const double g = add * weights[i] / total;
                state_.rootMass[targets[i]] += g;
                work_.newRootLength[targets[i]] += g / parameters_.massPerLength;
            }
            return;
        }
    }
    state_.rootMass[k] += add;
    work_.newRootLength[k] += add / parameters_.massPerLength;
}

void SoilRoots::ageRoots(const SoilGrid& grid, const RootInputs& inputs) {
    const double dt = context_.timeStep.stepLength;
    double totalMass = 0.0;
    for (int e = 0; e < context_.elementCount; ++e) {
        const double area = context_.elements[e].area;
        state_.youngRootLength[e] =
            (1.0 - parameters_.maturationRate * dt) * state_.youngRootLength[e] +
            work_.newRootLength[e];
        state_.oldRootDensity[e] +=
            state_.youngRootLength[e] * parameters_.maturationRate * dt / area;
        context_.uptakeRate[e] = work_.uptake[e] / area;
        totalMass += state_.rootMass[e];
    }
    results_.rootWeight = kCentimetresPerMetre / inputs.plantsPerMetreOfRow * totalMass;
    if (context_.mirrored == 0)
        results_.rootWeight *= kSlabsPerRow;

    results_.maxRootDepth = 0.0;
    for (int e = 0; e < context_.elementCount; ++e) {
        if (!(state_.youngRootLength[e] > kRooted || state_.oldRootDensity[e] > kRooted))
            continue;
        const SoilElement& element = context_.elements[e];
        for (int k = 0; k < cornerCount(element); ++k)
            results_.maxRootDepth = std::max(results_.maxRootDepth, -grid.nodeZ(element.corner[k]));
    }
}

} // namespace tavo
