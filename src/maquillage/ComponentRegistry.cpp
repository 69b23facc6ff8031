#include "control/AliasTranslator.h"
#include "control/ControlAddress.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"

namespace maquillage
{

static_assert (LayoutComponent::numAddresses == 13, "one pending-alias map per address kind");

namespace
{
void removeEverywhere (std::map<juce::String, juce::Array<LayoutComponent*>>& map, LayoutComponent* component)
{
    for (auto entry = map.begin(); entry != map.end();)
    {
        entry->second.removeAllInstancesOf (component);
        entry = entry->second.isEmpty() ? map.erase (entry) : std::next (entry);
    }
}

juce::String canonicalText (const control::AliasTranslator& translator, const juce::String& alias)
{
    control::ControlAddress address;
    // An alias the translator does not know stays the nil address: no control answers it.
    translator.getAddressForAlias (alias.trim(), address);
    return address.toString();
}

// Each part of a ";" list translated on its own.
juce::String canonicalList (const control::AliasTranslator& translator, const juce::String& aliases)
{
    juce::StringArray parts;
    parts.addTokens (aliases, ";", {});
    juce::String key;

    // A trailing or doubled separator names no control.
    for (const auto& part : parts)
        if (part.trim().isNotEmpty())
            key << canonicalText (translator, part) << ";";

    while (key.endsWithChar (';'))
        key = key.dropLastCharacters (1);

    return key;
}
} // namespace

GuiActionManager* LayoutManager::getGuiActionManager() const noexcept
{
    return GuiActionManager::instance;
}

void LayoutManager::registerControlAddresses (LayoutComponent& component)
{
    for (int kind = 0; kind < LayoutComponent::numAddresses; ++kind)
    {
        const auto& text = component.getAddress ((LayoutComponent::Address) kind);

        if (text.isEmpty())
            continue;

        if (text.startsWithChar ('@'))
        {
            if (kind == LayoutComponent::addressIn)
            {
                componentsByControlAddress[text].add (&component);
                addressIndexStale = true;
            }
        }
        else
        {
            pendingAliases[(size_t) kind][text].add (&component);
        }
    }
}

void LayoutManager::unregisterControlAddresses (LayoutComponent& component)
{
    removeEverywhere (componentsByControlAddress, &component);
    addressIndexStale = true;

    for (auto& pending : pendingAliases)
        removeEverywhere (pending, &component);

    // The host follows the component's resize and visibility scripts.
    if (auto* host = getGuiActionManager())
        component.removeComponentListener (host);
}

juce::Array<LayoutComponent*> LayoutManager::getComponentsByControlAddress (const juce::String& canonicalText) const
{
    const auto found = componentsByControlAddress.find (canonicalText);
    return found != componentsByControlAddress.end() ? found->second : juce::Array<LayoutComponent*>();
}

const juce::Array<LayoutComponent*>& LayoutManager::getComponentsByAddress (const control::ControlAddress& address) const
{
    if (addressIndexStale)
    {
        componentsByAddress.clear();

        // Only a text that is the canonical text of what it reads as: the text lookup finds
        // nothing under any other, since an address always writes its canonical text.
        for (const auto& [text, components] : componentsByControlAddress)
            if (control::ControlAddress read; read.parse (text) && read.toString() == text)
                componentsByAddress[read].addArray (components);

        addressIndexStale = false;
    }

    static const juce::Array<LayoutComponent*> none;
    const auto found = componentsByAddress.find (address);
    return found != componentsByAddress.end() ? found->second : none;
}

void LayoutManager::resolveControlAliases()
{
    if (aliasTranslator == nullptr)
        return;

    for (int kind = 0; kind < LayoutComponent::numAddresses; ++kind)
    {
        // Taken out first: nothing below may add to the map being walked.
        const auto pending = std::exchange (pendingAliases[(size_t) kind], {});

        for (const auto& [alias, components] : pending)
        {
            const auto key = kind == LayoutComponent::addressOnMouseDrag ? canonicalList (*aliasTranslator, alias)
                                                                         : canonicalText (*aliasTranslator, alias);

            for (auto* component : components)
            {
                if (kind == LayoutComponent::addressIn)
                {
                    componentsByControlAddress[key].add (component);
                    addressIndexStale = true;
                }

                component->setAddress ((LayoutComponent::Address) kind, key);
            }
        }
    }
}

bool LayoutManager::isShownInLayout (const LayoutComponent& component)
{
    const LayoutComponent* node = &component;

    // Walked up rather than recursed: a deep tree must not cost stack.
    for (int depth = 0; node != nullptr && depth <= maxElementDepth + 1; ++depth)
    {
        if (! const_cast<LayoutComponent*> (node)->getStyle().visible.get().read())
            return false;

        node = dynamic_cast<const LayoutComponent*> (node->getParentComponent());
    }

    return true;
}

void LayoutManager::removeComponentFading (LayoutComponent* component, int fadeOutMs)
{
    if (component == nullptr)
        return;

    if (fadeOutMs > 0 && component->isShowing())
        animator.fadeOut (component, fadeOutMs);

    if (auto* parent = dynamic_cast<LayoutComponent*> (component->getParentComponent()))
        parent->removeChildComponent (component);

    // A window laid out in the component goes with it.
    if (const auto index = desktopParents.indexOf (component); index >= 0)
    {
        auto* window = desktopComponents[index];
        desktopComponents.remove (index, false);
        desktopParents.remove (index);
        window->removeFromDesktop();
        window->removeComponentListener (this);
        component->addChildComponent (window);
    }

    unregisterTree (component);
    cancelAnimations (*component, true);
    delete component;
}

void LayoutManager::removeChild (const juce::String& id, int fadeOutMs)
{
    removeComponentFading (getComponentById (id), fadeOutMs);
}

void LayoutManager::moveComponent (const juce::String& id, const juce::String& targetId, const juce::String& afterId)
{
    LayoutComponent* target = nullptr;
    const auto candidates = getComponentsByComponentId (targetId);

    for (auto* candidate : candidates)
        if (candidate->isShowing() && candidate->getStyle().visible.get().read())
        {
            target = candidate;
            break;
        }

    if (target == nullptr)
        for (auto* candidate : candidates)
        {
            auto* parent = dynamic_cast<LayoutComponent*> (candidate->getParentComponent());

            if (candidate->getStyle().visible.get().read() && (parent == nullptr || isShownInLayout (*parent)))
            {
                target = candidate;
                break;
            }
        }

    if (target == nullptr)
        target = getComponentById (targetId);

    auto* component = getComponentById (id);

    if (target == nullptr || component == nullptr || component == target
        || component->isParentOf (target))
        return;

    if (auto* parent = dynamic_cast<LayoutComponent*> (component->getParentComponent()))
        parent->removeChildComponent (component);

    int index = -1;

    if (afterId.isNotEmpty())
    {
        auto* after = getComponentById (afterId);
        index = target->getIndexOfChildComponent (after) + 1;
    }

    target->addChildComponent (component, index);
    layoutChildren (*target, true, false);
}

void LayoutManager::invokeMethod (const juce::String& id, const juce::String& method, const juce::String& argument)
{
    if (auto* component = getComponentById (id))
        if (auto* behaviour = component->getBehaviour())
            behaviour->invokeMethod (method, argument);
}

bool LayoutManager::isMouseOver (const juce::String& id) const
{
    auto* component = getComponentById (id);
    auto* content = component != nullptr ? component->getContentComponent() : nullptr;

    if (content == nullptr)
        return false;

    if (content->isMouseOver (true))
        return true;

    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == content;
}

} // namespace maquillage
