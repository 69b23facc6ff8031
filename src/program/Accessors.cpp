#include "program/Accessors.h"

#include "program/Program.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "vmod/InfoLookAndFeel.h"

namespace program
{

juce::String getProgramName()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getName() : juce::String();
}

juce::Rectangle<int> getPreferencesContentSize()
{
    return { 0, 0, 600, 640 };
}

juce::String getUpperCaseName()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getUpperCaseName() : juce::String();
}

juce::String getFullName()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getFullName() : juce::String();
}

juce::String getCompanyName()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getCompanyShortName() : juce::String();
}

juce::String getApplicationId()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getApplicationId() : juce::String();
}

const Version& getVersion()
{
    if (auto* program = Program::getInstance())
        return program->getVersion();

    static const Version none;
    return none;
}

juce::URL getWebPageUrl (bool compatibleControllers)
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getWebPageUrl (compatibleControllers) : juce::URL();
}

settings::SettingsFile* getSettingsManager()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getSettingsManager() : nullptr;
}

control::ControlCenter* getControlCenter()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getControlCenter() : nullptr;
}

control::AliasTranslator* getAliasRegistry()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getAliasTranslator() : nullptr;
}

task::TaskManager* getTaskManager()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getTaskManager() : nullptr;
}

juce::File getDataFolder()
{
    auto* program = Program::getInstance();
    return program != nullptr ? program->getDataFolder() : juce::File();
}

} // namespace program

namespace brelvox
{

std::unique_ptr<vmod::CollectionRepositoryLookAndFeel> createCollectionLookAndFeel()
{
    return std::make_unique<vmod::CollectionRepositoryLookAndFeel>();
}

std::unique_ptr<vmod::InfoLookAndFeel> createInfoLookAndFeel()
{
    return std::make_unique<vmod::InfoLookAndFeel>();
}

juce::String getTooltipText (const juce::String& tooltip)
{
    static const juce::String ellipsis ("...");

    if (tooltip.startsWith (ellipsis))
        return juce::translate (tooltip.substring (ellipsis.length())) + ellipsis;

    return juce::translate (tooltip);
}

int decodeOneHot (std::uint8_t value) noexcept
{
    switch (value)
    {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

bool isThirtyTwo (std::uint8_t value) noexcept
{
    return value == 32;
}

} // namespace brelvox
