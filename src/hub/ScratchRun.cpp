#include "hub/ScratchRun.hpp"

#include "foundation/InputError.hpp"
#include "plant/Cultivar.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tavo {

namespace {

constexpr const char* kSoilOutputControlFile = "tout.txt";
constexpr int kCultivarLine = 6;

// Output names of the scratch run list (lines 14 to 17): kept apart from any input name.
constexpr const char* kScratchOutputs[] = {"scratch-plant.txt", "scratch-season.out",
                                           "scratch-summary.txt", "scratch-line.txt"};

// How many folders a relative name climbs above the run directory ("../a" climbs one).
int climbedLevels(const std::string& name) {
    int depth = 0;
    int deepest = 0;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..")
            deepest = std::max(deepest, ++depth);
        else if (part != "." && !part.empty())
            --depth;
    }
    return deepest;
}

} // namespace

ScratchRun::ScratchRun(const std::filesystem::path& runDirectory, const RunList& runList)
    : realDirectory_(runDirectory.empty() ? std::filesystem::path(".") : runDirectory),
      runList_(runList) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw InputError(pattern + ": cannot create a temporary directory for the check");
    root_ = pattern;

    // The run directory sits deep enough for names that climb out of it to stay inside root_.
    int levels = 0;
    for (int line = 1; line <= kLastInputLine; ++line)
        if (!std::filesystem::path(runList.line(line)).is_absolute())
            levels = std::max(levels, climbedLevels(runList.line(line)));
    path_ = root_;
    for (int i = 0; i < levels; ++i)
        path_ /= "up";
    path_ /= "run";
    std::filesystem::create_directories(path_);

    // Copies, not links: the season writes files of fixed names ("events.txt", ...) into its
    // directory, and an input of such a name must not be written through.
    std::array<std::string, kRunListLines> lines;
    for (int line = 1; line <= kRunListLines; ++line)
        lines[static_cast<std::size_t>(line - 1)] = runList.line(line);
    for (int line = 14; line <= kRunListLines; ++line)
        lines[static_cast<std::size_t>(line - 1)] = kScratchOutputs[line - 14];
    for (int line = 0; line <= kLastInputLine; ++line) {
        const std::string name =
            line == 0 ? std::string(kSoilOutputControlFile) : runList.line(line);
        if (name.empty() || std::filesystem::path(name).is_absolute())
            continue;
        std::error_code error;
        const std::filesystem::path source = realDirectory_ / name;
        if (!std::filesystem::is_regular_file(source, error))
            continue; // the reader reports the missing file under its name
        const std::filesystem::path target = scratchName(name);
        std::filesystem::create_directories(target.parent_path(), error);
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    // The crop parameter file a relative cultivar file names sits next to it.
    const std::string cultivar = runList.line(kCultivarLine);
    if (!cultivar.empty() && !std::filesystem::path(cultivar).is_absolute()) {
        const std::string crop = Cultivar::namedCropFile(realDirectory_ / cultivar);
        if (!crop.empty()) {
            std::error_code error;
            const std::filesystem::path target = scratchName(cultivar).parent_path() / crop;
            std::filesystem::create_directories(target.parent_path(), error);
            std::filesystem::copy_file((realDirectory_ / cultivar).parent_path() / crop, target,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }
    std::ofstream out(path_ / "Run.dat", std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\n";
    if (!out)
        throw InputError((path_ / "Run.dat").string() + ": cannot write the check's run list");
}

ScratchRun::~ScratchRun() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path ScratchRun::scratchName(const std::string& name) const {
    return (path_ / name).lexically_normal();
}

void ScratchRun::replace(int line, const std::string& text) {
    const std::string name =
        line == kSoilOutputControlLine ? std::string(kSoilOutputControlFile) : runList_.line(line);
    // An absolute name is read where it is: the scratch run list is pointed at a copy instead.
    std::filesystem::path target = scratchName(name);
    if (std::filesystem::path(name).is_absolute()) {
        target = path_ / ("scratch-line" + std::to_string(line) + ".txt");
        std::array<std::string, kRunListLines> lines;
        for (int l = 1; l <= kRunListLines; ++l)
            lines[static_cast<std::size_t>(l - 1)] = l == line ? target.filename().string()
                                                     : l >= 14 ? kScratchOutputs[l - 14]
                                                               : runList_.line(l);
        runList_ = RunList(lines);
        std::ofstream list(path_ / "Run.dat", std::ios::trunc);
        for (const std::string& l : lines)
            list << l << "\n";
    }
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream(target, std::ios::trunc) << text;
}

int ScratchRun::inputLineNamed(const std::string& message) const {
    const auto names = [&](const std::string& name) {
        return !name.empty() && message.size() > name.size() && message.rfind(name, 0) == 0 &&
               (message[name.size()] == ',' || message[name.size()] == ':');
    };
    // The longest matching name wins: "a.wth" must not claim a message about "a.wth2".
    int best = -1;
    std::size_t bestLength = 0;
    for (int line = 0; line <= kLastInputLine; ++line) {
        const std::string name = line == kSoilOutputControlLine
                                     ? std::string(kSoilOutputControlFile)
                                     : runList_.line(line);
        if (names(name) && name.size() > bestLength) {
            best = line;
            bestLength = name.size();
        }
    }
    return best;
}

std::string ScratchRun::realPaths(const std::string& message) const {
    std::string result = message;
    const std::string scratch = path_.string();
    const std::string real = realDirectory_.string();
    for (std::size_t at = result.find(scratch); at != std::string::npos;
         at = result.find(scratch, at + real.size()))
        result.replace(at, scratch.size(), real);
    return result;
}

} // namespace tavo
