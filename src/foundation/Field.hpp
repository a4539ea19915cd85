#pragma once

namespace tavo {

// The field: its latitude, row spacing and plant population.
class Field {
public:
    Field(double latitude, double fieldValue3, double rowSpacing, double plantsPerMetreOfRow,
          double plantsPerFootOfRow);

    double latitude() const { return latitude_; }
    double plantsPerAcre() const { return plantsPerAcre_; }
    double plantsPerMetreOfRow() const { return plantsPerMetreOfRow_; }
    // As read from the run parameters, for the reports (no round trip through metres).
    double plantsPerFootOfRow() const { return plantsPerFootOfRow_; }
    double plantsPerSquareMetre() const { return plantsPerSquareMetre_; }
    double fieldValue3() const { return fieldValue3_; }
    double rowSpacing() const { return rowSpacing_; }

private:
    double latitude_; // degrees
    double plantsPerAcre_;
    double plantsPerMetreOfRow_;
    double plantsPerFootOfRow_;
    double plantsPerSquareMetre_;
    double fieldValue3_; // kept as read; no process uses it
    double rowSpacing_;  // cm
};

} // namespace tavo
