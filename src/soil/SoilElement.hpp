#pragma once

#include <array>

namespace tavo {

// One finite element of the soil mesh: a quadrilateral split into the triangles (i, j, k)
// and (i, k, l), or a triangle whose last two corners are equal. Corners run
// counter-clockwise; the geometric coefficients are those of linear triangles.
struct SoilElement {
    int corner[4] = {0, 0, 0, 0};        // i, j, k, l
    int triangleCount = 0;               // 1 for a triangle, 2 for a quadrilateral
    int nodeSpan = 0;                    // largest difference of two corners' equation numbers
    int triangleSpan = 0;                // the same within one triangle (what the assembly fills)
    int layer = 0;                       // soil layer index
    double dx[3] = {};                   // x of corners 1..3 minus x of corner 0, cm
    double dz[3] = {};                   // z of corners 1..3 minus z of corner 0, cm
    double triangleArea[2] = {};         // cm2
    double area = 0.0;                   // cm2
    double maxDx = 0.0;                  // cm
    double maxDz = 0.0;                  // cm
    double minDepth = 0.0;               // smallest abs(z) of the corners, cm
    double maxDepth = 0.0;               // largest abs(z) of the corners, cm
    double sideX[2] = {};                // per triangle: largest abs x-extent of a side, cm
    double sideZ[2] = {};                // per triangle: largest abs z-extent of a side, cm
    double sideAngle[2][3] = {};         // per triangle: direction of each side, radians
    double sideCos[2][3] = {};           // cos of sideAngle
    double sideSin[2][3] = {};           // sin of sideAngle
    double sideLength[2][3] = {};        // per triangle: length of each side, cm
    double c[2][3] = {};                 // per triangle (p, q, r): x_r - x_q, x_p - x_r, x_q - x_p
    double b[2][3] = {};                 // per triangle (p, q, r): z_q - z_r, z_r - z_p, z_p - z_q
    double stiffness[2][3][3] = {};      // b[s] b[t] + c[s] c[t]
    double crossStiffness[2][3][3] = {}; // c[t] b[s] + c[s] b[t]

    // Sets the triangles and geometric coefficients from the corner numbers already set and the
    // corners' coordinates x and z (cm). The spans are the mesh's to set (they follow its
    // equation order).
    void setGeometry(const std::array<double, 4>& x, const std::array<double, 4>& z);

    bool isTriangle() const { return triangleCount == 1; }
    // The three corners of triangle t: (i, j, k) for t = 0, (i, k, l) for t = 1.
    int triangleCorner(int t, int r) const { return r == 0 ? corner[0] : corner[t + r]; }
    std::array<int, 3> triangleCorners(int t) const {
        return {corner[0], corner[t + 1], corner[t + 2]};
    }
};

} // namespace tavo
