#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavo {

// tavo-batch --mpi: rank 0 hands the run directories one at a time to the other ranks as they
// become free (so that long and short seasons balance), gathers their records and writes the
// table and the progress; every other rank runs its seasons in its process, one at a time. A
// job of one rank runs every season itself.
class MpiBatch {
public:
    static int run(int& argc, char**& argv, const std::vector<std::string>& arguments,
                   std::ostream& out, std::ostream& err, bool errIsTerminal);
};

} // namespace tavo
