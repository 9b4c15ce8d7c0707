// The message sink's handler of a program with windows: each message in a
// box, each question as a Yes/No box under the title the library gives.
// Everything goes through plat::ui(), so tests script the answers.
#pragma once

#include "Feedback.h"

#include <string>

class QtFeedback : public FeedbackHandler {
public:
    // `title`: the title of the message boxes (questions bring their own).
    explicit QtFeedback(std::string title = "Kalmor");

    void message(const char* text) override;
    int question(const char* question, const char* title) override;

private:
    std::string title_;
};
