// How a small editor started with the path of one file runs: the program's
// name and guarded application, the Qt boxes unless a script answers, Main's
// checks of the command line, the form's load under the program's source
// (a run-time error goes to the error routine: Retry loads it again, Cancel
// ends the program), then the form until it closes.
#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

int RunEditor(int argc, char** argv, const std::string& programName, const std::string& source,
              const std::function<std::unique_ptr<QWidget>(const std::string& InputPath)>& load);

// The start-up under both: the program's name and guarded application, the
// Qt boxes unless a script answers, then `open` and, while it gave a window,
// the event loop. Editors that take no argument call it directly.
int RunEditorLoop(int argc, char** argv, const std::string& programName, const std::string& source,
                  const std::function<std::unique_ptr<QObject>()>& open);
