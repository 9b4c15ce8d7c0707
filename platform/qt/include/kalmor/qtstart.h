// The start-up of every Qt program of the suite: the icon, the announced
// borders, the files' decimal point. Each program calls it as its
// application object is made through the object platform_qt links into it
// (src/start.cpp), so no program depends on the linker keeping this library
// for another reason; the package's check finds the call in each program.
#pragma once

extern "C" void kalmorStartQtProgram();
