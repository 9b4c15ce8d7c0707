// A run from its input file and parameter file, through the three calls the
// main program makes, once with each method. The input is the run-input
// text, then a line "=PAR=" and the parameter text. The run never changes
// its input files, and a listing that says "finished" holds no value that is
// not finite.
#include "fuzz_support.h"

#include "Feedback.h"
#include "sorel.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A run asked for thousands of iterations may take longer than a fuzz
// input is given; such files say nothing new.
bool manyIterations(const std::string& par)
{
    static const std::regex itermax(R"((^|\n)\s*itermax[ \t,]+([0-9.eE+]+))", std::regex::icase);
    std::smatch m;
    return std::regex_search(par, m, itermax) && std::atof(m[2].str().c_str()) > 50;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    if (size > 8192)
        return 0;
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find("=PAR=");
    const std::string inp = all.substr(0, cut);
    const std::string par = cut == std::string::npos ? std::string() : all.substr(cut + 5);
    if (manyIterations(par))
        return 0;
    const auto dir = fuzz::freshScratch();
    const std::string input = (dir / "NET.INP").string();
    fuzz::writeFile(input, inp);
    if (cut != std::string::npos)
        fuzz::writeFile(dir / "NET.PAR", par);

    static RecordingFeedback sink;
    static ScopedFeedbackHandler scope(&sink);
    // Point names may be "NaN": only runs whose input names no such word count.
    const std::string given = lower(all);
    const bool named = given.find("nan") != std::string::npos || given.find("inf") != std::string::npos;
    // Every method, each on a fresh start: a run one method calls finished
    // must not hide a value that is not finite.
    for (const int method : {0, 1, -2, -1, 7, 8}) {
        sink.messages.clear();
        sink.questions.clear();
        std::string path = input;
        if (sorel_start(path.data()) == 0)
            sorel_go(method);
        sorel_stop();
        bool finished = false;
        for (const auto& m : sink.messages)
            finished = finished || m.find(" finished") != std::string::npos;
        FUZZ_CHECK(fuzz::readFile(input) == inp);
        if (cut != std::string::npos)
            FUZZ_CHECK(fuzz::readFile(dir / "NET.PAR") == par);
        if (finished && !named) {
            static const std::regex nonFinite(R"((^|[\s(=:,])[-+]?(nan|inf)(inity)?($|[\s),]))", std::regex::icase);
            FUZZ_CHECK(!std::regex_search(fuzz::readFile(dir / "NET.out"), nonFinite));
        }
    }
    return 0;
}
