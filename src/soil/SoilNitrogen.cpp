/*
 * Keeps the carbon and nitrogen of humus, litter and manure, the ammonium and the denitrified
 * nitrogen of each soil node, and turns them into one another over a sub-step. Nitrate is not
 * stored here: it lives in SoilNitrate as g NO3 per cm3 of water, is converted to nitrogen per
 * volume of soil for the calculation and converted back afterwards. The setup fills the pools from
 * the file's layers; then each step spreads any fertilizer due and transforms the nodes one by
 * one, without exchange between them. The setup must come first, because it sizes the arrays and
 * sets the rates that the steps read.
 */
#include "soil/SoilNitrogen.hpp"

#include "foundation/PhysicalConstants.hpp"
#include "soil/HydraulicFunctions.hpp"
#include "soil/SoilBoundary.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilNitrate.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tavo {

namespace {

constexpr int kSignificantDigits = 15; // digits of the numbers in warnings

} // namespace

// The nitrate object must already hold its node array, since the start values are written straight
// into it. The new water content must be above zero at each node, because the nitrate is divided
// by it.
void SoilNitrogen::initialise(const SoilGrid& grid, const SoilNitrogenFile& nitrogenFile,
                              std::span<const double> waterContentNew,
                              std::span<const double> saturatedWaterContent, SoilNitrate& nitrate,
                              WarningSink warn) {
    warn_ = std::move(warn);
    const int nodeCount = context_.nodeCount;
    const int elementCount = context_.elementCount;
    for (NodeArray* values :
         {&humusNitrogen_, &manureNitrogen_, &ammonium_, &denitrifiedNitrogen_, &organicMatter_,
          &litterNitrogen_, &humusCarbon_, &litterCarbon_, &manureCarbon_})
        values->assign(static_cast<std::size_t>(nodeCount), 0.0);
    // One slot per node is enough for a placement that reaches the whole grid, so
    // findFertilizerNodes fills the list without a bounds check.
    fertilizerNodes_.assign(static_cast<std::size_t>(nodeCount), 0);

    // Each material gets the same constants; only the wilting and saturated water contents differ
    // between materials. The rates are per day, as they are multiplied by a step length in days.
    for (int l = 0; l < context_.materialCount; ++l) {
        humusRate_[l] = 7e-05;
        litterRate_[l] = 0.035;
        denitrificationRate_[l] = 1e-07;
        nitrificationRate_[l] = 0.2;
        manureRate_[l] = 0.07;
        // The wilting point is read from the material's own retention curve at a head of -15000,
        // so it follows the hydraulic parameters.
        wiltingWaterContent_[l] =
            HydraulicFunctions(context_.layerHydraulics[l]).waterContentAt(-15000.0);
        synthesisEfficiency_[l] = 0.6;
        humificationFraction_[l] = 0.2;
        carbonNitrogenRatio_[l] = 10.0;
        immobilizationFraction_[l] = 0.08;
        nitrateAmmoniumRatio_[l] = 8.0;
        denitrificationHalfSaturation_[l] = 1e-05;
        saturatedWaterContent_[l] = saturatedWaterContent[l];
    }

    // z is negative below the surface, so the sign is turned to compare with the file's depths,
    // which grow downwards.
    const double profileDepth = -grid.rowZ(context_.rowCount - 1);
    std::vector<NitrogenLayer> layers = nitrogenFile.layers;
    // A profile reaching below the file's last layer gets an empty layer down to its bottom.
    const double fileBottom = layers.empty() ? 0.0 : layers.back().bottom;
    if (profileDepth > fileBottom) {
        NitrogenLayer extra;
        extra.bottom = profileDepth;
        layers.push_back(extra);
    }
    const int layerCount = static_cast<int>(layers.size());

    // Depth-weighted means of the file quantities over each element's depth range.
    std::vector<double> elementNitrate(elementCount, 0.0);
    std::vector<double> elementAmmonium(elementCount, 0.0);
    std::vector<double> elementOrganic(elementCount, 0.0);
    if (layerCount > 0) {
        // d holds the layer boundaries with the surface at d[0] = 0, so layer k lies between d[k]
        // and d[k + 1].
        std::vector<double> d(layerCount + 1, 0.0);
        for (int k = 1; k <= layerCount; ++k)
            d[k] = layers[k - 1].bottom;
        for (int e = 0; e < elementCount; ++e) {
            const double top = context_.elements[e].minDepth;
            const double bottom = context_.elements[e].maxDepth;
            // j1 becomes the layer that holds the element's top: the first boundary deeper than
            // the top closes it. The max keeps the index valid for a top above the surface.
            int j1 = layerCount - 1;
            for (int k = 0; k <= layerCount; ++k) {
                if (top < d[k]) {
                    j1 = std::max(k - 1, 0);
                    break;
                }
            }
            // j2 becomes the first boundary at or below the element's bottom, so layer j2 - 1
            // holds that bottom.
            int j2 = layerCount;
            for (int k = j1 + 1; k <= layerCount; ++k) {
                if (d[k] >= bottom) {
                    j2 = k;
                    break;
                }
            }
            // The sum takes the layers from the element's top down to boundary j2, and the last
            // term, zero or negative, takes back what lies below the element. With layer bottoms
            // 20 and 50 and an element from 10 to 30, it is 10 x q0 + 30 x q1 - 20 x q1, divided
            // by 20: half of each layer's value. The same formula covers an element inside one
            // layer. The element must have a depth range above zero.
            auto mean = [&](auto quantity) {
                double sum = quantity(layers[j1]) * (d[j1 + 1] - top);
                for (int k = j1 + 1; k <= j2 - 1; ++k)
                    sum += quantity(layers[k]) * (d[k + 1] - d[k]);
                sum += quantity(layers[j2 - 1]) * (bottom - d[j2]);
                return sum / (bottom - top);
            };
            elementNitrate[e] = mean([](const NitrogenLayer& layer) { return layer.nitrate; });
            elementAmmonium[e] = mean([](const NitrogenLayer& layer) { return layer.ammonium; });
            elementOrganic[e] =
                mean([](const NitrogenLayer& layer) { return layer.organicMatter; });
        }
    }

    // This span is SoilNitrate's own storage. It first receives the file's nitrate nitrogen per
    // volume of soil and is converted in place in the node loop below.
    const std::span<double> nodeNitrate = nitrate.nitrate();
    grid.elementToNodeAverage(elementNitrate, nodeNitrate);
    grid.elementToNodeAverage(elementAmmonium, std::span<double>(ammonium_.data(), nodeCount));
    grid.elementToNodeAverage(elementOrganic, std::span<double>(organicMatter_.data(), nodeCount));

    for (int n = 0; n < nodeCount; ++n) {
        // From nitrogen per cm3 of soil to NO3 per cm3 of water: 0.00014 at a water content of
        // 0.25 becomes 0.00062 / 0.25 = 0.00248.
        nodeNitrate[n] = (62.0 / 14.0) / waterContentNew[n] * nodeNitrate[n];
        litterCarbon_[n] = 0.0;
        litterNitrogen_[n] = 0.0;
        manureCarbon_[n] = 0.0;
        manureNitrogen_[n] = 0.0;
        denitrifiedNitrogen_[n] = 0.0;
        // Organic matter as a share of the soil times bulk density gives its mass per volume. A
        // share of 0.02 at a density of 1.5 gives 0.03, hence 0.012 of carbon and 0.0012 of
        // nitrogen, the same ratio of 10 that new humus gets.
        const double m = organicMatter_[n] * grid.layerBulkDensity(grid.nodeLayer(n));
        humusCarbon_[n] = 0.4 * m;
        humusNitrogen_[n] = 0.04 * m;
    }
    // Soil time runs in days, so this process limits the sub-step to one hour. The limit is set
    // once and not changed by the steps.
    context_.timeStep.maxStepByProcess[2] = 1.0 / 24.0;
}

