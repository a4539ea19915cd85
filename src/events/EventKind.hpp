#pragma once

namespace tavo {

// Codes of the management event kinds; an event of the base class alone carries Management.
enum class EventKind : int {
    Cultivation = 5,
    Fertilization = 7,
    Irrigation = 13,
    Management = 19,
    SprayApplication = 34,
};

} // namespace tavo
