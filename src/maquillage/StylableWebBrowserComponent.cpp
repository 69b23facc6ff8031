#include "maquillage/StylableWebBrowserComponent.h"

#include "maquillage/ElementKindSupport.h"
#include "maquillage/LayoutManager.h"

#include <filesystem>

namespace maquillage
{

namespace
{
/** The folder of the loaded skin: the skin path when it is a folder, else the folder that
    holds its document or archive. A built-in skin has none. */
juce::File currentSkinFolder()
{
    auto* manager = currentLayoutManager();

    if (manager == nullptr || manager->getSkinPath().isEmpty() || ! juce::File::isAbsolutePath (manager->getSkinPath()))
        return {};

    const juce::File path (manager->getSkinPath());
    return path.isDirectory() ? path : path.getParentDirectory();
}

/** The path with "..", "." and links resolved as far as it exists. */
std::filesystem::path resolved (const juce::File& file)
{
    std::error_code error;
    auto path = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
    return error ? std::filesystem::path() : path;
}
} // namespace

bool StylableWebBrowserComponent::isAllowedAddress (const juce::String& address, const juce::File& skinFolder)
{
    const auto scheme = address.upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();

    if (! address.containsChar (':'))
        return false;

    if (scheme == "http" || scheme == "https")
        return true;

    if (scheme != "file" || skinFolder == juce::File())
        return false;

    const juce::URL url (address);

    if (! url.isLocalFile())
        return false;

    const auto root = resolved (skinFolder);
    const auto target = resolved (url.getLocalFile());

    if (root.empty() || target.empty())
        return false;

    // Inside: the root's parts are a strict prefix of the target's.
    auto r = root.begin();
    auto t = target.begin();

    for (; r != root.end() && ! r->empty(); ++r, ++t)
        if (t == target.end() || *r != *t)
            return false;

    return t != target.end();
}

void StylableWebBrowserComponent::configure (const StyleProperties&, const juce::String&, SkinSource*, GuiActionManager*,
                                             const juce::XmlElement* element)
{
    forEachParam (element, [this] (const juce::String& name, const juce::String& value)
    {
        if (name == "url")
            goToURL (value);
    });
}

bool StylableWebBrowserComponent::goToURL (const juce::String& address)
{
    if (! isAllowedAddress (address, currentSkinFolder()))
        return false;

    currentUrl = address;
    repaint();
    return true;
}

void StylableWebBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2b2b2b));
    g.setColour (juce::Colours::white);
    g.setFont (14.0f);

    auto area = getLocalBounds().reduced (8);
    g.drawFittedText (juce::translate (unavailableText), area.removeFromTop (area.getHeight() / 2), juce::Justification::centredBottom, 2);
    g.setColour (juce::Colours::lightgrey);
    g.drawFittedText (currentUrl, area, juce::Justification::centredTop, 2);
}

} // namespace maquillage
