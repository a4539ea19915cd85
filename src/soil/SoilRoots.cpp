#include "soil/SoilRoots.hpp"

#include "soil/SoilGrid.hpp"
#include "soil/TwoKeySort.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

int cornerCount(const SoilElement& element) { return element.isTriangle() ? 3 : 4; }

// Root growth response to the element's mean temperature (degrees C).
double temperatureFactor(double t) {
    if (t <= 0.0)
        return 0.0;
    if (t < 25.0)
        return std::pow(t / 25.0, 3.66);
    return std::pow(t / 25.0, -15.4);
}

// Root growth response to the element's mean oxygen concentration.
double oxygenFactor(double o) {
    if (o >= 0.0002)
        return 1.0;
    if (o >= 2.5e-5)
        return (800.0 * o - 0.02) * 7.14;
    return 0.0;
}

} // namespace

void SoilRoots::sortByTwoKeys(int n, std::span<int> order, std::span<const double> key1,
                              std::span<const double> key2) {
    tavo::sortByTwoKeys(n, order, key1, key2);
}

void SoilRoots::initialise(const SoilGrid& grid, double plantingDepth) {
    const SoilContext& c = context_;
    seedX_ = 0.0;
    seedZ_ = -plantingDepth;

    for (int e = 0; e < c.elementCount; ++e) {
        rootMass_[e] = 0.0;
        oldRootDensity_[e] = 0.0;
        youngRootLength_[e] = 0.0;
        growthFactor_[e] = 0.0;
        context_.uptakeRate[e] = 0.0;
    }
    rootWeight_ = 0.12;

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
            leftNeighbour_[e] = neighbour(r, col - 1, col == 0);
            rightNeighbour_[e] = neighbour(r, col + 1, col == cellColumns - 1);
            upperNeighbour_[e] = neighbour(r - 1, col, r == 0);
            lowerNeighbour_[e] = neighbour(r + 1, col, r == cellRows - 1);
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
        const double a = columns[i].near ? 0.0304 : 0.0812;
        const double b = columns[i].near ? 0.5213 : 0.6534;
        for (int r = 0; r <= c.rowCount - 4; ++r) {
            const int e = grid.elementAt(r, col);
            if (e < 0 || grid.rowZ(r) < -50.0 || grid.rowZ(r) > 0.0)
                continue;
            rootMass_[e] =
                0.0001 * (std::pow(-grid.rowZ(r + 1) / a, b) - std::pow(-grid.rowZ(r) / a, b));
        }
    }

    for (int e = 0; e < c.elementCount; ++e) {
        const SoilElement& element = c.elements[e];
        double sx = 0.0;
        double sz = 0.0;
        for (int k = 0; k < cornerCount(element); ++k) {
            sx += grid.nodeX(element.corner[k]) - seedX_;
            sz += grid.nodeZ(element.corner[k]) - seedZ_;
        }
        axialResistance_[e] = resistancePerDistance_ * 0.25 * std::sqrt(sx * sx + sz * sz);
        youngRootLength_[e] = rootMass_[e] / massPerLength_;
    }
    potentialUptake_ = 0.0;
    meanSoilPotential_ = 0.0;
}

void SoilRoots::step(const SoilGrid& grid, const RootInputs& inputs) {
    if (!(inputs.plantHeight > 0.0))
        return;
    transpirationDemand_ = inputs.transpiration * context_.rowSpacing;
    if (context_.mirrored == 0)
        transpirationDemand_ *= 0.5;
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
        nitrateKey_[e] = -nitrate;
        meanPotential_[e] = 0.001 * (head / n);
        meanTemperature_[e] = temperature / n;
        meanOxygen_[e] = oxygen / n;
        meanConductivity_[e] = conductivity / n;
    }
}

void SoilRoots::computeGrowthFactors(const SoilGrid& grid) {
    const double dt = context_.timeStep.stepLength;
    for (int e = 0; e < context_.elementCount; ++e) {
        const double bulkDensity = grid.layerBulkDensity(context_.elements[e].layer);
        // Saturated or ponded soil (potential 0 or above) gives no water factor.
        const double waterFactor = meanPotential_[e] < 0.0
                                       ? std::min(1.0, -0.996 / (bulkDensity * meanPotential_[e]))
                                       : 0.0;
        const double factor = std::min(
            {waterFactor, temperatureFactor(meanTemperature_[e]), oxygenFactor(meanOxygen_[e])});
        growthFactor_[e] = std::max(factor, 0.0);
        potentialGrowth_[e] = rootMass_[e] * relativeGrowthRate_ * growthFactor_[e] * dt;
        newRootLength_[e] = 0.0;
        uptake_[e] = 0.0;
        conductance_[e] = 0.0;
        conductancePotential_[e] = 0.0;
    }
}

