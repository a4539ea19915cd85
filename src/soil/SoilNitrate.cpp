#include "soil/SoilNitrate.hpp"

#include "foundation/InputError.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "soil/NonSymmetricBand.hpp"
#include "soil/NumberText.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilRoots.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace tavo {

namespace {

int cornerCount(const SoilElement& element) { return element.isTriangle() ? 3 : 4; }

// Whether a flow whose direction differs from a side's by d (radians, from atan2) runs along
// the side or against it closely enough for upstream weighting.
bool followsSide(double d) { return d <= 0.314 || std::abs(d - kPi) <= 0.314; }

// atan(t) for t in [0, 1], within 1.2e-5 rad (a polynomial of degree 9).
double approximateAtan(double t) {
    const double s = t * t;
    return t * (0.9998660 + s * (-0.3302995 + s * (0.1801410 + s * (-0.0851330 + s * 0.0208351))));
}

// atan2(y, x) within 1.2e-5 rad, or NaN where x and y are both zero or both infinite.
double approximateAtan2(double y, double x) {
    constexpr double pi = 3.141592653589793;
    const double ax = std::abs(x);
    const double ay = std::abs(y);
    double a = ay <= ax ? approximateAtan(ay / ax) : pi / 2.0 - approximateAtan(ax / ay);
    if (x < 0.0)
        a = pi - a;
    return std::signbit(y) ? -a : a;
}

} // namespace

// The flow's direction only decides between the two sides of the thresholds, so an approximate
// atan2 decides wherever it lies clear of them: with an error under 1.2e-5 rad (and rounding
// near 1e-15), a difference from a threshold above 1e-4 has the sign the exact atan2 would give.
// Closer to a threshold, or for an undefined direction, the exact atan2 decides.
bool SoilNitrate::flowFollowsSide(double vx, double vz, double sideAngle) {
    constexpr double margin = 1e-4;
    const double d = std::abs(approximateAtan2(vz, vx) - sideAngle);
    if (std::abs(d - 0.314) > margin && std::abs(std::abs(d - kPi) - 0.314) > margin)
        return followsSide(d);
    return followsSide(std::abs(std::atan2(vz, vx) - sideAngle));
}

double SoilNitrate::tortuosity(double h) {
    if (h > -0.2)
        return 0.67;
    return std::max(0.59 - 0.12 * std::log10(std::abs(h)), 0.0);
}

void SoilNitrate::initialise(const std::filesystem::path& uptakeFile) {
    for (SavedTerms& saved : savedTerms_)
        saved.valid = false;
    tortuosityKnown_ = false;
    twinsKnown_ = false;
    if (context_.soluteCount > kMaxSolutes)
        throw InputError("irrigation file: " + std::to_string(context_.soluteCount + 1) +
                         " irrigation values per record; at most " +
                         std::to_string(kMaxSolutes + 1) + " expected");
    // Every solute takes nitrate's diffusion coefficient and dispersivities.
    for (int s = 0; s < kMaxSolutes; ++s) {
        diffusionCoefficient_[s] = 1.73;
        longitudinalDispersivity_[s].fill(2.0);
        transverseDispersivity_[s].fill(2.0);
    }
    courantLimit_ = 0.5;
    timeWeight_ = 0.55;
    timeLevels_ = timeWeight_ >= 0.999 ? 1 : 2;
    upstreamWeighting_ = 1;
    nitrateUptake_ = 0.0;

    output_.reset(std::fopen(uptakeFile.string().c_str(), "w"));
    if (!output_)
        throw InputError(uptakeFile.string() + ": cannot create the nitrate uptake file");
    std::fputs("Time       NO3_demand        supNO3       max_act_NO3     max_pas_NO3\n",
               output_.get());
}

void SoilNitrate::finish() {
    if (output_) {
        std::fflush(output_.get());
        output_.reset();
    }
}

