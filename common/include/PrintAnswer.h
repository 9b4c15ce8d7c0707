// Where a print program's print went, told to the program that started it:
// the caller names a file in $KALMOR_PRINT_ANSWER while the print program
// runs, and the print program, after a print, writes one line there: "PDF "
// and the PDF file it wrote (drive form), or "PRINTER". A caller that names
// no file gets no answer; one that gets none knows only the exit status.
#pragma once

#include <string>

namespace printanswer {

inline constexpr const char* kAnswerVariable = "KALMOR_PRINT_ANSWER";

// The print program's side, after a print: `pdf` is the PDF file the job
// was written to, empty when it went to a printer. Nothing when the
// caller asked for no answer; false when the answer could not be written.
bool TellWhereItWent(const std::string& pdf);

// The caller's side: names a fresh answer file for the print programs it
// starts while this lives, and removes it and the variable at the end.
class PrintAnswer {
public:
    PrintAnswer();
    ~PrintAnswer();
    PrintAnswer(const PrintAnswer&) = delete;
    PrintAnswer& operator=(const PrintAnswer&) = delete;

    // The PDF file the print program wrote; empty when it went to a printer
    // or the program gave no answer.
    std::string pdf() const;

private:
    std::string file_;
};

} // namespace printanswer
