// scribarc <file.DIR>: prints a direction file; shows no window.
#include "PrintMain.h"
#include "basscribarc.h"

int main(int argc, char** argv)
{
    return scrib::PrintMain(argc, argv, "scribarc", "basscribarc-Main", scribarc::RunScribarc);
}
