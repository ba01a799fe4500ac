/*
 * Carries one run from opening the session to the exit status. The session is opened first, then
 * either the headless games or the window loop runs on it, and the store is saved here before the
 * session closes, so that a failed save can still reach the log and change the status.
 */
#include "app/CommandLine.h"
#include "app/Play.h"
#include "app/Session.h"
#include "app/Sim.h"

#include "engine/core/Clock.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kwimbo {

int Run(const Options& options) {
    // Notifications fall due on the real clock; the sim's own clock drives only its games.
    engine::SystemClock clock;
    std::string error;
    int status = 1;
    // The session is declared after the clock it is given, so it is destroyed first.
    auto session = Session::Open(options, clock, error, status);
    if (!session) {
        std::fprintf(stderr, "kwimbo: %s\n", error.c_str());
        return status;
    }
    const double started = clock.RealSeconds();
    int result = options.sim ? RunSim(options, *session) : RunPlay(options, *session);
    // Copied because Close destroys the store, and the message after it still needs the path.
    const std::string storePath = session->store().Path();
    const engine::StorageResult saved = session->store().Save();
    if (!saved) {
        engine::Log::SetConsoleEnabled(false); // the one line below says it on the terminal
        engine::Log::Error("The saved data could not be written at exit: " + saved.Reason());
        (void)session->Close();
        std::fprintf(stderr, "kwimbo: your progress could not be saved to %s (%s); the latest changes are lost\n",
                     storePath.c_str(), saved.Reason().c_str());
        // A failed save turns success into 1, while a failure such as 2 from RunPlay is kept.
        return result == 0 ? 1 : result;
    }
    if (!options.sim && result == 0) {
        const long seconds = std::lround(clock.RealSeconds() - started);
        const std::string what = options.screenshot.empty() ? "ended after " + std::to_string(seconds) + " s"
                                                            : "wrote " + options.screenshot;
        engine::Log::Summary("Kwimbo " + what + "; progress saved in " + storePath);
    }
    (void)session->Close();
    return result;
}

} // namespace kwimbo
