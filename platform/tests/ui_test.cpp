/*
 * Tests the scripted and default user interfaces. A ScriptedUi answers each box from its script in
 * order and records everything shown, with its text, detail and answer. It throws ScriptError on
 * an answer the box does not offer, or when the script has run out. ScopedUi installs a ui for a
 * block, so that ui() and printOrCancel reach it. Without an installed ui, environment variables
 * name a script and a transcript file; with neither set, the console answers. Answer names, and
 * the extension a save dialog adds, are covered too.
 */
#include "world.h"

#include "kalmor/errors.h"
#include "kalmor/ui.h"

using namespace plat;

TEST(ScriptedUi, BoxesTakeOnlyTheAnswersTheyOffer)
{
    // Each case pairs a button set with one scripted answer. An answer outside the set, such as
    // "Cancel" for OK, must raise ScriptError, while the lowercase "retry" is still taken as
    // Retry.
    struct Case {
        Buttons buttons;
        std::string answer;
        bool accepted;
        Answer result;
    } cases[] = {
        {Buttons::OK, "OK", true, Answer::OK},
        {Buttons::OK, "Cancel", false, Answer::None},
        {Buttons::RetryCancel, "retry", true, Answer::Retry},
        {Buttons::RetryCancel, "Ignore", false, Answer::None},
        {Buttons::YesNo, "No", true, Answer::No},
        {Buttons::YesNo, "Cancel", false, Answer::None},
        {Buttons::YesNoCancel, "Cancel", true, Answer::Cancel},
        {Buttons::AbortRetryIgnore, "Ignore", true, Answer::Ignore},
        {Buttons::OKCancel, "Maybe", false, Answer::None},
    };
    for (auto& c : cases) {
        ScriptedUi s;
        s.script = {c.answer};
        // ScopedUi makes s the ui() for this iteration only, so each case starts with a fresh
        // one-answer script.
        ScopedUi scope(&s);
        if (c.accepted)
            EXPECT_EQ(ui().msgBox("Text", "Title", c.buttons, Icon::Exclamation, true), c.result) << c.answer;
        else
            EXPECT_THROW(ui().msgBox("Text", "Title", c.buttons), ScriptError) << c.answer;
        // A rejected answer still leaves exactly one record, and that record holds the rejected
        // text.
        ASSERT_EQ(s.shown.size(), 1u);
        EXPECT_EQ(s.shown[0].answer, c.answer);
    }
    ScriptedUi empty;
    EXPECT_THROW(empty.msgBox("Where is my answer", "T", Buttons::OK, Icon::None, false), ScriptError);
    // count matches a record of kind msgbox whose text holds "answer": the box counts as shown
    // although it threw.
    EXPECT_EQ(empty.count("msgbox", "answer"), 1u);   // shown all the same
}

