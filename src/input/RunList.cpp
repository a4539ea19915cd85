/*
 * Turns a fixed number of text lines into file names and derives five more from one of them. The
 * reader stops at the first missing or overlong line and otherwise hands the full array to the
 * constructor, which does the deriving. The length check sits in the reader, so names passed
 * straight to the constructor do not go through it.
 */
#include "input/RunList.hpp"

#include "foundation/InputError.hpp"

#include <fstream>

namespace tavo {

RunList::RunList(const std::array<std::string, kRunListLines>& lines) : lines_(lines) {
    // The derived names share the daily table's name up to and including its last point.
    const std::string& table = dailyTableFile();
    // "out/c1.day" gives the base "out/c1." and so "out/c1.plt"; a name without a point gives just
    // "plt".
    const std::size_t point = table.rfind('.');
    const std::string base =
        point == std::string::npos ? std::string() : table.substr(0, point + 1);
    plantFile_ = base + "plt";
    carbonFile_ = base + "car";
    nitrogenFile_ = base + "nit";
    waterFile_ = base + "wtr";
    warningsFile_ = base + "wrn";
}

RunList RunList::read(const std::filesystem::path& path, const std::string& displayName) {
    std::ifstream in(path);
    if (!in)
        throwInputError(displayName, 0,
                        "cannot open the run list (expected " + std::to_string(kRunListLines) +
                            " lines of file names in the run directory)");
    std::array<std::string, kRunListLines> lines;
    for (int number = 1; number <= kRunListLines; ++number) {
        std::string& name = lines[static_cast<std::size_t>(number - 1)];
        // Fails only when the text has run out: a blank line counts as an empty name.
        if (!std::getline(in, name))
            throwInputError(displayName, number,
                            "expected a file name; the run list needs " +
                                std::to_string(kRunListLines) + " lines, found " +
                                std::to_string(number - 1));
        // Takes off the carriage return of a CRLF line end before the length is measured.
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (name.size() > static_cast<std::size_t>(kFileNameField - 1))
            throwInputError(displayName, number,
                            "file name of " + std::to_string(name.size()) +
                                " characters; at most " + std::to_string(kFileNameField - 1) +
                                " fit");
    }
    return RunList(lines);
}

std::string RunList::baseName(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("\\/");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t point = fileName.rfind('.');
    // A point before the last slash belongs to a directory: "run.1/c5" gives an empty name,
    // "run.1/c5.day" gives "c5".
    if (point == std::string::npos || point < start)
        return std::string();
    return fileName.substr(start, point - start);
}

} // namespace tavo
