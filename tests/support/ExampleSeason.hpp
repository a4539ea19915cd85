#pragma once

#include "support/ExampleInputs.hpp"
#include "support/RunDirectory.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tavo::test {

// Every file under root (relative name to contents), for comparing two runs' directories.
inline std::map<std::string, std::string> filesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The names of the files that differ between the trees a and b, or are in one only, separated
// by spaces; empty when the trees hold the same files with the same bytes.
inline std::string differingFiles(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::map<std::string, std::string> left = filesUnder(a);
    const std::map<std::string, std::string> right = filesUnder(b);
    std::string names;
    for (const auto& [name, contents] : left) {
        const auto other = right.find(name);
        if (other == right.end() || other->second != contents)
            names += name + " ";
    }
    for (const auto& [name, contents] : right)
        if (!left.contains(name))
            names += name + " ";
    return names;
}

// A short copy of the example season (examples/maricopa) in dir: the same inputs, with the end
// date replaced by endDate and soil profile output every two days from day 100.
inline void writeShortExampleSeason(const RunDirectory& dir, const std::string& endDate) {
    copyExampleInputs("maricopa", dir.path());
    // The run parameter file is named on line 3 of the run list; its eleventh token is the end
    // date.
    std::istringstream runList(dir.read("Run.dat"));
    std::string parameterFile;
    for (int line = 0; line < 3; ++line)
        std::getline(runList, parameterFile);
    std::istringstream parameters(dir.read(parameterFile));
    std::vector<std::string> tokens{std::istream_iterator<std::string>(parameters), {}};
    tokens.at(10) = endDate;
    std::string text;
    for (const std::string& token : tokens)
        text += token + "\n";
    dir.write(parameterFile, text);
    // Profile output every two days, at the example's observation points.
    std::istringstream control(dir.read("tout.txt"));
    std::string firstLine;
    std::getline(control, firstLine);
    dir.write("tout.txt", "100 130 2\n" + std::string(std::istreambuf_iterator<char>(control), {}));
}

} // namespace tavo::test
