// The command line: NUL-separated arguments become the program's argument texts and go
// through the program's parser.
#include "FuzzTarget.h"

#include "lube/Properties.h"
#include "lube/Values.h"
#include "program/CommandLineArguments.h"
#include "program/CommandLineParser.h"

#include <string>
#include <vector>

ZINDO_FUZZ_TARGET
{
    std::vector<std::string> words (1);

    for (std::size_t i = 0; i < size && words.size() < 256; ++i)
    {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char> (data[i]);
    }

    std::vector<const char*> argv;
    for (const auto& word : words)
        argv.push_back (word.c_str());

    const auto arguments = program::getCommandLineArguments (static_cast<int> (argv.size()), argv.data());

    program::CommandLineParser parser;
    parser.addFlag ("help", "help", 'h');
    parser.addFlag ("usage", "usage", 'u');
    parser.addArgumentList ("arguments", 0, 0);

    lube::Properties options;
    lube::Values values;
    const bool accepted = parser.parse (arguments, options, values);
    zindo::fuzz::keep (accepted);

    for (const auto& argument : arguments)
        zindo::fuzz::keep (argument.toUpperCase().length() + argument.substring (0, 8).length());

    return 0;
}