// The temperature factor is 1 at 25 degrees and triples with each 10 degrees: 3 at 35, a third at
// 15. It multiplies both water factors.
EnvironmentFactors SoilNitrogen::environmentFactors(int layer, double theta,
                                                    double temperature) const {
    const double thetaS = saturatedWaterContent_[layer];
    const double thetaW = wiltingWaterContent_[layer];
    const double fT = std::pow(3.0, (temperature - 25.0) / 10.0);
    const double thetaHigh = thetaS - 0.1;
    const double thetaLow = thetaW + 0.08;
    // With saturation at 0.45 and wilting at 0.10, the factor is 0 up to 0.10, rises in a straight
    // line to 1 at 0.18, stays there up to 0.35 and falls to 0.6 at saturation. The wet branch is
    // tested first, so it wins where the two limits overlap in a material with a narrow range.
    double fW = 0.0;
    if (theta > thetaHigh)
        fW = 0.6 + 0.4 * std::pow((thetaS - theta) / (thetaS - thetaHigh), 1.0);
    else if (theta >= thetaLow)
        fW = 1.0;
    else if (theta > thetaW)
        fW = std::pow((theta - thetaW) / (thetaLow - thetaW), 1.0);
    // Denitrification needs wet soil: with the same material the factor is 0 up to 0.35, 0.25 at
    // 0.40 and 1 at 0.45.
    double fD = 0.0;
    if (theta > thetaHigh)
        fD = std::pow((theta - thetaHigh) / (thetaS - thetaHigh), 2.0);
    return {fW * fT, fD * fT};
}

