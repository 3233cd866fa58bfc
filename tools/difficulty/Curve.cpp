/*
 * Turns the gate table and the reports of bot runs into figures per gate, then renders those as
 * Markdown and SVG text. ReadGates fixes the gate order that the later steps rely on, LayOut
 * places a gate's pieces along the track, and ReadRun reduces a report to one run. Summarise joins
 * runs to gates by id and needs the courses filled in beforehand, or no loss can be put down to a
 * piece. MarkdownTable and Svg both render its result, and MergeTable sets the table between its
 * markers. The functions share no changing state and leave reading and writing files to the
 * caller.
 */
#include "tools/difficulty/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

namespace Tobrivanto::Difficulty {

namespace {

// MergeTable finds the old table by an exact match on these two strings, so a changed marker no
// longer matches documents written with the earlier text.
constexpr const char* kBegin = "<!-- difficulty table: written by scripts/difficulty -->";
constexpr const char* kEnd = "<!-- end of the difficulty table -->";

// The gate the curve reaches half its starting rate, in play order from 0.
constexpr double kLastIndex = 59.0;

// Takes a share from 0 to 1 and rounds to a whole percentage: 0.746 becomes "75 %".
std::string Percent(double share) {
    return fmt::format("{:.0f} %", share * 100.0);
}

// Works character by character into a new string, so an ampersand it has just written is not
// escaped again: a<b&c becomes a&lt;b&amp;c.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Only the id is required. The other fields fall back to defaults when absent, but a field present
// with the wrong type still makes the JSON library throw.
std::vector<Gate> ReadGates(const nlohmann::json& table) {
    if (!table.is_array()) {
        throw std::runtime_error("the gate table is not a list");
    }
    std::vector<Gate> gates;
    for (size_t i = 0; i < table.size(); ++i) {
        const nlohmann::json& r = table[i];
        if (!r.is_object() || !r.contains("id") || !r["id"].is_number_integer()) {
            // The number in the message is the record's place in the list counted from 0, since
            // there is no id to name it by.
            throw std::runtime_error(fmt::format("gate record {} has no id", i));
        }
        Gate g;
        g.id = r["id"].get<int32_t>();
        // A gate without a name is shown by its id, which keeps the plot's axis labels from being
        // blank.
        g.name = r.value("name", std::to_string(g.id));
        g.scene = r.value("scene", std::string());
        g.tip = r.value("gate_tip", std::string());
        g.bonus = r.value("gate_icon_type", 0) == 1;
        if (r.contains("stages") && r["stages"].is_array()) {
            for (const nlohmann::json& e : r["stages"]) {
                // Entries that are not strings are dropped here, so LayOut sees text only; a gap
                // has to be written as a string such as "10".
                if (e.is_string()) {
                    g.stages.push_back(e.get<std::string>());
                }
            }
        }
        gates.push_back(std::move(g));
    }
    return gates;
}

// Walks the entries with a running position. With lengths 20 for A and 30 for B, the entries "10",
// "A(3)", "5", "B" put A at 10 to 30 and B at 35 to 65.
std::vector<Piece> LayOut(const std::vector<std::string>& stages,
                          const std::function<double(const std::string&)>& lengthOf) {
    std::vector<Piece> course;
    double at = 0.0;
    for (const std::string& entry : stages) {
        char* rest = nullptr;
        const double gap = std::strtod(entry.c_str(), &rest);
        // An entry is a gap only when the whole of it reads as a finite number. The empty check is
        // needed because strtod stops at once on an empty string, which would look fully read, and
        // the finite check keeps a piece called "inf" or "nan" a piece.
        if (!entry.empty() && rest != nullptr && *rest == '\0' && std::isfinite(gap)) {
            at += gap;
            continue;
        }
        Piece p;
        // Without a bracket find gives npos and substr keeps the whole entry.
        p.name = entry.substr(0, entry.find('('));
        p.begin = at;
        // A negative length counts as 0, so a piece cannot end before it begins.
        at += std::max(0.0, lengthOf(p.name));
        p.end = at;
        course.push_back(std::move(p));
    }
    return course;
}

// The outcome starts as Broken and changes only for a recognised result, so each early or odd way
// out needs to set no more than the problem text. Fields of the wrong type throw a JSON exception,
// which the caller has to catch.
GateRun ReadRun(const nlohmann::json& report, int32_t gate, uint32_t seed) {
    GateRun run;
    run.gate = gate;
    run.seed = seed;
    // A pointer tells a missing list from an empty one: the first is reported as no runs, the
    // second falls through to the message about the gate.
    const nlohmann::json* list = nullptr;
    if (report.is_object() && report.contains("runs") && report["runs"].is_object() &&
        report["runs"].contains("list") && report["runs"]["list"].is_array()) {
        list = &report["runs"]["list"];
    }
    if (list == nullptr) {
        run.problem = "the report has no runs";
        return run;
    }
    // The first record for the gate decides, and later ones for the same gate are not looked at.
    for (const nlohmann::json& r : *list) {
        if (!r.is_object() || r.value("gate", 0) != gate) {
            continue;
        }
        const std::string result = r.value("result", std::string());
        run.seconds = r.value("seconds", 0.0);
        run.distance = r.value("distance", 0.0);
        run.gold = r.value("gold", int64_t(0));
        run.followers = r.value("followers", 0);
        // Tested before the result, because a run won with a revive must stay Broken and not count
        // as a win.
        if (r.value("revives", 0) != 0) {
            run.problem = "the bot took a revive";
        } else if (result == "won") {
            run.outcome = GateRun::Outcome::Won;
        } else if (result == "failed") {
            run.outcome = GateRun::Outcome::Lost;
        } else if (result == "unfinished") {
            run.outcome = GateRun::Outcome::TimedOut;
        } else {
            run.problem = "the run's result is '" + result + "'";
        }
        return run;
    }
    run.problem = fmt::format("the report has no run on gate {}", gate);
    return run;
}

double TargetRate(const Gate& gate, size_t index) {
    if (gate.bonus) {
        return 1.0;
    }
    return 1.0 - 0.5 * std::min(double(index), kLastIndex) / kLastIndex;
}

// Works in two passes: the first adds up sums and counts by gate index, the second divides them.
// Each gate gets an entry in the result, even one without runs, whose figures stay at 0.
std::vector<GateFigures> Summarise(const std::vector<Gate>& gates,
                                   const std::vector<GateRun>& runs) {
    std::map<int32_t, size_t> at;
    std::vector<GateFigures> out(gates.size());
    for (size_t i = 0; i < gates.size(); ++i) {
        out[i].gate = gates[i];
        out[i].target = TargetRate(gates[i], i);
        // emplace keeps the first entry, so if two gates share an id the runs all go to the
        // earlier one.
        at.emplace(gates[i].id, i);
    }
    std::vector<double> winSeconds(gates.size()), gold(gates.size()), followers(gates.size()),
        lossDistance(gates.size());
    // One map per gate from the piece's index in the course to its losses; pieces without a loss
    // have no entry.
    std::vector<std::map<size_t, int32_t>> lossesByPiece(gates.size());
    for (const GateRun& run : runs) {
        const auto it = at.find(run.gate);
        if (it == at.end()) {
            continue;
        }
        const size_t i = it->second;
        GateFigures& f = out[i];
        ++f.runs;
        switch (run.outcome) {
            case GateRun::Outcome::Won:
                ++f.wins;
                winSeconds[i] += run.seconds;
                break;
            case GateRun::Outcome::Lost: {
                ++f.losses;
                lossDistance[i] += run.distance;
                // The hero dies at what its front touches, a little ahead of where it stands.
                const std::vector<Piece>& course = gates[i].course;
                // Picks the first piece whose end lies beyond the distance plus 1. With pieces at
                // 0 to 50 and 50 to 90, a loss at 49.5 gives 50.5 and goes to the second. A loss
                // in a gap goes to the piece after it, one past the end to the last piece, and an
                // empty course records nothing.
                for (size_t p = 0; p < course.size(); ++p) {
                    if (run.distance + 1.0 < course[p].end || p + 1 == course.size()) {
                        ++lossesByPiece[i][p];
                        break;
                    }
                }
                break;
            }
            case GateRun::Outcome::TimedOut:
                ++f.timeouts;
                break;
            case GateRun::Outcome::Broken:
                ++f.broken;
                // This continues the loop over the runs and not just the switch, so a broken run's
                // gold and followers stay out of the sums below.
                continue;
        }
        gold[i] += double(run.gold);
        followers[i] += run.followers;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        GateFigures& f = out[i];
        // Broken runs leave the divisor too: 10 runs with 2 broken and 6 won make a win rate of 6
        // / 8 = 0.75. When all runs are broken the zeros stay and nothing is divided by 0.
        const int32_t counted = f.runs - f.broken;
        if (counted > 0) {
            f.winRate = double(f.wins) / counted;
            f.meanGold = gold[i] / counted;
            f.meanFollowers = followers[i] / counted;
        }
        if (f.wins > 0) {
            f.meanWinSeconds = winSeconds[i] / f.wins;
        }
        if (f.losses > 0) {
            f.meanLossDistance = lossDistance[i] / f.losses;
        }
        for (const auto& [piece, losses] : lossesByPiece[i]) {
            // The map is walked in course order and the comparison is strict, so on a tie the
            // earliest piece is kept. The printed piece number counts from 1.
            if (losses > f.deadliestLosses) {
                f.deadliestLosses = losses;
                f.deadliest = fmt::format("{} (piece {})", f.gate.course[piece].name, piece + 1);
            }
        }
    }
    return out;
}

// Ends with a newline, which MergeTable needs to get the end marker onto a line of its own.
std::string MarkdownTable(const std::vector<GateFigures>& figures, const CurveSetup& setup) {
    std::string md;
    md += fmt::format(
        "Made by `{}`: {} runs per gate (seeds 1 to {}, players of bot skill {} spread evenly over "
        "the seeds), every revive "
        "declined.\n\n",
        setup.command, setup.seeds, setup.seeds, setup.skill);
    md +=
        "| gate | scene | kind | win rate | aim | time to finish (s) | gold picked up | "
        "followers freed | losses at (distance) | most losses on | time-outs |\n";
    md += "|---:|---|---|---:|---:|---:|---:|---:|---:|---|---:|\n";
    // Summed as doubles over the runs, so the closing line weighs runs and not gates: 20 of 20 and
    // 5 of 10 give 25 / 30, or 83 %.
    double wins = 0, counted = 0;
    for (const GateFigures& f : figures) {
        // A mean of 0 would read as a measured value, so a gate with nothing to average shows a
        // dash.
        const std::string time = f.wins > 0 ? fmt::format("{:.1f}", f.meanWinSeconds) : "–";
        const std::string lost = f.losses > 0 ? fmt::format("{:.0f}", f.meanLossDistance) : "–";
        std::string timeouts = std::to_string(f.timeouts);
        // Broken runs are named beside the time-outs, as in "2 (1 broken)", because they are
        // absent from the other columns.
        if (f.broken > 0) {
            timeouts += fmt::format(" ({} broken)", f.broken);
        }
        const std::string deadliest =
            f.deadliestLosses > 0 ? fmt::format("{} × {}", f.deadliest, f.deadliestLosses) : "–";
        md += fmt::format("| {} | {} | {} | {} | {} | {} | {:.1f} | {:.1f} | {} | {} | {} |\n",
                          f.gate.id, f.gate.scene, f.gate.bonus ? "bonus" : "", Percent(f.winRate),
                          Percent(f.target), time, f.meanGold, f.meanFollowers, lost, deadliest,
                          timeouts);
        wins += f.wins;
        counted += f.runs - f.broken;
    }
    md += fmt::format("\nAll gates: {} of the runs won.\n",
                      Percent(counted > 0 ? wins / counted : 0.0));
    return md;
}

// Builds the picture as one string from top to bottom. Later elements are drawn over earlier ones,
// so the grid comes before the bars and the bars before the aim line.
std::string Svg(const std::vector<GateFigures>& figures, const CurveSetup& setup) {
    // Four panels one above the other sharing the gate axis: the win rate (tall), then the
    // time to finish, the gold and the followers (short).
    const double width = 960, left = 64, right = 24, top = 40;
    const double mainHeight = 240, smallHeight = 80, gap = 34;
    const double plotWidth = width - left - right;
    // At least 1, so that no figures at all still gives a finite slot width.
    const size_t n = std::max<size_t>(figures.size(), 1);
    const double slot = plotWidth / double(n);
    // Comes to 40 + 240 + 3 * (34 + 80) + 40 = 662; the last 40 hold the gate labels and the axis
    // title.
    const double height = top + mainHeight + 3 * (gap + smallHeight) + 40;
    // Gives the middle of a gate's slot. With 10 gates a slot is 87.2 wide and the first middle
    // lies at 107.6. All four panels use it, which keeps a gate in one column.
    auto xOf = [&](size_t i) { return left + slot * (double(i) + 0.5); };

    std::string s;
    s += fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" "
        "viewBox=\"0 0 {0:.0f} {1:.0f}\" font-family=\"sans-serif\" font-size=\"11\">\n",
        width, height);
    s +=
        fmt::format("<rect width=\"{:.0f}\" height=\"{:.0f}\" fill=\"#ffffff\"/>\n", width, height);
    s += fmt::format(
        "<text x=\"{:.0f}\" y=\"22\" font-size=\"15\" font-weight=\"bold\">Win rate per gate "
        "(bot skill {}, {} seeds, no revives)</text>\n",
        left, setup.skill, setup.seeds);

