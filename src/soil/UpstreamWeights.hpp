#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tavo {

// The upstream weights of the solute transport: for every side of every element triangle, the
// weight 1 / tanh(vs / ds) - ds / vs of its Peclet number where the mean flow runs along the
// side (or against it), 0 or +-1 beyond the ranges where that expression is used.
class UpstreamWeights {
public:
    // Holds the weights of a mesh of triangleCount triangles; forgets the mesh's shared sides.
    void initialise(int triangleCount);

    // The weights of every triangle side for the nodal velocities (cm/day) and the nodal
    // dispersion tensor (cm2/day) of one time level.
    void compute(const SoilContext& context, std::span<const double> velocityX,
                 std::span<const double> velocityZ, std::span<const double> dispersionXX,
                 std::span<const double> dispersionZZ, std::span<const double> dispersionXZ);

    // The weights of one triangle's sides, by the position its assembly uses.
    const std::array<double, 3>& of(int triangle) const { return weight_[triangle]; }

    // Whether a flow (vx, vz) runs along a side of direction sideAngle (radians) or against
    // it closely enough to be weighted upstream: |atan2(vz, vx) - sideAngle| within 0.314 of
    // zero or of pi.
    static bool flowFollowsSide(double vx, double vz, double sideAngle);

private:
    void findTwinSides(const SoilContext& context);
    double sideWeight(int triangle, int side, double vs, double ds);
    bool sideFlowFollows(int triangle, int side, double vxm, double vzm, double sideAngle);

    std::vector<std::array<double, 3>> weight_; // per triangle
    // The last mean velocity of each triangle side (its bits) and whether it follows the side.
    struct SideFlow {
        bool valid = false;
        bool follows = false;
        std::uint64_t vx = 0;
        std::uint64_t vz = 0;
    };
    std::vector<std::array<SideFlow, 3>> sideFlow_; // per triangle
    // Per triangle side, 3 x triangle + side of the same side in an earlier triangle, or -1.
    std::vector<int> twinSide_;
    std::vector<char> sharedLater_; // a later triangle has the side too
    bool twinsKnown_ = false;
    std::vector<std::array<int, 3>> corners_; // per triangle, while the shared sides are found
    // The weight of each side that went through tanh, with the bits of its vs and ds and the
    // pass of the upstream weights that computed it.
    struct SideWeight {
        std::uint64_t vs = 0;
        std::uint64_t ds = 0;
        double weight = 0.0;
        long pass = -1;
    };
    std::vector<SideWeight> sideWeight_;
    long weightPass_ = 0;
};

} // namespace tavo