TEST(ScriptedUi, RecordsWhatWasShown)
{
    ScriptedUi s;
    // Answers are consumed in call order. "<cancel>" turns the second input box into nullopt, ""
    // is a file dialog with nothing chosen, "ok 2 1 5" fills copies, from and to, and "cancel"
    // makes the second printerSetup return false.
    s.script = {"Retry", "typed", "<cancel>", "D:\\A\\B.TXT", "", "D:\\DATA", "ok 2 1 5", "cancel"};
    EXPECT_EQ(s.msgBox("Error : 76", "Program Error", Buttons::RetryCancel, Icon::Exclamation, true),
              Answer::Retry);
    EXPECT_EQ(s.inputBox("Name?", "Ask", "def"), std::optional<std::string>("typed"));
    EXPECT_EQ(s.inputBox("Name?", "Ask", ""), std::nullopt);
    FileDialogRequest req;
    req.title = "Open";
    req.initDir = "D:\\A\\";
    req.fileName = "ReducePath";
    EXPECT_EQ(s.fileDialog(req), "D:\\A\\B.TXT");
    EXPECT_EQ(s.fileDialog(req), "");
    // The chosen folder comes back with a trailing backslash added.
    EXPECT_EQ(s.folderDialog("Folder", "C:\\"), "D:\\DATA\\");
    int copies = 1, from = 0, to = 0;
    EXPECT_TRUE(s.printerSetup(copies, from, to));
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 5);
    EXPECT_FALSE(s.printerSetup(copies, from, to));
    s.print({"Listing", {"line 1", "\f", "line 2"}});
    s.showHelp("KalmorDeskHelp.chm");
    // Ten records: eight calls that take scripted answers, then print at index 8 and help at index
    // 9.
    ASSERT_EQ(s.shown.size(), 10u);
    // The final true argument of the msgBox call above shows up as "Help" after the button set and
    // the icon.
    EXPECT_EQ(s.shown[0].detail, "RetryCancel,Exclamation,Help");
    EXPECT_EQ(s.shown[1].detail, "def");
    // The file dialog's detail joins title, initial folder and file name with '|', followed by an
    // empty fourth field.
    EXPECT_EQ(s.shown[3].detail, "Open|D:\\A\\|ReducePath|");
    // The printed text joins the job's lines with "\n" and keeps the form-feed line as it is.
    EXPECT_EQ(s.shown[8].text, "line 1\n\f\nline 2");
    EXPECT_EQ(s.shown[8].detail, "Courier New 10 x1");
    EXPECT_EQ(s.count("msgbox", "76"), 1u);
    EXPECT_EQ(s.count("help"), 1u);
    s.printerAvailable = false;
    // With printerAvailable false, print raises RtError instead of recording.
    EXPECT_THROW(s.print({"x", {}}), RtError);
}

using DefaultUi = World;

TEST_F(DefaultUi, ScriptNamedByTheEnvironmentAnswers)
{
    // The script holds one answer per line: "No" for the box, then "my text" for the input box.
    writeNative("/s.txt", "No\nmy text\n");
    ::setenv("KALMOR_UI_SCRIPT", (root + "/s.txt").c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", (root + "/t.txt").c_str(), 1);
    // The text holds a tab, a backslash and CR LF, all of which the transcript must carry through.
    EXPECT_EQ(ui().msgBox("Q\tA\\B\r\nline", "T", Buttons::YesNo), Answer::No);
    EXPECT_EQ(ui().inputBox("P", "T"), std::optional<std::string>("my text"));
    auto t = ScriptedUi::readTranscript(root + "/t.txt");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "Q\tA\\B\r\nline");   // escaped in the file, whole again when read
    EXPECT_EQ(t[1].answer, "my text");
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    // Without a script nobody can answer: the console takes the cautious
    // answer, never one that runs a failing step again.
    const std::pair<Buttons, Answer> cautious[] = {
        {Buttons::YesNoCancel, Answer::Cancel}, {Buttons::RetryCancel, Answer::Cancel},
        {Buttons::YesNo, Answer::No},           {Buttons::AbortRetryIgnore, Answer::Abort},
        {Buttons::OKCancel, Answer::Cancel},    {Buttons::OK, Answer::OK},
    };
    // With both variables unset, no input is read.
    for (auto [buttons, answer] : cautious)
        EXPECT_EQ(ui().msgBox("x", "y", buttons), answer) << buttonsName(buttons);
    EXPECT_FALSE(ui().printerPresent());
}

TEST(AnswerNames, RoundTrip)
{
    for (auto a : {Answer::OK, Answer::Cancel, Answer::Abort, Answer::Retry, Answer::Ignore, Answer::Yes, Answer::No})
        EXPECT_EQ(answerFromName(answerName(a)), a);
    EXPECT_EQ(answerFromName("nope"), std::nullopt);
    // Answer's numbers are fixed, not only its names: Yes must stay 6.
    EXPECT_EQ(int(Answer::Yes), 6);
    EXPECT_EQ(buttonsName(Buttons::AbortRetryIgnore), "AbortRetryIgnore");
}

