// Plays every gate with the game's bot over several seeds, every revive declined, on as many
// processes at once as the cores it may use, and writes the curve: a Markdown table into a
// document (between its table markers) and an SVG plot.
//
//   tobrivanto-difficulty --game build/release/app/tobrivanto [--seeds N] [--skill S|A-B]
//       [--jobs N] [--gates A-B] [--seconds S] [--assets DIR] [--out DIR] [--keep DIR]
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/difficulty/Curve.h"

// POSIX leaves this declaration to the program. Start passes it on, so the game runs with this
// tool's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace Tobrivanto::Difficulty;

// The values hold when an option is not given. ParseArgs replaces a job count of 0 or less, so the
// rest of the program sees at least 1.
struct Args {
    std::string game = "build/release/app/tobrivanto";
    std::string assets;  // empty: the game's own
    std::string out = "docs";
    std::string keep;
    int32_t seeds = 20;
    // The seeds' players spread evenly over these bot skills (one skill when both are equal).
    float skillLow = 0.5f, skillHigh = 0.9f;
    int32_t jobs = 0;
    int32_t firstGate = 0, lastGate = 0;  // 0: every gate
    double seconds = 240;
};

// Counts the cores in this process's affinity mask and not those of the machine, so a run held to
// 4 cores by taskset starts 4 games at once. If the mask cannot be read, one game runs at a time.
int CoresGiven() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return 1;
}

// Reports bad input in two ways: an unknown option or a value out of range prints a message and
// returns false, while a missing or unreadable number throws. The caller must handle both.
bool ParseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves the loop's own index on, so the value is not taken for the next option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::runtime_error(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--game") {
            a.game = next();
        } else if (arg == "--assets") {
            a.assets = next();
        } else if (arg == "--out") {
            a.out = next();
        } else if (arg == "--keep") {
            a.keep = next();
        } else if (arg == "--seeds") {
            a.seeds = std::stoi(next());
        } else if (arg == "--skill") {
            const std::string range = next();
            // A single number has no dash; substr with npos then takes the whole text and both
            // ends become equal. "0.5-0.9" splits into 0.5 and 0.9.
            const size_t dash = range.find('-');
            a.skillLow = std::stof(range.substr(0, dash));
            a.skillHigh =
                dash == std::string::npos ? a.skillLow : std::stof(range.substr(dash + 1));
        } else if (arg == "--jobs") {
            a.jobs = std::stoi(next());
        } else if (arg == "--seconds") {
            a.seconds = std::stod(next());
        } else if (arg == "--gates") {
            const std::string range = next();
            const size_t dash = range.find('-');
            a.firstGate = std::stoi(range.substr(0, dash));
            a.lastGate =
                dash == std::string::npos ? a.firstGate : std::stoi(range.substr(dash + 1));
        } else {
            std::fprintf(stderr, "difficulty: unknown argument '%s'\n", arg.c_str());
            return false;
        }
    }
    // Checked after all the options are read, since the two ends of the skill range are tested
    // against each other.
    if (a.seeds < 1 || a.skillLow < 0.05f || a.skillHigh > 1.f || a.skillLow > a.skillHigh ||
        a.seconds <= 0) {
        std::fprintf(stderr,
                     "difficulty: --seeds must be 1 or more, --skill in [0.05, 1] (or a range)\n");
        return false;
    }
    if (a.jobs <= 0) {
        a.jobs = CoresGiven();
    }
    return true;
}

// The queue fills this by position with gate, seed, skill and folder, so the order of the fields
// matters. The pid stays -1 until the job is started.
struct Job {
    int32_t gate = 0;
    uint32_t seed = 0;
    float skill = 1.f;
    std::string dir;
    pid_t pid = -1;
};

// Starts the game for one job without waiting for it and returns its pid, or -1 when it could not
// be started. The job's folder receives the report, the console output and the game's data, so
// games running side by side do not share files.
pid_t Start(const Args& a, Job& job) {
    // Makes the job's own folder along the way. It has to exist before the spawn, which opens
    // output.txt inside it.
    fs::create_directories(job.dir + "/data");
    std::vector<std::string> words = {a.game,
                                      "--headless",
                                      "--autoplay",
                                      "--gate",
                                      std::to_string(job.gate),
                                      "--seed",
                                      std::to_string(job.seed),
                                      "--bot-skill",
                                      fmt::format("{:.3f}", job.skill),
                                      "--revive",
                                      "decline",
                                      "--runs",
                                      "1",
                                      "--seconds",
                                      fmt::format("{}", a.seconds),
                                      "--ads",
                                      "fill",
                                      "--report",
                                      job.dir + "/report.json",
                                      "--data-dir",
                                      job.dir + "/data"};
    // Left out when not given, so the game falls back to its own assets.
    if (!a.assets.empty()) {
        words.insert(words.end(), {"--assets", a.assets});
    }
    std::vector<char*> argv;
    // The pointers lead into the strings in words, so this comes after the last insert, which
    // could move them. The list must end with a null pointer.
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = job.dir + "/output.txt";
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: standard output is opened on the file first,
    // then standard error is pointed at the same place, so both streams share one file.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    // Takes the path as it stands, without a search through PATH.
    const int err = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return err == 0 ? pid : -1;
}

