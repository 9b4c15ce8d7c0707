/*
 * A process-wide handler pointer is set and read through setFeedbackHandler and feedbackHandler.
 * Each Feedback copies that pointer when it is constructed, so installing a handler later does not
 * redirect existing objects. With no handler, messages go to stdout and decisions are printed and
 * answered 0; RecordingFeedback copies what it receives and answers from its queue.
 */
#include "Feedback.h"

#include <cstdio>

namespace {
// No handler is installed at start, so output goes to the console until one is set.
FeedbackHandler* g_handler = nullptr;
}

void setFeedbackHandler(FeedbackHandler* handler) { g_handler = handler; }
FeedbackHandler* feedbackHandler() { return g_handler; }

Feedback::Feedback() : handler_(g_handler) {}
Feedback::~Feedback() = default;

void Feedback::feedback(const char* message)
{
    // A null message is dropped, even when a handler is installed.
    if (!message)
        return;
    if (handler_) {
        handler_->message(message);
        return;
    }
    std::fputs(message, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int Feedback::decision(const char* question, const char* title)
{
    // Null texts are passed to the handler as "".
    if (handler_)
        return handler_->question(question ? question : "", title ? title : "");
    // Nobody can answer in a batch run: the cautious answer is no.
    std::printf("%s: %s (answered no)\n", title ? title : "", question ? question : "");
    std::fflush(stdout);
    return 0;
}

void RecordingFeedback::message(const char* text) { messages.emplace_back(text); }

int RecordingFeedback::question(const char* q, const char* title)
{
    questions.emplace_back(q, title);
    // An empty queue answers 0, and the question is still recorded.
    if (answers.empty())
        return 0;
    int a = answers.front();
    answers.pop_front();
    return a;
}

bool RecordingFeedback::saw(const std::string& fragment) const
{
    for (const auto& m : messages)
        if (m.find(fragment) != std::string::npos)
            return true;
    return false;
}