TEST(PrintOrCancel, ACancelledPdfChoiceIsAnAnswerAndEveryOtherFailureRaises)
{
    struct CancellingUi : plat::ScriptedUi {
        // This override stands in for a print whose PDF choice was cancelled. printOrCancel must
        // turn ErrDialogCancel into a false return and let any other error through.
        void print(const plat::PrintJob&) override { throw plat::RtError(plat::ErrDialogCancel, "Cancel was selected"); }
    };
    plat::PrintJob job;
    job.lines = {"a line"};
    {
        plat::ScriptedUi printing;
        plat::ScopedUi scope(&printing);
        EXPECT_TRUE(plat::printOrCancel(job));
        EXPECT_EQ(printing.count("print", "a line"), 1u);
    }
    {
        CancellingUi cancelling;
        plat::ScopedUi scope(&cancelling);
        EXPECT_FALSE(plat::printOrCancel(job));
    }
    {
        plat::ScriptedUi noPrinter;
        noPrinter.printerAvailable = false;
        plat::ScopedUi scope(&noPrinter);
        try {
            plat::printOrCancel(job);
            ADD_FAILURE() << "a printer error was taken for an answer";
        } catch (const plat::RtError& e) {
            // The no-printer error from ScriptedUi passes through printOrCancel unchanged as error
            // 482.
            EXPECT_EQ(e.number(), 482);
        }
    }
}

// A name saved under a filter of one extension is a file of that kind.
TEST(SaveDialogNames, TakeTheExtensionOfTheFilterChosen)
{
    // Group indexes the filter's pairs from 0. Group 1 (All Files), -1 and 2 (past the end) leave
    // the name as typed, and the two-extension texts filter adds nothing.
    const std::string pdf = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
    const std::string sim = "ZEMO Projects (*.SIM)|*.SIM";
    const std::string kind3d = "3D Files(*.3D)|*.3D|All Files (*.*)|*.*";
    const std::string texts = "Texts (*.txt;*.lst)|*.txt;*.lst";
    const struct {
        const char* name;
        const std::string& filter;
        int group;
        bool pdfContent;   // a print's PDF
        const char* kept;
    } cases[] = {
        {"D:\\DOWNLOAD\\Suwnica \xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         pdf, 0, true,
         "D:\\DOWNLOAD\\Suwnica \xC5\x81\xC3\xB3"
         "d\xC5\xBA.pdf"},
        {"D:\\DOWNLOAD\\ST1.pdf", pdf, 0, true, "D:\\DOWNLOAD\\ST1.pdf"},
        {"D:\\DOWNLOAD\\ST1.PDF", pdf, 0, true, "D:\\DOWNLOAD\\ST1.PDF"},
        {"D:\\DOWNLOAD\\Hala 2.5", pdf, 0, true, "D:\\DOWNLOAD\\Hala 2.5.pdf"},
        {"D:\\DOWNLOAD\\ST1", pdf, 1, true, "D:\\DOWNLOAD\\ST1"},   // All Files
        {"D:\\DOWNLOAD\\ST1", pdf, -1, true, "D:\\DOWNLOAD\\ST1"},
        {"D:\\DOWNLOAD\\ST1", pdf, 2, true, "D:\\DOWNLOAD\\ST1"},
        {"D:\\SIM\\NET", sim, 0, false, "D:\\SIM\\NET.SIM"},
        {"D:\\SIM\\NET.sim", sim, 0, false, "D:\\SIM\\NET.sim"},
        // a survey file named with a kind of its own keeps it
        {"C:\\plane-retrieval.OUT", kind3d, 0, false, "C:\\plane-retrieval.OUT"},
        {"C:\\plane-retrieval", kind3d, 0, false, "C:\\plane-retrieval.3D"},
        {"D:\\SIM\\NET", texts, 0, false, "D:\\SIM\\NET"},
    };
    // Extensions already present are matched ignoring case, so "ST1.PDF" and "NET.sim" stay as
    // typed.
    for (const auto& c : cases)
        EXPECT_EQ(withFilterExtension(c.name, c.filter, c.group, c.pdfContent), c.kept) << c.name << " " << c.group;
}
