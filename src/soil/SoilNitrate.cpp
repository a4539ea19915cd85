#include "soil/SoilNitrate.hpp"

#include "foundation/InputError.hpp"
#include "foundation/NumberText.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilRoots.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavo {

namespace {

int cornerCount(const SoilElement& element) { return element.isTriangle() ? 3 : 4; }

// A nitrate demand or passive uptake at or below this (g NO3 per day per cm of row) is a
// round-off residual of sums over the elements, not an amount.
constexpr double kNegligibleNitrateRate = 1e-15;

} // namespace

void SoilNitrate::initialise(const std::filesystem::path& uptakeFile) {
    if (context_.soluteCount > kMaxSolutes)
        throw InputError("irrigation file: " + std::to_string(context_.soluteCount + 1) +
                         " irrigation values per record; at most " +
                         std::to_string(kMaxSolutes + 1) + " expected");
    transport_.initialise();
    nitrateUptake_ = 0.0;
    const auto nodes = static_cast<std::size_t>(context_.nodeCount);
    const auto elements = static_cast<std::size_t>(context_.elementCount);
    for (NodeArray& c : concentration_)
        c.assign(nodes, 0.0);
    for (ElementArray& uptake : elementUptake_)
        uptake.assign(elements, 0.0);
    for (NodeArray* values : {&holdingRatio_, &neighbourRatio_})
        values->assign(nodes, 0.0);
    for (ElementArray* values : {&activeCoefficient_, &maxActiveUptake_, &elementConcentration_})
        values->assign(elements, 0.0);
    elementOrder_.assign(elements, 0);

    output_ = OutputFile::open(uptakeFile, "Z08.txt");
    std::fputs("Time       NO3_demand        supNO3       max_act_NO3     max_pas_NO3\n",
               output_.get());
}

void SoilNitrate::finish() { output_.close(); }

void SoilNitrate::uptake(double demand, const SoilRoots& roots, const SoilWaterState& water) {
    const int elementCount = context_.elementCount;
    nitrateUptake_ = 0.0;
    if (context_.mirrored == 0)
        demand *= 0.5;
    NodeArray& c = concentration_[0];
    ElementArray& uptake = elementUptake_[0];

    double passive = 0.0;
    for (int e = 0; e < elementCount; ++e) {
        const SoilElement& element = context_.elements[e];
        const int n = cornerCount(element);
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += c[element.corner[k]];
        elementConcentration_[e] = sum / n;
        uptake[e] = 0.0;
    }
    for (int e = 0; e < elementCount; ++e) {
        uptake[e] = roots.uptakeRate(e) * elementConcentration_[e];
        passive += uptake[e] * context_.elements[e].area;
    }

    // The branches compare the passive uptake with the demand: a round-off residual of either
    // is taken as zero, so that the branch does not hang on its sign.
    const double demandRate = demand <= kNegligibleNitrateRate ? 0.0 : demand;
    const double passiveRate = passive <= kNegligibleNitrateRate ? 0.0 : passive;
    double maxActive = 0.0;
    if (passiveRate <= demandRate) {
        double s = 0.0;
        double m = 0.0;
        for (int e = 0; e < elementCount; ++e) {
            const SoilElement& element = context_.elements[e];
            const int n = cornerCount(element);
            double head = 0.0;
            for (int k = 0; k < n; ++k)
                head += water.headNew[element.corner[k]];
            activeCoefficient_[e] =
                SoluteTransport::tortuosity(head / n) * 1.7 *
                (roots.youngRootLength(e) / element.area + roots.oldRootDensity(e));
            maxActiveUptake_[e] = activeCoefficient_[e] * elementConcentration_[e];
            s += activeCoefficient_[e] * element.area;
            m += maxActiveUptake_[e] * element.area;
        }
        maxActive = m;
        if (demandRate <= m + passiveRate) {
            const std::span<const double> key(elementConcentration_.data(), elementCount);
            SoilRoots::sortByTwoKeys(elementCount, elementOrder_, key, key);
            for (int i = 0; i < elementCount; ++i) {
                const int e = elementOrder_[i];
                if (!(elementConcentration_[e] > 0.0))
                    continue;
                // No active root left: the remaining elements cannot take anything up.
                if (!(s > 0.0))
                    break;
                const double threshold = (m - (demandRate - passiveRate)) / s;
                double add = 0.0;
                if (std::abs(elementConcentration_[e] - threshold) > 3e-16 * std::abs(threshold))
                    add = (elementConcentration_[e] - threshold) * activeCoefficient_[e];
                if (add >= 0.0) {
                    uptake[e] += add;
                } else {
                    const double area = context_.elements[e].area;
                    s -= activeCoefficient_[e] * area;
                    m -= maxActiveUptake_[e] * area;
                }
            }
        } else {
            for (int e = 0; e < elementCount; ++e)
                uptake[e] += maxActiveUptake_[e];
        }
    } else {
        // The passive uptake is cut to the demand, down to none without demand.
        maxActive = 0.0;
        const double share = demandRate / passiveRate; // passiveRate > demandRate >= 0 here
        for (int e = 0; e < elementCount; ++e)
            uptake[e] *= share;
    }

    for (int e = 0; e < elementCount; ++e)
        nitrateUptake_ += uptake[e] * context_.elements[e].area;
    if (context_.mirrored == 0)
        nitrateUptake_ *= 2.0;

    if (output_) {
        // The line "%10.5f  %14.5e  %14.5e  %14.5e  %14.5e\n", formatted without printf.
        char line[5 * 400 + 16];
        char* end = appendNumber(line, context_.timeStep.soilTime, 10, 5, std::chars_format::fixed);
        for (const double value : {demand, nitrateUptake_, maxActive, passive}) {
            *end++ = ' ';
            *end++ = ' ';
            end = appendNumber(end, value, 14, 5, std::chars_format::scientific);
        }
        *end++ = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(end - line), output_.get());
    }
}