// Turns an ended process into a run and reports a failure as a Broken run with a reason, so one
// bad game does not stop the others.
GateRun Finish(const Job& job, int status) {
    // The report is read only after a clean exit with 0; a game that crashed or gave an error code
    // may have left a partial one or none.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        GateRun run;
        run.gate = job.gate;
        run.seed = job.seed;
        run.problem = WIFEXITED(status)
                          ? fmt::format("the game exited with {}", WEXITSTATUS(status))
                          : fmt::format("the game died (signal {})",
                                        WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return run;
    }
    std::ifstream in(job.dir + "/report.json");
    // A missing file parses as empty input and throws as well, so it ends up in the same handler
    // as damaged JSON or a field of the wrong type.
    try {
        return ReadRun(nlohmann::json::parse(in), job.gate, job.seed);
    } catch (const nlohmann::json::exception& e) {
        GateRun run;
        run.gate = job.gate;
        run.seed = job.seed;
        run.problem = std::string("the report cannot be read: ") + e.what();
        return run;
    }
}

std::string SkillText(const Args& a) {
    // Exact comparison works here because ParseArgs copies a single skill into both ends.
    return a.skillLow == a.skillHigh ? fmt::format("{:.2f}", a.skillLow)
                                     : fmt::format("{:.2f}-{:.2f}", a.skillLow, a.skillHigh);
}

