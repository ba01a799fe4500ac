/*
 * Condenses simulated games into balance figures per level, over all levels and per kind of
 * opponent, then writes them as Markdown, JSON or an SVG chart. BuildBalanceReport walks the games
 * once for the levels and the total and once more, in Plays, for the opponents' kinds. The writers
 * only read the finished report, so they can run in any order or alone. LevelBalance::Meets gives
 * the verdict on a whole row, while the Markdown and SVG writers repeat its comparisons to mark
 * single figures: a changed rule has to be changed in all of these places.
 */
#include "game/scenes/BalanceReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string_view>

namespace Pobbin::Game {

namespace {

// Adds one round to a row of counts, sums and maxima; rates and means are left to be worked out
// from these later. Id 0 is the bot and any other id counts as an opponent, so a round with three
// opponents raises `rounds` by 1 and `opponentRounds` by 3.
void Add(LevelBalance& b, const SimRound& round) {
    ++b.rounds;
    b.roundSeconds += round.duration;
    b.longestRoundSeconds = std::max(b.longestRoundSeconds, round.duration);
    bool anyone = false;
    for (const SimEntry& e : round.results) {
        anyone = anyone || e.reachedGoal;
        b.longestMotionSeconds = std::max(b.longestMotionSeconds, e.longestMotion);
        b.longMotions += e.longMotions;
        b.cutMotions += e.cutMotions;
        if (e.id == 0) {
            b.botThrows += e.throws;
            if (e.reachedGoal) {
                ++b.botFinished;
                // A negative `arrival` is not used as a time; the entry's `time` stands in for it,
                // so it cannot pull the sum down.
                b.botArrivalSeconds += e.arrival >= 0 ? e.arrival : e.time;
            }
        } else {
            ++b.opponentRounds;
            b.opponentThrows += e.throws;
            if (e.reachedGoal) ++b.opponentFinished;
        }
    }
    // The bot counts here too: a round that only the bot finishes is not one that nobody finished.
    // A round without results is.
    if (!anyone) ++b.roundsNobodyAtGoal;
}

// `rounds` counts entries, not rounds of the game: two opponents of the same play in one round add
// 2.
void AddPlay(PlayBalance& b, const SimEntry& e) {
    ++b.rounds;
    b.throws += e.throws;
    if (e.reachedGoal) ++b.finished;
}

/// The opponents' rows by play, in order of first appearance, each with its levels in order.
std::vector<PlayRows> Plays(const std::vector<SimGame>& games) {
    // `plays` and `byLevel` run in parallel: index k means the same play in both, so whatever
    // grows one must grow the other in the same step.
    std::vector<PlayRows> plays;
    std::vector<std::map<int, PlayBalance>> byLevel;
    for (const SimGame& game : games)
        for (const SimRound& round : game.rounds) {
            // Pointers are sorted instead of entries because the games are const; they stay valid
            // since nothing changes `round.results` meanwhile.
            std::vector<const SimEntry*> opponents;
            for (const SimEntry& e : round.results)
                if (e.id > 0) opponents.push_back(&e);
            // Configuration order (ids), so the kinds appear as the game lists them.
            std::sort(opponents.begin(), opponents.end(), [](const SimEntry* a, const SimEntry* b) { return a->id < b->id; });
            for (const SimEntry* e : opponents) {
                // Entries without a play share one row under this name instead of getting a blank
                // heading.
                const std::string play = e->play.empty() ? "unknown" : e->play;
                size_t k = 0;
                while (k < plays.size() && plays[k].play != play) ++k;
                // The search ran off the end, so this play is new: it takes index k in both lists
                // before the lines below use k.
                if (k == plays.size()) {
                    plays.push_back({play, {}, {}});
                    plays.back().total.levelName = "All levels";
                    byLevel.emplace_back();
                }
                // The map creates an empty row the first time a play meets a level, and keeps the
                // rows sorted by level number whatever order the games visited them in.
                PlayBalance& level = byLevel[k][round.level];
                level.level = round.level;
                level.levelName = round.levelName;
                AddPlay(level, *e);
                // The same entry goes into the level's row and the play's total, so the total's
                // counts are the sums of the level rows.
                AddPlay(plays[k].total, *e);
            }
        }
    for (size_t k = 0; k < plays.size(); ++k)
        for (auto& [level, b] : byLevel[k]) plays[k].levels.push_back(b);
    return plays;
}

// Formats with a fixed number of decimals, e.g. 12.34 with one decimal gives "12.3". snprintf
// writes at most 31 characters and the terminator, so a longer number is cut short instead of
// overrunning the buffer.
std::string Fixed(double v, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Takes a rate of 0..1 and rounds it to whole percent for display only. The goals are compared
// with the unrounded rate, so 0.897 against a goal of 0.9 prints "90 %" and still counts as a
// miss.
std::string Percent(float rate) {
    return Fixed(rate * 100.0, 0) + " %";
}

// Keeps the JSON short: a float of 2/3 widened to double would be written as 0.6666666865348816,
// and here becomes 0.667.
double Round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Escapes in a single pass over the input, so the "&" of an entity just written is not escaped
// again: "a<b" becomes "a&lt;b". Bytes of multi-byte UTF-8 characters match none of the cases and
// pass through unchanged.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string SeedRange(const std::vector<uint32_t>& seeds) {
    if (seeds.empty()) return "no seeds";
    // The empty list has to be handled first, because both iterators are dereferenced below.
    const auto [lo, hi] = std::minmax_element(seeds.begin(), seeds.end());
    // With distinct seeds, the span equals the count exactly when there is no gap, in whatever
    // order they are listed: 5, 3, 4 gives 5 - 3 + 1 = 3 and prints "3 seeds (3–5)", while 1, 2, 9
    // gives 9 and prints only "3 seeds". The difference is widened before 1 is added, so a 64-bit
    // size_t cannot wrap on the full 32-bit range.
    const bool consecutive = static_cast<size_t>(*hi - *lo) + 1 == seeds.size();
    std::string text = std::to_string(seeds.size()) + (seeds.size() == 1 ? " seed" : " seeds");
    if (consecutive)
        text += seeds.size() == 1 ? " (" + std::to_string(*lo) + ")"
                                  : " (" + std::to_string(*lo) + "–" + std::to_string(*hi) + ")";
    return text;
}

// The sentence shared by the Markdown head and the chart's subtitle, such as "2 seeds (1–2), 3
// games each: 6 games, 40 rounds".
std::string Summary(const BalanceReport& r) {
    std::string text = SeedRange(r.seeds) + ", " + std::to_string(r.gamesPerSeed) +
                       (r.gamesPerSeed == 1 ? " game" : " games") + " each: " + std::to_string(r.games) +
                       " games, " + std::to_string(r.total.rounds) + " rounds";
    if (r.unfinishedGames) text += " (" + std::to_string(r.unfinishedGames) + " games did not end in time)";
    return text;
}

} // namespace

// Every limit is inclusive, so a figure exactly on its goal passes. `longMotions` has no
// adjustable goal and must be 0. `roundsNobodyAtGoal` is compared as a count, not a rate: with an
// allowance of 1, two levels with one such round each pass, but their total of 2 does not.
bool LevelBalance::Meets(const BalanceGoals& goals) const {
    return opponentFinishRate() >= goals.opponentFinishRate && botFinishRate() >= goals.botFinishRate &&
           longestMotionSeconds <= goals.longestMotionSeconds && longMotions == 0 &&
           roundsNobodyAtGoal <= goals.roundsNobodyAtGoal;
}

// `seeds` and `gamesPerSeed` are only carried along for the report's text and are not checked
// against `games`, whose size gives the number of games.
BalanceReport BuildBalanceReport(const std::vector<SimGame>& games, std::vector<uint32_t> seeds,
                                 int gamesPerSeed, BalanceGoals goals) {
    BalanceReport r;
    r.seeds = std::move(seeds);
    r.gamesPerSeed = gamesPerSeed;
    r.games = static_cast<int>(games.size());
    r.goals = goals;
    r.total.levelName = "All levels";
    std::map<int, LevelBalance> byLevel;
    for (const SimGame& game : games) {
        // An unfinished game is counted here, but the rounds it did play still enter all the
        // figures below.
        if (!game.finished) ++r.unfinishedGames;
        for (const SimRound& round : game.rounds) {
            LevelBalance& b = byLevel[round.level];
            b.level = round.level;
            b.levelName = round.levelName;
            Add(b, round);
            // The total is fed from the rounds themselves, not from the level rows, so each level
            // weighs by its rounds: 9 bot finishes in 10 rounds and 0 in 2 make 9 in 12, not the
            // average of two rates.
            Add(r.total, round);
        }
    }
    // The map hands the rows over in ascending level order, which the tables and the chart keep.
    // Moving them out is fine because the map is not used again.
    for (auto& [level, b] : byLevel)
        r.levels.push_back(std::move(b));
    r.plays = Plays(games);
    return r;
}

// --- Markdown -----------------------------------------------------------------------------------

void WriteBalanceMarkdown(const BalanceReport& r, std::ostream& out) {
    const BalanceGoals& g = r.goals;
    out << "# Balance report\n\n" << Summary(r) << ".\n\n";
    out << "Goals: opponents reach the goal in at least " << Percent(g.opponentFinishRate)
        << " of their rounds, the bot in at least " << Percent(g.botFinishRate)
        << "; no creature stays in motion for more than " << Fixed(g.longestMotionSeconds, 0)
        << " s; every round ends with someone at the goal. A figure that misses its goal is marked ✗.\n\n";
    out << "| Level | Rounds | Bot finish | Opponent finish | Bot throws | Opponent throws | Round time "
           "(mean / longest) | Bot arrival | Longest in motion | In motion > "
        << Fixed(g.longestMotionSeconds, 0) << " s | Throws undone at the move limit | Nobody at goal | Goals |\n";
    // The header, this alignment line and the `row` lambda must agree on the same thirteen cells
    // in the same order; with a different number here the header would no longer be read as a
    // table.
    out << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|\n";
    // The mark brings its own leading space, so a missed figure reads "72 % ✗" and a met one has
    // nothing trailing.
    auto mark = [](bool ok) { return ok ? std::string() : std::string(" ✗"); };
    // Writes one level's line or the total's. Bot arrival shows a dash when the bot never
    // finished, as there is no arrival to average; undone throws carry no mark because no goal
    // covers them.
    auto row = [&](const LevelBalance& b, bool bold) {
        const std::string name = bold ? "**" + b.levelName + "**" : b.levelName;
        out << "| " << name << " | " << b.rounds << " | " << Percent(b.botFinishRate())
            << mark(b.botFinishRate() >= g.botFinishRate) << " | " << Percent(b.opponentFinishRate())
            << mark(b.opponentFinishRate() >= g.opponentFinishRate) << " | " << Fixed(b.botThrowsPerRound(), 1)
            << " | " << Fixed(b.opponentThrowsPerRound(), 1) << " | " << Fixed(b.meanRoundSeconds(), 1)
            << " s / " << Fixed(b.longestRoundSeconds, 1) << " s | "
            << (b.botFinished ? Fixed(b.meanBotArrivalSeconds(), 1) + " s" : std::string("–")) << " | "
            << Fixed(b.longestMotionSeconds, 1) << " s" << mark(b.longestMotionSeconds <= g.longestMotionSeconds)
            << " | " << b.longMotions << mark(b.longMotions == 0) << " | " << b.cutMotions << " | "
            << b.roundsNobodyAtGoal
            << mark(b.roundsNobodyAtGoal <= g.roundsNobodyAtGoal) << " | " << (b.Meets(g) ? "✓" : "✗")
            << " |\n";
    };
    for (const LevelBalance& b : r.levels)
        row(b, false);
    row(r.total, true);
    // Without opponents there are no plays, and the whole section is left out instead of leaving a
    // table with only level names.
    if (!r.plays.empty()) {
        out << "\n## Opponents by play\n\n";
        out << "Finish rate and throws per round of each kind of opponent, over all levels and level by level.\n\n";
        out << "| Level |";
        // Each play takes two columns, matched by two alignment cells below and by the two cells
        // that `cells` returns; all three must change together.
        for (const PlayRows& p : r.plays) out << " " << p.play << " finish | " << p.play << " throws |";
        out << "\n|---|";
        for (size_t k = 0; k < r.plays.size(); ++k) out << "---:|---:|";
        out << "\n";
        // Every level any play has, in level order; a play that did not meet a level shows "–".
        std::map<int, std::string> levels;
        // `emplace` leaves an existing key alone, so a level met by several plays keeps the name
        // from the first of them.
        for (const PlayRows& p : r.plays)
            for (const PlayBalance& b : p.levels) levels.emplace(b.level, b.levelName);
        // Returns both cells with their closing bars but no opening one, which the text written
        // before it has already supplied.
        auto cells = [&](const PlayBalance* b) {
            if (!b || !b->rounds) return std::string(" – | – |");
            return " " + Percent(b->finishRate()) + " | " + Fixed(b->throwsPerRound(), 1) + " |";
        };
        for (const auto& [level, name] : levels) {
            out << "| " << name << " |";
            for (const PlayRows& p : r.plays) {
                // Stays null when this play has no row for the level, which `cells` turns into
                // dashes so that later plays keep their columns.
                const PlayBalance* found = nullptr;
                for (const PlayBalance& b : p.levels)
                    if (b.level == level) found = &b;
                out << cells(found);
            }
            out << "\n";
        }
        out << "| **All levels** |";
        for (const PlayRows& p : r.plays) out << cells(&p.total);
        out << "\n";
    }
    out << "\nThrows are per creature and round; round time runs from the end of the intro countdown to "
           "the end of the round; bot arrival is the mean time into the round of the bot's arrivals. A "
           "throw that keeps a creature moving for the whole move limit is undone: the creature goes "
           "back to where it last rested.\n";
}

// --- JSON ---------------------------------------------------------------------------------------

void WriteBalanceJson(const BalanceReport& r, std::ostream& out) {
    // Builds the object shared by the level rows and the total; the caller appends "meetsGoals".
    // An ordered_json keeps keys in the order they are assigned, so moving a line here moves the
    // key in the output.
    auto level = [](const LevelBalance& b) {
        nlohmann::ordered_json j;
        // A row with a negative level number gets no "level" key.
        if (b.level >= 0) j["level"] = b.level;
        j["levelName"] = b.levelName;
        j["rounds"] = b.rounds;
        j["botFinishRate"] = Round3(b.botFinishRate());
        j["opponentFinishRate"] = Round3(b.opponentFinishRate());
        j["botFinished"] = b.botFinished;
        j["opponentRounds"] = b.opponentRounds;
        j["opponentFinished"] = b.opponentFinished;
        j["botThrows"] = b.botThrows;
        j["opponentThrows"] = b.opponentThrows;
        j["botThrowsPerRound"] = Round3(b.botThrowsPerRound());
        j["opponentThrowsPerRound"] = Round3(b.opponentThrowsPerRound());
        j["meanRoundSeconds"] = Round3(b.meanRoundSeconds());
        j["longestRoundSeconds"] = Round3(b.longestRoundSeconds);
        // A default-constructed JSON value is null, so a bot that never arrived is written as null
        // and cannot be mistaken for an arrival at 0 s. Both branches are wrapped because the
        // conditional needs one common type.
        j["meanBotArrivalSeconds"] =
            b.botFinished ? nlohmann::ordered_json(Round3(b.meanBotArrivalSeconds())) : nlohmann::ordered_json();
        j["longestMotionSeconds"] = Round3(b.longestMotionSeconds);
        j["longMotions"] = b.longMotions;
        j["motionsCutAtMoveLimit"] = b.cutMotions;
        j["roundsNobodyAtGoal"] = b.roundsNobodyAtGoal;
        return j;
    };
    nlohmann::ordered_json doc;
    doc["seeds"] = r.seeds;
    doc["gamesPerSeed"] = r.gamesPerSeed;
    doc["games"] = r.games;
    doc["unfinishedGames"] = r.unfinishedGames;
    doc["rounds"] = r.total.rounds;
    nlohmann::ordered_json goals;
    goals["opponentFinishRate"] = Round3(r.goals.opponentFinishRate);
    goals["botFinishRate"] = Round3(r.goals.botFinishRate);
    goals["longestMotionSeconds"] = Round3(r.goals.longestMotionSeconds);
    goals["roundsNobodyAtGoal"] = r.goals.roundsNobodyAtGoal;
    doc["goals"] = std::move(goals);
    // Created as an array explicitly, so a report without levels writes [] where an untouched
    // value would write null.
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelBalance& b : r.levels) {
        nlohmann::ordered_json j = level(b);
        // Judged on the unrounded figures, so a rate that only reaches its goal through Round3
        // still reports false.
        j["meetsGoals"] = b.Meets(r.goals);
        levels.push_back(std::move(j));
    }
    doc["levels"] = std::move(levels);
    nlohmann::ordered_json total = level(r.total);
    total["meetsGoals"] = r.total.Meets(r.goals);
    doc["total"] = std::move(total);
    // The counterpart of `level` for opponents' rows, used for a play's total and for its levels
    // alike.
    auto play = [](const PlayBalance& b) {
        nlohmann::ordered_json j;
        if (b.level >= 0) j["level"] = b.level;
        j["levelName"] = b.levelName;
        j["rounds"] = b.rounds;
        j["finished"] = b.finished;
        j["finishRate"] = Round3(b.finishRate());
        j["throws"] = b.throws;
        j["throwsPerRound"] = Round3(b.throwsPerRound());
        return j;
    };
    nlohmann::ordered_json plays = nlohmann::ordered_json::array();
    for (const PlayRows& p : r.plays) {
        nlohmann::ordered_json j;
        j["play"] = p.play;
        j["total"] = play(p.total);
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const PlayBalance& b : p.levels) rows.push_back(play(b));
        j["levels"] = std::move(rows);
        plays.push_back(std::move(j));
    }
    doc["plays"] = std::move(plays);
    // The text is complete before the stream sees any of it: if `dump` throws, as it does on a
    // string that is not valid UTF-8, nothing has been written.
    out << doc.dump(2) << '\n';
}

