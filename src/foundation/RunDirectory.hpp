#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace tavo {

// The directory of one run: the file names of the run list are taken relative to it.
class RunDirectory {
public:
    RunDirectory() = default;
    explicit RunDirectory(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // A file name of the run placed in the run directory (absolute names stay as they are).
    std::filesystem::path resolve(const std::string& fileName) const {
        if (!redirectedName_.empty() && fileName == redirectedName_)
            return redirectTarget_;
        const std::filesystem::path name(fileName);
        if (directory_.empty() || name.is_absolute())
            return name;
        return directory_ / name;
    }

    const std::filesystem::path& path() const { return directory_; }

    // A seam for the tests: the file of this name is opened at target instead (a device whose
    // writes fail, as /dev/full's do).
    void redirect(std::string fileName, std::filesystem::path target) {
        redirectedName_ = std::move(fileName);
        redirectTarget_ = std::move(target);
    }

private:
    std::filesystem::path directory_;
    std::string redirectedName_;
    std::filesystem::path redirectTarget_;
};

} // namespace tavo
