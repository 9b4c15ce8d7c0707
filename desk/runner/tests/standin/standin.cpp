// A stand-in for the driver library with the same three names. What it does
// comes from the control file named by $RUNNER_STANDIN, one instruction a line:
//   start N      the code start returns (0 when missing)
//   go N         the code go returns (0 when missing)
//   startmsg T   a sink message sent during start
//   msg T        a sink message sent during go
//   ask T        a question (title "Check Info") asked during go, after the
//                messages; "answer N" is logged
//   listing P    the file copied to the run's listing (<base>.out) at stop
//   (in T, a backslash and n stand for a line break)
//   log P        where "start <path>", "go <mode>" and "stop" are appended
//   die W        the process kills itself (SIGKILL) once the listing is
//                opened at start (W "opened") or half written at stop
//                (W "half"), as a run killed there
#include "Feedback.h"
#include "runnames.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Control {
    int start = 0, go = 0;
    std::vector<std::string> startMessages, goMessages, questions;
    std::string listing, log, die;
};

Control read()
{
    Control c;
    const char* file = std::getenv("RUNNER_STANDIN");
    if (!file)
        return c;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        for (size_t at; (at = value.find("\\n")) != std::string::npos;)
            value.replace(at, 2, "\n");
        if (key == "start") c.start = std::stoi(value);
        else if (key == "go") c.go = std::stoi(value);
        else if (key == "startmsg") c.startMessages.push_back(value);
        else if (key == "msg") c.goMessages.push_back(value);
        else if (key == "ask") c.questions.push_back(value);
        else if (key == "listing") c.listing = value;
        else if (key == "log") c.log = value;
        else if (key == "die")
            c.die = value;
    }
    return c;
}

void log(const Control& c, const std::string& text)
{
    if (!c.log.empty())
        std::ofstream(c.log, std::ios::app) << text << "\n";
}

Feedback* g_sink = nullptr;
std::string g_path;

} // namespace

extern "C" __attribute__((visibility("default"))) int sorel_start(char* path)
{
    const Control c = read();
    log(c, std::string("start ") + path);
    g_sink = new Feedback();
    for (const auto& m : c.startMessages)
        g_sink->feedback(m.c_str());
    if (c.start != 0) {
        delete g_sink;
        g_sink = nullptr;
        return c.start;
    }
    g_path = path;
    if (c.die == "opened") {
        std::ofstream(runname(g_path.c_str(), ".out"), std::ios::binary).flush();
        std::raise(SIGKILL);
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) int sorel_go(int method)
{
    const Control c = read();
    log(c, "go " + std::to_string(method));
    for (const auto& m : c.goMessages)
        g_sink->feedback(m.c_str());
    for (const auto& q : c.questions)
        log(c, "answer " + std::to_string(g_sink->decision(q.c_str(), "Check Info")));
    return c.go;
}

extern "C" __attribute__((visibility("default"))) void sorel_stop(void)
{
    const Control c = read();
    log(c, "stop");
    if (!c.listing.empty()) {
        std::ifstream in(c.listing, std::ios::binary);
        std::ofstream out(runname(g_path.c_str(), ".out"), std::ios::binary);
        if (c.die == "half") {
            const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            out << whole.substr(0, whole.size() / 2);
            out.flush();
            std::raise(SIGKILL);
        }
        out << in.rdbuf();
    }
    delete g_sink;
    g_sink = nullptr;
}