// --- SVG ----------------------------------------------------------------------------------------

namespace {

// Bars, goal lines and legend share these constants, so a colour changed here stays consistent
// between the chart and its key.
constexpr const char* kBot = "#f2b705";
constexpr const char* kOpponents = "#4a7fe0";
constexpr const char* kMiss = "#e0413a";
constexpr const char* kNeutral = "#7d8fa8";
constexpr const char* kInk = "#1d2433";
constexpr const char* kFaint = "#f0f3f7";

// Writes single SVG elements to a stream it refers to but does not own. Elements are painted in
// the order they are written, so a later call covers an earlier one.
struct Svg {
    std::ostream& out;
    void Rect(double x, double y, double w, double h, const char* fill, double radius = 2) {
        // A negative width is an error in SVG, so it is drawn as zero.
        out << "<rect x=\"" << Fixed(x, 1) << "\" y=\"" << Fixed(y, 1) << "\" width=\"" << Fixed(std::max(w, 0.0), 1)
            << "\" height=\"" << Fixed(h, 1) << "\" rx=\"" << Fixed(radius, 1) << "\" fill=\"" << fill << "\" stroke=\"none\"/>\n";
    }
    // `y` is the text's baseline, not its top. Only the text is escaped; `fill` and `anchor` go
    // into the attributes as given.
    void Text(double x, double y, const std::string& text, int size, const char* fill = kInk,
              const char* anchor = "start", bool bold = false) {
        out << "<text x=\"" << Fixed(x, 1) << "\" y=\"" << Fixed(y, 1) << "\" font-size=\"" << size
            << "\" fill=\"" << fill << "\" text-anchor=\"" << anchor << "\"" << (bold ? " font-weight=\"bold\"" : "")
            << ">" << Escape(text) << "</text>\n";
    }
    void Dashed(double x, double y0, double y1, const char* stroke) {
        out << "<line x1=\"" << Fixed(x, 1) << "\" y1=\"" << Fixed(y0, 1) << "\" x2=\"" << Fixed(x, 1) << "\" y2=\""
            << Fixed(y1, 1) << "\" stroke=\"" << stroke << "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/>\n";
    }
};

/// One column of bars: a title, a scale from 0 to `max`, an optional goal line.
struct Column {
    const char* title;
    // `x` is the left edge and `width` the length in chart units; `max` is the value that reaches
    // the right edge.
    double x, width, max;
    double goal = -1; ///< on the column's scale; negative: none
    const char* goalLabel = "";
    // Maps a value to its horizontal position: with x 174, width 250 and max 1, a rate of 0.8
    // lands at 374. Values outside the scale stop at the column's edges, and a max of 0 or less is
    // replaced by 1 to avoid dividing by zero.
    double X(double v) const { return x + width * std::clamp(v / (max > 0 ? max : 1), 0.0, 1.0); }
};

} // namespace

