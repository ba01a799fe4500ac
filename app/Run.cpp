#include "app/CommandLine.h"
#include "app/Play.h"
#include "app/Session.h"
#include "app/Sim.h"

#include "engine/core/Clock.h"

#include <cstdio>

namespace kwimbo {

int Run(const Options& options) {
    // Notifications fall due on the real clock; the sim's own clock drives only its games.
    engine::SystemClock clock;
    std::string error;
    int status = 1;
    auto session = Session::Open(options, clock, error, status);
    if (!session) {
        std::fprintf(stderr, "kwimbo: %s\n", error.c_str());
        return status;
    }
    return options.sim ? RunSim(options, *session) : RunPlay(options, *session);
}

} // namespace kwimbo
