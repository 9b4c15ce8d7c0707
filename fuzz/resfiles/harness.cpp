// The reduction programs' result files as users and instruments leave them:
// the input is a direction file, a line "=ZEN=", its zenith file, a line
// "=RES=", then a single result file. Both readers give as many results as
// they report, names upper case without separators, never more results
// than the files have lines, and at most one box per reading. The layout's
// readers (which the builder's use) give the same names, and a result file
// they read whole has a result for each line.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "inputBuilder.h"
#include "formats/reduceresults.h"

namespace {

std::string part(const std::string& text, const std::string& from, const std::string& to)
{
    size_t begin = 0;
    if (!from.empty()) {
        const size_t at = text.find("\n" + from);
        if (at == std::string::npos)
            return {};
        begin = text.find('\n', at + 1);
        begin = begin == std::string::npos ? text.size() : begin + 1;
    }
    const size_t end = to.empty() ? std::string::npos : text.find("\n" + to, begin > 0 ? begin - 1 : 0);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

size_t lineCount(const std::string& s)
{
    size_t n = 1;
    for (char c : s)
        n += c == '\n' || c == '\r';
    return n;
}

void checkNames(const std::vector<desk::ResRec>& list, size_t count)
{
    FUZZ_CHECK(list.size() >= count + 1 || count == 0);
    for (size_t i = 1; i <= count; ++i)
        for (const std::string* name : {&list[i].FromName, &list[i].ToName})
            for (char c : *name)
                FUZZ_CHECK(c != ' ' && c != ',' && c != '\t' && c != '\r' && c != '\n' &&
                           !(c >= 'a' && c <= 'z'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string text = "\n" + std::string(reinterpret_cast<const char*>(data), size);
    const std::string redir = part(text, "", "=ZEN=").substr(1);
    const std::string zenith = part(text, "=ZEN=", "=RES=");
    const std::string generic = part(text, "=RES=", "");
    fuzz::writeFile(t / "REDIR.RES", redir);
    if (text.find("\n=ZEN=") != std::string::npos)
        fuzz::writeFile(t / "ZENITH.RES", zenith);
    fuzz::writeFile(t / "TRAK.RES", generic);
    fuzz::QuietUi ui;
    plat::setUi(&ui);

    std::vector<desk::ResRec> angles;
    const size_t a = desk::ReadAngleRes(angles, "T:\\", "REDIR.RES", "ZENITH.RES");
    checkNames(angles, a);
    FUZZ_CHECK(a <= lineCount(redir));
    FUZZ_CHECK(ui.taken() <= 1);

    std::vector<desk::ResRec> results;
    const size_t g = desk::ReadGenericRes(results, "T:\\", "TRAK.RES");
    checkNames(results, g);
    FUZZ_CHECK(g <= lineCount(generic));
    FUZZ_CHECK(g == 0 || results.size() == g + 1);
    FUZZ_CHECK(ui.taken() <= 1);
    plat::setUi(nullptr);

    std::vector<reduceresults::ResultRecord> records;
    const std::vector<std::string> lines = reduceresults::splitLines(generic);
    if (reduceresults::readResults(lines, records)) {
        FUZZ_CHECK(records.size() == lines.size() + 1);
        FUZZ_CHECK(g == lines.size());
        for (size_t i = 1; i <= g; ++i)
            FUZZ_CHECK(records[i].from == results[i].FromName && records[i].to == results[i].ToName);
    }
    return 0;
}