void WriteBalanceSvg(const BalanceReport& r, std::ostream& out) {
    const BalanceGoals& g = r.goals;
    std::vector<const LevelBalance*> rows;
    for (const LevelBalance& b : r.levels)
        rows.push_back(&b);
    // The total must stay last: the stripes skip the final row and the drawing loop recognises the
    // total by its position.
    rows.push_back(&r.total);

    // Starting at 1 keeps the scales from collapsing when there are no throws or rounds. The
    // motion scale starts at 1.35 times the limit so that the limit line falls inside the column:
    // 20 s gives 27, rounded up to 30 below, and the line stands at two thirds.
    float maxThrows = 1, maxRound = 1, maxMotion = g.longestMotionSeconds * 1.35f;
    for (const LevelBalance* b : rows) {
        maxThrows = std::max({maxThrows, b->botThrowsPerRound(), b->opponentThrowsPerRound()});
        maxRound = std::max(maxRound, b->longestRoundSeconds);
        maxMotion = std::max(maxMotion, b->longestMotionSeconds);
    }
    // The gap after each column leaves room for the labels at the ends of its bars.
    const double nameWidth = 150, gap = 84, top = 118, rowHeight = 40;
    std::vector<Column> columns;
    columns.reserve(5); // the columns are held by reference while the rest are added
    double x = 24 + nameWidth;
    // Places a column at the running `x` and moves `x` past it and its gap, so the calls below set
    // the order from left to right. A sixth column needs a larger reserve above, or the references
    // already returned would dangle.
    auto column = [&](const char* title, double width, double max) -> Column& {
        columns.push_back(Column{title, x, width, max});
        x += width + gap;
        return columns.back();
    };
    Column& finish = column("Reach the goal", 250, 1.0);
    Column& throws = column("Throws per round", 150, std::ceil(maxThrows));
    // Rounds the scale's end up to a full ten, so a longest round of 47.2 s gives a scale to 50 s.
    Column& time = column("Round time", 150, std::ceil(maxRound / 10) * 10);
    Column& motion = column("Longest in motion", 150, std::ceil(maxMotion / 5) * 5);
    motion.goal = g.longestMotionSeconds;
    Column& nobody = column("Rounds nobody finished", 130, 1.0);
    // `x` already includes the gap after the last column; that is exchanged for 90 units of room
    // for its labels. With the widths above this makes 1424 - 84 + 90 = 1430.
    const double width = x - gap + 90;
    const double chartBottom = top + rowHeight * static_cast<double>(rows.size());
    const double height = chartBottom + 70;

    Svg s{out};
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed(width, 0) << "\" height=\""
        << Fixed(height, 0) << "\" viewBox=\"0 0 " << Fixed(width, 0) << " " << Fixed(height, 0)
        << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    // The white background has to come first, since it would cover anything drawn before it.
    s.Rect(0, 0, width, height, "#ffffff", 0);
    s.Text(24, 36, "Kwimbo balance by level", 22, kInk, "start", true);
    s.Text(24, 60, Summary(r), 13, "#4b5568");

    // Stripes on every other row, then the column titles, axes, scales and goal lines.
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        s.Rect(12, top + rowHeight * static_cast<double>(i) - 3, width - 24, rowHeight - 2, kFaint, 4);
    for (const Column& c : columns) {
        s.Text(c.x, top - 24, c.title, 14, kInk, "start", true);
        s.Rect(c.x - 1, top - 6, 1.5, chartBottom - top + 6, "#9aa5b5", 0);
    }
    // Labels both ends of a scale just under the chart; the goal labels sit 14 units lower, so the
    // two rows do not overlap.
    auto scale = [&](const Column& c, const std::string& lo, const std::string& hi) {
        s.Text(c.x, chartBottom + 16, lo, 11, "#6b7588");
        s.Text(c.x + c.width, chartBottom + 16, hi, 11, "#6b7588", "end");
    };
    scale(finish, "0 %", "100 %");
    scale(throws, "0", Fixed(throws.max, 0));
    scale(time, "0 s", Fixed(time.max, 0) + " s");
    scale(motion, "0 s", Fixed(motion.max, 0) + " s");
    scale(nobody, "0 %", "100 %");
    s.Dashed(finish.X(g.opponentFinishRate), top - 6, chartBottom, kOpponents);
    s.Text(finish.X(g.opponentFinishRate), chartBottom + 30, Percent(g.opponentFinishRate), 11, kOpponents, "middle");
    s.Dashed(finish.X(g.botFinishRate), top - 6, chartBottom, kBot);
    s.Text(finish.X(g.botFinishRate), chartBottom + 30, Percent(g.botFinishRate), 11, "#b38600", "middle");
    s.Dashed(motion.X(g.longestMotionSeconds), top - 6, chartBottom, kMiss);
    s.Text(motion.X(g.longestMotionSeconds), chartBottom + 30, Fixed(g.longestMotionSeconds, 0) + " s limit", 11,
           kMiss, "middle");

    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelBalance& b = *rows[i];
        const bool total = i + 1 == rows.size();
        const double y = top + rowHeight * static_cast<double>(i);
        // The stripe loop left this row out, so the total gets a darker band of its own, drawn
        // before the row's text and bars.
        if (total) s.Rect(12, y - 3, width - 24, rowHeight - 2, "#dde4ee", 4);
        const bool ok = b.Meets(g);
        s.Text(24, y + 16, b.levelName, 14, kInk, "start", total);
        s.Text(24, y + 31, std::to_string(b.rounds) + " rounds · " + (ok ? "meets its goals" : "misses"), 11,
               ok ? "#2e8b57" : kMiss);

        // Two thin bars a row: the bot on top, the opponents below.
        const double barTop = y + 4, bar = 13;
        // Draws two values on one column's scale, each label starting 4 units past the end of its
        // bar. The bars take y + 4 to y + 17 and y + 20 to y + 33, which fits the 40-unit row.
        auto pair = [&](const Column& c, double top1, double top2, const char* fill1, const char* fill2,
                        const std::string& label1, const std::string& label2) {
            s.Rect(c.x, barTop, c.X(top1) - c.x, bar, fill1);
            s.Rect(c.x, barTop + bar + 3, c.X(top2) - c.x, bar, fill2);
            s.Text(c.X(top1) + 4, barTop + 11, label1, 11, kInk);
            s.Text(c.X(top2) + 4, barTop + bar + 14, label2, 11, kInk);
        };
        const bool botOk = b.botFinishRate() >= g.botFinishRate;
        const bool oppOk = b.opponentFinishRate() >= g.opponentFinishRate;
        // Only the finish rates turn to the miss colour; throws have no goal, so the next call
        // passes fixed colours.
        pair(finish, b.botFinishRate(), b.opponentFinishRate(), botOk ? kBot : kMiss, oppOk ? kOpponents : kMiss,
             Percent(b.botFinishRate()), Percent(b.opponentFinishRate()));
        pair(throws, b.botThrowsPerRound(), b.opponentThrowsPerRound(), kBot, kOpponents,
             Fixed(b.botThrowsPerRound(), 1), Fixed(b.opponentThrowsPerRound(), 1));

        // Round time: the mean as a bar, the longest as a tick.
        s.Rect(time.x, barTop + 4, time.X(b.meanRoundSeconds()) - time.x, 20, kNeutral);
        s.Rect(time.X(b.longestRoundSeconds) - 1, barTop, 2.5, 28, kInk, 0);
        // The label gives the mean but stands beyond the tick of the longest round, where it
        // clears both bar and tick.
        s.Text(time.X(b.longestRoundSeconds) + 4, barTop + 18, Fixed(b.meanRoundSeconds(), 0) + " s", 11, kInk);

        // Joins two goals in one colour: any long motion turns the bar to the miss colour. Undone
        // motions only add to the label.
        const bool motionOk = b.longestMotionSeconds <= g.longestMotionSeconds && b.longMotions == 0;
        s.Rect(motion.x, barTop + 4, motion.X(b.longestMotionSeconds) - motion.x, 20, motionOk ? kNeutral : kMiss);
        std::string motionLabel = Fixed(b.longestMotionSeconds, 1) + " s";
        if (b.longMotions) motionLabel += ", " + std::to_string(b.longMotions) + " stuck";
        if (b.cutMotions) motionLabel += ", " + std::to_string(b.cutMotions) + " undone";
        s.Text(motion.X(b.longestMotionSeconds) + 4, barTop + 18, motionLabel, 11, kInk);

        // The bar shows a share of the rounds, while its colour follows the count against the
        // allowance: 1 of 4 rounds draws a quarter bar, in the miss colour if none is allowed.
        // Zero rounds, as in the total of an empty report, draw no bar instead of dividing by
        // zero.
        const double nobodyRate = b.rounds ? static_cast<double>(b.roundsNobodyAtGoal) / b.rounds : 0;
        const bool nobodyOk = b.roundsNobodyAtGoal <= g.roundsNobodyAtGoal;
        s.Rect(nobody.x, barTop + 4, nobody.X(nobodyRate) - nobody.x, 20, nobodyOk ? kNeutral : kMiss);
        s.Text(nobody.X(nobodyRate) + 4, barTop + 18,
               std::to_string(b.roundsNobodyAtGoal) + " of " + std::to_string(b.rounds), 11, kInk);
    }

    // Legend.
    const double ly = height - 22;
    // The legend's positions are fixed, so a longer text means moving the entries to its right by
    // hand.
    s.Rect(24, ly - 10, 14, 10, kBot);
    s.Text(44, ly, "bot (the player's creature)", 12);
    s.Rect(230, ly - 10, 14, 10, kOpponents);
    s.Text(250, ly, "opponents", 12);
    s.Rect(350, ly - 10, 14, 10, kMiss);
    s.Text(370, ly, "misses its goal", 12);
    s.Rect(500, ly - 12, 2.5, 14, kInk, 0);
    s.Text(508, ly, "longest round", 12);
    out << "</svg>\n";
}

} // namespace Pobbin::Game
