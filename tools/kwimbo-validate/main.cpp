// kwimbo-validate [CONTENT_DIR]: checks every file the game loads from the content against the
// limits the game relies on and prints each violation with its file and field on stderr. Exit
// status 0 when the content is sound, 1 if any violation was found, 2 for bad usage.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/ContentValidator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: %s [CONTENT_DIR]\n", argv[0]);
        return 2;
    }
    if (argc == 2) engine::Resources::SetRoot(argv[1]);
    engine::Log::SetConsoleEnabled(false); // the violations below say it all
    const auto violations = Pobbin::Game::ValidateContent();
    // Violations are errors: they go to stderr, where a build or a person looks for them.
    for (const auto& v : violations)
        std::fprintf(stderr, "%s\n", Pobbin::Game::ToString(v).c_str());
    if (!violations.empty()) {
        std::fprintf(stderr, "%zu violation%s in %s\n", violations.size(), violations.size() == 1 ? "" : "s",
                     engine::Resources::Root().c_str());
        return 1;
    }
    std::printf("content OK: %s\n", engine::Resources::Root().c_str());
    return 0;
}
