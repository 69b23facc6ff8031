#pragma once

#include "core/Clonable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace lube
{
class Properties;
class Values;
}

namespace program
{

/** Turns the process's argument vector into named boolean options and an ordered list of
    positional arguments.

    The program class declares its elements (flags such as "-h"/"--help", then argument lists
    with a minimum and a maximum count), and parse fills the two results. Options come first, in
    any order and any number of times; the first word that matches no option, or a lone "--",
    ends them. Every flag stops the parse when met, so "-h more words" only sets "help".

    The parser prints nothing: on a failed parse the caller writes getBadCommandLineText and
    ends with badCommandLineExitCode; after "help" or "usage" it ends with 0.

    Copying clones every element. Message thread only, or one thread at a time. */
class CommandLineParser
{
public:
    /** The exit code of a run whose command line the parser rejected. Help and usage end
        with 0; a rejected command line is a failure and must not look like success to a
        calling script. */
    static constexpr int badCommandLineExitCode = 2;

    //==============================================================================
    class ElementParser
    {
    public:
        virtual ~ElementParser() = default;

        /** Appends this element's fragment of the usage syntax. */
        virtual void appendUsage (juce::String& usage) const = 0;
    };

    /** An option: written "-" and its short character, or "--" and its long name; both
        comparisons are exact and case-sensitive. */
    class OptionParser : public ElementParser,
                         public core::Clonable<OptionParser>
    {
    public:
        /** The long name is not copied: it must outlive the parser (a literal). */
        OptionParser (bool stopsParsing, char shortName, const char* longName) noexcept;

        /** "[ -" short " | " long " ]": the long name without the dashes the parser needs. */
        void appendUsage (juce::String& usage) const override;

        /** Tries the argument at the position. Not matching leaves the position alone and is not
            a failure: false only when the result could not be stored. On a match the position
            moves past what was taken, and stop is set when this option ends the parse. */
        virtual bool parse (const juce::StringArray& arguments, int& position, bool& stop,
                            lube::Properties& options) const = 0;

    protected:
        bool matches (const juce::String& argument) const;

        bool stopsParsing;
        char shortName;
        const char* longName;
    };

    /** A flag: on a match, boolean true under its key, told to the options' listeners. */
    class FlagParser : public OptionParser
    {
    public:
        FlagParser (const juce::String& key, const char* longName, char shortName);

        bool parse (const juce::StringArray& arguments, int& position, bool& stop,
                    lube::Properties& options) const override;

        FlagParser* clone() const override { return new FlagParser (*this); }

    private:
        juce::String key;
    };

    class ArgumentParser : public ElementParser,
                           public core::Clonable<ArgumentParser>
    {
    public:
        /** How many arguments must remain for this parser to run. */
        virtual int getMinimumCount() const = 0;

        /** Takes arguments from the position on, appending them to the list; false only when
            that failed. */
        virtual bool parse (const juce::StringArray& arguments, int& position, lube::Values& values) const = 0;
    };

    /** A run of positional arguments, each kept as a text value. */
    class ArgumentListParser : public ArgumentParser
    {
    public:
        /** A maximum of 0 takes every remaining argument. The name is shown only in the usage
            syntax. */
        ArgumentListParser (const juce::String& name, int minimumCount, int maximumCount);

        /** "< name > " for each mandatory argument, then "[ ... ] " without a maximum, else
            "[ name ] " for each optional one. */
        void appendUsage (juce::String& usage) const override;
        int getMinimumCount() const override { return minimumCount; }
        bool parse (const juce::StringArray& arguments, int& position, lube::Values& values) const override;

        ArgumentListParser* clone() const override { return new ArgumentListParser (*this); }

    private:
        int minimumCount;
        int maximumCount;
        juce::String name;
    };

    //==============================================================================
    CommandLineParser() = default;
    CommandLineParser (const CommandLineParser& other);
    CommandLineParser& operator= (const CommandLineParser& other);
    CommandLineParser (CommandLineParser&&) noexcept = default;
    CommandLineParser& operator= (CommandLineParser&&) noexcept = default;
    ~CommandLineParser();

    /** Declares a flag that stops the parse when met; the long name must outlive the parser. */
    void addFlag (const juce::String& key, const char* longName, char shortName);

    /** Declares a list of positional arguments; a maximum of 0 takes all that remain. */
    void addArgumentList (const juce::String& name, int minimumCount, int maximumCount);

    /** Parses the full argument vector, program path first (it is skipped). False for a bad
        command line: an option that could not store its result, or fewer arguments left than a
        list's minimum. Arguments beyond the last list are ignored. */
    bool parse (const juce::StringArray& arguments, lube::Properties& options, lube::Values& values) const;

    /** Each option's fragment and a blank, "[ -- ] ", then each list's fragment and a blank. */
    void appendUsage (juce::String& usage) const;

    /** What a run prints for a rejected command line: the error line, then the usage line
        (executable name, a blank, the usage syntax) and a line end. */
    static juce::String getBadCommandLineText (const juce::String& usageLine);

private:
    std::vector<std::unique_ptr<OptionParser>> options;
    std::vector<std::unique_ptr<ArgumentParser>> argumentLists;
};

} // namespace program
