#include "VideoCatalogues.h"

#include "pluginsdk/PluginShell.h"
#include "video/DataSourceRegistrar.h"
#include "video/ShaderUri.h"

#include "core/OutsideXml.h"
#include "maquillage/DataSource.h"

namespace lumapanecore
{

namespace
{
constexpr const char* nameKey = "default";
constexpr const char* shaderKey = "shaderUri";
constexpr const char* iconKey = "iconUri";
constexpr int maxIconLength = 512;
/** Documents with far more children than the catalogues hold are floods, not choices. */
constexpr int maxChildren = 400;

juce::String cut (const juce::String& text, int length)
{
    return text.substring (0, length);
}

/** An address from a document: one whose program the archive does not hold becomes the
    identity program's. An effect without an address (the "none" rows) keeps none. */
juce::String checkedShaderUri (const juce::String& uri)
{
    if (uri.isEmpty())
        return {};

    const auto parsed = video::ShaderUri::parse (uri);
    const auto base = parsed.getProgramBase();

    if (! parsed.isValid() || base == video::ShaderUri::identityProgram || ! video::isArchiveProgram (base))
        return juce::String (video::ShaderUri::identityProgram) + "/";

    return uri;
}

juce::PropertySet makeItem (const juce::String& name, const juce::String& uri)
{
    juce::PropertySet item;
    item.setValue (nameKey, name);
    item.setValue (shaderKey, uri);
    return item;
}

maquillage::DataSource& listOf (video::DataSourceRegistrar& registrar, const char* uri)
{
    auto* list = registrar.getList (uri);
    jassert (list != nullptr);
    return *list;
}
} // namespace

//==============================================================================
class VideoCatalogues::FxListener : public maquillage::DataSourceListener
{
public:
    explicit FxListener (VideoCatalogues& owner) : catalogues (owner) {}

