#include "program/Version.h"

#include "core/OutsideText.h"

namespace program
{

Version::Version (int majorNumber, int minorNumber, int buildNumber, const juce::String& buildStage)
    : major (majorNumber), minor (minorNumber), build (buildNumber), stage (buildStage)
{
}

Version Version::fromString (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, ".", "");
    Version version;

    if (tokens.size() > 0) version.major = core::intFromText (tokens[0]);
    if (tokens.size() > 1) version.minor = core::intFromText (tokens[1]);
    if (tokens.size() > 2) version.build = core::intFromText (tokens[2]);

    if (tokens.size() > 3)
    {
        switch (core::intFromText (tokens[3]))
        {
            case 0:  version.stage = "Alpha"; break;
            case 1:  version.stage = "Beta"; break;
            case 2:  version.stage = "RC"; break;
            default: version.stage = "Release"; break;
        }
    }

    if (tokens.size() > 4)
        version.stage << juce::String (core::intFromText (tokens[4]));

    return version;
}

bool Version::isAlpha() const
{
    return stage.contains ("Alpha");
}

bool Version::isBeta() const
{
    return stage.contains ("Beta") || stage.contains ("Preview");
}

bool Version::isReleaseCandidate() const
{
    return stage.contains ("RC");
}

bool Version::isRelease() const
{
    return stage.contains ("Release");
}

juce::String Version::getStageCode() const
{
    const auto withNumber = [this] (const char* code)
    {
        const int number = stage.getTrailingIntValue();
        return number > 0 ? juce::String (code) + "." + juce::String (number) : juce::String (code);
    };

    if (isAlpha())            return withNumber ("0");
    if (isBeta())             return withNumber ("1");
    if (isReleaseCandidate()) return withNumber ("2");
    if (isRelease())          return "3";
    return {};
}

juce::String Version::getStageName (bool full) const
{
    if (isAlpha())            return full ? stage : "Alpha";
    if (isBeta())             return full ? stage : "Beta";
    if (isReleaseCandidate()) return full ? stage : "RC";
    return {};
}

juce::String Version::toString (bool withStage, bool numericStage) const
{
    auto text = juce::String (major) + "." + juce::String (minor) + "." + juce::String (build);

    if (withStage)
        text << (numericStage ? "." + getStageCode() : " " + getStageName (true));

    return text;
}

} // namespace program
