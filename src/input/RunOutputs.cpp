/*
 * Collects the names a run writes and the names it reads, and compares them. The constructor fills
 * both lists from the run list and adds the names fixed in the code; problems() walks the outputs
 * and turns clashes and misplaced names into messages, and removeEarlierOutputs() deletes by the
 * same output list without checking a name itself. A line number of 0 marks a fixed name in both
 * lists, and the checks and message texts branch on it.
 */
#include "input/RunOutputs.hpp"

#include "foundation/Capacities.hpp"

#include <cstdio>
#include <system_error>

namespace tavo {

namespace {

constexpr int kFirstOutputLine = 14;
constexpr int kDailyTableLine = 15;
constexpr int kLastInputLine = 12;

// The names the soil writes whatever the run list says.
std::vector<std::string> fixedOutputNames() {
    std::vector<std::string> names = {"events.txt", "gridbldr.txt"};
    // "Target" and ".txt" take 10 characters and the end mark one, which leaves room for a number
    // of five digits.
    char name[16];
    for (int k = 0; k <= 8; ++k) {
        std::snprintf(name, sizeof name, "Z%02d.txt", k);
        names.emplace_back(name);
    }
    for (int k = 0; k < kMaxObservationPoints; ++k) {
        std::snprintf(name, sizeof name, "Target%d.txt", k);
        names.emplace_back(name);
    }
    return names;
}

// A name as the file system sees it, for comparing names that differ only in spelling ("a" and
// "./a").
std::filesystem::path normalName(const std::string& name) {
    // Works on the text alone, so it also serves names of files that do not exist yet; links are
    // left to sameFile().
    return std::filesystem::path(name).lexically_normal();
}

// Compares whole path parts: "a..b" passes, while "sub/../x" counts as climbing although it ends
// up inside.
bool climbs(const std::filesystem::path& name) {
    for (const auto& part : name)
        if (part == "..")
            return true;
    return false;
}

// Whether path, with every link in it followed, stays inside directory.
bool staysInside(const std::filesystem::path& directory, const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(directory, error);
    if (error)
        return true; // an unreadable directory is reported where it is opened
    // The existing front part is resolved and the rest only normalised, so an output still to be
    // created can be tested too.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (error)
        return true;
    auto b = base.begin();
    auto t = target.begin();
    // Going part by part keeps neighbours apart: for the directory "/runs/a" the target
    // "/runs/ab/x" fails at "ab", where a plain text prefix would match.
    for (; b != base.end(); ++b, ++t)
        if (t == target.end() || *b != *t)
            return false;
    return true;
}

// Whether two names of the run directory are one file: the same name, or, when both exist, the
// same file through a link.
bool sameFile(const std::filesystem::path& directory, const std::string& a, const std::string& b) {
    // The text comes first because two outputs not yet written can clash only by name.
    if (normalName(a) == normalName(b))
        return true;
    const std::filesystem::path pa =
        std::filesystem::path(a).is_absolute() ? std::filesystem::path(a) : directory / a;
    const std::filesystem::path pb =
        std::filesystem::path(b).is_absolute() ? std::filesystem::path(b) : directory / b;
    std::error_code error;
    return std::filesystem::exists(pa, error) && std::filesystem::exists(pb, error) &&
           std::filesystem::equivalent(pa, pb, error) && !error;
}

std::string lineText(const std::string& runListName, int line) {
    return runListName + ", line " + std::to_string(line) + ": ";
}

} // namespace

RunOutputs::RunOutputs(const RunList& runList) {
    // The order matters to problems(): listed names, then derived, then fixed ones, so that
    // everything before a name with a line number has a line number too.
    for (int line = kFirstOutputLine; line <= kRunListLines; ++line)
        outputs_.push_back({runList.line(line), line});
    for (const std::string* derived :
         {&runList.plantFile(), &runList.carbonFile(), &runList.nitrogenFile(),
          &runList.waterFile(), &runList.warningsFile()})
        outputs_.push_back({*derived, kDailyTableLine, true});
    for (const std::string& name : fixedOutputNames())
        outputs_.push_back({name, 0});

    inputs_.push_back({"Run.dat", 0});
    inputs_.push_back({"tout.txt", 0});
    for (int line = 1; line <= kLastInputLine; ++line)
        if (!runList.line(line).empty())
            inputs_.push_back({runList.line(line), line});
}

std::vector<std::string> RunOutputs::problems(const std::filesystem::path& runDirectory,
                                              const std::string& runListName) const {
    const std::filesystem::path directory = runDirectory.empty() ? "." : runDirectory;
    std::vector<std::string> found;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Output& output = outputs_[i];
        if (output.name.empty())
            continue; // the file cannot be created: reported when it is opened
        const std::filesystem::path name(output.name);
        const std::string quoted = "\"" + output.name + "\"";
        // A name the run fixes clashes only with an input: that input's line is the one to mend.
        if (output.line == 0) {
            for (const Input& input : inputs_)
                if (input.line != 0 && sameFile(directory, input.name, output.name))
                    found.push_back(lineText(runListName, input.line) +
                                    "expected an input name different from the file " + quoted +
                                    " that the run writes");
            continue;
        }
        const std::string where = lineText(runListName, output.line);
        const std::string what =
            output.derived ? "the output name " + quoted + " (derived from this line)" : quoted;
        // Comes before the link test, because joining an absolute name to the directory would drop
        // the directory.
        if (name.is_absolute()) {
            found.push_back(where + "expected an output name inside the run directory, found " +
                            what + ", an absolute name");
            continue;
        }
        if (climbs(name)) {
            found.push_back(where + "expected an output name inside the run directory, found " +
                            what + ", which climbs out of it with \"..\"");
            continue;
        }
        if (!staysInside(directory, directory / name)) {
            found.push_back(where + "expected an output name inside the run directory, found " +
                            what + ", which a link leads out of it");
            continue;
        }
        bool clash = false;
        for (const Input& input : inputs_) {
            if (sameFile(directory, input.name, output.name)) {
                found.push_back(where +
                                "expected an output name different from every input, "
                                "found " +
                                what + ", the input " +
                                (input.line == 0 ? "\"" + input.name + "\" of every run"
                                                 : "of line " + std::to_string(input.line)));
                clash = true;
                break;
            }
        }
        if (clash)
            continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (!outputs_[j].name.empty() && sameFile(directory, outputs_[j].name, output.name)) {
                found.push_back(where +
                                "expected an output name different from every other "
                                "output, found " +
                                what + ", also written as the output of line " +
                                std::to_string(outputs_[j].line));
                break;
            }
        }
        // The fixed names stand at the end of the list, so starting after i misses none of them.
        for (std::size_t j = i + 1; j < outputs_.size(); ++j) {
            if (outputs_[j].line == 0 && sameFile(directory, outputs_[j].name, output.name)) {
                found.push_back(where +
                                "expected an output name different from every other "
                                "output, found " +
                                what + ", a file the run writes of itself");
                break;
            }
        }
    }
    return found;
}

void RunOutputs::removeEarlierOutputs(const std::filesystem::path& runDirectory) const {
    const std::filesystem::path directory = runDirectory.empty() ? "." : runDirectory;
    for (const Output& output : outputs_) {
        if (output.name.empty())
            continue;
        std::error_code ignored; // a file that is not there needs no removing
        const std::filesystem::path path = directory / output.name;
        // The status is that of the name itself, not of a link's target, so a link stays in place,
        // as a directory does.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
            std::filesystem::remove(path, ignored);
    }
}

} // namespace tavo