void SoilNitrate::transport(const SoilGrid& grid, const SoilWaterState& water,
                            const SoluteBoundaryInputs& boundary) {
    limitUptakeToHoldings(grid, water);
    hourUptake_ += nitrateUptake_ * context_.timeStep.stepLength;
    transport_.updateTortuosity(water);
    for (int s = 0; s < context_.soluteCount; ++s)
        transport_.transport(s, concentration_[s], elementUptake_[s], grid, water, boundary);
}

// The transport takes from node i, over the sub-step, dt x the sum over its triangles of
// (S(p0) + S(p1) + S(p2) + S(i)) x A / 12, with S the element uptake averaged to the nodes.
// Where that exceeds the nitrate the node holds (its lumped third of the triangles' areas),
// every element whose uptake reaches node i, through i or through a node sharing a triangle
// with it, is scaled down by the node's ratio of holding to removal; the removal of every node
// then stays within its holding.
void SoilNitrate::limitUptakeToHoldings(const SoilGrid& grid, const SoilWaterState& water) {
    const SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    const double dt = ctx.timeStep.stepLength;
    ElementArray& uptake = elementUptake_[0];
    const NodeArray& c = concentration_[0];
    std::span<double> sink(holdingRatio_.data(), nodeCount);
    grid.elementToNodeAverage(std::span<const double>(uptake.data(), ctx.elementCount), sink);

    std::fill_n(neighbourRatio_.begin(), nodeCount, 0.0); // the removal rate, for now
    for (int e = 0; e < ctx.elementCount; ++e) {
        const SoilElement& element = ctx.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            const double corners = sink[element.triangleCorner(t, 0)] +
                                   sink[element.triangleCorner(t, 1)] +
                                   sink[element.triangleCorner(t, 2)];
            for (int r = 0; r < 3; ++r) {
                const int i = element.triangleCorner(t, r);
                neighbourRatio_[i] += (corners + sink[i]) * element.triangleArea[t] / 12.0;
            }
        }
    }
    bool limited = false;
    for (int n = 0; n < nodeCount; ++n) {
        const double removal = neighbourRatio_[n] * dt;
        const double holding =
            std::max(water.waterContentOld[n] * c[n] * grid.nodeArea(n) / 3.0, 0.0);
        holdingRatio_[n] = removal > holding ? holding / removal : 1.0;
        limited = limited || removal > holding;
    }
    if (!limited)
        return;

    std::copy_n(holdingRatio_.begin(), nodeCount, neighbourRatio_.begin());
    for (int e = 0; e < ctx.elementCount; ++e) {
        const SoilElement& element = ctx.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            double smallest = 1.0;
            for (int r = 0; r < 3; ++r)
                smallest = std::min(smallest, holdingRatio_[element.triangleCorner(t, r)]);
            for (int r = 0; r < 3; ++r) {
                double& ratio = neighbourRatio_[element.triangleCorner(t, r)];
                ratio = std::min(ratio, smallest);
            }
        }
    }
    nitrateUptake_ = 0.0;
    for (int e = 0; e < ctx.elementCount; ++e) {
        const SoilElement& element = ctx.elements[e];
        double factor = 1.0;
        for (int k = 0; k < cornerCount(element); ++k)
            factor = std::min(factor, neighbourRatio_[element.corner[k]]);
        uptake[e] *= factor;
        nitrateUptake_ += uptake[e] * element.area;
    }
    if (ctx.mirrored == 0)
        nitrateUptake_ *= 2.0;
}

} // namespace tavo
