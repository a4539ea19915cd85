/*
 * Turns the corner coordinates of one mesh element into areas, side measures and linear-triangle
 * coefficients. The corner numbers must be set beforehand, because they alone decide whether the
 * element counts as one triangle or two. The work goes from offsets against corner 0 to the areas,
 * then triangle by triangle to the sides, b, c and their products.
 */
#include "soil/SoilElement.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

void SoilElement::setGeometry(const std::array<double, 4>& x, const std::array<double, 4>& z) {
    SoilElement& e = *this;
    e.triangleCount = e.corner[3] == e.corner[2] ? 1 : 2;
    for (int k = 0; k < 3; ++k) {
        e.dx[k] = x[k + 1] - x[0];
        e.dz[k] = z[k + 1] - z[0];
    }
    // Half the cross product of two edges from corner 0, positive only for counter-clockwise
    // corners. A unit square has dx = 1, 1, 0 and dz = 0, 1, 1, which gives 0.5 and 0.5. When
    // corner 3 repeats corner 2, the second area comes out as 0.
    e.triangleArea[0] = (e.dx[0] * e.dz[1] - e.dx[1] * e.dz[0]) / 2;
    e.triangleArea[1] = (e.dx[1] * e.dz[2] - e.dx[2] * e.dz[1]) / 2;
    e.area = e.triangleArea[0] + e.triangleArea[1];
    e.maxDx = std::max({std::abs(e.dx[0]), std::abs(e.dx[1]), std::abs(e.dx[2])});
    e.maxDz = std::max({std::abs(e.dz[0]), std::abs(e.dz[1]), std::abs(e.dz[2])});
    e.minDepth = std::min({std::abs(z[0]), std::abs(z[1]), std::abs(z[2]), std::abs(z[3])});
    e.maxDepth = std::max({std::abs(z[0]), std::abs(z[1]), std::abs(z[2]), std::abs(z[3])});
    for (int t = 0; t < 2; ++t) {
        e.sideX[t] = e.sideZ[t] = 0.0;
        for (int k = 0; k < 3; ++k) {
            e.sideAngle[t][k] = e.c[t][k] = e.b[t][k] = 0.0;
            e.sideCos[t][k] = e.sideSin[t][k] = e.sideLength[t][k] = 0.0;
            for (int m = 0; m < 3; ++m)
                e.stiffness[t][k][m] = e.crossStiffness[t][k][m] = 0.0;
        }
    }
    for (int t = 0; t < e.triangleCount; ++t) {
        const int p = 0;
        const int q = t + 1;
        const int r = t + 2;
        e.sideX[t] =
            std::max({std::abs(x[q] - x[p]), std::abs(x[r] - x[q]), std::abs(x[p] - x[r])});
        e.sideZ[t] =
            std::max({std::abs(z[q] - z[p]), std::abs(z[r] - z[q]), std::abs(z[p] - z[r])});
        e.sideAngle[t][0] = std::atan2(z[q] - z[p], x[q] - x[p]);
        e.sideAngle[t][1] = std::atan2(z[r] - z[q], x[r] - x[q]);
        e.sideAngle[t][2] = std::atan2(z[p] - z[r], x[p] - x[r]);
        const int sideEnds[3][2] = {{p, q}, {q, r}, {r, p}};
        for (int k = 0; k < 3; ++k) {
            const double sx = x[sideEnds[k][1]] - x[sideEnds[k][0]];
            const double sz = z[sideEnds[k][1]] - z[sideEnds[k][0]];
            e.sideLength[t][k] = std::sqrt(sx * sx + sz * sz);
            e.sideCos[t][k] = std::cos(e.sideAngle[t][k]);
            e.sideSin[t][k] = std::sin(e.sideAngle[t][k]);
        }
        // From the differences to corner i: the second triangle uses the k and l entries.
        e.c[t][0] = e.dx[t + 1] - e.dx[t];
        e.c[t][1] = -e.dx[t + 1];
        e.c[t][2] = e.dx[t];
        e.b[t][0] = e.dz[t] - e.dz[t + 1];
        e.b[t][1] = e.dz[t + 1];
        e.b[t][2] = -e.dz[t];
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                // The area is not divided out here; SoilGas does it with its factor 1 / (12 area).
                // The b and the c of a triangle each sum to zero, so every stiffness row does too
                // and a uniform field drives no diffusion.
                e.stiffness[t][a][b] = e.b[t][a] * e.b[t][b] + e.c[t][a] * e.c[t][b];
                e.crossStiffness[t][a][b] = e.c[t][b] * e.b[t][a] + e.c[t][a] * e.b[t][b];
            }
        }
    }
}

} // namespace tavo
