// Write failures that say which file: the common error routine shows an
// error's own description before the number's fixed text.
#pragma once

#include <functional>
#include <string>

// Runs `write`, a write of `file` (as the user knows it): a run-time error
// whose description is only its number's gets "Can not write <file>:
// <description>", so the box and the log say which file failed and why.
void WriteNaming(const std::string& file, const std::function<void()>& write);
