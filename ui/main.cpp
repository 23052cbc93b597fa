/*
 * Program entry: runs the desktop program and returns its exit code.
 */
#include "ui/DesktopProgram.h"

int main(int argc, char** argv)
{
    return harvina::RunDesktopProgram(argc, argv);
}