// The fertilizer goes in before the transformations, so that they already work on it in the same
// sub-step.
void SoilNitrogen::step(const SoilGrid& grid, const NitrogenInputs& inputs, SoilNitrate& nitrate) {
    applyFertilizer(grid, inputs, nitrate);
    for (int n = 0; n < context_.nodeCount; ++n)
        transformNode(grid, n, inputs, nitrate);
}

// Solves the sub-step by repeated estimates: the flows depend on the mean of the start and end
// pools, and the end pools depend on the flows.
void SoilNitrogen::transformNode(const SoilGrid& grid, int n, const NitrogenInputs& inputs,
                                 SoilNitrate& nitrate) {
    const int m = grid.nodeLayer(n);
    const double dt = context_.timeStep.stepLength;
    const double theta = inputs.waterContentNew[n];
    double& concentration = nitrate.concentration(0, n);

    NitrogenPools start;
    start.humusCarbon = humusCarbon_[n];
    start.humusNitrogen = humusNitrogen_[n];
    start.litterCarbon = litterCarbon_[n];
    start.litterNitrogen = litterNitrogen_[n];
    start.manureCarbon = manureCarbon_[n];
    start.manureNitrogen = manureNitrogen_[n];
    start.ammonium = ammonium_[n];
    // A negative concentration counts as no nitrate. The new water content is used both here and
    // on the way back, so the conversion alone does not change the amount.
    start.nitrate = std::max(concentration * theta * 14.0 / 62.0, 0.0);
    start.denitrified = denitrifiedNitrogen_[n];

    // Water content and temperature are taken at the middle of the sub-step, in line with the
    // pools' means.
    const EnvironmentFactors factors =
        environmentFactors(m, (theta + inputs.waterContentOld[n]) / 2.0,
                           (inputs.temperatureNew[n] + inputs.temperatureOld[n]) / 2.0);
    // The rates stay fixed over the passes; only the pools they act on are estimated anew.
    const NitrogenRates rates = nodeRates(m, factors, start.nitrate);

    // A pass depends only on the start and its estimate: once an estimate comes back the same
    // to the bit, the remaining passes would repeat it.
    NitrogenPools pools = start;
    // The first estimate is the start itself. If ten passes do not settle to the bit, the tenth
    // result is taken as it stands.
    for (int pass = 0; pass < 10; ++pass) {
        const NitrogenPools next = transformationPass(m, theta, dt, rates, start, pools);
        if (sameBits(next, pools))
            break;
        pools = next;
    }

    humusCarbon_[n] = pools.humusCarbon;
    humusNitrogen_[n] = pools.humusNitrogen;
    litterCarbon_[n] = pools.litterCarbon;
    litterNitrogen_[n] = pools.litterNitrogen;
    manureCarbon_[n] = pools.manureCarbon;
    manureNitrogen_[n] = pools.manureNitrogen;
    ammonium_[n] = pools.ammonium;
    denitrifiedNitrogen_[n] = pools.denitrified;
    // Reverses the conversion made at the start of the method; the water content must not be zero.
    concentration = pools.nitrate * 62.0 / (theta * 14.0);
}

