#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tavo::test {

// Copies the inputs of a bundled example (examples/NAME) into dir: "Run.dat", the input files it
// names on lines 1 to 12 that exist, and "tout.txt". Whatever an earlier run left in the example
// (outputs, listings) stays behind, so a test never depends on what was run there.
inline void copyExampleInputs(const std::string& name, const std::filesystem::path& dir) {
    const std::filesystem::path example =
        std::filesystem::path(TAVO_SOURCE_DIR) / "examples" / name;
    const auto copy = [&](const std::string& file) {
        if (!file.empty() && std::filesystem::is_regular_file(example / file))
            std::filesystem::copy_file(example / file, dir / file,
                                       std::filesystem::copy_options::overwrite_existing);
    };
    copy("Run.dat");
    copy("tout.txt");
    std::ifstream runList(example / "Run.dat");
    std::string line;
    for (int number = 1; number <= 12 && std::getline(runList, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        copy(line);
    }
}

} // namespace tavo::test