// Replaces the whole file, so text that is to be kept must already be part of what is passed in.
bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    try {
        if (!ParseArgs(argc, argv, a)) {
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "difficulty: %s\n", e.what());
        return 2;
    }
    // Checked once up front, so that a wrong path gives one message and not a failed start for
    // each job.
    if (access(a.game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "difficulty: no game at '%s'\n", a.game.c_str());
        return 2;
    }
    // Without --assets the table is looked up in "assets" under the current folder, so the tool
    // then has to be started from the folder that holds it.
    const fs::path tablePath =
        fs::path(a.assets.empty() ? "assets" : a.assets) / "Configs" / "GateData.json";
    std::vector<Gate> gates;
    // Catches both a file that does not parse and the errors ReadGates throws about a record.
    try {
        std::ifstream in(tablePath);
        gates = ReadGates(nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "difficulty: %s: %s\n", tablePath.c_str(), e.what());
        return 2;
    }
    // Each piece's length is its template's GameStage length; a piece that cannot be read
    // counts 0, so the losses are still placed on the pieces around it.
    const fs::path piles = fs::path(a.assets.empty() ? "assets" : a.assets) / "Piles";
    std::map<std::string, double> lengths;
    // Remembers each length by name, zeros included, because the same piece can stand on many
    // courses and its file is then read once.
    auto lengthOf = [&](const std::string& name) {
        if (const auto it = lengths.find(name); it != lengths.end()) {
            return it->second;
        }
        double length = 0.0;
        std::ifstream in(piles / (name + ".json"));
        // With exceptions turned off, a missing or damaged file gives a discarded value, which is
        // not an object, so the length stays 0.
        const nlohmann::json piece = nlohmann::json::parse(in, nullptr, false);
        if (piece.is_object() && piece.contains("components") && piece["components"].is_array()) {
            for (const nlohmann::json& c : piece["components"]) {
                if (c.is_object() && c.value("type", std::string()) == "GameStage") {
                    length = c.value("m_Length", 0.0);
                }
            }
        }
        lengths[name] = length;
        return length;
    };
    // Must come before Summarise, which copies the gates and places the losses on their courses.
    for (Gate& g : gates) {
        g.course = LayOut(g.stages, lengthOf);
    }
    if (a.firstGate > 0) {
        // Both ends are included and compared with the gate's id, not its place in the table.
        // Gates removed here are neither played nor listed in the documents.
        std::erase_if(gates,
                      [&](const Gate& g) { return g.id < a.firstGate || g.id > a.lastGate; });
    }

    std::string work = a.keep;
    if (work.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "tobrivanto-difficulty-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so tmpl holds the real folder name
        // afterwards.
        if (mkdtemp(tmpl.data()) == nullptr) {
            std::fprintf(stderr, "difficulty: cannot make a work folder\n");
            return 3;
        }
        work = tmpl;
    }
    std::vector<Job> queue;
    for (const Gate& g : gates) {
        for (int32_t s = 1; s <= a.seeds; ++s) {
            // Seed s plays at the middle of the s-th of `seeds` equal parts of the range.
            const float skill =
                a.skillLow + (a.skillHigh - a.skillLow) * (float(s) - 0.5f) / float(a.seeds);
            // With 20 seeds over 0.5 to 0.9 a part is 0.02 wide: seed 1 plays at 0.51 and seed 20
            // at 0.89, which averages to the middle of the range, 0.7. Seed s gets the same skill
            // on each gate, so gates are compared with the same players.
            queue.push_back(
                {g.id, uint32_t(s), skill, fmt::format("{}/gate{}-seed{}", work, g.id, s)});
        }
    }
    std::printf("difficulty: %zu gates x %d seeds on %d processes, skill %s\n", gates.size(),
                a.seeds, a.jobs, SkillText(a).c_str());
    // Flushed by hand because output sent to a file or pipe is buffered, and the message would
    // otherwise show up much later.
    std::fflush(stdout);

    std::vector<GateRun> runs;
    // Keyed by pid, since waitpid tells only which process ended and the job has to be found from
    // that.
    std::map<pid_t, Job> running;
    size_t next = 0;
    while (next < queue.size() || !running.empty()) {
        // Fills the free places first, then waits for one game to end, so at most a.jobs games run
        // at a time. A job that cannot be started becomes a Broken run at once and takes no place.
        while (next < queue.size() && int32_t(running.size()) < a.jobs) {
            Job job = queue[next++];
            job.pid = Start(a, job);
            if (job.pid < 0) {
                GateRun run;
                run.gate = job.gate;
                run.seed = job.seed;
                run.problem = "the game could not be started";
                runs.push_back(run);
                continue;
            }
            running.emplace(job.pid, job);
        }
        int status = 0;
        // Blocks until any child ends, so results come in the order the games finish; Summarise
        // matches them by gate id and does not depend on that order.
        const pid_t done = waitpid(-1, &status, 0);
        // Reached for instance when the last jobs in the queue all failed to start and no child is
        // left to wait for.
        if (done < 0) {
            break;
        }
        const auto it = running.find(done);
        // Ignores a child that is not one of the started games.
        if (it == running.end()) {
            continue;
        }
        runs.push_back(Finish(it->second, status));
        running.erase(it);
        if (runs.size() % 50 == 0) {
            std::printf("difficulty: %zu of %zu runs\n", runs.size(), queue.size());
            std::fflush(stdout);
        }
    }

    int broken = 0;
    for (const GateRun& run : runs) {
        // Each broken run is listed with its reason on standard error, which keeps it apart from
        // the table printed on standard output.
        if (run.outcome == GateRun::Outcome::Broken) {
            ++broken;
            std::fprintf(stderr, "difficulty: gate %d seed %u: %s\n", run.gate, run.seed,
                         run.problem.c_str());
        }
    }
    const std::vector<GateFigures> figures = Summarise(gates, runs);
    CurveSetup setup;
    setup.seeds = a.seeds;
    setup.skill = SkillText(a);
    setup.command = fmt::format("scripts/difficulty --seeds {} --skill {}", a.seeds, setup.skill);
    const std::string table = MarkdownTable(figures, setup);
    std::fputs(table.c_str(), stdout);

    const fs::path doc = fs::path(a.out) / "DIFFICULTY.md";
    // The heading MergeTable writes links to difficulty.svg by its bare name, so the plot must
    // keep this name and lie beside the document.
    const fs::path plot = fs::path(a.out) / "difficulty.svg";
    fs::create_directories(a.out);
    // Read before the write below cuts the file to nothing, because MergeTable needs the text
    // around the old table.
    const std::string existing = fs::exists(doc) ? ReadFile(doc) : std::string();
    if (!WriteFile(doc, MergeTable(existing, table)) || !WriteFile(plot, Svg(figures, setup))) {
        std::fprintf(stderr, "difficulty: cannot write into '%s'\n", a.out.c_str());
        return 3;
    }
    std::printf("difficulty: wrote %s and %s\n", doc.c_str(), plot.c_str());
    // Only a folder made here is removed; one given with --keep stays, with its reports and game
    // output. The error code form keeps a failed clean-up from throwing after the results are
    // written.
    if (a.keep.empty()) {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    // The documents are written even when some runs broke, and the 1 tells a calling script so. 2
    // stands for bad arguments or inputs, 3 for a folder or file that could not be made.
    return broken > 0 ? 1 : 0;
}
