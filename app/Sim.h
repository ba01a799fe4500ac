#pragma once
/// `kwimbo sim`: whole games headless on a simulated clock, the player's creature driven by a
/// bot through the same pointer road a finger takes.
#include "app/CommandLine.h"

namespace kwimbo {

class Session;

/// Plays `options.games` games (seeded by `options.seed`, if any) and prints the text summary
/// or, with `options.json`, one JSON document on stdout. The console log is switched off and
/// left off (the log file in the data folder has it), so stdout carries only the summary. The
/// session must be open: its store is the bound PlayerPrefs store the profile is paid into.
/// Returns 0 when every game finished, 1 otherwise.
int RunSim(const Options& options, Session& session);

} // namespace kwimbo
