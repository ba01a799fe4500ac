// kwimbo: the game's entry point. Parses the command line, prepares the data folder and the
// log, then runs the game in a window or headless.
#include "app/CommandLine.h"

#include "engine/core/Log.h"

#include <cstdio>

int main(int argc, char** argv) {
    kwimbo::Options options;
    if (int code = kwimbo::ParseCommandLine(argc, argv, options); code >= 0) return code;
    return kwimbo::Run(options);
}
