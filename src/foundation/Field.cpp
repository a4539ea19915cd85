/*
 * Derives the plant densities per area from the row figures once, at construction.
 */
#include "foundation/Field.hpp"

namespace tavo {

constexpr double kSquareMetresPerAcre = 4047.0;

Field::Field(double latitude, double fieldValue3, double rowSpacing, double plantsPerMetreOfRow,
             double plantsPerFootOfRow)
    : latitude_(latitude), plantsPerMetreOfRow_(plantsPerMetreOfRow),
      plantsPerFootOfRow_(plantsPerFootOfRow), fieldValue3_(fieldValue3), rowSpacing_(rowSpacing) {
    // The factor 100 takes the row spacing from cm to metres: 10 plants per metre in rows 50 cm
    // apart give 20 per square metre.
    plantsPerSquareMetre_ = plantsPerMetreOfRow_ / rowSpacing_ * 100.0;
    plantsPerAcre_ = plantsPerSquareMetre_ * kSquareMetresPerAcre;
}

} // namespace tavo
