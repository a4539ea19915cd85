#pragma once

#include <filesystem>
#include <string>

namespace tavo {

// The directory of one run: the file names of the run list are taken relative to it.
class RunDirectory {
public:
    RunDirectory() = default;
    explicit RunDirectory(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // A file name of the run placed in the run directory (absolute names stay as they are).
    std::filesystem::path resolve(const std::string& fileName) const {
        const std::filesystem::path name(fileName);
        if (directory_.empty() || name.is_absolute())
            return name;
        return directory_ / name;
    }

    const std::filesystem::path& path() const { return directory_; }

private:
    std::filesystem::path directory_;
};

} // namespace tavo
