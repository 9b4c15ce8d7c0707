// bench_quillobs [--dir FOLDER] FILE.INP...: the input-file editor on large
// inputs. Each file is copied into FOLDER and opened twice, without a master
// file (the box's answer is No) and with one (written beforehand), each time
// in a fresh child process: first the lists alone (the form's state, no
// window), then the window (built, shown and painted, offscreen unless a
// display is set) and a scroll through each of its lists, then the Select
// headers' select-all, each run twice (all off, then all on again). Each
// step prints its processor time (user + system) and wall time, and each
// child its peak memory. `--no-window` leaves the window out; `--no-select`
// the select-all steps.
#include "../measure.h"

#include "basquillobs.h"
#include "frmquillobs.h"

#include "kalmor/ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using benchtime::measure;
using benchtime::Times;

void show(const char* what, Times t, const std::string& note = {})
{
    std::printf("    %-22s %8.3f s (wall %7.3f s) %s\n", what, t.cpu, t.wall, note.c_str());
    std::fflush(stdout);
}

double peakMB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

std::string records(const quillobs::frmquillobsState& s)
{
    const auto& l = s.lists;
    return std::to_string(l.Stations.size()) + " stations, " + std::to_string(l.Points.size()) + " points, " +
           std::to_string(l.Trackers.size() + l.Totals.size() + l.Angles.size() + l.Distances.size() +
                          l.Heights.size()) +
           " observations";
}

// Runs `f` in a child process; false when it failed.
template <class F>
bool inChild(F f)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int code = f();
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* const kGridNames[7] = {"Stations", "Points", "Tracker", "Total", "Distances", "Angles", "Heights"};

bool gWindow = true, gSelect = true;

// The boxes answered as a user clicking through: the scripted answers
// first, then Yes wherever a box offers it, else OK; nothing is kept.
class ClickThrough : public plat::ScriptedUi {
public:
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon icon,
                        bool help) override
    {
        if (!script.empty())
            return ScriptedUi::msgBox(text, title, buttons, icon, help);
        return buttons == plat::Buttons::OK ? plat::Answer::OK : plat::Answer::Yes;
    }
};

// The Select headers the select-all steps double-click: each grid's first
// Select column.
constexpr int kSelectColumn[7] = {2, 2, 3, 3, 3, 3, 3};

// Every Select header double-clicked twice through `click` (a header of a
// grid `kind` with `n` rows), the first switching all off, the second all on.
template <class Click>
void selectAll(const quillobs::frmquillobsState& s, Click click)
{
    for (int k = 0; k < 7; ++k) {
        const auto kind = static_cast<quillobs::GridKind>(k);
        const int n = s.Count(kind);
        if (n == 0)
            continue;
        for (const char* what : {"off", "on"}) {
            const Times t = measure([&] { click(kind, n); });
            const std::string step = std::string("select all ") + kGridNames[k] + " " + what;
            show(step.c_str(), t, std::to_string(n) + " rows");
        }
    }
}

int lists(const std::string& path, bool master)
{
    ClickThrough ui;
    if (!master)
        ui.script = {"No"};
    plat::ScopedUi scoped(&ui);
    quillobs::frmquillobsState state;
    const Times t = measure([&] { state.Form_Load(path); });
    if (!state.loaded)
        return 1;
    show("lists (no window)", t, records(state));
    if (gSelect)
        selectAll(state, [&](quillobs::GridKind kind, int n) { state.DblClick(kind, 1, n, kSelectColumn[int(kind)]); });
    std::printf("    peak memory %.1f MB\n", peakMB());
    return 0;
}

int window(const std::string& path, bool master)
{
    int argc = 1;
    char name[] = "bench_quillobs";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ClickThrough ui;
    if (!master)
        ui.script = {"No"};
    plat::ScopedUi scoped(&ui);
    std::unique_ptr<frmquillobs> form;
    const Times built = measure([&] { form = std::make_unique<frmquillobs>(path); });
    if (!form->state.loaded)
        return 1;
    show("window built", built, records(form->state));
    const Times shown = measure([&] {
        form->show();
        QApplication::processEvents();
        form->repaint();
    });
    show("window shown", shown);
    show("open in all", {built.cpu + shown.cpu, built.wall + shown.wall});
    auto* tabs = form->findChild<QTabWidget*>("sstabInp");
    // Each list from its first row to its last in 50 steps, each painted.
    for (int k = 0; k < 7; ++k) {
        QTableView* g = form->grid(static_cast<quillobs::GridKind>(k));
        if (!tabs->isTabEnabled(k))
            continue;
        const Times scrolled = measure([&] {
            tabs->setCurrentIndex(k);
            QApplication::processEvents();
            QScrollBar* bar = g->verticalScrollBar();
            for (int step = 0; step <= 50; ++step) {
                bar->setValue(int(double(bar->maximum()) * step / 50));
                g->viewport()->repaint();
            }
        });
        const std::string what = std::string("scroll ") + kGridNames[k];
        show(what.c_str(), scrolled, std::to_string(g->model()->rowCount()) + " rows");
    }
    // As a user does it: the header's double-click, then the window brought
    // up to date.
    if (gSelect)
        selectAll(form->state, [&](quillobs::GridKind kind, int) {
            QTableView* g = form->grid(kind);
            tabs->setCurrentIndex(int(kind));
            emit g->horizontalHeader()->sectionDoubleClicked(kSelectColumn[int(kind)] - 1);
            QApplication::processEvents();
        });
    std::printf("    peak memory %.1f MB\n", peakMB());
    form.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir = "quillobs-bench-runs";
    std::vector<std::string> files;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--dir" && a + 1 < argc)
            dir = argv[++a];
        else if (arg == "--no-window")
            gWindow = false;
        else if (arg == "--no-select")
            gSelect = false;
        else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: bench_quillobs [--dir FOLDER] [--no-window] [--no-select] FILE.INP...\n");
            return 2;
        } else
            files.push_back(arg);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: bench_quillobs [--dir FOLDER] [--no-window] [--no-select] FILE.INP...\n");
        return 2;
    }
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories(dir);
    const std::string folder = fs::absolute(dir).string() + "/";
    for (const std::string& file : files) {
        const std::string base = fs::path(file).stem().string();
        const std::string path = folder + base + ".INP";
        fs::copy_file(file, path, fs::copy_options::overwrite_existing);
        fs::remove(folder + base + ".ORG");
        fs::remove(folder + base + ".VER");
        std::printf("%s: %.1f MB\n", file.c_str(), double(fs::file_size(path)) / 1e6);
        for (bool master : {false, true}) {
            if (master) {
                // The master as the first opening writes it.
                inChild([&] {
                    plat::ScriptedUi ui;
                    ui.script = {"Yes"};
                    plat::ScopedUi scoped(&ui);
                    quillobs::frmquillobsState state;
                    state.Form_Load(path);
                    return state.loaded ? 0 : 1;
                });
            }
            std::printf("  %s\n", master ? "with its master file" : "without a master file");
            if (!inChild([&] { return lists(path, master); }) ||
                (gWindow && !inChild([&] { return window(path, master); })))
                std::printf("    failed\n");
        }
    }
    return 0;
}
