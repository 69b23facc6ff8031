#include "program/ZindoReleaseProgram.h"

#include "program/CommandLineArguments.h"

ZindoReleaseProgram::ZindoReleaseProgram()
    : ZindoProgram (program::Version (3, 2, 0, "Release"), "Zindo", applicationId)
{
}

int zindoMain (int argc, const char* const* argv)
{
    const auto arguments = program::getCommandLineArguments (argc, argv);

    ZindoReleaseProgram zindo;
    return zindo.run (arguments);
}