    // The win rate: bars, the aim as a dashed line, grid lines every 25 %.
    const double y0 = top + mainHeight;
    for (int p = 0; p <= 100; p += 25) {
        // SVG's y grows downwards, so heights are taken away from the baseline: 25 % lies at 280 -
        // 60 = 220.
        const double y = y0 - mainHeight * p / 100.0;
        s += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#dddddd\"/>\n",
            left, y, left + plotWidth, y);
        s += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{} %</text>\n",
                         left - 6, y + 4, p);
    }
    for (size_t i = 0; i < figures.size(); ++i) {
        const GateFigures& f = figures[i];
        const double h = mainHeight * f.winRate;
        s += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
            "fill=\"{}\"><title>gate {}: {}</title></rect>\n",
            xOf(i) - slot * 0.4, y0 - h, slot * 0.8, h, f.gate.bonus ? "#e0a800" : "#3a78c2",
            f.gate.id, Percent(f.winRate));
    }
    std::string aim;
    for (size_t i = 0; i < figures.size(); ++i) {
        // Bonus gates aim at 100 % and would pull the line up in spikes, so it runs straight
        // between the ordinary gates on either side.
        if (figures[i].gate.bonus) {
            continue;
        }
        aim += fmt::format("{}{:.1f},{:.1f}", aim.empty() ? "" : " ", xOf(i),
                           y0 - mainHeight * figures[i].target);
    }
    s += fmt::format(
        "<polyline points=\"{}\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\" "
        "stroke-dasharray=\"6 4\"/>\n",
        aim);
    // Legend.
    const double lx = left + plotWidth - 300;
    s += fmt::format(
        "<rect x=\"{0:.0f}\" y=\"10\" width=\"10\" height=\"10\" fill=\"#3a78c2\"/>"
        "<text x=\"{1:.0f}\" y=\"19\">gate</text>"
        "<rect x=\"{2:.0f}\" y=\"10\" width=\"10\" height=\"10\" fill=\"#e0a800\"/>"
        "<text x=\"{3:.0f}\" y=\"19\">bonus gate</text>"
        "<line x1=\"{4:.0f}\" y1=\"15\" x2=\"{5:.0f}\" y2=\"15\" stroke=\"#c0392b\" "
        "stroke-width=\"2\" stroke-dasharray=\"6 4\"/>"
        "<text x=\"{6:.0f}\" y=\"19\">aim</text>\n",
        lx, lx + 14, lx + 60, lx + 74, lx + 160, lx + 190, lx + 194);

    // The three small panels: a line with dots each, scaled to its own largest value.
    struct Series {
        const char* title;
        const char* colour;
        // A plain function pointer is enough because the lambdas below capture nothing. A value
        // that is not finite means the gate has no point in this panel.
        double (*value)(const GateFigures&);
    };
    const Series series[] = {
        {"time to finish (s, over the wins)", "#2c3e50",
         [](const GateFigures& f) { return f.wins > 0 ? f.meanWinSeconds : std::nan(""); }},
        {"gold picked up", "#b8860b", [](const GateFigures& f) { return f.meanGold; }},
        {"followers freed", "#27ae60", [](const GateFigures& f) { return f.meanFollowers; }},
    };
    double panelTop = y0 + gap;
    for (const Series& se : series) {
        double most = 0;
        // NaN is left out before taking the maximum, since comparisons with it are false and it
        // has no place in a scale.
        for (const GateFigures& f : figures) {
            if (std::isfinite(se.value(f))) {
                most = std::max(most, se.value(f));
            }
        }
        // A series of zeros is divided by 1 and lies flat on the baseline, where 0 / 0 would put
        // NaN into the coordinates. The axis label still shows the real maximum.
        const double scale = most > 0 ? most : 1.0;
        const double base = panelTop + smallHeight;
        s += fmt::format("<text x=\"{:.0f}\" y=\"{:.1f}\" font-weight=\"bold\">{}</text>\n", left,
                         panelTop - 6, se.title);
        s += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#999999\"/>"
            "<text x=\"{3:.1f}\" y=\"{4:.1f}\" text-anchor=\"end\">0</text>"
            "<text x=\"{3:.1f}\" y=\"{5:.1f}\" text-anchor=\"end\">{6:.0f}</text>\n",
            left, base, left + plotWidth, left - 6, base + 4, panelTop + 8, most);
        // A gate without a value (no win to time) breaks the line.
        std::vector<std::string> lines(1);
        for (size_t i = 0; i < figures.size(); ++i) {
            const double v = se.value(figures[i]);
            if (!std::isfinite(v)) {
                // Starts a new stretch for the gates that follow. Several gates without a value in
                // a row leave empty stretches, which are skipped when the lines are drawn.
                lines.emplace_back();
                continue;
            }
            const double y = base - smallHeight * v / scale;
            lines.back() +=
                fmt::format("{}{:.1f},{:.1f}", lines.back().empty() ? "" : " ", xOf(i), y);
            // Each value gets a dot because a stretch of a single gate has no line to show it.
            s += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"2.5\" fill=\"{}\"/>\n",
                             xOf(i), y, figures[i].gate.bonus ? "#e0a800" : se.colour);
        }
        for (const std::string& points : lines) {
            if (!points.empty()) {
                s += fmt::format(
                    "<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" "
                    "stroke-width=\"1.5\"/>\n",
                    points, se.colour);
            }
        }
        // After the last panel this lies one gap too low, which is why the axis position takes the
        // gap off again.
        panelTop = base + gap;
    }
    // The gate axis under the last panel: every gate a tick, every fifth a number.
    const double axis = panelTop - gap + 14;
    for (size_t i = 0; i < figures.size(); ++i) {
        // Labels go by place in the list and not by gate id: the 1st, 5th, 10th and so on.
        if (i == 0 || (i + 1) % 5 == 0) {
            s += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n",
                             xOf(i), axis, Escape(figures[i].gate.name));
        }
    }
    s += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">gate</text>\n",
                     left + plotWidth / 2, axis + 16);
    s += "</svg>\n";
    return s;
}

std::string MergeTable(const std::string& document, const std::string& table) {
    const std::string block = std::string(kBegin) + "\n" + table + kEnd + "\n";
    const size_t begin = document.find(kBegin);
    // The search starts at the begin marker, so an end marker standing earlier in the text is not
    // paired with it.
    const size_t end = begin == std::string::npos ? std::string::npos : document.find(kEnd, begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return "# The difficulty curve\n\n![Win rate per gate](difficulty.svg)\n\n" + block;
    }
    size_t after = end + std::string(kEnd).size();
    // The block brings its own newline, so the one after the old end marker is swallowed;
    // otherwise each rerun would add an empty line.
    if (after < document.size() && document[after] == '\n') {
        ++after;
    }
    return document.substr(0, begin) + block + document.substr(after);
}

}  // namespace Tobrivanto::Difficulty
