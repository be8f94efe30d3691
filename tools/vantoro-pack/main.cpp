/*
 * Passes the arguments after the program name to packtool::Run and exits with its status: 0 done,
 * 1 failed, 2 not understood.
 */
#include <iostream>

#include "PackTool.h"

int main(int argc, char** argv)
{
    // Unsynced from C stdio, the standard streams buffer independently of printf output.
    std::ios::sync_with_stdio(false);
    return packtool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
