/*
 * Evaluates the retention and conductivity curves of one soil layer and inverts the retention
 * curve. The constructor turns the layer's values into two limiting heads and a set of constants,
 * and the const methods then only read them. Each curve method first tests the head against
 * airEntryHead_, at or above which the soil counts as saturated, and uses the power formulas below
 * it.
 */
#include "soil/HydraulicFunctions.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {
constexpr double kLargestSaturation = 0.999999999999999; // keeps the air-entry head below 0
constexpr double kPowerLimit = 1e300;                    // bound of (-alpha h)^n
constexpr double kSmallestValue = 1e-37;                 // floor of K, C and theta
constexpr double kDriestHead = -1e37;                    // floor of headFromSaturation
} // namespace

HydraulicFunctions::HydraulicFunctions(const LayerHydraulicValues& values) : values_(values) {
    const double thetaS = values_[kThetaS];
    const double thetaA = values_[kThetaA];
    const double thetaM = values_[kThetaM];
    const double alpha = values_[kAlpha];
    const double n = values_[kShapeN];
    m_ = 1.0 - 1.0 / n;
    // Bounds (-alpha h)^n by kPowerLimit for alpha on either side of 1. With n = 2 and alpha =
    // 0.01 this gives -1e150, where the power is 1e296.
    minHead_ = -std::pow(kPowerLimit, 1.0 / n) / std::max(alpha, 1.0);
    saturationAtEntry_ = std::min((thetaS - thetaA) / (thetaM - thetaA), kLargestSaturation);
    // Capping at saturationAtEntry_ keeps matchHead_ from lying above airEntryHead_, the order in
    // which hydraulicConductivity tests them.
    saturationAtMatch_ =
        std::min((values_[kThetaMatch] - thetaA) / (thetaM - thetaA), saturationAtEntry_);
    // Solves S = (1 + (-alpha h)^n)^-m for h. With n = 2, m = 0.5, alpha = 0.01 and S = 0.8,
    // 0.8^-2 - 1 = 0.5625, its root is 0.75, and h = -75 cm.
    airEntryHead_ =
        -(1.0 / alpha) * std::pow(std::pow(saturationAtEntry_, -1.0 / m_) - 1.0, 1.0 / n);
    matchHead_ = -(1.0 / alpha) * std::pow(std::pow(saturationAtMatch_, -1.0 / m_) - 1.0, 1.0 / n);

    const double kSat = values_[kKSat];
    inverseM_ = 1.0 / m_;
    // When both heads coincide the divisor is zero, but the linear branch that uses this slope is
    // then not reached, because the air-entry test catches those heads first.
    linearSlope_ = (1.0 - values_[kKMatch] / kSat) / (airEntryHead_ - matchHead_);
    saturationRatio_ = (thetaM - thetaA) / (thetaS - thetaA);
    ratioAtMatch_ = saturationRatio_ * saturationAtMatch_;
    shapeAtMatch_ = 1.0 - std::pow(1.0 - std::pow(saturationAtMatch_, inverseM_), m_);
    capacityFactor_ = (thetaM - thetaA) * m_ * n * std::pow(alpha, n);
}

double HydraulicFunctions::clampedHead(double h) const { return std::max(h, minHead_); }

double HydraulicFunctions::hydraulicConductivity(double h) const {
    const double kSat = values_[kKSat];
    const double kMatch = values_[kKMatch];
    if (h >= airEntryHead_) {
        return kSat;
    }
    if (h >= matchHead_) {
        // Linear between kMatch at Hk and kSat at Hs.
        return kSat * (linearSlope_ * (h - airEntryHead_) + 1.0);
    }
    const double alpha = values_[kAlpha];
    const double n = values_[kShapeN];
    const double hh = clampedHead(h);
    const double qee = std::pow(1.0 + std::pow(-alpha * hh, n), -m_);
    const double qe = saturationRatio_ * qee;
    const double qek = ratioAtMatch_;
    double ffq = 1.0 - std::pow(1.0 - std::pow(qee, inverseM_), m_);
    const double ffqk = shapeAtMatch_;
    // In very dry soil the inner power is lost to rounding against 1 and the difference becomes 0.
    // For small x, 1 - (1 - x)^m is close to m x, which keeps the conductivity falling smoothly.
    if (ffq <= 0.0) {
        ffq = m_ * std::pow(qee, inverseM_);
    }
    // At matchHead_ both ratios are 1, so the result is kMatch and joins the linear piece without
    // a jump.
    const double kr = std::pow(qe / qek, 0.5) * std::pow(ffq / ffqk, 2.0) * kMatch / kSat;
    return std::max(kSat * kr, kSmallestValue);
}

double HydraulicFunctions::waterCapacity(double h) const {
    if (h >= airEntryHead_) {
        return 0.0;
    }
    const double alpha = values_[kAlpha];
    const double n = values_[kShapeN];
    const double hh = clampedHead(h);
    // The derivative of waterContentAt with respect to h, so a change to either formula must be
    // carried into the other.
    const double c = capacityFactor_ * std::pow(-hh, n - 1.0) *
                     std::pow(1.0 + std::pow(-alpha * hh, n), -m_ - 1.0);
    return std::max(c, kSmallestValue);
}

double HydraulicFunctions::waterContentAt(double h) const {
    if (h >= airEntryHead_) {
        return values_[kThetaS];
    }
    const double thetaA = values_[kThetaA];
    const double thetaM = values_[kThetaM];
    const double hh = clampedHead(h);
    const double theta =
        thetaA +
        (thetaM - thetaA) * std::pow(1.0 + std::pow(-values_[kAlpha] * hh, values_[kShapeN]), -m_);
    return std::max(theta, kSmallestValue);
}

double HydraulicFunctions::headFromSaturation(double effectiveSaturationValue) const {
    const double thetaS = values_[kThetaS];
    const double thetaA = values_[kThetaA];
    const double thetaM = values_[kThetaM];
    const double alpha = values_[kAlpha];
    const double n = values_[kShapeN];
    // Saturations at or below zero are raised to the value at minHead_, since a negative base
    // would make the power below NaN.
    const double qeeAtMinHead = std::pow(1.0 + std::pow(-alpha * minHead_, n), -m_);
    const double qee = std::min(
        std::max(effectiveSaturationValue * (thetaS - thetaA) / (thetaM - thetaA), qeeAtMinHead),
        kLargestSaturation);
    const double h = -(1.0 / alpha) * std::pow(std::pow(qee, -1.0 / m_) - 1.0, 1.0 / n);
    return std::max(h, kDriestHead);
}

// The saturation passed on is measured from thetaA. The result of effectiveSaturation is measured
// from thetaR and fits headFromSaturation only where the two are equal.
double HydraulicFunctions::headFromWaterContent(double theta) const {
    const double thetaA = values_[kThetaA];
    return headFromSaturation((theta - thetaA) / (values_[kThetaS] - thetaA));
}

double HydraulicFunctions::effectiveSaturation(double theta) const {
    const double thetaR = values_[kThetaR];
    return (theta - thetaR) / (values_[kThetaS] - thetaR);
}

} // namespace tavo