void SoilRoots::computeConductances(const SoilGrid& grid) {
    double s = 0.0;
    double p = 0.0;
    potentialUptake_ = 0.0;
    for (int e = 0; e < context_.elementCount; ++e) {
        const double potential = meanPotential_[e];
        if (!(meanConductivity_[e] > 0.0 && potential > -15.0))
            continue;
        const SoilElement& element = context_.elements[e];
        const double x = element.area * oldRootDensity_[e] + youngRootLength_[e];
        double radialTerm = 0.0;
        if (x > 0.0)
            radialTerm = std::max(-std::log(x / 10.0), 0.5);
        const double v = std::clamp(0.04 * grid.layerFractionB(element.layer) + 0.008, 0.02, 0.032);
        // The soil resistance vanishes as the potential approaches 0 (its limit there).
        double d = 0.0;
        if (potential != 0.0) {
            const double soilTerm = 10.0 * std::pow(-potential / v, -4.0);
            d = (-0.005 / potential) * radialTerm / soilTerm;
        }
        const double conductance =
            (youngRootLength_[e] / (d + youngRootResistance_ + axialResistance_[e]) +
             element.area * oldRootDensity_[e] / (d + oldRootResistance_ + axialResistance_[e])) *
            (meanTemperature_[e] + 24.5) * 0.02275;
        conductance_[e] = conductance;
        conductancePotential_[e] = conductance * potential;
        s += conductance;
        p += conductancePotential_[e];
        potentialUptake_ += conductance * potential;
    }
    potentialUptake_ += 15.0 * s;
    if (context_.mirrored == 0)
        potentialUptake_ *= 2.0;
    // Without an active root the mean potential keeps its previous value.
    if (s > 0.0)
        meanSoilPotential_ = p / s;
    conductanceSum_ = s;
    conductancePotentialSum_ = p;
}

void SoilRoots::distributeUptake() {
    const int n = context_.elementCount;
    const std::span<const double> potential(meanPotential_.data(), n);
    sortByTwoKeys(n, order_, potential, potential);
    double s = conductanceSum_;
    double p = conductancePotentialSum_;
    for (int i = 0; i < n; ++i) {
        const int k = order_[i];
        if (!(meanPotential_[k] > -15.0))
            continue;
        // No conductance left: nothing more can be taken up.
        if (!(s > 0.0))
            break;
        const double rootPotential = (p - transpirationDemand_) / s;
        if (std::abs(meanPotential_[k] - rootPotential) > 3e-16 * std::abs(rootPotential))
            uptake_[k] = (meanPotential_[k] - rootPotential) * conductance_[k];
        if (uptake_[k] < 0.0) {
            uptake_[k] = 0.0;
            s -= conductance_[k];
            p -= conductancePotential_[k];
        }
    }
}

void SoilRoots::growRoots(const RootInputs& inputs) {
    const int n = context_.elementCount;
    rootGrowthAvailable_ = inputs.rootGrowthSupply * context_.timeStep.stepLength;
    if (context_.mirrored == 0)
        rootGrowthAvailable_ *= 0.5;
    sortByTwoKeys(n, order_, std::span<const double>(nitrateKey_.data(), n),
                  std::span<const double>(axialResistance_.data(), n));
    double used = 0.0;
    bool exhausted = false;
    for (int i = 0; i < n; ++i) {
        const int k = order_[i];
        if (!(meanPotential_[k] > -15.0))
            continue;
        double add = 0.0;
        if (potentialGrowth_[k] > 0.0) {
            used += inputs.rootConstant * potentialGrowth_[k];
            if (used <= rootGrowthAvailable_) {
                add = potentialGrowth_[k];
            } else if (!exhausted) {
                exhausted = true;
                add = (rootGrowthAvailable_ - used) / inputs.rootConstant + potentialGrowth_[k];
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
    if (rootMass_[k] > spreadThreshold_ * element.area) {
        const int left = leftNeighbour_[k];
        const int right = rightNeighbour_[k];
        const int up = upperNeighbour_[k];
        const int down = lowerNeighbour_[k];
        double leftWeight = leftRightWeightNear_;
        double rightWeight = leftRightWeightFar_;
        if (!(axialResistance_[left] < axialResistance_[right])) {
            leftWeight = leftRightWeightFar_;
            rightWeight = leftRightWeightNear_;
        }
        const std::array<int, 5> targets{k, left, right, up, down};
        const std::array<double, 5> weights{(element.maxDx + element.maxDz) * growthFactor_[k] /
                                                2.0,
                                            growthFactor_[left] * element.maxDz * leftWeight,
                                            growthFactor_[right] * element.maxDz * rightWeight,
                                            upWeight_ * growthFactor_[up] * element.maxDx,
                                            downWeight_ * growthFactor_[down] * element.maxDx};
        const double total = weights[0] + weights[1] + weights[2] + weights[3] + weights[4];
        if (total != 0.0) {
            for (int i = 0; i < 5; ++i) {
                const double g = add * weights[i] / total;
                rootMass_[targets[i]] += g;
                newRootLength_[targets[i]] += g / massPerLength_;
            }
            return;
        }
    }
    rootMass_[k] += add;
    newRootLength_[k] += add / massPerLength_;
}

void SoilRoots::ageRoots(const SoilGrid& grid, const RootInputs& inputs) {
    const double dt = context_.timeStep.stepLength;
    double totalMass = 0.0;
    for (int e = 0; e < context_.elementCount; ++e) {
        const double area = context_.elements[e].area;
        youngRootLength_[e] =
            (1.0 - maturationRate_ * dt) * youngRootLength_[e] + newRootLength_[e];
        oldRootDensity_[e] += youngRootLength_[e] * maturationRate_ * dt / area;
        context_.uptakeRate[e] = uptake_[e] / area;
        totalMass += rootMass_[e];
    }
    rootWeight_ = 100.0 / inputs.plantsPerMetreOfRow * totalMass;
    if (context_.mirrored == 0)
        rootWeight_ *= 2.0;

    maxRootDepth_ = 0.0;
    for (int e = 0; e < context_.elementCount; ++e) {
        if (!(youngRootLength_[e] > 1e-10 || oldRootDensity_[e] > 1e-10))
            continue;
        const SoilElement& element = context_.elements[e];
        for (int k = 0; k < cornerCount(element); ++k)
            maxRootDepth_ = std::max(maxRootDepth_, -grid.nodeZ(element.corner[k]));
    }
}

} // namespace tavo
