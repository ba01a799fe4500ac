#include "app/CommandLine.h"

#include "engine/core/Log.h"

#include <filesystem>

namespace kwimbo {

int Run(const Options& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "kwimbo: cannot create the data folder %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    engine::Log::OpenFile(options.dataDir + "/kwimbo.log");
    engine::Log::Info(std::string("Kwimbo ") + KWIMBO_VERSION + ", data folder " + options.dataDir);
    engine::Log::Warning(
        "This build has the engine foundation only: the window and the game are not built yet.");
    return 0;
}

} // namespace kwimbo
