#pragma once

#include "batch/RunRecord.hpp"

#include <chrono>
#include <ostream>
#include <string>

namespace tavo {

// The progress of a batch on standard error: on a terminal one bar redrawn in place (runs done,
// failed, elapsed and estimated remaining time) with the failed runs named above it; otherwise
// one plain line per finished run.
class BatchProgress {
public:
    BatchProgress(std::ostream& out, int total, bool terminal);

    // A run ended.
    void finished(const RunRecord& record);
    // Redraws the bar when the last drawing is old, so that the elapsed time moves on.
    void tick();
    // The closing line.
    void done();

    int failed() const { return failed_; }

    // "m:ss", or "h:mm:ss" from an hour on.
    static std::string clockText(double seconds);

private:
    double elapsed() const;
    void draw();

    std::ostream& out_;
    int total_;
    bool terminal_;
    int finished_ = 0;
    int failed_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawing_;
};

} // namespace tavo
