#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tobrivanto::Difficulty {

/// A stage piece of a gate's course, where it lies along the track.
struct Piece {
    std::string name;  // without its arguments
    double begin = 0.0;
    double end = 0.0;
};

/// A gate as the gate table lists it, in play order.
struct Gate {
    int32_t id = 0;
    std::string name;
    std::string scene;
    std::string tip;
    bool bonus = false;  // gate_icon_type Bonus: mostly gold, an easy break
    std::vector<std::string> stages;
    std::vector<Piece> course;  // laid out by `LayOut`; empty when not known
};

/// Lays `stages` out as the game does: pieces end to end from 0, a number a gap before the
/// next piece. `lengthOf` gives a piece's length by its name (without arguments).
std::vector<Piece> LayOut(const std::vector<std::string>& stages,
                          const std::function<double(const std::string&)>& lengthOf);

/// Reads the gate table ("Configs/GateData"); throws std::runtime_error naming the record
/// that has no id.
std::vector<Gate> ReadGates(const nlohmann::json& table);

/// One bot run of one gate with one seed.
struct GateRun {
    enum class Outcome { Won, Lost, TimedOut, Broken };
    int32_t gate = 0;
    uint32_t seed = 0;
    Outcome outcome = Outcome::Broken;
    double seconds = 0.0;  // game time in play, to the goal or the death
    double distance = 0.0;
    int64_t gold = 0;
    int32_t followers = 0;
    std::string problem;  // why a run is Broken
};

/// The run of `gate` in a `--report` file's JSON. A loss is a death past the revive (the
/// game's "failed"); a run still on when the session's time ran out is a time-out; a report
/// without the run, or with a revive taken, is broken.
GateRun ReadRun(const nlohmann::json& report, int32_t gate, uint32_t seed);

/// What the runs of one gate add up to.
struct GateFigures {
    Gate gate;
    int32_t runs = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t timeouts = 0;
    int32_t broken = 0;
    double winRate = 0.0;         // wins / runs that were not broken
    double meanWinSeconds = 0.0;  // over the wins; 0 without a win
    double meanGold = 0.0;        // over the runs that were not broken
    double meanFollowers = 0.0;
    double meanLossDistance = 0.0;  // where the losses happened, over the losses
    std::string deadliest;          // the piece of the course with the most losses
    int32_t deadliestLosses = 0;
    double target = 0.0;  // the win rate the curve aims at
};

/// The win rate aimed at: falling evenly from 100 % on gate 1 to 50 % on gate 60 for the
/// gates in play order, 100 % for a bonus gate.
double TargetRate(const Gate& gate, size_t index);

/// Figures per gate, in the table's order; runs of gates not in `gates` are ignored.
std::vector<GateFigures> Summarise(const std::vector<Gate>& gates,
                                   const std::vector<GateRun>& runs);

/// How the figures were made, for the documents.
struct CurveSetup {
    std::string command;
    int32_t seeds = 0;
    std::string skill;  // the bot skill, or the range the seeds' players spread over
};

/// The Markdown table of the figures, with a line on how they were made.
std::string MarkdownTable(const std::vector<GateFigures>& figures, const CurveSetup& setup);

/// The plot: the win rate per gate against the aim, and below it the time to finish, the
/// gold and the followers per gate.
std::string Svg(const std::vector<GateFigures>& figures, const CurveSetup& setup);

/// `document` with the text between the table markers replaced by `table`; a document
/// without the markers gets a short heading and the markers around the table.
std::string MergeTable(const std::string& document, const std::string& table);

}  // namespace Tobrivanto::Difficulty
