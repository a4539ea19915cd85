#pragma once

namespace tavo {

// The stage code of a fruit: the integer part of its stage. A square moves on to a flower at 2;
// a green boll passes 3 and 4 at twice the boll rate per day and opens at 5. Shed fruits keep a
// code of their own. Other values are not fruit stages.
enum class FruitStage : int {
    Square = 1,
    Flower = 2,
    GreenBollFirstHalf = 3,
    GreenBollSecondHalf = 4,
    OpenBoll = 5,
    ShedSquare = 6,
    ShedBoll = 7,
};

// The stage code of a stage value (its integer part).
constexpr FruitStage fruitStageOf(double stage) {
    return static_cast<FruitStage>(static_cast<int>(stage));
}

// The stage value at which a stage code begins.
constexpr double stageStart(FruitStage stage) { return static_cast<double>(stage); }

} // namespace tavo