// Whether two estimates of the pools are the same to the bit.
bool SoilNitrogen::sameBits(const NitrogenPools& a, const NitrogenPools& b) {
    const double* x[] = {&a.humusCarbon,    &a.humusNitrogen, &a.litterCarbon,
                         &a.litterNitrogen, &a.manureCarbon,  &a.manureNitrogen,
                         &a.ammonium,       &a.nitrate,       &a.denitrified};
    const double* y[] = {&b.humusCarbon,    &b.humusNitrogen, &b.litterCarbon,
                         &b.litterNitrogen, &b.manureCarbon,  &b.manureNitrogen,
                         &b.ammonium,       &b.nitrate,       &b.denitrified};
    // Any differing bit in one of the nine pairs leaves a set bit here. Unlike a comparison with
    // ==, this tells 0.0 from -0.0 and lets an identical NaN count as equal.
    std::uint64_t differ = 0;
    for (int i = 0; i < 9; ++i)
        differ |= std::bit_cast<std::uint64_t>(*x[i]) ^ std::bit_cast<std::uint64_t>(*y[i]);
    return differ == 0;
}

// The decomposition and nitrification rates of a node of layer m over the sub-step.
SoilNitrogen::NitrogenRates SoilNitrogen::nodeRates(int m, const EnvironmentFactors& factors,
                                                    double startNitrate) const {
    const double fA = factors.decomposition;
    NitrogenRates r;
    r.denitrification = factors.denitrification;
    // Humus decay slows as nitrate runs short: at 1e-05 it runs at half its rate, at 9e-05 at nine
    // tenths. The added constant also keeps the divisor above zero when the node holds no nitrate.
    r.humus = humusRate_[m] * fA * startNitrate / (startNitrate + 1e-05);
    r.litter = litterRate_[m] * fA;
    r.manure = manureRate_[m] * fA;
    r.nitrification = nitrificationRate_[m] * fA;
    return r;
}

