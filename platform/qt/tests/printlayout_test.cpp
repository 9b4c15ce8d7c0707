// Printing keeps every character: the text of the PDF holds each line of
// the file printed, whole, for each kind of text file the suite prints.
#include "qtapp.h"

#include "kalmor/qtplat.h"
#include "kalmor/paths.h"
#include "kalmor/printed.h"
#include "kalmor/process.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

using qtapp::app;

// Blank runs made one, ends trimmed: the PDF's text keeps the order of
// the columns, not their exact width.
std::string squeeze(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r' || c == '\f')
            continue;
        const bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::vector<std::string> pdfLines(const fs::path& pdf)
{
    const fs::path txt = pdf.string() + ".txt";
    EXPECT_EQ(runAndWait("pdftotext", {"-layout", pdf.string(), txt.string()}), 0);
    std::ifstream in(txt);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (!squeeze(l).empty())
            out.push_back(squeeze(l));
    return out;
}

std::vector<std::string> fileLines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << "cannot read " << file;
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
    }
    return out;
}

// The PDF's name carries the job's title with "_" for anything but letters,
// digits, "-", "_" and ".".
std::string fileName(const std::string& title)
{
    std::string out;
    for (char c : title)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    return out;
}

// The sample tree of the source folder, named from this module's test data
// folder without passing through it: that folder need not exist, and a path
// through a missing folder names no file.
fs::path samples()
{
    fs::path source = KALMOR_TEST_DATA;
    for (int up = 0; up < 4; ++up)   // data, tests, qt, platform
        source = source.parent_path();
    return source / "samples" / "tree";
}

struct Kind {
    const char* name;
    std::vector<std::string> lines;   // as the printing command hands them over
    int pointSize;
};

// A file printed as the folder tree and the database screens print it: a
// heading, then each line indented by five blanks, in 12-point Courier.
std::vector<std::string> asPrintedFile(const std::vector<std::string>& file)
{
    std::vector<std::string> lines = {"     ", "     File Name : D:\\KALMOR\\FILE.TXT", "     "};
    for (const auto& l : file)
        lines.push_back("     " + l);
    return lines;
}

} // namespace

TEST(QtUiPrint, EveryLineOfEachKindOfFileReachesThePdfWhole)
{
    app();
    testsupport::Sandbox box;
    const fs::path dir = box.root() / "pdf";
    ::setenv("KALMOR_PRINT_PDF", dir.c_str(), 1);
    // The retrieval listing whose columns a portrait page at 12 points cut.
    const std::vector<std::string> retrieval = {
        "       Output for /home/surveyor/kalmor/drive-d/KALMOR/COORD/NORTH/3DIM.DAT in units meters",
        "     Retrieval date: 12/13/2026",
        "--------------------------------------------------------------------------------",
        "  Name    date     z+Zbias     x+Xbias    y+Ybias    phi     A       B      my",
        "C1       121326   999.99990  2000.00013   101.24997  42.1 0.00010 0.00003 .00009",
        "ST2      121326  1039.99951  1986.99982   100.59998 165.0 0.00033 0.00008 .00007",
    };
    // An adjustment listing's widest lines.
    const std::vector<std::string> listing = {
        "Final results after 2 iterations",
        "RxRyRz :           0.000000047     0.000000069     0.804832562",
        "C1            999.999895     2000.000131      101.249972",
        "  Obs  From     To        Type      Observed         Adjusted        Residual   Std.res  Redund  Blunder",
        "    1  ST1      C1        DIR      0.00000000      359.99998765     -0.00001235   -0.41    0.812   0.0012",
    };
    // The print programs' pages: columns across the whole width.
    std::vector<std::string> printProgram = {
        "  POINT      X-COORD      Y-COORD      Z-COORD    SX      SY      SZ     DX      DY      DZ     DIST   FLAG",
        "  P1       1015.22996   2021.45008     98.63996  0.0004  0.0002  0.0002  0.0000  0.0001 -0.0002  0.0002  OK",
    };
    const Kind kinds[] = {
        {"retrieval listing", asPrintedFile(retrieval), 12},
        {"adjustment listing", asPrintedFile(listing), 12},
        {"input file", asPrintedFile(fileLines(samples() / "drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.INP")), 12},
        {"database listing", asPrintedFile(fileLines(samples() / "drive-d/KALMOR/COORD/NORTH/3DIM.LST")), 12},
        {"print program page", printProgram, 12},
        {"short lines", {"P1  1.0", "P2  2.0"}, 10},
    };
    QtUi ui;
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_GT(k.lines.size(), 1u);
        PrintJob job;
        job.title = k.name;
        job.lines = k.lines;
        job.font = "Courier";
        job.pointSize = k.pointSize;
        ui.print(job);
        ++n;
        std::vector<fs::path> pdfs;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".pdf" && e.path().string().find(fileName(k.name)) != std::string::npos)
                pdfs.push_back(e.path());
        ASSERT_EQ(pdfs.size(), 1u);
        const std::vector<std::string> got = pdfLines(pdfs[0]);
        size_t at = 0;
        for (const std::string& line : k.lines) {
            const std::string want = squeeze(line);
            if (want.empty())
                continue;
            while (at < got.size() && got[at] != want)
                ++at;
            ASSERT_LT(at, got.size()) << "not whole in the PDF: \"" << want << "\"";
            ++at;
        }
    }
    ::unsetenv("KALMOR_PRINT_PDF");
}

// A line wider than any page at the smallest size is wrapped onto the next
// line, never cut: all its characters are in the PDF, in order.
TEST(QtUiPrint, ALineWiderThanAnyPageIsWrappedNotCut)
{
    app();
    testsupport::Sandbox box;
    const fs::path dir = box.root() / "pdf";
    ::setenv("KALMOR_PRINT_PDF", dir.c_str(), 1);
    std::string wide;
    for (int i = 0; wide.size() < 400; ++i)
        wide += "C" + std::to_string(i) + " ";
    while (!wide.empty() && wide.back() == ' ')
        wide.pop_back();
    PrintJob job;
    job.title = "wide";
    job.lines = {"first", wide, "last"};
    job.font = "Courier";
    job.pointSize = 12;
    QtUi ui;
    ui.print(job);
    fs::path pdf;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".pdf")
            pdf = e.path();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(fs::path(toNative(lastPdfFile())), pdf);   // where the box after printing says it went
    std::string all;
    for (const std::string& l : pdfLines(pdf))
        for (char c : l)
            if (c != ' ')
                all += c;
    std::string want = "first";
    for (char c : wide)
        if (c != ' ')
            want += c;
    want += "last";
    EXPECT_EQ(all, want);
    ::unsetenv("KALMOR_PRINT_PDF");
}
