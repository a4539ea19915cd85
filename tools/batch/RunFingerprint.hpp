#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// What a run directory holds, as one line of text: every regular file directly in it (the
// inputs and every output of its season) with its size and a hash of its bytes, in name order.
// Two fingerprints are equal when no file was added, removed, cut or changed in between.
class RunFingerprint {
public:
    // The fingerprint of runDirectory, leaving out the files named in skipped (the batch's own
    // results, when they lie there). Empty when the directory cannot be read.
    static std::string of(const std::filesystem::path& runDirectory,
                          const std::vector<std::filesystem::path>& skipped = {});
};

} // namespace tavo
