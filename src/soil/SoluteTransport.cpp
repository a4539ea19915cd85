#include "soil/SoluteTransport.hpp"

#include "soil/NonSymmetricBand.hpp"
#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavo {

void SoluteTransport::initialise() {
    const auto nodes = static_cast<std::size_t>(context_.nodeCount);
    int triangles = 0;
    for (int e = 0; e < context_.elementCount; ++e)
        triangles += context_.elements[e].triangleCount;
    for (SavedTerms& saved : savedTerms_) {
        saved.valid = false;
        saved.terms.assign(static_cast<std::size_t>(triangles), TriangleTerms{});
    }
    for (NodeArray* values : {&dispersionZZ_, &dispersionXX_, &dispersionXZ_, &tortuosityOld_,
                              &tortuosityNew_, &poreSpeedX_, &poreSpeedZ_, &oldConcentration_})
        values->assign(nodes, 0.0);
    for (std::vector<std::uint64_t>* keys :
         {&tortuosityKey_, &savedHead_, &savedWaterContent_, &savedConductivity_})
        keys->assign(nodes, 0);
    unchangedNode_.assign(nodes, 0);
    upstream_.initialise(triangles);
    tortuosityKnown_ = false;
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
}

double SoluteTransport::tortuosity(double h) {
    if (h > -0.2)
        return 0.67;
    return std::max(0.59 - 0.12 * std::log10(std::abs(h)), 0.0);
}

// The tortuosity of every node at the old and the new heads; the old heads are the previous
// sub-step's new heads, whose values are kept while the head stays the same to the bit.
void SoluteTransport::updateTortuosity(const SoilWaterState& water) {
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

// Moves one solute over the sub-step; the new concentrations replace c.
void SoluteTransport::transport(int solute, std::span<double> c,
                                std::span<const double> elementUptake, const SoilGrid& grid,
                                const SoilWaterState& water, const SoluteBoundaryInputs& boundary) {
    std::copy_n(c.begin(), context_.nodeCount, oldConcentration_.begin());
    clearSystem(elementUptake, grid);
    for (int level = 1; level <= timeLevels_; ++level)
        assembleLevel(solute, level == timeLevels_, grid, water);
    applyBoundaryConditions(solute, grid, boundary);
    solveSystem(c);
    clearNegatives(c, grid, water);
}

// Clears negative concentrations and takes the solute they stood for from the nodes that hold
// some, in proportion to what each holds, so that the total stays what the solve gave.
void SoluteTransport::clearNegatives(std::span<double> c, const SoilGrid& grid,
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

void SoluteTransport::computeDispersion(int solute, const SoilGrid& grid,
                                        const SoilWaterState& water) {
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

// The nodal solute uptake rate, its lumped sum over each node's share of its triangles and the
// node's share of their area (negative), the same at both time levels; and the cleared system.
void SoluteTransport::clearSystem(std::span<const double> elementUptake, const SoilGrid& grid) {
    SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    const NodeArray& sink = ctx.sinkRate;
    grid.elementToNodeAverage(elementUptake.first(static_cast<std::size_t>(ctx.elementCount)),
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
void SoluteTransport::assembleLevel(int solute, bool newLevel, const SoilGrid& grid,
                                    const SoilWaterState& water) {
    SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    const double eps = timeWeight_;
    const NodeArray& cOld = oldConcentration_;
    const bool drip = water.dripActive != 0;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth, ctx.solverOrder());

    velocityX_ = newLevel ? water.fluxX : water.fluxXOld;
    velocityZ_ = newLevel ? water.fluxZ : water.fluxZOld;
    computeDispersion(solute, grid, water);
    if (!drip)
        upstream_.compute(ctx, velocityX_, velocityZ_, dispersionXX_, dispersionZZ_, dispersionXZ_);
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
                weighUpstream(upstream_.of(triangle), p, ux, uz);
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
void SoluteTransport::markUnchangedNodes(const LevelState& level) {
    for (int n = 0; n < context_.nodeCount; ++n)
        unchangedNode_[n] =
            std::bit_cast<std::uint64_t>(level.head[n]) == savedHead_[n] &&
            std::bit_cast<std::uint64_t>(level.waterContent[n]) == savedWaterContent_[n] &&
            std::bit_cast<std::uint64_t>(level.conductivity[n]) == savedConductivity_[n];
}

// The diffusion and dispersion terms of triangle t of an element at one level: entry (r, q)
// is what corner q's concentration gives corner r.
void SoluteTransport::conductionTerms(int solute, const SoilElement& element, int t,
                                      const std::array<int, 3>& p, const LevelState& level,
                                      bool drip, TriangleTerms& terms) const {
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
void SoluteTransport::limitCourant(const SoilElement& element, int t, const std::array<int, 3>& p,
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
void SoluteTransport::weighUpstream(const std::array<double, 3>& weights,
                                    const std::array<int, 3>& p, std::array<double, 3>& ux,
                                    std::array<double, 3>& uz) const {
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
void SoluteTransport::addStorageAndSink(bool newLevel, const SoilWaterState& water) {
    SoilContext& ctx = context_;
    const double dt = ctx.timeStep.stepLength;
    const double eps = timeWeight_;
    const NodeArray& cOld = oldConcentration_;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth, ctx.solverOrder());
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
void SoluteTransport::applyBoundaryConditions(int solute, const SoilGrid& grid,
                                              const SoluteBoundaryInputs& boundary) {
    SoilContext& ctx = context_;
    const double eps = timeWeight_;
    const NodeArray& cOld = oldConcentration_;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth, ctx.solverOrder());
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
void SoluteTransport::solveSystem(std::span<double> c) {
    SoilContext& ctx = context_;
    const int nodeCount = ctx.nodeCount;
    NonSymmetricBand entry(ctx.bandMatrix, ctx.bandWidth, ctx.solverOrder());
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
