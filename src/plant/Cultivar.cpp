#include "plant/Cultivar.hpp"

#include <utility>

namespace tavo {

Cultivar::Cultivar(const CultivarFile& file)
    : Cultivar(file.name, file.cultivarSwitch, file.factors) {}

Cultivar::Cultivar(std::string name, bool cultivarSwitch, const Parameters& parameters)
    : name_(std::move(name)), switch_(cultivarSwitch), parameters_(parameters) {}

} // namespace tavo
