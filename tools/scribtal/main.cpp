// scribtal <file.TC2>: prints a TC2002 distance file; shows no window.
#include "PrintMain.h"
#include "basscribtal.h"

int main(int argc, char** argv)
{
    return scrib::PrintMain(argc, argv, "scribtal", "basscribtal-Main", scribtal::RunScribtal);
}
