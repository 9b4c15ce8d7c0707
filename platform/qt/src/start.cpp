// Linked into every program that links platform_qt (not into the library):
// the program itself uses the library's start-up, so a linker that drops a
// library none of whose symbols a program uses (--as-needed) keeps it, and
// the program's files keep the decimal point on any desktop.
#include "kalmor/qtstart.h"

#include <QCoreApplication>

namespace {

void start()
{
    kalmorStartQtProgram();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
