// The entry of a reduction program: application, user interface, progress
// form and the frame's run.
#pragma once

#include "ReductionForm.h"
#include "reduction/frame.h"

#include <functional>
#include <memory>

namespace red {

int ReductionMain(int argc, char** argv, const char* programName, const ProgramSpec& spec,
                  const std::function<std::unique_ptr<ReductionForm>()>& makeForm,
                  const std::function<int(const ParamInfo&, Progress&)>& scan,
                  const std::function<void(const ParamInfo&)>& write);

} // namespace red