    void contentChanged (maquillage::DataSourceBase*) override { catalogues.fxContentChanged(); }

private:
    VideoCatalogues& catalogues;
};

VideoCatalogues::Host VideoCatalogues::Host::of (pluginsdk::PluginShell& shell)
{
    Host host;
    host.setSettingString = [&shell] (int id, const juce::String& value) { shell.setSettingString (id, value); };
    host.getMiniFxEffectNames = [&shell] { return shell.getMiniFxEffectNames(); };
    host.makeString = [&shell] (const juce::String& text)
    {
        juce::String made;
        shell.makeString (&made, text.toRawUTF8(), false);
        return made;
    };
    host.fillMiniFxSelectors = [&shell] (int effect, const juce::String& name) { shell.fillMiniFxSelectors (effect, name); };
    return host;
}

VideoCatalogues::VideoCatalogues (video::DataSourceRegistrar& registrarToUse, Host hostToUse)
    : registrar (registrarToUse),
      allTransitions (listOf (registrar, video::DataSourceRegistrar::allTransitions)),
      activeTransitions (listOf (registrar, video::DataSourceRegistrar::transitions)),
      defaultTransitions (listOf (registrar, video::DataSourceRegistrar::defaultTransitions)),
      allFx (listOf (registrar, video::DataSourceRegistrar::allFx)),
      activeFx (listOf (registrar, video::DataSourceRegistrar::fx)),
      defaultFx (listOf (registrar, video::DataSourceRegistrar::defaultFx)),
      host (std::move (hostToUse)),
      fxListener (std::make_unique<FxListener> (*this))
{
    activeFx.addListener (fxListener.get());
}

VideoCatalogues::~VideoCatalogues()
{
    activeFx.removeListener (fxListener.get());
}

juce::String VideoCatalogues::serialise (const juce::XmlElement& root)
{
    return root.toString (juce::XmlElement::TextFormat());
}

std::unique_ptr<juce::XmlElement> VideoCatalogues::read (const juce::String& text) const
{
    core::XmlLimits limits;
    limits.maximumBytes = (std::size_t) maxDocumentBytes;
    limits.maximumDepth = maxDocumentDepth;
    auto reading = core::readXml (text, limits);

    if (! reading || reading.root->getNumChildElements() > maxChildren)
        return nullptr;

    return std::move (reading.root);
}

void VideoCatalogues::restoreDefault (int id)
{
    const auto text = id == transitionsSetting ? buildDefaultTransitionsDocument() : buildDefaultEffectsDocument();

    if (text.isNotEmpty() && host.setSettingString != nullptr)
        host.setSettingString (id, text);
}

void VideoCatalogues::settingChanged (int id, const juce::String& value)
{
    if (id != transitionsSetting && id != effectsSetting)
        return;

    if (value.isEmpty() || value == "reload")
        restoreDefault (id);
    else if (id == transitionsSetting)
        applyTransitionsDocument (value);
    else
        applyEffectsDocument (value);
}

//==============================================================================
juce::String VideoCatalogues::buildDefaultTransitionsDocument() const
{
    juce::XmlElement root ("transitions");

    for (int n = 0; n < allTransitions.getNumItems(); ++n)
    {
        const auto name = allTransitions.getItemText (n);
        auto* transition = root.createNewChildElement ("transition");
        transition->setAttribute ("friendlyName", name);
        transition->setAttribute ("uri", allTransitions.getItemText (n, shaderKey));
        transition->setAttribute ("icon", allTransitions.getItemText (n, iconKey));
        transition->setAttribute ("selected", defaultTransitions.containsItem (name) ? 1 : 0);
    }

    return serialise (root);
}

const juce::XmlElement* VideoCatalogues::findTransitionElement (const juce::XmlElement& root, const juce::String& name)
{
    for (const auto* child : root.getChildWithTagNameIterator ("transition"))
        if (child->getStringAttribute ("friendlyName") == name)
            return child;

    return nullptr;
}

void VideoCatalogues::applyTransitionsDocument (const juce::String& text)
{
    const auto root = read (text);

    if (root == nullptr)
    {
        restoreDefault (transitionsSetting);
        return;
    }

    int n = 0;
    int i = 0;
    const int catalogueCount = allTransitions.getNumItems();

    for (const auto* child : root->getChildIterator())
    {
        // Beyond the catalogue a document has nothing to choose.
        if (n >= catalogueCount)
            break;

        juce::String activeName;

        if (i >= 0 && i < activeTransitions.getNumItems())
            activeName = activeTransitions.getItemText (i);
        else
            i = -1;

        const auto catalogueName = allTransitions.getItemText (n++);
        const auto friendlyName = cut (child->getStringAttribute ("friendlyName"), maxNameLength);

        if (i >= 0 && friendlyName != catalogueName)
        {
            // Out of step with the catalogue: start again from the merged document.
            activeTransitions.clear (true);
            mergeTransitionsDocument (*root);
            return;
        }

        const auto upperName = friendlyName.toUpperCase();

        if (core::intAttribute (*child, "selected", 0) == 1)
        {
            if (i < 0 || activeTransitions.getItemText (i) != upperName)
            {
                auto item = makeItem (upperName, checkedShaderUri (child->getStringAttribute ("uri")));
                item.setValue (iconKey, cut (child->getStringAttribute ("icon"), maxIconLength));
                activeTransitions.insertItem (item, i, false);
            }

            if (i >= 0)
                ++i;
        }
        else if (i >= 0 && activeTransitions.getItemText (i) == upperName)
        {
            activeTransitions.removeItem (i, false);
        }
    }

    if (activeTransitions.getFirstSelectedIndex() >= activeTransitions.getNumItems())
        activeTransitions.setSelected (activeTransitions.getNumItems() - 1, true, true);

    activeTransitions.postContentChanged();
    activeTransitions.postSelectionChanged();
}

bool VideoCatalogues::mergeTransitionsDocument (const juce::XmlElement& stored)
{
    juce::XmlElement merged ("transitions");

    for (int n = 0; n < allTransitions.getNumItems(); ++n)
    {
        const auto name = allTransitions.getItemText (n);
        const auto* found = findTransitionElement (stored, name);
        auto* transition = found != nullptr ? new juce::XmlElement (*found) : new juce::XmlElement ("transition");
        merged.addChildElement (transition);
        transition->setAttribute ("friendlyName", name);
        transition->setAttribute ("uri", allTransitions.getItemText (n, shaderKey));
        transition->setAttribute ("icon", allTransitions.getItemText (n, iconKey));

        if (found == nullptr)
            transition->setAttribute ("selected", defaultTransitions.containsItem (name) ? 1 : 0);
    }

    const bool upToDate = merged.isEquivalentTo (&stored, false);

    if (! upToDate && host.setSettingString != nullptr)
        host.setSettingString (transitionsSetting, serialise (merged));

    return upToDate;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> VideoCatalogues::buildAllVideoEffectsElement() const
{
    auto all = std::make_unique<juce::XmlElement> ("allVideoEffects");

    for (int n = 0; n < allFx.getNumItems(); ++n)
    {
        auto* effect = all->createNewChildElement ("effect");
        effect->setAttribute ("video", allFx.getItemText (n));
        effect->setAttribute ("videoShaderUri", allFx.getItemText (n, shaderKey));
    }

    return all;
}

juce::String VideoCatalogues::buildDefaultEffectsDocument() const
{
    const auto names = host.getMiniFxEffectNames != nullptr ? host.getMiniFxEffectNames()
                                                             : juce::Array<pluginsdk::MiniFxEffectName>();

    if (names.isEmpty())
        return {};

    juce::XmlElement root ("effects");
    auto* associations = root.createNewChildElement ("associations");

    for (int k = 0; k < names.size(); ++k)
    {
        auto* effect = associations->createNewChildElement ("effect");
        effect->setAttribute ("audio", names.getReference (k).name);
        effect->setAttribute ("video", defaultFx.getItemText (k));
        effect->setAttribute ("videoShaderUri", defaultFx.getItemText (k, shaderKey));
    }

    root.addChildElement (buildAllVideoEffectsElement().release());
    const auto text = serialise (root);
    return host.makeString != nullptr ? host.makeString (text) : text;
}

void VideoCatalogues::applyEffectsDocument (const juce::String& text)
{
    auto root = read (text);

    if (root == nullptr)
    {
        restoreDefault (effectsSetting);
        return;
    }

    activeFx.clear (false);

    if (const auto* associations = root->getChildByName ("associations"))
    {
        for (const auto* effect : associations->getChildWithTagNameIterator ("effect"))
        {
            if (activeFx.getNumItems() >= allFx.getNumItems())
                break;

            activeFx.addItem (makeItem (cut (effect->getStringAttribute ("video"), maxNameLength),
                                        checkedShaderUri (effect->getStringAttribute ("videoShaderUri"))),
                              false);
        }
    }

    activeFx.postContentChanged();

    auto fresh = buildAllVideoEffectsElement();
    auto* current = root->getChildByName ("allVideoEffects");

    if (current != nullptr && current->isEquivalentTo (fresh.get(), false))
        return;

    if (current != nullptr)
        root->replaceChildElement (current, fresh.release());
    else
        root->addChildElement (fresh.release());

    if (host.setSettingString != nullptr)
        host.setSettingString (effectsSetting, serialise (*root));
}

void VideoCatalogues::fxContentChanged()
{
    if (host.fillMiniFxSelectors == nullptr)
        return;

    for (int k = 0; k < activeFx.getNumItems(); ++k)
        host.fillMiniFxSelectors (k + 1, activeFx.getItemText (k));
}

} // namespace lumapanecore
