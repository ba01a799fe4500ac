#pragma once
/// The `kwimbo` command line.
#include <cstdint>
#include <optional>
#include <string>

namespace kwimbo {

struct Options {
    std::string dataDir; ///< where the store and the log live
    std::string device = "desktop";
    std::optional<uint32_t> seed;
    std::string locale = "en-US";
    bool sim = false; ///< headless games on the simulated clock
    int games = 1;
    bool json = false;
    std::string report; ///< sim: write the balance report into this folder
    int seeds = 20;     ///< sim --report: seeds played, from --seed (default 1) upwards
    std::string screenshot; ///< write a PNG of the frame at `at` seconds, then exit
    float at = 3.0f;
    std::string script;      ///< recorded pointer input to replay
    bool frameStats = false; ///< log frames per second and frame-time percentiles
    /// Fixed fraction of the window's resolution the world draws at (adaptation off); none:
    /// adapted to the frame times in a shown window, full resolution in captures.
    std::optional<float> renderScale;
    int windowWidth = 0, windowHeight = 0; ///< window size in pixels; 0: the profile's shape fitted to the desktop
    bool verbose = false;    ///< echo the whole log on the terminal, not only warnings and errors
    std::string attribution; ///< desktop attribution data: a JSON file, "organic", or none
    std::string analyticsEndpoint; ///< upload product-analytics events here over HTTP
    std::string audioOut;    ///< write the game's sound to this WAV file instead of playing it
};

/// Fills `options`; returns -1 to go on, or the exit status to end with (0 for --help and
/// --version, 2 for a bad flag or value, with the reason printed).
int ParseCommandLine(int argc, char** argv, Options& options);

/// Runs the game as the options say; returns the exit status.
int Run(const Options& options);

} // namespace kwimbo
