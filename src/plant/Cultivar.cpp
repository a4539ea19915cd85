/*
 * Builds a cultivar from its separate values; the constructor for a cultivar file just hands the
 * file's fields to the other one.
 */
#include "plant/Cultivar.hpp"

#include <utility>

namespace tavo {

Cultivar::Cultivar(const CultivarFile& file)
    : Cultivar(file.name, file.cultivarSwitch, file.factors, file.crop) {}

Cultivar::Cultivar(std::string name, bool cultivarSwitch, const Parameters& parameters,
                   CropParameters crop)
    : name_(std::move(name)), switch_(cultivarSwitch), parameters_(parameters),
      crop_(std::move(crop)) {}

} // namespace tavo
