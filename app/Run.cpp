#include "app/CommandLine.h"
#include "app/Session.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace kwimbo {

int Run(const Options& options) {
    engine::SystemClock clock;
    std::string error;
    auto session = Session::Open(options, clock, error);
    if (!session) {
        std::fprintf(stderr, "kwimbo: %s\n", error.c_str());
        return 1;
    }
    engine::Log::Warning(
        "This build has the engine foundation only: the window and the game are not built yet.");
    return 0;
}

} // namespace kwimbo
