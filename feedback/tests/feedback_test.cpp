/*
 * Checks that messages and questions reach the handler installed when the Feedback was made, that
 * answers come from the queue and then fall back to 0, and that with no handler the text reaches
 * stdout.
 */
#include "Feedback.h"

#include <gtest/gtest.h>

TEST(Feedback, ForwardsToTheHandlerInstalledWhenItWasMade)
{
    RecordingFeedback rec;
    rec.answers = {1, 0};
    ScopedFeedbackHandler scope(&rec);
    Feedback fb;
    char buf[64];
    std::snprintf(buf, sizeof buf, "step: %d", 3);
    fb.feedback(buf);
    // Clearing the buffer after the call proves the recorded message is a copy.
    buf[0] = 0; // the sink must not keep the caller's buffer
    EXPECT_NE(fb.decision("Do you want to compute new approximate values?", "Approximation Info"), 0);
    EXPECT_EQ(fb.decision("Again?", "T"), 0);
    // The queue {1, 0} is used up by now, so this third question gets 0.
    EXPECT_EQ(fb.decision("Queue empty?", "T"), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "step: 3");
    ASSERT_EQ(rec.questions.size(), 3u);
    EXPECT_EQ(rec.questions[0].second, "Approximation Info");
}

TEST(Feedback, WithoutHandlerPrintsAndAnswersNo)
{
    ScopedFeedbackHandler scope(nullptr);
    Feedback fb;
    testing::internal::CaptureStdout();
    fb.feedback("hello");
    int a = fb.decision("Do you want to balance the observations?", "Simplex Choice");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a, 0);
    EXPECT_NE(out.find("hello\n"), std::string::npos);
    EXPECT_NE(out.find("Simplex Choice"), std::string::npos);
}
