// As a user does it: the real quillopt program opens a network's input file,
// the user fixes one more point and sets 5 iterations, presses OK, and the
// next adjustment reads what it wrote. (The runner's Edit button, which
// starts quillopt this way, is not built; the program is started directly,
// with its keys and clicks from a script.)
#include "quilloptTestSupport.h"

#include "roadNetwork.h"

#include "Feedback.h"
#include "runinput.h"
#include "sorel.h"

#include "kalmor/process.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace qotest;
using namespace roadtest;

namespace {

std::string programPath() { return std::string(KALMOR_DIST_DIR) + "/Programs/quillopt"; }

class Road : public QuilloptTest {
protected:
    // One adjustment as the runner makes it; the listing it leaves.
    std::string adjust(const std::string& name) { return roadtest::adjust(box.root(), native(name)); }
};

} // namespace

TEST_F(Road, QuilloptFixesOneMorePointAndTheNextRunReadsIt)
{
    write("NET.INP", sampleNetwork());
    // Before: the three stations hold the datum, the four points are free.
    write("BEFORE.INP", sampleNetwork());
    const std::string before = adjust("BEFORE.INP");
    EXPECT_NE(before.find("number of coordinates unknowns      12\n"), std::string::npos) << before;

    const fs::path keys = box.root() / "keys.txt";
    writeBytes(keys, crlf({
                         "dblclick flxPoints 1 0",   // T1: fix its three coordinates
                         "focus txtIteration",
                         "key End",
                         "key Backspace",
                         "key Backspace",
                         "type 5",
                         "click cmdOk",
                     }));
    const fs::path answers = box.root() / "answers.txt";
    const fs::path transcript = box.root() / "shown.txt";
    writeBytes(answers, "");
    ::setenv("KALMOR_UI_SCRIPT", answers.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    ::setenv("KALMOR_KEY_SCRIPT", keys.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int status = plat::runAndWait(programPath(), {Folder + "NET.INP"});
    ::unsetenv("KALMOR_KEY_SCRIPT");
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(plat::ScriptedUi::readTranscript(transcript.string()).empty());   // no box came up

    // What it wrote: NET.PAR with 5 iterations and the stop value the run
    // took without a parameter file, T1 fixed in the section.
    EXPECT_EQ(read("NET.PAR"), crlf({"Itermax       5", "Valstop       0.00000005", "Dimension     3"}));
    const std::string inp = native("NET.INP").string();
    runinput::InputFile in = runinput::readInputFile(inp);
    ASSERT_EQ(in.fixed.size(), 4u);
    EXPECT_EQ(in.fixed[3].name, "T1");
    for (double m : in.fixed[3].mark)
        EXPECT_EQ(runinput::markKind(m), runinput::MarkKind::Fixed);
    EXPECT_DOUBLE_EQ(in.fixed[3].x[0], 1010.143);   // the point's own coordinates
    // Every line outside the section is as it was.
    std::vector<std::string> expected = sampleNetwork();
    auto at = std::find(expected.begin(), expected.end(), "Relative error point pairs") - 1;
    expected.insert(at, "T1        1010.14300  1020.43600   102.52000 0.00000 0.00000 0.00000");
    EXPECT_EQ(read("NET.INP"), crlf(expected));

    // The next run reads them: T1 is fixed (its three coordinates marked
    // "f" and no longer unknown) and the run took at most 5 iterations.
    const std::string listing = adjust("NET.INP");
    EXPECT_NE(listing.find("number of coordinates unknowns       9\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("T1           1010.143000f    1020.436000f     102.520000f\n"), std::string::npos);
    EXPECT_NE(listing.find("T2           1045.520000     1012.230000       98.770000 \n"), std::string::npos);
    const int n = iterations(listing);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
}

// A file the adjustment would refuse is refused by the program with the
// adjustment's own message; nothing is written.
TEST_F(Road, AnInputFileThatEndsInsideItsFixedSectionIsRefusedWithTheReadersMessage)
{
    std::vector<std::string> lines = sampleNetwork();
    lines.resize(lines.size() - 4);   // ends after the last fixed line
    write("CUT.INP", lines);
    std::string reader;
    try {
        // The program is given the folder's own path here.
        runinput::parseInputFile(native("CUT.INP").string(), lines);
    } catch (const runinput::ReadError& e) {
        reader = e.what();
    }
    ASSERT_NE(reader.find("ends at line"), std::string::npos) << reader;
    const fs::path keys = box.root() / "keys.txt";
    writeBytes(keys, crlf({"click cmdCancel"}));
    const fs::path answers = box.root() / "answers.txt";
    const fs::path transcript = box.root() / "shown.txt";
    writeBytes(answers, "OK\n");
    ::setenv("KALMOR_UI_SCRIPT", answers.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    ::setenv("KALMOR_KEY_SCRIPT", keys.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int status = plat::runAndWait(programPath(), {Folder + "CUT.INP"});
    ::unsetenv("KALMOR_KEY_SCRIPT");
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    EXPECT_EQ(status, 0);
    const auto shown = plat::ScriptedUi::readTranscript(transcript.string());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Input File Error");
    EXPECT_EQ(shown[0].text,
              "Error reading input file " + native("CUT.INP").string() + ".  Can not setup Par file\r\n" + reader);
    EXPECT_EQ(read("CUT.INP"), crlf(lines));
    EXPECT_FALSE(fs::exists(native("CUT.PAR")));
}
