#include "stuff/SkinManager.h"

#include "stuff/RemakableInstance.h"

namespace stuff
{

namespace
{
RemakableInstance<SkinManager> instance;
} // namespace

SkinManager* SkinManager::getInstance()
{
    return instance.get ([] { return new SkinManager(); });
}

SkinManager::SkinManager() : factories (numButtonKinds) {}

SkinManager::~SkinManager()
{
    instance.forget (this);
}

void SkinManager::setButtonFactory (ButtonKind kind, ButtonFactory factory)
{
    if (juce::isPositiveAndBelow (static_cast<int> (kind), static_cast<int> (factories.size())))
        factories[static_cast<std::size_t> (kind)] = std::move (factory);
}

std::unique_ptr<juce::Button> SkinManager::create (ButtonKind kind, const juce::String& argument, const char* name,
                                                   const char* caption, bool toggles)
{
    if (const auto& factory = factories[static_cast<std::size_t> (kind)])
        if (auto button = factory (argument))
            return button;

    auto button = std::make_unique<juce::TextButton> (name, juce::String());
    button->setButtonText (caption);
    button->setClickingTogglesState (toggles);
    return button;
}

std::unique_ptr<juce::Button> SkinManager::createNavigationButton()
{
    return create (navigationButton, {}, "DefaultNavigationButton", "F", true);
}

std::unique_ptr<juce::Button> SkinManager::createRefreshButton()
{
    return create (refreshButton, {}, "DefaultRefreshButton", "R", false);
}

std::unique_ptr<juce::Button> SkinManager::createSpotlightButton()
{
    return create (spotlightButton, {}, "SpotlightButton", "S", false);
}

std::unique_ptr<juce::Button> SkinManager::createRepositoryButton (const juce::String& scheme)
{
    return create (repositoryButton, scheme, "PaneCloseButton", "C", false);
}

} // namespace stuff
