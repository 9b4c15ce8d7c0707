// bench_reading FILE...: times the text readers on each file, processor time
// (user + system) and wall time:
//   readFile      the whole file into memory (plat::readFile)
//   lines+fields  TextReader line by line, each line split by Tokenize
//   readTextLines the run input's line reader
//   readInputFile the run input's reader with its parser (.INP files)
//   .INP files:   sorel_start (reading and checking the run input with its
//                 .PAR), in a child process so its memory is its own; and
//                 the input editor's loading (reading the file, matching
//                 the selections) and the lines a save writes
//   .OUT files:   the runner's listing reader (ReadOutputFile) with statistics,
//                 first in a child process (its memory its own), then here
#include "../measure.h"
#include "../userenv.h"

#include "basGeneral.h"
#include "basquillobs.h"
#include "runResults.h"
#include "runinput.h"
#include "sorel.h"

#include "kalmor/fs.h"
#include "kalmor/textfile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using benchtime::measure;
using benchtime::Times;

void show(const char* what, Times t, double mb, const std::string& note = {})
{
    std::printf("  %-14s %8.3f s (wall %7.3f s) %8.1f MB/s %8ld faults %s\n", what, t.cpu, t.wall,
                t.cpu > 0 ? mb / t.cpu : 0.0, t.faults, note.c_str());
}

bool endsWith(const std::string& s, const char* tail)
{
    const std::string t = tail;
    if (s.size() < t.size())
        return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i])
            return false;
    return true;
}

// One step in a child process, so its memory is its own (fresh pages, as
// in the program that runs it): processor time, wall time, faults and peak.
// The step returns true when it succeeded.
void inChild(const char* what, const char* where, double mb, const std::function<bool()>& step)
{
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(step() ? 0 : 1);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    char note[96];
    std::snprintf(note, sizeof note, "%speak %.1f MB%s", where, double(ru.ru_maxrss) / 1024.0,
                  WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)");
    show(what, {seconds(ru.ru_utime) + seconds(ru.ru_stime), wall, long(ru.ru_minflt)}, mb, note);
}

// sorel_start as the runner calls it; its listing goes nowhere.
void startInChild(const std::string& path, double mb)
{
    inChild("sorel_start", "", mb, [&] {
        if (!std::freopen("/dev/null", "w", stdout))
            return false;
        std::string p = path;
        const int code = sorel_start(p.data());
        if (code == 0)
            sorel_stop();
        return code == 0;
    });
}

// The listing reader as the runner reads a listing after a run: its memory
// fresh, not the pages the steps before freed.
void listingInChild(const std::string& folder, const std::string& name, double mb)
{
    inChild("ReadOutputFile", "in a child, ", mb, [&] {
        desk::OutputResults r;
        return desk::ReadOutputFile(folder, name, r, true) == 1;
    });
}

} // namespace

int main(int argc, char** argv)
{
    benchenv::runAsUsersDo(argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reading FILE...\n");
        return 2;
    }
    for (int a = 1; a < argc; ++a) {
        const std::string path = argv[a];
        // The run driver's child is forked before this process has touched
        // much memory, so it is measured as a program of its own would be.
        std::error_code ec;
        const double mb = double(std::filesystem::file_size(path, ec)) / 1e6;
        std::printf("%s: %.1f MB\n", path.c_str(), mb);
        if (endsWith(path, ".INP"))
            startInChild(path, mb);
        if (endsWith(path, ".OUT")) {
            const size_t cut = path.find_last_of('/');
            listingInChild(cut == std::string::npos ? "./" : path.substr(0, cut + 1),
                           cut == std::string::npos ? path : path.substr(cut + 1), mb);
        }
        size_t bytes = 0;
        const Times whole = measure([&] { bytes = plat::readFile(path).size(); });
        show("readFile", whole, mb, std::to_string(bytes) + " bytes");
        size_t fields = 0, lines = 0;
        const Times split = measure([&] {
            plat::TextReader in(path);
            std::vector<std::string> t;
            std::string line;
            while (!in.eof()) {
                line.assign(in.lineView());
                fields += size_t(Tokenize(t, line));
                ++lines;
            }
        });
        show("lines+fields", split, mb, std::to_string(lines) + " lines, " + std::to_string(fields) + " fields");
        size_t n = 0;
        const Times text = measure([&] { n = runinput::readTextLines(path).size(); });
        show("readTextLines", text, mb, std::to_string(n) + " lines");
        if (endsWith(path, ".INP")) {
            size_t records = 0;
            const Times parse = measure([&] {
                const runinput::InputFile f = runinput::readInputFile(path);
                records = f.stations.size() + f.points.size() + f.distances.size() + f.heights.size() +
                          f.observations.size() + f.fixed.size() + f.pairs.size();
            });
            show("readInputFile", parse, mb, std::to_string(records) + " records");
        }
        if (endsWith(path, ".INP")) {
            const size_t cut = path.find_last_of('/');
            const std::string folder = cut == std::string::npos ? "./" : path.substr(0, cut + 1);
            const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
            quillobs::Lists lists;
            quillobs::Kept fixed;
            std::string project, task;
            const Times open = measure([&] {
                quillobs::ReadInputFile(folder, name, project, task, lists, &fixed);
                quillobs::SyncSelections(lists);
            });
            size_t records = lists.Stations.size() + lists.Points.size() + lists.Trackers.size() +
                             lists.Totals.size() + lists.Angles.size() + lists.Distances.size() + lists.Heights.size();
            show("editor open", open, mb, std::to_string(records) + " records");
            size_t written = 0;
            const Times save = measure(
                [&] { written = quillobs::InputFileLines(project, task, lists, fixed, "01/02/2027").size(); });
            show("editor lines", save, mb, std::to_string(written) + " lines");
        }
        if (endsWith(path, ".OUT")) {
            const size_t cut = path.find_last_of('/');
            const std::string folder = cut == std::string::npos ? "./" : path.substr(0, cut + 1);
            const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
            desk::OutputResults r;
            int code = 0;
            const Times listing = measure([&] { code = desk::ReadOutputFile(folder, name, r, true); });
            show("ReadOutputFile", listing, mb,
                 "result " + std::to_string(code) + ", " + std::to_string(r.Points.size()) + " points");
        }
    }
    return 0;
}
