#pragma once

#include "foundation/InputError.hpp"
#include "input/CultivarFile.hpp"

#include <filesystem>
#include <fstream>
#include <string>

namespace tavo::test {

// Copies the inputs of a bundled example (examples/NAME) into dir: "Run.dat", the input files it
// names on lines 1 to 12 that exist, the crop parameter file its cultivar names, and "tout.txt".
// Whatever an earlier run left in the example (outputs, listings) stays behind, so a test never
// depends on what was run there.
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
        if (number == 6 && !line.empty()) {
            std::string crop;
            try {
                crop = CultivarFile::read(example / line, line).crop.source();
            } catch (const InputError&) {
                // The copy's own run reports the problem.
            }
            if (!crop.empty())
                copy((std::filesystem::path(line).parent_path() / crop).string());
        }
    }
}

} // namespace tavo::test