// One pass of the transformations from the pools at the start of the sub-step, with the rates
// taken at the mean of the start and the current estimate; returns the next estimate.
SoilNitrogen::NitrogenPools SoilNitrogen::transformationPass(int m, double theta, double dt,
                                                             const NitrogenRates& rates,
                                                             const NitrogenPools& start,
                                                             const NitrogenPools& current) const {
    const double ch0 = start.humusCarbon;
    const double nh0 = start.humusNitrogen;
    const double cl0 = start.litterCarbon;
    const double nl0 = start.litterNitrogen;
    const double cm0 = start.manureCarbon;
    const double nm0 = start.manureNitrogen;
    const double nh4_0 = start.ammonium;
    const double no3_0 = start.nitrate;
    const double d0 = start.denitrified;
    const double rH = rates.humus;
    const double rL = rates.litter;
    const double rM = rates.manure;
    const double rN = rates.nitrification;
    const double fB = rates.denitrification;
    const double fe = synthesisEfficiency_[m];
    const double fh = humificationFraction_[m];
    const double r0 = carbonNitrogenRatio_[m];
    const double fi = immobilizationFraction_[m];

    // Both nitrate values are zero or more, so with the half-saturation constant added the divisor
    // below cannot be zero.
    const double no3Mean = (no3_0 + current.nitrate) / 2.0;
    const double den =
        denitrificationRate_[m] * fB * no3Mean / (no3Mean + denitrificationHalfSaturation_[m]);
    // Humus.
    const double humC = rH * ((ch0 + current.humusCarbon) / 2.0);
    const double humN = rH * ((nh0 + current.humusNitrogen) / 2.0);
    // Litter.
    const double decL = rL * ((cl0 + current.litterCarbon) / 2.0);
    // Of one unit of decomposed litter carbon, 0.6 is built into new organic matter and 0.2 of
    // that, 0.12, becomes humus. At a carbon to nitrogen ratio of 10 this carries 0.012 of
    // nitrogen, and the whole synthesis demands 0.06.
    const double humifL = fe * fh * decL;
    const double humifLN = humifL / r0;
    const double minL = rL * ((nl0 + current.litterNitrogen) / 2.0);
    const double demL = fe * decL / r0;
    // Manure.
    const double decM = rM * ((cm0 + current.manureCarbon) / 2.0);
    // Manure follows the litter's scheme with its own rate, and its humified part joins the same
    // humus pool.
    const double humifM = fe * fh * decM;
    const double humifMN = humifM / r0;
    const double minM = rM * ((nm0 + current.manureNitrogen) / 2.0);
    const double demM = fe * decM / r0;

    const double mineralized = humN + minL + minM;
    // The mineral nitrogen at the start, expressed as the rate that would use it up within the
    // sub-step, so that it can be compared with the flows.
    const double available = (no3_0 + nh4_0) / dt;
    // Immobilization, limited by the mineral nitrogen at hand.
    double immL = demL;
    double immM = demM;
    if (mineralized + available < demL + demM + den) {
        // In shortage the two pools share a fixed part of the available nitrogen by demand: with 1
        // available, a part of 0.08 and demands of 3 and 1, they get 0.06 and 0.02. The test for
        // no demand avoids 0 / 0 when denitrification alone causes the shortage.
        immL = demL <= 0.0 ? 0.0 : fi * available * demL / (demL + demM);
        immM = demM <= 0.0 ? 0.0 : fi * available * demM / (demL + demM);
    }
    // Nitrification.
    const double nh4Mean = (nh4_0 + current.ammonium) / 2.0;
    // The max stops nitrification when ammonium is low relative to nitrate, so nitrate never flows
    // back to ammonium.
    const double nit = rN * std::max(nh4Mean - no3Mean * theta / nitrateAmmoniumRatio_[m], 0.0);
    // Immobilization from ammonium first, the rest from nitrate.
    const double supplyNH4 = nh4_0 / dt + mineralized - nit;
    double immLNH4 = immL;
    double immMNH4 = immM;
    double immLNO3 = 0.0;
    double immMNO3 = 0.0;
    // Nothing immobilized: nothing to share (guards a zero sum below).
    if (!(immL + immM <= supplyNH4) && immL + immM != 0.0) {
        // The ammonium is split in proportion to the two flows: with a supply of 3 and flows of 4
        // and 2, ammonium gives 2 and 1 and nitrate the remaining 2 and 1. This uses the ammonium
        // up by the end of the sub-step.
        immLNH4 = supplyNH4 * immL / (immL + immM);
        immMNH4 = supplyNH4 * immM / (immL + immM);
        immLNO3 = immL - immLNH4;
        immMNO3 = immM - immMNH4;
    }

    // The changes are added to the start pools, not to the current estimate, so a further pass
    // refines the same sub-step instead of advancing time. The nitrogen flows cancel over all the
    // pools, the denitrified one included; a flow changed in one line must be changed in its
    // counterpart too.
    NitrogenPools next;
    next.humusCarbon = ch0 + (humifL + humifM - humC) * dt;
    next.humusNitrogen = nh0 + (humifLN + humifMN - humN) * dt;
    // Without shortage, one unit of decomposed carbon brings 0.6 back by synthesis and passes 0.12
    // on to humus, so litter loses 0.52. The other 0.4 leaves the pools. Less immobilization
    // returns less carbon.
    next.litterCarbon = cl0 + (r0 * immL - humifL - decL) * dt;
    next.litterNitrogen = nl0 + (immLNH4 + immLNO3 - humifLN - minL) * dt;
    next.manureCarbon = cm0 + (r0 * immM - humifM - decM) * dt;
    next.manureNitrogen = nm0 + (immMNH4 + immMNO3 - humifMN - minM) * dt;
    next.ammonium = nh4_0 + (mineralized - immLNH4 - immMNH4 - nit) * dt;
    next.nitrate = no3_0 + (nit - den - immLNO3 - immMNO3) * dt;
    next.denitrified = d0 + den * dt;

    // The negated test also turns a NaN into zero. The denitrified nitrogen is left out because it
    // is a running total, not a pool that is drawn on.
    for (double* pool :
         {&next.humusCarbon, &next.humusNitrogen, &next.litterCarbon, &next.litterNitrogen,
          &next.manureCarbon, &next.manureNitrogen, &next.ammonium, &next.nitrate})
        if (!(*pool > 0.0))
            *pool = 0.0;
    return next;
}

