#include "fx/Tweakable.h"

#include "fx/TweakText.h"

#include <algorithm>
#include <functional>

namespace fx
{

void Tweakable::getTweakText (juce::String& text, int index, int valueIndex)
{
    text = defaultTweakText (getTweakInfo (index), getTweak (index), valueIndex);
}

core::Ref<CombinableTweak::Combinator> Tweakable::createCombinator (int)
{
    return new FakeTweakCombinator();
}

void Tweakable::notifyListeners()
{
    notify (this, core::NullaryNotification<Tweakable, TweakableListener, &TweakableListener::tweaksChanged>());
}

//==============================================================================
Tweaks::~Tweaks()
{
    for (auto& s : sources)
        if (s.listening)
            s.tweakable->removeListener (this);
}

int Tweaks::getNumTweaks() const
{
    return static_cast<int> (entries.size());
}

const TweakInfo& Tweaks::getTweakInfo (int index) const
{
    return valid (index) ? entries[static_cast<std::size_t> (index)].info : TweakInfo::invalid();
}

const Tweak& Tweaks::getTweak (int index)
{
    if (! valid (index))
        return InvalidTweak::get();
    const auto& e = entries[static_cast<std::size_t> (index)];
    return e.source->getTweak (e.sourceIndex);
}

void Tweaks::setTweak (int index, const Tweak& tweak)
{
    if (! valid (index))
        return;

    const auto& e = entries[static_cast<std::size_t> (index)];
    {
        // The source's own announcement of this change is folded into the one below.
        ++settingDepth;
        const juce::ScopeGuard done { [this] { --settingDepth; } };
        e.source->setTweak (e.sourceIndex, tweak);
    }
    notifyListeners();
}

void Tweaks::addTweaks (Tweakable* source, int first, int last, bool listen, const juce::String& prefix)
{
    if (source == nullptr)
        return;

    if (last < 0)
        last = source->getNumTweaks() - 1;
    first = std::max (first, 0);

    for (int i = first; i <= last; ++i)
    {
        Entry e { source, i, source->getTweakInfo (i) };
        e.info.name = prefix + e.info.name;
        entries.push_back (std::move (e));
    }

    auto it = std::lower_bound (sources.begin(), sources.end(), source, [] (const Source& s, const Tweakable* t) {
        return std::less<const Tweakable*>() (s.tweakable.get(), t);
    });
    if (it == sources.end() || it->tweakable.get() != source)
        it = sources.insert (it, Source { source, false });

    if (listen && ! it->listening)
    {
        it->listening = true;
        source->addListener (this);
    }
}

void Tweaks::addAllTweaks (Tweakable* source, bool listen, const juce::String& prefix)
{
    addTweaks (source, 0, -1, listen, prefix);
}

Tweakable* Tweaks::getSource (int index) const noexcept
{
    return valid (index) ? entries[static_cast<std::size_t> (index)].source : nullptr;
}

int Tweaks::getSourceIndex (int index) const noexcept
{
    return valid (index) ? entries[static_cast<std::size_t> (index)].sourceIndex : -1;
}

bool Tweaks::isListeningTo (const Tweakable* source) const noexcept
{
    for (const auto& s : sources)
        if (s.tweakable.get() == source)
            return s.listening;
    return false;
}

void Tweaks::tweaksChanged (Tweakable*)
{
    if (settingDepth == 0)
        notifyListeners();
}

} // namespace fx
