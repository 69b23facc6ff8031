#include "program/CommandLineParser.h"

#include "lube/Properties.h"
#include "lube/Values.h"

namespace program
{

namespace
{
template <class Element>
std::vector<std::unique_ptr<Element>> cloneAll (const std::vector<std::unique_ptr<Element>>& elements)
{
    std::vector<std::unique_ptr<Element>> copies;
    copies.reserve (elements.size());

    for (const auto& element : elements)
        copies.emplace_back (element->clone());

    return copies;
}
} // namespace

//==============================================================================
CommandLineParser::OptionParser::OptionParser (bool stops, char shortCharacter, const char* name) noexcept
    : stopsParsing (stops), shortName (shortCharacter), longName (name)
{
}

void CommandLineParser::OptionParser::appendUsage (juce::String& usage) const
{
    usage << "[ -" << juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (shortName)))
          << " | " << longName << " ]";
}

bool CommandLineParser::OptionParser::matches (const juce::String& argument) const
{
    if (argument == juce::String ("--") + longName)
        return true;

    return argument.length() == 2 && argument[0] == '-'
           && argument[1] == static_cast<juce::juce_wchar> (static_cast<unsigned char> (shortName));
}

//==============================================================================
CommandLineParser::FlagParser::FlagParser (const juce::String& resultKey, const char* name, char shortCharacter)
    : OptionParser (true, shortCharacter, name), key (resultKey)
{
}

bool CommandLineParser::FlagParser::parse (const juce::StringArray& arguments, int& position, bool& stop,
                                           lube::Properties& options) const
{
    if (! matches (arguments[position]))
        return true;

    if (stopsParsing)
        stop = true;

    ++position;
    return options.setPropertyAndNotify (key, lube::Value (true));
}

//==============================================================================
CommandLineParser::ArgumentListParser::ArgumentListParser (const juce::String& listName, int minimum, int maximum)
    : minimumCount (minimum), maximumCount (maximum), name (listName)
{
}

void CommandLineParser::ArgumentListParser::appendUsage (juce::String& usage) const
{
    for (int i = 0; i < minimumCount; ++i)
        usage << "< " << name << " > ";

    if (maximumCount == 0)
    {
        usage << "[ ... ] ";
        return;
    }

    for (int i = minimumCount; i < maximumCount; ++i)
        usage << "[ " << name << " ] ";
}

bool CommandLineParser::ArgumentListParser::parse (const juce::StringArray& arguments, int& position,
                                                   lube::Values& values) const
{
    int taken = 0;

    while (position < arguments.size())
    {
        values.add (lube::Value (arguments[position]));
        ++position;

        if (maximumCount != 0 && ++taken >= maximumCount)
            break;
    }

    return true;
}

//==============================================================================
CommandLineParser::CommandLineParser (const CommandLineParser& other)
    : options (cloneAll (other.options)), argumentLists (cloneAll (other.argumentLists))
{
}

CommandLineParser& CommandLineParser::operator= (const CommandLineParser& other)
{
    if (this != &other)
    {
        options = cloneAll (other.options);
        argumentLists = cloneAll (other.argumentLists);
    }

    return *this;
}

CommandLineParser::~CommandLineParser() = default;

void CommandLineParser::addFlag (const juce::String& key, const char* longName, char shortName)
{
    options.push_back (std::make_unique<FlagParser> (key, longName, shortName));
}

void CommandLineParser::addArgumentList (const juce::String& name, int minimumCount, int maximumCount)
{
    argumentLists.push_back (std::make_unique<ArgumentListParser> (name, minimumCount, maximumCount));
}

bool CommandLineParser::parse (const juce::StringArray& arguments, lube::Properties& optionResults,
                               lube::Values& values) const
{
    int position = 1;

    // Every option is tried at the position; a match moves on and starts again with the first
    // option, so options may come in any order and repeat.
    for (std::size_t i = 0; i < options.size();)
    {
        const int before = position;
        bool stop = false;

        if (! options[i]->parse (arguments, position, stop, optionResults))
            return false;

        if (stop)
            return true;

        if (position < arguments.size() && arguments[position] == "--")
        {
            ++position;
            break;
        }

        i = position != before ? 0 : i + 1;
    }

    for (const auto& list : argumentLists)
    {
        if (arguments.size() - position < list->getMinimumCount())
            return false;

        if (! list->parse (arguments, position, values))
            return false;
    }

    return true;
}

void CommandLineParser::appendUsage (juce::String& usage) const
{
    for (const auto& option : options)
    {
        option->appendUsage (usage);
        usage << " ";
    }

    usage << "[ -- ] ";

    for (const auto& list : argumentLists)
    {
        list->appendUsage (usage);
        usage << " ";
    }
}

juce::String CommandLineParser::getBadCommandLineText (const juce::String& usageLine)
{
    return "Error: Bad command line.\n" + usageLine + "\n";
}

} // namespace program
