#pragma once

#include "foundation/TokenReader.hpp"
#include "input/InputProblems.hpp"

#include <cstddef>

namespace tavo {

// Reads the fields of one token file in turn and records each problem instead of stopping at it:
// a malformed token still fills its place, so the fields after it are read as well. Once a
// problem leaves nothing more to read (the end of the file), or the reader stops on a problem
// that would put every later field out of place, the remaining fields are skipped.
class FieldReader {
public:
    FieldReader(TokenReader& in, InputProblems& problems) : in_(in), problems_(problems) {}

    // Runs read on the file; false when it met a problem or the file is no longer read.
    template <typename Read> bool operator()(Read&& read) {
        if (stopped_)
            return false;
        if (problems_.attempt(read))
            return true;
        failed_ = true;
        if (in_.nothingLeft())
            stopped_ = true;
        return false;
    }

    // Skips every later field.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    // Whether any field of the file had a problem.
    bool failed() const { return failed_; }
    TokenReader& tokens() { return in_; }
    InputProblems& problems() { return problems_; }

private:
    TokenReader& in_;
    InputProblems& problems_;
    bool stopped_ = false;
    bool failed_ = false;
};

} // namespace tavo