// Without a sink the text is dropped, so callers need not test for one.
void SoilNitrogen::warn(const std::string& text) const {
    if (warn_)
        warn_(text);
}

void SoilNitrogen::applyFertilizer(const SoilGrid& grid, const NitrogenInputs& inputs,
                                   SoilNitrate& nitrate) {
    // An application takes effect only in a step whose soil time is exactly a whole number of
    // days; at other times the event is left alone.
    const double soilTime = context_.timeStep.soilTime;
    if (inputs.fertilizer == nullptr || soilTime != std::floor(soilTime))
        return;
    const FertilizerApplication& event = *inputs.fertilizer;
    // These checks only report: an amount, distance or depth out of range is still applied as
    // given. Only an unknown method or a placement without nodes stops the application.
    warnOfPlacement(event, inputs.fieldRowSpacing);
    const char code = event.methodCode;
    if (code != 'B' && code != 'R' && code != 'N' && code != 'K' && code != 'I') {
        warn("fertilizer application method incorrectly defined");
        return;
    }

    const int targetCount = findFertilizerNodes(grid, event);
    double areaSum = 0.0;
    for (int i = 0; i < targetCount; ++i)
        areaSum += grid.nodeArea(fertilizerNodes_[i]);
    // A placement that reaches no node cannot be spread over the nodes' areas.
    if (!(areaSum > 0.0)) {
        // For example, method R with a depth of zero finds no node when the highest lies at z = 0.
        warn(std::string("Fertilizer application skipped: method ") + code +
             " reaches no soil node");
        return;
    }
    // The mass per cm of row, spread over the nodes' own areas (a third of nodeArea each), per
    // percent of content. An amount of 0.001 g per cm2, a row spacing of 100 and an area sum of 30
    // give 0.0001, so 20 % of ammonium adds 0.002 to each node listed.
    double f = 0.01 * context_.rowSpacing * event.amount / areaSum * 3.0;
    // Here the grid carries half of the row's amounts, as in SoilNitrate, which doubles its uptake
    // in this case.
    if (context_.mirrored == 0)
        f *= 0.5;

    warnOfComposition(event);
    for (int i = 0; i < targetCount; ++i) {
        const int n = fertilizerNodes_[i];
        // The percentages count as nitrogen, so ammonium needs no conversion. Organic nitrogen and
        // carbon enter the manure pools.
        ammonium_[n] += event.percentAmmonium * f;
        manureCarbon_[n] += event.percentCarbon * f;
        manureNitrogen_[n] += event.percentOrganicNitrogen * f;
        // Nitrate must be brought to the solute's unit, NO3 per volume of water, before it is
        // added.
        nitrate.concentration(0, n) +=
            event.percentNitrate * f / inputs.waterContentNew[n] * 62.0 / 14.0;
    }
}

