/*
 * Turns the program's arguments into a filled Options and tells the caller whether to go on or
 * which status to exit with. Each CLI11 option is bound straight to a field or a local string, so
 * the parse itself does the writing, and the validators refuse a bad value while it runs. Rules
 * that depend on whether a flag was given, or on the engine's own tables, follow after the parse.
 * A refusal of either kind prints its reason on stderr and returns 2.
 */
#include "app/CommandLine.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Locale.h"
#include "engine/ui/PointerScript.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kwimbo {

namespace {

// A CLI11 validator returns an empty string to accept the value and the error text to refuse it.
// Text that does not convert to a number is refused here along with infinities and NaN.
const CLI::Validator Finite(
    [](std::string& text) -> std::string {
        double v = 0;
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v)) return "\"" + text + "\" is not a finite number";
        return {};
    },
    "FINITE");

// A device or a pipe would be read without end; the cap keeps a stray huge file from eating memory.
const CLI::Validator ScriptFile(
    [](std::string& path) -> std::string {
        // The error_code overloads turn a file system failure into a message for the parser
        // instead of an exception. Links are followed, so a link to a regular file passes.
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        if (ec || !std::filesystem::exists(status)) return path + " does not exist";
        if (!std::filesystem::is_regular_file(status)) return path + " is not a regular file";
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) return path + " cannot be read: " + ec.message();
        // The limit itself is allowed; one byte more is refused.
        if (size > engine::PointerScript::kMaxFileBytes)
            return path + " is " + std::to_string(size) + " bytes, more than a script's limit of " +
                   std::to_string(engine::PointerScript::kMaxFileBytes);
        return {};
    },
    "FILE");

} // namespace