void SoilNitrate::uptake(double demand, const SoilRoots& roots, const SoilWaterState& water) {
    const int elementCount = context_.elementCount;
    nitrateUptake_ = 0.0;
    if (context_.mirrored == 0)
        demand *= 0.5;
    std::array<double, kMaxNodes>& c = concentration_[0];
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

    double maxActive = 0.0;
    if (passive <= demand) {
        double s = 0.0;
        double m = 0.0;
        for (int e = 0; e < elementCount; ++e) {
            const SoilElement& element = context_.elements[e];
            const int n = cornerCount(element);
            double head = 0.0;
            for (int k = 0; k < n; ++k)
                head += water.headNew[element.corner[k]];
            activeCoefficient_[e] =
                tortuosity(head / n) * 1.7 *
                (roots.youngRootLength(e) / element.area + roots.oldRootDensity(e));
            maxActiveUptake_[e] = activeCoefficient_[e] * elementConcentration_[e];
            s += activeCoefficient_[e] * element.area;
            m += maxActiveUptake_[e] * element.area;
        }
        maxActive = m;
        if (demand <= m + passive) {
            const std::span<const double> key(elementConcentration_.data(), elementCount);
            SoilRoots::sortByTwoKeys(elementCount, elementOrder_, key, key);
            for (int i = 0; i < elementCount; ++i) {
                const int e = elementOrder_[i];
                if (!(elementConcentration_[e] > 0.0))
                    continue;
                // No active root left: the remaining elements cannot take anything up.
                if (!(s > 0.0))
                    break;
                const double threshold = (m - (demand - passive)) / s;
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
        maxActive = 0.0;
        if (demand > 0.0 && passive > 0.0) {
            for (int e = 0; e < elementCount; ++e)
                uptake[e] *= demand / passive;
        }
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
    updateTortuosity(water);
    for (int s = 0; s < context_.soluteCount; ++s)
        transportSolute(s, grid, water, boundary);
}

// The tortuosity of every node at the old and the new heads; the old heads are the previous
// sub-step's new heads, whose values are kept while the head stays the same to the bit.
void SoilNitrate::updateTortuosity(const SoilWaterState& water) {
    for (int n = 0; n < context_.nodeCount; ++n) {
        const std::uint64_t oldKey = std::bit_cast<std::uint64_t>(water.headOld[n]);
        const std::uint64_t newKey = std::bit_cast<std::uint64_t>(water.headNew[n]);
        const double oldValue = tortuosityKnown_ && oldKey == tortuosityKey_[n]
                                    ? tortuosityNew_[n]
                                    : tortuosity(water.headOld[n]);
        tortuosityOld_[n] = oldValue;
        tortuosityNew_[n] = newKey == oldKey ? oldValue : tortuosity(water.headNew[n]);
        tortuosityKey_[n] = newKey;
    }
    tortuosityKnown_ = true;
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
    const std::array<double, kMaxNodes>& c = concentration_[0];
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

// Clears negative concentrations and takes the solute they stood for from the nodes that hold
// some, in proportion to what each holds, so that the total stays what the solve gave.
void SoilNitrate::clearNegatives(std::array<double, kMaxNodes>& c, const SoilGrid& grid,
                                 const SoilWaterState& water) const {
    const int nodeCount = context_.nodeCount;
    double missing = 0.0;
    double held = 0.0;
    for (int n = 0; n < nodeCount; ++n) {
        const double amount = c[n] * water.waterContentNew[n] * grid.nodeArea(n) / 3.0;
        if (c[n] < 0.0)
            missing -= amount;
        else
            held += amount;
    }
    if (!(missing > 0.0))
        return;
    // Nothing left to take from: the solute is gone.
    const double keep = held > missing ? 1.0 - missing / held : 0.0;
    for (int n = 0; n < nodeCount; ++n)
        c[n] = c[n] < 0.0 ? 0.0 : c[n] * keep;
}

void SoilNitrate::computeDispersion(int solute, const SoilGrid& grid, const SoilWaterState& water) {
    for (int n = 0; n < context_.nodeCount; ++n) {
        const int layer = grid.nodeLayer(n);
        const double lambdaL = longitudinalDispersivity_[solute][layer];
        const double lambdaT = transverseDispersivity_[solute][layer];
        const double diffusion =
            tortuosityNew_[n] * water.waterContentNew[n] * diffusionCoefficient_[solute];
        const double vx = velocityX_[n];
        const double vz = velocityZ_[n];
        const double speed = water.dripActive == 1 ? 0.0 : std::sqrt(vx * vx + vz * vz);
        if (speed <= 0.0) {
            dispersionXX_[n] = diffusion;
            dispersionZZ_[n] = diffusion;
            dispersionXZ_[n] = 0.0;
        } else {
            dispersionXX_[n] = (lambdaT * vz * vz + lambdaL * vx * vx) / speed + diffusion;
            dispersionZZ_[n] = (lambdaT * vx * vx + lambdaL * vz * vz) / speed + diffusion;
            dispersionXZ_[n] = (lambdaL - lambdaT) * vx * vz / speed;
        }
    }
}

// Whether the mean velocity of one triangle side follows the side, kept while the velocity
// stays the same to the bit (the old level repeats the previous sub-step's new level).
bool SoilNitrate::sideFlowFollows(int triangle, int side, double vxm, double vzm,
                                  double sideAngle) {
    SideFlow& flow = sideFlow_[triangle][side];
    const std::uint64_t x = std::bit_cast<std::uint64_t>(vxm);
    const std::uint64_t z = std::bit_cast<std::uint64_t>(vzm);
    if (!flow.valid || flow.vx != x || flow.vz != z) {
        flow.valid = true;
        flow.vx = x;
        flow.vz = z;
        flow.follows = flowFollowsSide(vxm, vzm, sideAngle);
    }
    return flow.follows;
}

// For each triangle side, the same side in an earlier triangle (the one that shares it), found
// once for the mesh.
void SoilNitrate::findTwinSides() {
    std::array<std::array<int, 3>, 2 * kMaxElements> corners{};
    int count = 0;
    for (int e = 0; e < context_.elementCount; ++e) {
        const SoilElement& element = context_.elements[e];
        for (int t = 0; t < element.triangleCount; ++t, ++count) {
            corners[count] = element.triangleCorners(t);
            for (int r = 0; r < 3; ++r) {
                const int from = corners[count][r];
                const int to = corners[count][(r + 1) % 3];
                const int index = 3 * count + r;
                twinSide_[index] = -1;
                sharedLater_[index] = false;
                for (int other = 0; other < count && twinSide_[index] < 0; ++other) {
                    for (int k = 0; k < 3; ++k) {
                        if (corners[other][k] == to && corners[other][(k + 1) % 3] == from) {
                            twinSide_[index] = 3 * other + k;
                            sharedLater_[3 * other + k] = true;
                        }
                    }
                }
            }
        }
    }
    twinsKnown_ = true;
}

// The upstream weight 1 / tanh(vs / ds) - ds / vs of one triangle side. The other triangle of
// the side, visited earlier in the same pass, often has the same ds and the negative vs to the
// bit (the same mean velocity and dispersion, the side running the other way): its weight is
// then exactly the negative of that one's, since tanh is odd to the bit (the library computes
// it on abs(x) and gives it x's sign; a test checks this) and the divisions and the difference
// only change sign.
inline double SoilNitrate::sideWeight(int triangle, int side, double vs, double ds) {
    const int index = 3 * triangle + side;
    const std::uint64_t vsBits = std::bit_cast<std::uint64_t>(vs);
    const std::uint64_t dsBits = std::bit_cast<std::uint64_t>(ds);
    const int twin = twinSide_[index];
    if (twin >= 0) {
        const SideWeight& other = sideWeight_[twin];
        if (other.pass == weightPass_ && other.ds == dsBits &&
            other.vs == (vsBits ^ 0x8000000000000000ULL))
            return -other.weight;
    }
    const double w = 1.0 / std::tanh(vs / ds) - ds / vs;
    if (sharedLater_[index])
        sideWeight_[index] = {vsBits, dsBits, w, weightPass_};
    return w;
}

void SoilNitrate::computeUpstreamWeights(const SoilWaterState& water) {
    if (water.dripActive != 0)
        return;
    if (!twinsKnown_)
        findTwinSides();
    ++weightPass_;
    int triangle = 0;
    for (int e = 0; e < context_.elementCount; ++e) {
        const SoilElement& element = context_.elements[e];
        for (int t = 0; t < element.triangleCount; ++t, ++triangle) {
            const std::array<int, 3> corners = element.triangleCorners(t);
            for (int r = 0; r < 3; ++r) {
                const int from = corners[r];
                const int to = corners[(r + 1) % 3];
                const int position = r == 0 ? 2 : r - 1;
                double w = 0.0;
                const double vxm = (velocityX_[from] + velocityX_[to]) / 2.0;
                const double vzm = (velocityZ_[from] + velocityZ_[to]) / 2.0;
                if (std::abs(vxm) >= 1e-30 || std::abs(vzm) >= 1e-30) {
                    if (sideFlowFollows(triangle, r, vxm, vzm, element.sideAngle[t][r])) {
                        const double length = element.sideLength[t][r];
                        const double cs = element.sideCos[t][r];
                        const double sn = element.sideSin[t][r];
                        const double vtol = 0.001 * std::sqrt(vxm * vxm + vzm * vzm);
                        const double vs = length * (vzm * sn + vxm * cs);
                        const double dzz = (dispersionZZ_[from] + dispersionZZ_[to]) / 2.0;
                        const double dxz = (dispersionXZ_[from] + dispersionXZ_[to]) / 2.0;
                        const double dxx = (dispersionXX_[from] + dispersionXX_[to]) / 2.0;
                        const double ds =
                            2.0 * std::abs(dzz * sn * sn + 2.0 * dxz * sn * cs + dxx * cs * cs);
                        const double peclet = ds <= 0.0 ? 0.0 : std::abs(vs / ds);
                        if (ds >= 1e-30 && std::abs(vs) >= vtol && peclet <= 10.0) {
                            w = sideWeight(triangle, r, vs, ds);
                        } else if (std::abs(vs) < vtol) {
                            w = 0.0;
                        } else if (vs > vtol) {
                            w = 1.0;
                        } else if (vs < -vtol) {
                            w = -1.0;
                        }
                    }
                }
                upstreamWeight_[triangle][position] = w;
            }
        }
    }
}

void SoilNitrate::transportSolute(int solute, const SoilGrid& grid, const SoilWaterState& water,
                                  const SoluteBoundaryInputs& boundary) {
    std::array<double, kMaxNodes>& c = concentration_[solute];
    std::copy_n(c.begin(), context_.nodeCount, oldConcentration_.begin());
    clearSystem(solute, grid);
    for (int level = 1; level <= timeLevels_; ++level)
        assembleLevel(solute, level == timeLevels_, grid, water);
    applyBoundaryConditions(solute, grid, boundary);
    solveSystem(c);
    clearNegatives(c, grid, water);
}

// The nodal solute uptake rate, its lumped sum over each node's share of its triangles and the
// node's share of their area (negative), the same at both time levels; and the cleared system.
void SoilNitrate::clearSystem(int solute, const SoilGrid& grid) {
    SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    const NodeArray& sink = ctx.sinkRate;
    grid.elementToNodeAverage(
        std::span<const double>(elementUptake_[solute].data(), ctx.elementCount),
        std::span<double>(ctx.sinkRate.data(), nodeCount));
    std::fill_n(ctx.lumpedArea.begin(), nodeCount, 0.0);
    std::fill_n(ctx.nodalSink.begin(), nodeCount, 0.0);
    for (int e = 0; e < ctx.elementCount; ++e) {
        const SoilElement& element = ctx.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            const std::array<int, 3> p = element.triangleCorners(t);
            const double area = element.triangleArea[t];
            const double corners = sink[p[0]] + sink[p[1]] + sink[p[2]];
            for (const int i : p) {
                ctx.lumpedArea[i] += (corners + sink[i]) * (-area / 12.0);
                ctx.nodalSink[i] -= area / 3.0;
            }
        }
    }
    std::fill_n(ctx.rightHandSide.begin(), nodeCount, 0.0);
    ctx.bandMatrix.clear(nodeCount, 2 * ctx.bandWidth - 1);
}

// The terms of one time level: the new level goes into the matrix, the old level into the
// right-hand side with the old concentrations. The new level also sets the Courant limit.
void SoilNitrate::assembleLevel(int solute, bool newLevel, const SoilGrid& grid,
                                const SoilWaterState& water) {
    SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    const double eps = timeWeight_;
    const NodeArray& cOld = oldConcentration_;
    const bool drip = water.dripActive != 0;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth);

    velocityX_ = newLevel ? water.fluxX : water.fluxXOld;
    velocityZ_ = newLevel ? water.fluxZ : water.fluxZOld;
    computeDispersion(solute, grid, water);
    computeUpstreamWeights(water);
    const LevelState level{newLevel ? water.headNew : water.headOld,
                           newLevel ? water.waterContentNew : water.waterContentOld,
                           newLevel ? water.conductivity : water.conductivityOld,
                           newLevel ? tortuosityNew_ : tortuosityOld_};
    // The old level repeats the previous sub-step's new level where the water state of a
    // triangle's corners is the same to the bit: its conduction terms are taken as they were.
    SavedTerms& saved = savedTerms_[solute];
    const bool reuse = !newLevel && saved.valid && saved.drip == drip;
    if (reuse)
        markUnchangedNodes(level);

    double& courant = ctx.timeStep.maxStepByProcess[1];
    courant = 1e30;
    double tx = 1e30;
    double tz = 1e30;

    // The pore speeds of the new level, once per node for the Courant limits of its triangles.
    if (newLevel) {
        for (int n = 0; n < nodeCount; ++n) {
            poreSpeedX_[n] = std::abs(water.fluxX[n] / water.waterContentNew[n]);
            poreSpeedZ_[n] = std::abs(water.fluxZ[n] / water.waterContentNew[n]);
        }
    }

    int triangle = 0;
    for (int e = 0; e < ctx.elementCount; ++e) {
        const SoilElement& element = ctx.elements[e];
        for (int t = 0; t < element.triangleCount; ++t, ++triangle) {
            const std::array<int, 3> p = element.triangleCorners(t);

            TriangleTerms& terms = saved.terms[triangle];
            if (!(reuse && unchangedNode_[p[0]] && unchangedNode_[p[1]] && unchangedNode_[p[2]]))
                conductionTerms(solute, element, t, p, level, drip, terms);

            if (newLevel) {
                limitCourant(element, t, p, tx, tz);
                courant = std::min({courant, tx, tz});
            }

            // The terms in locals: the stores into the system could otherwise alias them.
            TriangleTerms a = terms;
            if (upstreamWeighting_ == 1 && !drip) {
                std::array<double, 3> ux{};
                std::array<double, 3> uz{};
                weighUpstream(upstreamWeight_[triangle], p, ux, uz);
                const std::array<double, 3> b{element.b[t][0], element.b[t][1], element.b[t][2]};
                const std::array<double, 3> cc{element.c[t][0], element.c[t][1], element.c[t][2]};
                for (int r = 0; r < 3; ++r)
                    for (int q = 0; q < 3; ++q)
                        a[r][q] += 0.025 * (b[q] * ux[r] + cc[q] * uz[r]);
            }
            if (newLevel) {
                for (int r = 0; r < 3; ++r)
                    for (int q = 0; q < 3; ++q)
                        entry(p[r], p[q]) -= eps * a[r][q];
            } else {
                for (int r = 0; r < 3; ++r) {
                    double sum = ctx.rightHandSide[p[r]];
                    for (int q = 0; q < 3; ++q)
                        sum += (1.0 - eps) * a[r][q] * cOld[p[q]];
                    ctx.rightHandSide[p[r]] = sum;
                }
            }
        }
    }
    if (newLevel) {
        for (int n = 0; n < nodeCount; ++n) {
            savedHead_[n] = std::bit_cast<std::uint64_t>(level.head[n]);
            savedWaterContent_[n] = std::bit_cast<std::uint64_t>(level.waterContent[n]);
            savedConductivity_[n] = std::bit_cast<std::uint64_t>(level.conductivity[n]);
        }
        saved.valid = true;
        saved.drip = drip;
    }
    addStorageAndSink(newLevel, water);
}

// Marks the nodes whose head, water content and conductivity at this level are, to the bit,
// those of the last new level.
void SoilNitrate::markUnchangedNodes(const LevelState& level) {
    for (int n = 0; n < context_.nodeCount; ++n)
        unchangedNode_[n] =
            std::bit_cast<std::uint64_t>(level.head[n]) == savedHead_[n] &&
            std::bit_cast<std::uint64_t>(level.waterContent[n]) == savedWaterContent_[n] &&
            std::bit_cast<std::uint64_t>(level.conductivity[n]) == savedConductivity_[n];
}

// The diffusion and dispersion terms of triangle t of an element at one level: entry (r, q)
// is what corner q's concentration gives corner r.
void SoilNitrate::conductionTerms(int solute, const SoilElement& element, int t,
                                  const std::array<int, 3>& p, const LevelState& level, bool drip,
                                  TriangleTerms& terms) const {
    const double lambdaL = longitudinalDispersivity_[solute][element.layer];
    const double lambdaT = transverseDispersivity_[solute][element.layer];
    const double area = element.triangleArea[t];
    // Local copies: the stores into terms could otherwise alias every value read.
    const std::array<double, 3> b{element.b[t][0], element.b[t][1], element.b[t][2]};
    const std::array<double, 3> cc{element.c[t][0], element.c[t][1], element.c[t][2]};
    std::array<double, 3> conductivity{};
    const std::span<const double> head = level.head;

    double gz = 2.0 * area;
    double gx = 0.0;
    double kSum = 0.0;
    double tortuousWater = 0.0;
    for (int r = 0; r < 3; ++r) {
        conductivity[r] = level.conductivity[p[r]];
        gz += head[p[r]] * cc[r];
        gx += head[p[r]] * b[r];
        kSum += conductivity[r];
        tortuousWater += level.tortuosity[p[r]] * level.waterContent[p[r]];
    }
    const double diffusion = diffusionCoefficient_[solute] / (12.0 * area) * tortuousWater;
    const double gradient = std::sqrt(gx * gx + gz * gz);
    TriangleTerms result{};
    if (gradient > 0.0 && !drip) {
        const double alongB = lambdaL * gx * gx + lambdaT * gz * gz;
        const double alongC = lambdaL * gz * gz + lambdaT * gx * gx;
        const double dispersionScale = 24.0 * area * gradient * area;
        for (int r = 0; r < 3; ++r) {
            const double advection = 0.5 * (b[r] * gx + cc[r] * gz);
            for (int q = 0; q < 3; ++q) {
                result[r][q] = element.stiffness[t][r][q] * diffusion +
                               ((b[r] * b[q] * alongB +
                                 (lambdaL - lambdaT) * element.crossStiffness[t][r][q] * gx * gz +
                                 cc[r] * cc[q] * alongC) *
                                    kSum / dispersionScale +
                                advection * (kSum + conductivity[q]) / (24.0 * area));
            }
        }
    } else {
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                result[r][q] = element.stiffness[t][r][q] * diffusion;
    }
    terms = result;
}

// The Courant limits along x and z of one triangle of the new level; a triangle without flow
// along a direction keeps the previous triangle's limit there.
void SoilNitrate::limitCourant(const SoilElement& element, int t, const std::array<int, 3>& p,
                               double& tx, double& tz) const {
    double maxVx = 0.0;
    double maxVz = 0.0;
    for (int r = 0; r < 3; ++r) {
        maxVx = std::max(maxVx, poreSpeedX_[p[r]]);
        maxVz = std::max(maxVz, poreSpeedZ_[p[r]]);
    }
    if (maxVx > 0.0)
        tx = courantLimit_ * element.sideX[t] / maxVx;
    if (maxVz > 0.0)
        tz = courantLimit_ * element.sideZ[t] / maxVz;
}

// The upstream-weighted velocity terms of one triangle's corners.
void SoilNitrate::weighUpstream(const std::array<double, 3>& weights, const std::array<int, 3>& p,
                                std::array<double, 3>& ux, std::array<double, 3>& uz) const {
    const double w1 = weights[0];
    const double w2 = weights[1];
    const double w3 = weights[2];
    auto weigh = [&](std::span<const double> v, std::array<double, 3>& u) {
        const double v0 = v[p[0]];
        const double v1 = v[p[1]];
        const double v2 = v[p[2]];
        u[0] = 2.0 * v0 * (w2 - w3) + v1 * (w2 - 2.0 * w3) + v2 * (2.0 * w2 - w3);
        u[1] = v0 * (2.0 * w3 - w1) + 2.0 * v1 * (w3 - w1) + v2 * (w3 - 2.0 * w1);
        u[2] = v0 * (w1 - 2.0 * w2) + v1 * (2.0 * w1 - w2) + 2.0 * v2 * (w1 - w2);
    };
    weigh(velocityX_, ux);
    weigh(velocityZ_, uz);
}

// The storage change and the uptake sink of one level at every node.
void SoilNitrate::addStorageAndSink(bool newLevel, const SoilWaterState& water) {
    SoilContext& ctx = context_;
    const double dt = ctx.timeStep.stepLength;
    const double eps = timeWeight_;
    const NodeArray& cOld = oldConcentration_;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth);
    for (int n = 0; n < ctx.nodeCount; ++n) {
        if (newLevel) {
            entry(n, n) += ctx.nodalSink[n] * water.waterContentNew[n] / dt;
            ctx.rightHandSide[n] += ctx.nodalSink[n] * water.waterContentOld[n] / dt * cOld[n] -
                                    eps * ctx.lumpedArea[n];
        } else {
            ctx.rightHandSide[n] -= (1.0 - eps) * ctx.lumpedArea[n];
        }
    }
}

// Solute entering with the water at the surface, leaving with it at the bottom and at seeping
// faces.
void SoilNitrate::applyBoundaryConditions(int solute, const SoilGrid& grid,
                                          const SoluteBoundaryInputs& boundary) {
    SoilContext& ctx = context_;
    const double eps = timeWeight_;
    const NodeArray& cOld = oldConcentration_;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth);
    for (int k = 0; k < ctx.boundaryNodeCount; ++k) {
        const int n = ctx.boundaryNodes[k];
        if (ctx.waterCode[n] == WaterCode::None)
            continue;
        const double q = ctx.nodalFlux[n];
        if (ctx.nitrateCode[n] == NitrateCode::Surface) {
            const std::span<const double> incoming = boundary.concentration[solute];
            const double cB = q <= 0.0 ? 0.0 : incoming[k];
            double extra = 0.0;
            if (q <= 0.0 && ctx.waterCode[n] == WaterCode::SurfaceFlux &&
                boundary.waterInput[k] > 0.0)
                extra = boundary.waterInput[k] * grid.boundaryWidth(k) * incoming[k];
            ctx.rightHandSide[n] -= q * cB + extra;
        } else if (ctx.waterCode[n] == WaterCode::SeepingFace ||
                   ctx.nitrateCode[n] == NitrateCode::Outflow) {
            entry(n, n) += eps * q;
            ctx.rightHandSide[n] -= (1.0 - eps) * q * cOld[n];
        }
    }
}

// The new concentrations: the band solve, or the diagonal alone for a fully explicit scheme.
void SoilNitrate::solveSystem(std::array<double, kMaxNodes>& c) {
    SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth);
    if (timeWeight_ >= 0.001) {
        entry.solve(std::span<double>(ctx.rightHandSide.data(), nodeCount), nodeCount,
                    ctx.filledBandWidth);
    } else {
        for (int n = 0; n < nodeCount; ++n)
            ctx.rightHandSide[n] /= entry(n, n);
    }
    std::copy_n(ctx.rightHandSide.begin(), nodeCount, c.begin());
}

} // namespace tavo