// Warns of an amount, a distance or a depth out of its range; the method says which of the
// distance and the depth it uses.
void SoilNitrogen::warnOfPlacement(const FertilizerApplication& event,
                                   double fieldRowSpacing) const {
    const double poundsPerAcre = event.amount / kPoundsPerAcreToGramsPerSquareCm;
    if (poundsPerAcre < 0.0 || poundsPerAcre > 500.0)
        warn("Inappropriate fertilizer amount:  " +
             SoilBoundary::formatSignificant(poundsPerAcre, kSignificantDigits));

    const double distance = event.distanceFromPlant; // cm
    const double depth = event.depth;                // cm
    const char code = event.methodCode;
    // Distances and depths are held and checked in cm but reported in inches.
    auto checkDistance = [&] {
        if (distance < 0.0 || distance > fieldRowSpacing)
            warn("Inappropriate fertilization distance:  " +
                 SoilBoundary::formatSignificant(distance / kInchesToCm, kSignificantDigits));
    };
    auto checkDepth = [&] {
        if (depth < 0.0 || depth > 100.0)
            warn("Inappropriate fertilization depth:  " +
                 SoilBoundary::formatSignificant(depth / kInchesToCm, kSignificantDigits));
    };
    if (code == 'I' || code == 'K') {
        checkDistance();
        checkDepth();
    } else if (code == 'N') {
        checkDistance();
    } else if (code == 'R') {
        checkDepth();
    }
}

// Lists in fertilizerNodes_ the nodes the method places the fertilizer at and returns their
// count: the surface (B), everything above the depth (R), the surface within the distance of
// the plant (N), the column nearest the distance above the depth (K) or the node nearest the
// distance and the depth (I).
int SoilNitrogen::findFertilizerNodes(const SoilGrid& grid, const FertilizerApplication& event) {
    const int nodeCount = context_.nodeCount;
    const double distance = event.distanceFromPlant; // cm
    const double depth = event.depth;                // cm
    const char code = event.methodCode;
    double xmin = 1000.0;
    double zmin = 1000.0;
    // The smallest misfit is found first, and the loop below then picks the nodes that have it.
    // With columns at 0, 5 and 12 and a distance of 10, the misfit is 2 and the column at 12 is
    // chosen; columns at 8 and 12 would both be. A misfit of more than 1000 leaves the start
    // value, and no node matches.
    if (code == 'I' || code == 'K') {
        for (int n = 0; n < nodeCount; ++n)
            xmin = std::min(xmin, std::abs(std::abs(grid.nodeX(n)) - distance));
        if (code == 'I') {
            for (int n = 0; n < nodeCount; ++n)
                zmin = std::min(zmin, std::abs(-grid.nodeZ(n) - depth));
        }
    }

    int targetCount = 0;
    for (int n = 0; n < nodeCount; ++n) {
        const bool surface = isSurface(context_.waterCode[n]);
        const double x = grid.nodeX(n);
        const double z = grid.nodeZ(n);
        bool target = false;
        switch (code) {
        case 'B':
            target = surface;
            break;
        case 'R':
            // z is negative downwards and the test is strict: at a depth of 15 a node at z = -10
            // is included, one at -15 is not.
            target = depth + z > 0.0;
            break;
        case 'N':
            target = surface && std::abs(x) < distance;
            break;
        case 'K':
            // The exact comparison works because this expression is the same as the one that gave
            // the minimum; both must be changed together.
            target = std::abs(std::abs(x) - distance) == xmin && depth + z > 0.0;
            break;
        default: // 'I'
            // The nearest column and the nearest depth are found separately, so a node must meet
            // both.
            target = std::abs(std::abs(x) - distance) == xmin && std::abs(-z - depth) == zmin;
            break;
        }
        if (target)
            fertilizerNodes_[targetCount++] = n;
    }
    return targetCount;
}

// Warns of a share of the fertilizer out of 0-100 %.
void SoilNitrogen::warnOfComposition(const FertilizerApplication& event) const {
    // Each share is checked on its own, not their sum, and a share out of range is still applied.
    auto checkPercentage = [&](double value, const char* text) {
        if (value < 0.0 || value > 100.0)
            warn(std::string(text) + SoilBoundary::formatSignificant(value, kSignificantDigits));
    };
    checkPercentage(event.percentNitrate, "Inappropriate nitrate percentage:  ");
    checkPercentage(event.percentAmmonium, "Inappropriate ammonium percentage:  ");
    checkPercentage(event.percentOrganicNitrogen, "Inappropriate organic nitrogen percentage:  ");
    checkPercentage(event.percentCarbon, "Inappropriate carbon percentage:  ");
}

} // namespace tavo
