// The runner's window tests on the sample network: the program's message
// handler is the windows' own, and runs go through the build's own driver
// library.
#pragma once

#include "runnerFixture.h"

#include "Feedback.h"
#include "QtFeedback.h"
#include "folderTree.h"

#include <memory>

namespace runnertest {

class RunnerWindowTest : public RunnerTest {
protected:
    QtFeedback sink{"Kalmor"};
    std::unique_ptr<ScopedFeedbackHandler> scope;

    void SetUp() override
    {
        RunnerTest::SetUp();
        scope = std::make_unique<ScopedFeedbackHandler>(&sink);
        desk::DriverLibrary() = std::string(KALMOR_DIST_DIR "/") + plat::libraryFileName("sorel");
    }
    void TearDown() override
    {
        scope.reset();
        RunnerTest::TearDown();
    }
};

} // namespace runnertest
