/*
 * Shows how far a batch has come, either as a bar redrawn on one terminal line or as plain lines.
 * Each finished run updates the counters first and is then drawn from them, while ticks between
 * runs only refresh the clock. The counters and the time of the last drawing have no lock, so
 * calls must not overlap.
 */
#include "batch/BatchProgress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tavo {

namespace {

constexpr int kBarWidth = 30;                          // characters
constexpr std::chrono::milliseconds kRedrawAfter{500}; // for the elapsed time to move on

} // namespace

BatchProgress::BatchProgress(std::ostream& out, int total, bool terminal)
    : out_(out), total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now()),
      lastDrawing_(start_) {
    if (terminal_)
        draw();
}

// On a terminal, "\r" and the erase sequence clear the bar, the failure takes its line, and draw()
// puts the bar back on the next one.
void BatchProgress::finished(const RunRecord& record) {
    ++finished_;
    if (record.status != 0)
        ++failed_;
    if (terminal_) {
        // A failed run is named above the bar.
        if (record.status != 0)
            out_ << "\r\x1b[Ktavo-batch: " << record.directory << ": exit " << record.status << ": "
                 << record.error << "\n";
        draw();
        return;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", record.wallSeconds);
    out_ << "tavo-batch: [" << finished_ << "/" << total_ << "] " << record.directory << ": exit "
         << record.status << ", " << seconds;
    if (!record.error.empty())
        out_ << ": " << record.error;
    out_ << "\n" << std::flush;
}

void BatchProgress::tick() {
    if (terminal_ && std::chrono::steady_clock::now() - lastDrawing_ >= kRedrawAfter)
        draw();
}

// The bar ends without a newline, so one is needed before the summary.
void BatchProgress::done() {
    if (terminal_)
        out_ << "\n";
    out_ << "tavo-batch: " << finished_ << " of " << total_ << " runs, " << failed_ << " failed, "
         << clockText(elapsed()) << " elapsed\n"
         << std::flush;
}

double BatchProgress::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void BatchProgress::draw() {
    lastDrawing_ = std::chrono::steady_clock::now();
    // Whole-number division rounds down, so the bar is full only when all runs are done: 7 of 20
    // gives 210 / 20 = 10 marks. An empty batch shows a full bar and avoids dividing by zero.
    const int filled = total_ > 0 ? kBarWidth * finished_ / total_ : kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    const double seconds = elapsed();
    // The remaining time follows from the mean time per finished run so far.
    const std::string remaining =
        finished_ > 0 ? clockText(seconds / finished_ * (total_ - finished_)) : "?";
    // The closing erase sequence removes what is left of a longer previous line.
    out_ << "\r[" << bar << "] " << finished_ << "/" << total_ << " done, " << failed_
         << " failed, " << clockText(seconds) << " elapsed, " << remaining << " remaining\x1b[K"
         << std::flush;
}

// Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60"; 3725 gives
// "1:02:05".
std::string BatchProgress::clockText(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace tavo
