// The message sink of the adjustment libraries.
//
// The libraries send one line at a time through feedback() and ask yes/no
// questions through decision(). Where the text goes is decided by the host
// program, which installs a FeedbackHandler: the main program shows boxes,
// tests record and script. With no handler installed (a program without
// windows, a benchmark), messages go to the standard output and every
// question is answered no.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

class FeedbackHandler {
public:
    virtual ~FeedbackHandler() = default;
    virtual void message(const char* text) = 0;
    // Nonzero for yes.
    virtual int question(const char* question, const char* title) = 0;
};

// The handler every Feedback made from now on forwards to; nullptr restores
// the console behaviour. The caller keeps ownership.
void setFeedbackHandler(FeedbackHandler* handler);
FeedbackHandler* feedbackHandler();

class Feedback {
public:
    Feedback();
    virtual ~Feedback();
    Feedback(const Feedback&) = delete;
    Feedback& operator=(const Feedback&) = delete;

    // The text is used during the call only; the sink keeps no pointer.
    void feedback(const char* message);
    int decision(const char* question, const char* title);

private:
    FeedbackHandler* handler_;
};

// A handler for tests and batch runs: records every message and question,
// and answers questions from a queue (no once the queue is empty).
class RecordingFeedback : public FeedbackHandler {
public:
    void message(const char* text) override;
    int question(const char* question, const char* title) override;

    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> questions; // question, title
    std::deque<int> answers;

    bool saw(const std::string& fragment) const;
};

// Installs a handler for the life of a scope and restores the previous one.
class ScopedFeedbackHandler {
public:
    explicit ScopedFeedbackHandler(FeedbackHandler* h) : previous_(feedbackHandler()) { setFeedbackHandler(h); }
    ~ScopedFeedbackHandler() { setFeedbackHandler(previous_); }
    ScopedFeedbackHandler(const ScopedFeedbackHandler&) = delete;
    ScopedFeedbackHandler& operator=(const ScopedFeedbackHandler&) = delete;

private:
    FeedbackHandler* previous_;
};