// Fields whose flags are absent keep their defaults from Options. When the result is not -1, some
// fields may already be overwritten, so the options should not be used.
int ParseCommandLine(int argc, char** argv, Options& o) {
    CLI::App app{"Kwimbo: pull back, let go, roll to the goal first."};
    app.set_version_flag("--version", std::string("kwimbo ") + KWIMBO_VERSION);
    // The pointer is kept for count(): an empty folder name given by hand and a flag left out both
    // leave dataDir empty, and only the count tells them apart.
    auto* dataDir = app.add_option("--data-dir", o.dataDir,
                                   "Folder for the saved data and the log (default: $XDG_DATA_HOME/kwimbo)");
    app.add_option("--device", o.device, "Screen profile: phone, notched-phone, tablet or desktop")
        ->check(CLI::IsMember({"phone", "notched-phone", "tablet", "desktop"}));
    // Stays without a value when the flag is absent: Session::Open then leaves the random
    // generator unseeded, and a balance report starts at seed 1.
    app.add_option("--seed", o.seed, "Seed for every random draw, for repeatable runs");
    app.add_option("--locale", o.locale, "Device locale for number and date text (en-US, de-DE, ...)");
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the frame at --at seconds of game time, then exit");
    // The range check alone lets NaN through (every comparison with it is false).
    app.add_option("--at", o.at, "Game time of the screenshot, seconds")
        ->check(Finite)
        ->check(CLI::Range(0.0f, 3600.0f));
    app.add_option("--script", o.script, "Replay recorded pointer input from this file (at most 4 MB)")
        ->check(ScriptFile);
    app.add_flag("--frame-stats", o.frameStats, "Log frames per second and frame-time percentiles");
    // The option holds a reference to this string, so it has to outlive the parse.
    std::string windowSize;
    app.add_option("--window-size", windowSize,
                   "Window size in pixels, WIDTHxHEIGHT (default: the device's shape fitted into 900 pixels high)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                int w = 0, h = 0;
                char x = 0, extra = 0;
                // The trailing %c catches leftovers: 720x1280 converts exactly three items,
                // 720x1280p converts four and 720x only two, so both of the latter are refused.
                if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 16 || h < 16 ||
                    w > 8192 || h > 8192)
                    return "expected WIDTHxHEIGHT, each 16 to 8192 pixels, e.g. 720x1280";
                return {};
            },
            "WIDTHxHEIGHT"));
    app.add_option("--render-scale", o.renderScale,
                   "Draw the world at this fraction of the window's resolution, 0.3 to 1, instead of "
                   "adapting it to the frame times (1: full resolution, adaptation off)")
        ->check(Finite)
        ->check(CLI::Range(0.3f, 1.0f));
    app.add_flag("--verbose", o.verbose,
                 "Echo the whole log on the terminal (by default only warnings, errors and a summary)");
    app.add_option(
        "--attribution", o.attribution,
        "Install attribution on the desktop: a JSON file of conversion data, or 'organic' or 'never'");
    app.add_option("--analytics-endpoint", o.analyticsEndpoint,
                   "Upload the product-analytics events to this http(s) address instead of recording them");
    app.add_option("--audio-out", o.audioOut,
                   "Write the game's sound to this WAV file instead of playing it (on game time)");
    auto* sim = app.add_subcommand("sim", "Play whole games headless on a simulated clock");
    sim->fallthrough(); // the global flags may follow the sub-command
    // Kept so that a report can tell an explicit --games 1, which stands, from the default of 1,
    // which becomes 3.
    auto* games = sim->add_option("--games", o.games, "Number of games (with --report: per seed, default 3)")
                      ->check(CLI::Range(1, 100000));
    sim->add_flag("--json", o.json, "Print one machine-readable summary");
    auto* report = sim->add_option("--report", o.report,
                                   "Write the balance report (report.md, report.json, report.svg) into this folder");
    // With --seed 5 --seeds 3 the report plays seeds 5, 6 and 7. Without --report the flag is a
    // parse error.
    sim->add_option("--seeds", o.seeds, "With --report: number of seeds, from --seed (default 1) upwards")
        ->check(CLI::Range(1, 10000))
        ->needs(report);
    try {
        // CLI11 signals help and version by exceptions derived from ParseError, so their handlers
        // must come before the general one; otherwise --help would end with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "kwimbo: %s\nRun 'kwimbo --help' for the options.\n", e.what());
        return 2;
    }
    // The validator has already vetted the text, so both numbers convert. Without the flag the
    // sizes stay 0, which WindowFor reads as fitting the profile's shape.
    if (!windowSize.empty()) std::sscanf(windowSize.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    o.sim = sim->parsed();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is case-sensitive, so a scheme in capitals is refused.
    if (!o.analyticsEndpoint.empty() && o.analyticsEndpoint.rfind("http://", 0) != 0 &&
        o.analyticsEndpoint.rfind("https://", 0) != 0) {
        std::fprintf(stderr, "kwimbo: --analytics-endpoint: %s is not an http:// or https:// address\n",
                     o.analyticsEndpoint.c_str());
        return 2;
    }
    // RunSim chooses the report by a non-empty folder name, so an empty one would silently play
    // ordinary games instead.
    if (report->count() > 0 && o.report.empty()) {
        std::fprintf(stderr, "kwimbo: --report: the folder name is empty\n");
        return 2;
    }
    // A report's figures need more than one game a seed to say anything about a level.
    if (report->count() > 0 && games->count() == 0) o.games = 3;
    // Has to run before the default is filled in below, which would hide the empty name and use
    // the default folder.
    if (dataDir->count() > 0 && o.dataDir.empty()) {
        std::fprintf(stderr, "kwimbo: --data-dir: the folder name is empty\n");
        return 2;
    }
    if (!o.attribution.empty() && o.attribution != "organic" && o.attribution != "never" &&
        !std::filesystem::is_regular_file(o.attribution)) {
        std::fprintf(stderr, "kwimbo: --attribution: %s is not 'organic', 'never' or a readable file\n",
                     o.attribution.c_str());
        return 2;
    }
    if (!engine::Locale::Find(o.locale)) {
        std::string known;
        for (auto k : engine::Locale::Known())
            known += (known.empty() ? "" : ", ") + std::string(k);
        std::fprintf(stderr, "kwimbo: --locale: %s is not one of %s\n", o.locale.c_str(), known.c_str());
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = engine::DefaultDataFolder("kwimbo");
    // Still empty means that no default was found. Session::Open appends file names to this
    // folder, so an empty one would put the log and the store at the file system's root.
    if (o.dataDir.empty()) {
        std::fprintf(stderr,
                     "kwimbo: no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR\n");
        return 2;
    }
    return -1;
}

} // namespace kwimbo
