#include "soil/SoilWater.hpp"

#include "foundation/ModelStop.hpp"
#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <span>

namespace tavo {

namespace {
constexpr double kEquilibriumTableDepth = 300.0; // cm: water table of the default start
// A profile reaching the default water table starts in equilibrium with a table this far below
// its bottom instead: every node starts above the table, unsaturated (beyond the soils' air
// entry heads).
constexpr double kTableBelowBottom = 100.0; // cm
constexpr double kWetStartHead = -300.0;    // cm
constexpr double kDryStartHead = -15000.0;  // cm
// The marks are negative so that they can share nodeEquation_ with equation numbers, which start
// at 0.
constexpr int kActiveMark = -1;
// This mark outlives the numbering: the seepage and atmospheric updates test it to skip nodes that
// have no equation.
constexpr int kOutsideMark = -2;
constexpr int kMarginMark = -3; // inactive corner of an assembled element (while numbering)
} // namespace

void SoilWater::setEquilibrium(int n) {
    headOld_[n] = -tableDepth_ - grid_.nodeZ(n);
    headNew_[n] = headPrevious_[n] = headOld_[n];
    waterContentOld_[n] = waterContentNew_[n] =
        hydraulics(grid_.nodeLayer(n)).waterContentAt(headOld_[n]);
}

void SoilWater::initialise(int profilePairCount, const std::function<double(double)>& initialWater,
                           const std::function<void(std::string_view)>& addWarning) {
    SoilContext& s = context_;
    // The closed-form functions are needed for the initial state; the tables come below.
    std::array<HydraulicFunctions, kMaxLayers> layers;
    for (int m = 0; m < s.materialCount; ++m)
        layers[m] = HydraulicFunctions(s.layerHydraulics[m]);
    tables_.buildTables(layers, s.materialCount);
    const auto nodes = static_cast<std::size_t>(s.nodeCount);
    conductivityMemo_.assign(nodes, PropertyMemo{});
    storageMemo_.assign(nodes, PropertyMemo{});
    for (std::vector<double>* values :
         {&headOld_, &headNew_, &headPrevious_, &waterContentNew_, &waterContentOld_, &fluxX_,
          &fluxZ_, &fluxXOld_, &fluxZOld_, &conductivity_, &conductivityOld_, &capacity_})
        values->assign(nodes, 0.0);
    equationNode_.assign(nodes, 0);
    nodeEquation_.assign(nodes, 0);
    heldColumn_.assign(nodes, -1);
    elementList_.assign(static_cast<std::size_t>(s.elementCount), 0);
    balanceFlux_.assign(static_cast<std::size_t>(s.boundaryNodeCount), 0.0);
    held_.assign(static_cast<std::size_t>(s.boundaryNodeCount), 0);
    double bottomDepth = 0.0; // cm
    for (int n = 0; n < s.nodeCount; ++n)
        bottomDepth = std::max(bottomDepth, -grid_.nodeZ(n));
    tableDepth_ = bottomDepth < kEquilibriumTableDepth ? kEquilibriumTableDepth
                                                       : bottomDepth + kTableBelowBottom;

    if (profilePairCount == 0) {
        for (int n = 0; n < s.nodeCount; ++n)
            setEquilibrium(n);
    } else {
        bool tooWet = false;
        bool tooDry = false;
        for (int n = 0; n < s.nodeCount; ++n) {
            const HydraulicFunctions& f = hydraulics(grid_.nodeLayer(n));
            const double wet = f.effectiveSaturation(f.waterContentAt(kWetStartHead));
            const double dry = f.effectiveSaturation(f.waterContentAt(kDryStartHead));
            const double theta = initialWater(-grid_.nodeZ(n));
            if (theta < 0) {
                setEquilibrium(n);
                continue;
            }
            double saturation = f.effectiveSaturation(theta);
            if (saturation < dry) {
                saturation = dry;
                tooDry = true;
            } else if (saturation > wet) {
                saturation = wet;
                tooWet = true;
            }
            headOld_[n] = f.headFromSaturation(saturation);
            headNew_[n] = headPrevious_[n] = headOld_[n];
            waterContentOld_[n] = waterContentNew_[n] = f.waterContentAt(headOld_[n]);
        }
        if (tooWet)
            addWarning("Initial water content too high");
        if (tooDry)
            addWarning("Initial water content too low");
    }
    for (int n = 0; n < s.nodeCount; ++n) {
        nodeEquation_[n] = s.equationOf[n];
        equationNode_[n] = s.nodeOfEquation[n];
        fluxX_[n] = fluxZ_[n] = 0.0;
    }
    dripActive_ = 0;
    pendingPlacedWater_ = stepPlacedWater_ = 0.0;
    maxIterations_ = 20;
    headTolerance_ = 0.1;
    relativeHeadTolerance_ = 0.001;
    minSurfaceHead_ = -100000;
    maxSurfaceHead_ = 1000000;
    s.timeStep.maxStepByProcess[1] = 1.0;
    for (int m = 0; m < s.materialCount; ++m) {
        airEntryHead_[m] = hydraulics(m).headFromSaturation(1.0);
        saturatedConductivity_[m] = hydraulics(m).hydraulicConductivity(0);
        saturatedWaterContent_[m] = hydraulics(m).waterContentAt(0);
    }
    updateProperties(s.nodeCount, false);
    computeFluxes();
    iterationCount_ = 0;
    equationCount_ = s.nodeCount;
    systemBandWidth_ = s.bandWidth;
}

// The added water is booked before the content is overwritten, as it depends on the difference. A
// third of the node area is used, like the third of a triangle that assemble gives each corner:
// raising a node of area 6 from 0.20 to 0.35 books 0.15 * 6 / 3 = 0.3 cm2. Several calls add up
// until startSubStep takes the sum over.
void SoilWater::placeWater(int node, double waterContent, double head) {
    pendingPlacedWater_ += (waterContent - waterContentNew_[node]) * grid_.nodeArea(node) / 3;
    waterContentNew_[node] = waterContentOld_[node] = waterContent;
    headNew_[node] = headOld_[node] = head;
}

// The lookups are memoized per node by the exact head (the same head comes back at the start
// of the next sub-step, in the first iteration and for nodes the reduced system leaves out).
void SoilWater::updateProperties(int count, bool lastChance) {
    using P = PropertyTables::Property;
    for (int a = 0; a < count; ++a) {
        const int n = equationNode_[a];
        const int m = grid_.nodeLayer(n);
        const double hs = airEntryHead_[m];
        const double hA = std::min(headPrevious_[n], hs);
        const double hB = lastChance ? hA : std::min(headNew_[n], hs);
        const double hK = 0.1 * hA + 0.9 * hB;
        if (std::min(hA, hB) < hs) {
            PropertyMemo& memo = conductivityMemo_[n];
            if (!memo.valid || std::bit_cast<std::uint64_t>(hK) != memo.head) {
                memo.valid = true;
                memo.head = std::bit_cast<std::uint64_t>(hK);
                memo.first = tables_.lookup(P::Conductivity, m, hK);
            }
            conductivity_[n] = memo.first;
        } else {
            conductivity_[n] = saturatedConductivity_[m];
        }
        updateStorage(n, lastChance ? headOld_[n] : headNew_[n]);
    }
}

void SoilWater::updateStorage(int n, double head) {
    const int m = grid_.nodeLayer(n);
    if (head < airEntryHead_[m]) {
        PropertyMemo& memo = storageMemo_[n];
        if (!memo.valid || std::bit_cast<std::uint64_t>(head) != memo.head) {
            memo.valid = true;
            memo.head = std::bit_cast<std::uint64_t>(head);
            tables_.lookupCapacityAndWaterContent(m, head, memo.first, memo.second);
        }
        capacity_[n] = memo.first;
        waterContentNew_[n] = memo.second;
    } else {
        capacity_[n] = 0.0;
        waterContentNew_[n] = saturatedWaterContent_[m];
    }
}

int SoilWater::leastSettledNode() const {
    int worst = 0;
    double largest = -1.0;
    for (int n = 0; n < context_.nodeCount; ++n) {
        const double change = std::abs(headNew_[n] - headPrevious_[n]);
        if (!(change <= largest)) { // a NaN head counts as the largest change
            largest = change;
            worst = n;
        }
        if (std::isnan(change))
            break;
    }
    return worst;
}

void SoilWater::computeFluxes() {
    const SoilContext& s = context_;
    std::fill_n(fluxX_.begin(), s.nodeCount, 0.0);
    std::fill_n(fluxZ_.begin(), s.nodeCount, 0.0);
    const double* h = headNew_.data();
    for (int e = 0; e < s.elementCount; ++e) {
        const SoilElement& element = s.elements[e];
        // An element is split as a fan from its first corner: a quadrilateral gives the triangles
        // 0-1-2 and 0-2-3.
        for (int t = 0; t < element.triangleCount; ++t) {
            const int a = element.corner[0];
            const int b = element.corner[t + 1];
            const int c = element.corner[t + 2];
            const double twiceArea = 2 * element.triangleArea[t];
            const double gx =
                ((h[a] - h[b]) * element.dz[t + 1] + (h[c] - h[a]) * element.dz[t]) / twiceArea;
            // The -1 is gravity. In a hydrostatic profile the head falls 1 cm per cm of height, so
            // the first term is +1 and the vertical flux comes out as 0.
            const double gz =
                ((h[b] - h[a]) * element.dx[t + 1] + (h[a] - h[c]) * element.dx[t]) / twiceArea - 1;
            for (const int p : {a, b, c}) {
                fluxX_[p] += conductivity_[p] * gx;
                fluxZ_[p] += conductivity_[p] * gz;
            }
        }
    }
    // Each triangle added its own value at its corners, so the sum is divided by the number of
    // triangles that meet in the node. A node must belong to at least one triangle.
    for (int p = 0; p < s.nodeCount; ++p) {
        fluxX_[p] /= grid_.nodeTriangles(p);
        fluxZ_[p] /= grid_.nodeTriangles(p);
    }
}

void SoilWater::step() {
    SoilTimeStep& ts = context_.timeStep;
    startSubStep();
    double dt = ts.stepLength;
    bool lastChance = false;
    int failuresAtMinStep = 0;
    for (;;) {
        if (iterate(dt, lastChance)) {
            drawnFluxesOfHeldNodes();
            break;
        }
        // Where the last attempt moved most, for the message when the solver gives up.
        const int worst = leastSettledNode();
        const double worstHead = headNew_[worst];
        restoreFailedAttempt();
        if (dt <= ts.minStep && ++failuresAtMinStep >= kMaxFailuresAtMinStep) {
            char message[256];
            std::snprintf(message, sizeof message,
                          "soil water flow does not converge even at the smallest sub-step "
                          "(%g d) at soil time %.6f; the head moved most at node %d, %.1f cm "
                          "deep, head %g cm",
                          ts.minStep, ts.soilTime, worst, -grid_.nodeZ(worst), worstHead);
            throw ModelStop(message);
        }
        dt = std::max(dt / 3, ts.minStep);
        ts.preferredStep = dt;
    }
    finishSubStep(dt, lastChance);
}

// Start of the sub-step: the new state becomes the old one; water placed since the last
// sub-step belongs to this one; the free-drainage fluxes are fixed for the sub-step.
void SoilWater::startSubStep() {
    SoilContext& s = context_;
    const int nodeCount = s.nodeCount;
    // The placed water is moved once per sub-step, outside the retry loop, so a retry neither
    // loses it nor counts it twice.
    stepPlacedWater_ = pendingPlacedWater_;
    pendingPlacedWater_ = 0.0;
    for (int n = 0; n < nodeCount; ++n) {
        // The old values are saved before updateProperties below overwrites conductivity_ and
        // waterContentNew_.
        conductivityOld_[n] = conductivity_[n];
        headOld_[n] = headNew_[n];
        fluxXOld_[n] = fluxX_[n];
        fluxZOld_[n] = fluxZ_[n];
        waterContentOld_[n] = waterContentNew_[n];
    }
    updateProperties(nodeCount, false);

    // Free drainage: unit vertical gradient.
    for (int j = 0; j < s.boundaryNodeCount; ++j) {
        const int n = s.boundaryNodes[j];
        // Fluxes are positive into the soil, so drainage is negative: a conductivity of 2 cm/day
        // over a width of 5 cm gives -10 cm2/day.
        if (s.waterCode[n] == WaterCode::FreeDrainage)
            s.nodalFlux[n] = -conductivity_[n] * grid_.boundaryWidth(j);
    }
    dripActive_ = s.dripOn > 0 ? 1 : 0;
}

// One attempt at the sub-step of length dt: the Picard iterations, on the full system first
// and on the reduced system from the second iteration on. At the smallest sub-step a last
// iteration from the old heads (lastChance) is taken as it comes. Returns whether the heads
// converged.
bool SoilWater::iterate(double dt, bool& lastChance) {
    SoilContext& s = context_;
    const SoilTimeStep& ts = s.timeStep;
    const int nodeCount = s.nodeCount;
    lastChance = false;
    grid_.elementToNodeAverage(std::span<const double>(s.uptakeRate), s.sinkRate);

    // The full system.
    equationCount_ = nodeCount;
    for (int n = 0; n < nodeCount; ++n) {
        nodeEquation_[n] = s.equationOf[n];
        equationNode_[n] = s.nodeOfEquation[n];
    }
    std::fill_n(s.nodalSink.begin(), nodeCount, 0.0);
    listedElementCount_ = s.elementCount;
    for (int e = 0; e < s.elementCount; ++e)
        elementList_[e] = e;
    systemBandWidth_ = s.bandWidth;

    for (iterationCount_ = 0; iterationCount_ < maxIterations_; ++iterationCount_) {
        if (iterationCount_ == 1)
            buildReducedSystem();
        const int count = equationCount_;
        const int width = systemBandWidth_;
        updateProperties(count, lastChance);
        std::fill_n(s.rightHandSide.begin(), nodeCount, 0.0);
        std::fill_n(s.lumpedArea.begin(), nodeCount, 0.0);
        s.bandMatrix.clear(nodeCount, width);
        assemble(listedElementCount_);
        prescribedHeadFluxes(count, width);
        addStorage(count, dt);
        updateSeepageFaces();
        updateAtmosphericNodes(lastChance);
        applyPrescribedHeads(count, width);
        s.bandMatrix.solveSymmetric(s.rightHandSide, count, std::min(width, s.filledBandWidth));
        const bool converged = checkConvergence(count);
        if (lastChance || converged)
            return converged;
        double largest = 0.0;
        for (int n = 0; n < nodeCount; ++n)
            largest = std::max(largest, std::abs(headNew_[n]));
        if (largest > 10 * std::abs(minSurfaceHead_))
            return false; // diverged
        if (dt <= ts.minStep) {
            lastChance = true;
            for (int n = 0; n < nodeCount; ++n)
                headNew_[n] = headPrevious_[n] = headOld_[n];
        }
    }
    return false;
}

// Failed attempt: free heads back to the start, prescribed heads keep their value.
void SoilWater::restoreFailedAttempt() {
    const SoilContext& s = context_;
    for (int n = 0; n < s.nodeCount; ++n) {
        // Making the held head the old head as well lets the next attempt start from the limit
        // instead of from the head before the switch.
        if (holdsHead(s.waterCode[n]))
            headOld_[n] = headNew_[n];
        else
            headNew_[n] = headOld_[n];
        headPrevious_[n] = headOld_[n];
    }
}

// End of the converged sub-step of length dt: margin nodes freed, the soil time moved on, the
// fluxes and properties of the new heads.
void SoilWater::finishSubStep(double dt, bool lastChance) {
    SoilContext& s = context_;
    SoilTimeStep& ts = s.timeStep;
    const int nodeCount = s.nodeCount;
    for (int n = 0; n < nodeCount; ++n) {
        if (s.waterCode[n] == WaterCode::MarginHeld) {
            s.waterCode[n] = WaterCode::None;
            s.nodalFlux[n] = 0.0;
        }
        if (headNew_[n] == minSurfaceHead_)
            headNew_[n] = 0.999 * minSurfaceHead_;
    }
    ts.soilTime = ts.soilTime + dt - ts.stepLength;
    ts.stepLength = dt;
    computeFluxes();
    updateProperties(equationCount_, lastChance);
    // A node the reduced system left out keeps the head of the first solve, which moved it a
    // little (a root sink in dry soil moves the head by less than the tolerance); its water
    // content must follow, or the next sub-step starts from the content before that solve and
    // the water the node gave up (or took in) is given back unbooked.
    if (equationCount_ < nodeCount) {
        for (int n = 0; n < nodeCount; ++n)
            if (nodeEquation_[n] == kOutsideMark)
                updateStorage(n, headNew_[n]);
    }
    addStorageOfHeldNodes(dt);
    std::copy_n(headNew_.begin(), nodeCount, headPrevious_.begin());
}

// The balance fluxes of the sub-step that converged. The NodalFlux of a surface node held at
// its limit head comes from the heads before the last solve (or, when the node was switched in
// the last iteration, is still its flux under flux control); the flux it drew is its row of the
// converged system: conduction from its neighbours, gravity and the root sink.
void SoilWater::drawnFluxesOfHeldNodes() {
    SoilContext& s = context_;
    bool any = false;
    for (int j = 0; j < s.boundaryNodeCount; ++j) {
        const int n = s.boundaryNodes[j];
        // Surface nodes take the first columnCount boundary positions, so later positions are
        // never marked as held.
        held_[j] = j < s.columnCount && s.waterCode[n] == WaterCode::SurfaceHead;
        balanceFlux_[j] = held_[j] ? s.nodalSink[n] : s.nodalFlux[n];
        any = any || held_[j];
    }
    if (!any)
        return;
    // The column of each held node (surface nodes are one per column).
    for (int j = 0; j < s.columnCount; ++j)
        if (held_[j])
            heldColumn_[s.boundaryNodes[j]] = j;
    // The row is rebuilt from the elements because the solve has used up the matrix. The listed
    // elements suffice: a node with a boundary code is active in buildReducedSystem, so each
    // element around it is on the list.
    for (int k = 0; k < listedElementCount_; ++k) {
        const SoilElement& element = s.elements[elementList_[k]];
        for (int t = 0; t < element.triangleCount; ++t) {
            const std::array<int, 3> corners = element.triangleCorners(t);
            const double area = element.triangleArea[t];
            const double kBar = triangleConductivity(corners);
            for (int r = 0; r < 3; ++r) {
                const int j = heldColumn_[corners[r]];
                if (j < 0)
                    continue;
                double flux = kBar * element.c[t][r];
                for (int u = 0; u < 3; ++u)
                    flux += kBar / (2 * area) * element.stiffness[t][u][r] * headNew_[corners[u]];
                balanceFlux_[j] += flux;
            }
        }
    }
    // heldColumn_ must be all -1 between calls. Resetting the surface nodes is enough, as no
    // others are set, and the early return above happens before any entry is written.
    for (int j = 0; j < s.columnCount; ++j)
        heldColumn_[s.boundaryNodes[j]] = -1;
}

// The water a held node gave from its own storage over the sub-step (as its head fell, or rose,
// to the limit).
void SoilWater::addStorageOfHeldNodes(double dt) {
    SoilContext& s = context_;
    for (int j = 0; j < s.columnCount; ++j) {
        const int n = s.boundaryNodes[j];
        // A gain in storage counts as inflow, a loss as outflow: a lumped area of 2 whose content
        // falls from 0.30 to 0.28 in 0.1 day adds 2 * -0.02 / 0.1 = -0.4 cm2/day.
        if (held_[j])
            balanceFlux_[j] += s.lumpedArea[n] * (waterContentNew_[n] - waterContentOld_[n]) / dt;
    }
}

void SoilWater::buildReducedSystem() {
    SoilContext& s = context_;
    const int nodeCount = s.nodeCount;
    for (int n = 0; n < nodeCount; ++n) {
        const bool moving = std::abs(headNew_[n] - headPrevious_[n]) >
                            0.1 * (headTolerance_ + relativeHeadTolerance_ * std::abs(headNew_[n]));
        nodeEquation_[n] = moving || s.waterCode[n] != WaterCode::None ? kActiveMark : kOutsideMark;
    }
    auto hasActiveCorner = [&](const SoilElement& element) {
        for (int k = 0; k < element.triangleCount + 2; ++k)
            if (nodeEquation_[element.corner[k]] == kActiveMark)
                return true;
        return false;
    };
    // One ring of elements around the moving region: list, widen, list again.
    int listed = 0;
    for (int e = 0; e < s.elementCount; ++e)
        if (hasActiveCorner(s.elements[e]))
            elementList_[listed++] = e;
    for (int k = 0; k < listed; ++k) {
        const SoilElement& element = s.elements[elementList_[k]];
        for (int c = 0; c < element.triangleCount + 2; ++c)
            nodeEquation_[element.corner[c]] = kActiveMark;
    }
    listed = 0;
    int largestSpan = 1;
    for (int e = 0; e < s.elementCount; ++e) {
        const SoilElement& element = s.elements[e];
        if (!hasActiveCorner(element))
            continue;
        elementList_[listed++] = e;
        largestSpan = std::max(largestSpan, element.nodeSpan);
        for (int c = 0; c < element.triangleCount + 2; ++c)
            if (nodeEquation_[element.corner[c]] == kOutsideMark)
                nodeEquation_[element.corner[c]] = kMarginMark;
    }
    listedElementCount_ = listed;

    // The equations of the reduced system keep the order of the full one.
    int count = 0;
    for (int a = 0; a < nodeCount; ++a) {
        const int n = s.nodeOfEquation[a];
        if (nodeEquation_[n] == kActiveMark || nodeEquation_[n] == kMarginMark) {
            if (nodeEquation_[n] == kMarginMark && s.waterCode[n] == WaterCode::None)
                s.waterCode[n] = WaterCode::MarginHeld;
            nodeEquation_[n] = count;
            equationNode_[count] = n;
            ++count;
        } else {
            nodeEquation_[n] = kOutsideMark;
        }
    }
    equationCount_ = count;
    systemBandWidth_ = 1 + largestSpan;
}

// Sums the conduction matrix, gravity terms and lumped areas over the listed elements. Each corner
// of a listed element must have an equation number, which both the full and the reduced numbering
// ensure.
void SoilWater::assemble(int elementCount) {
    SoilContext& s = context_;
    const bool firstIteration = iterationCount_ == 0;
    for (int k = 0; k < elementCount; ++k) {
        const SoilElement& element = s.elements[elementList_[k]];
        for (int t = 0; t < element.triangleCount; ++t) {
            const std::array<int, 3> corners = element.triangleCorners(t);
            const double area = element.triangleArea[t];
            const double kBar = triangleConductivity(corners);
            const double a12 = area / 12;
            double sinkSum = 0.0;
            if (firstIteration)
                sinkSum = s.sinkRate[corners[0]] + s.sinkRate[corners[1]] + s.sinkRate[corners[2]];
            const double stiffnessFactor = kBar / (2 * area);
            for (int r = 0; r < 3; ++r) {
                const int p = corners[r];
                const int q = nodeEquation_[p];
                s.lumpedArea[p] += 4 * a12;
                // The sink varies linearly over the triangle, which weights a corner's own rate
                // double. A uniform rate S gives (3S + S) * area / 12, the same third of the
                // triangle as the lumped area.
                if (firstIteration)
                    s.nodalSink[p] += (sinkSum + s.sinkRate[p]) * a12;
                s.rightHandSide[q] += kBar * element.c[t][r];
                for (int u = 0; u < 3; ++u) {
                    const int qq = nodeEquation_[corners[u]];
                    // The matrix is symmetric and stored by row and distance from the diagonal, so
                    // only entries on or right of the diagonal are added; the mirrored pair is
                    // skipped.
                    if (q >= qq)
                        s.bandMatrix(qq, q - qq) += stiffnessFactor * element.stiffness[t][u][r];
                }
            }
        }
    }
}

// Multiplies a held node's row by the current heads to find the flux needed to keep its head.
// Entries left of the diagonal are read from the rows above, where the symmetric storage keeps
// them.
void SoilWater::prescribedHeadFluxes(int count, int width) {
    SoilContext& s = context_;
    for (int a = 0; a < count; ++a) {
        const int n = equationNode_[a];
        if (!holdsHead(s.waterCode[n]))
            continue;
        double flux = s.bandMatrix(a, 0) * headNew_[n] + s.rightHandSide[a] + s.nodalSink[n];
        for (int d = 1; d < width; ++d) {
            if (a - d >= 0)
                flux += s.bandMatrix(a - d, d) * headNew_[equationNode_[a - d]];
            if (a + d < count)
                flux += s.bandMatrix(a, d) * headNew_[equationNode_[a + d]];
        }
        s.nodalFlux[n] = flux;
    }
}

void SoilWater::addStorage(int count, double dt) {
    SoilContext& s = context_;
    for (int a = 0; a < count; ++a) {
        const int n = equationNode_[a];
        s.bandMatrix(a, 0) += s.lumpedArea[n] * capacity_[n] / dt;
        // The gravity sum already in this entry is read and moved to the other side with a minus
        // sign. Once the heads settle, capacity times headNew_ cancels against the diagonal term,
        // leaving exactly the change in water content; this is what conserves mass.
        s.rightHandSide[a] =
            s.lumpedArea[n] *
                (capacity_[n] * headNew_[n] - waterContentNew_[n] + waterContentOld_[n]) / dt +
            s.nodalFlux[n] - s.rightHandSide[a] - s.nodalSink[n];
    }
}

void SoilWater::updateSeepageFaces() {
    SoilContext& s = context_;
    for (int i = 0; i < s.seepageFaceCount; ++i) {
        bool seen = false;
        for (int j = 0; j < s.seepageNodeCount[i]; ++j) {
            // Each seepage face has its own block of columnCount positions after the surface: with
            // 10 columns, face 0 starts at 10 and face 1 at 20.
            const int n = s.boundaryNodes[s.columnCount * (i + 1) + j];
            if (nodeEquation_[n] == kOutsideMark)
                continue;
            if (s.waterCode[n] == WaterCode::DryFace) {
                if (headNew_[n] >= 0) {
                    s.waterCode[n] = WaterCode::SeepingFace;
                    headNew_[n] = 0;
                } else {
                    seen = true;
                }
            } else if (seen || s.nodalFlux[n] >= 0) {
                s.waterCode[n] = WaterCode::DryFace;
                s.nodalFlux[n] = 0;
                seen = true;
            }
        }
    }
}

void SoilWater::updateAtmosphericNodes(bool lastChance) {
    SoilContext& s = context_;
    if (s.atmosphericNodeCount == 0)
        return;
    for (int j = 0; j < s.boundaryNodeCount; ++j) {
        const int n = s.boundaryNodes[j];
        if (nodeEquation_[n] == kOutsideMark)
            continue;
        WaterCode& code = s.waterCode[n];
        if (lastChance && isSurface(code)) {
            code = WaterCode::SurfaceFlux;
        } else if (code == WaterCode::SurfaceHead) {
            const double potential = -grid_.boundaryWidth(j) * s.netSurfaceFlux[j];
            // A held node returns to flux control if the potential is smaller than what it draws,
            // or if the two run in opposite directions; netSurfaceFlux has the opposite sign to
            // nodalFlux. With width 2 and a net flux of 0.3 the potential is -0.6: a node drawing
            // -0.8 is released, one drawing -0.4 stays held.
            if (std::abs(potential) < std::abs(s.nodalFlux[n]) ||
                s.netSurfaceFlux[j] * s.nodalFlux[n] >= 0) {
                code = WaterCode::SurfaceFlux;
                s.nodalFlux[n] = potential;
            }
        } else if (code == WaterCode::SurfaceFlux) {
            // The node's flux is drawn from its held head from the next iteration on; a
            // sub-step that converges in this iteration keeps the flux it had under flux
            // control (the hour's potential); the water balance books the flux it drew.
            if (headNew_[n] <= minSurfaceHead_) {
                code = WaterCode::SurfaceHead;
                headNew_[n] = minSurfaceHead_;
            } else if (headNew_[n] >= maxSurfaceHead_) {
                code = WaterCode::SurfaceHead;
                headNew_[n] = maxSurfaceHead_;
            }
        }
    }
}

// Turns each held node's equation into "head = given value". Its known contribution is moved to
// the neighbours' right-hand sides and both couplings are zeroed, which keeps the matrix symmetric
// for solveSymmetric. The zeroed couplings also stop a later held node from altering the value
// already set for an earlier one.
void SoilWater::applyPrescribedHeads(int count, int width) {
    SoilContext& s = context_;
    for (int a = 0; a < count; ++a) {
        const int n = equationNode_[a];
        if (!holdsHead(s.waterCode[n]))
            continue;
        for (int d = 1; d < width; ++d) {
            if (a - d >= 0) {
                s.rightHandSide[a - d] -= s.bandMatrix(a - d, d) * headNew_[n];
                s.bandMatrix(a - d, d) = 0;
            }
            if (a + d < count)
                s.rightHandSide[a + d] -= s.bandMatrix(a, d) * headNew_[n];
            s.bandMatrix(a, d) = 0;
        }
        s.bandMatrix(a, 0) = 1;
        s.rightHandSide[a] = headNew_[n];
    }
}

bool SoilWater::checkConvergence(int count) {
    const SoilContext& s = context_;
    bool converged = true;
    for (int a = 0; a < count; ++a) {
        const int n = equationNode_[a];
        // The solve leaves the new heads in rightHandSide. The loop does not stop at the first
        // miss, since each equation's head still has to be taken over.
        headPrevious_[n] = headNew_[n];
        headNew_[n] = s.rightHandSide[a];
        // The tolerance grows with the head: 0.1 cm near zero, 1.1 cm at -1000 cm.
        if (std::abs(headNew_[n] - headPrevious_[n]) >
            headTolerance_ + relativeHeadTolerance_ * std::abs(headNew_[n]))
            converged = false;
    }
    return converged;
}

} // namespace tavo
