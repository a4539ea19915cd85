#pragma once

#include <optional>
#include <string_view>

namespace tavo {

// How the season's irrigation water reaches the soil, as the irrigation file names it.
enum class IrrigationMethod { None, Sprinkler, Flood, Furrow, Dripper };

// The method a file's word names; nothing for a word that names none.
constexpr std::optional<IrrigationMethod> irrigationMethodNamed(std::string_view word) {
    if (word == "Sprinkler")
        return IrrigationMethod::Sprinkler;
    if (word == "Flood")
        return IrrigationMethod::Flood;
    if (word == "Furrow")
        return IrrigationMethod::Furrow;
    if (word == "Dripper")
        return IrrigationMethod::Dripper;
    return std::nullopt;
}

// The file's word for a method; empty for none.
constexpr std::string_view irrigationMethodName(IrrigationMethod method) {
    switch (method) {
    case IrrigationMethod::Sprinkler:
        return "Sprinkler";
    case IrrigationMethod::Flood:
        return "Flood";
    case IrrigationMethod::Furrow:
        return "Furrow";
    case IrrigationMethod::Dripper:
        return "Dripper";
    case IrrigationMethod::None:
        break;
    }
    return {};
}

} // namespace tavo
