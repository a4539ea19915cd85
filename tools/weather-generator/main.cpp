/*
 * Hands the arguments, without the program name, and the standard streams to WeatherTool.
 */
#include "weather-generator/WeatherTool.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tavo::WeatherTool::run(arguments, std::cout, std::cerr);
}
