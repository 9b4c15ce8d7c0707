// The entry of a reduction program: application, user interface, progress
// form and the frame's run.
#pragma once

#include "ReductionForm.h"
#include "reduction/frame.h"

#include <functional>
#include <memory>

namespace red {

// `run` is the program's own run (RunBoilarc, ...), given the argument text
// and the hooks that load and unload the progress form.
int ReductionMain(int argc, char** argv, const char* programName, const ReductionProgram& spec,
                  const std::function<std::unique_ptr<ReductionForm>()>& makeForm,
                  const std::function<void(const std::string&, const FrameHooks&)>& run);

} // namespace red
