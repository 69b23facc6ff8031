#include "babylon/Localisation.h"

#include "babylon/LanguageSelector.h"
#include "babylon/Languages.h"
#include "core/Locks.h"

#include <atomic>

namespace babylon
{

namespace
{

// The instance is published last, so that a reader that sees it without the lock sees it whole.
std::atomic<Localisation*> instance { nullptr };
bool creating = false;

core::CriticalSection& instanceLock()
{
    static core::CriticalSection lock;
    return lock;
}

using LanguageChanged = core::NullaryNotification<Localisation, LocalisationListener, &LocalisationListener::languageChanged>;

} // namespace

//==============================================================================
LocalisationListener::LocalisationListener()
{
    if (auto* localisation = Localisation::getInstance())
        localisation->addListener (this);
}

LocalisationListener::~LocalisationListener()
{
    // A listener that outlives the localisation must not bring it back to life.
    if (auto* localisation = Localisation::getInstanceWithoutCreating())
        localisation->removeListener (this);
}

//==============================================================================
Localisation* Localisation::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const core::CriticalSection::ScopedLock lock (instanceLock());

    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    // The constructor (or something it calls) asking for the instance gets none rather than a
    // second one.
    if (creating)
        return nullptr;

    creating = true;
    auto* created = new Localisation();
    creating = false;

    instance.store (created, std::memory_order_release);
    return created;
}

Localisation* Localisation::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

void Localisation::deleteInstance()
{
    const core::CriticalSection::ScopedLock lock (instanceLock());
    delete instance.exchange (nullptr, std::memory_order_acq_rel);
}

Localisation::Localisation()
{
    resources.addWithId (english, new LanguageResource (english, nullptr, 0));
}

Localisation::~Localisation()
{
    // Deleted by JUCE's shutdown rather than by deleteInstance: forget ourselves.
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr, std::memory_order_acq_rel);
}

void Localisation::addLanguage (std::int32_t language, const char* text, std::size_t size)
{
    resources.addWithId (language, new LanguageResource (language, text, size));
}

bool Localisation::hasLanguage (std::int32_t language) const
{
    return resources.getById (language) != nullptr;
}

int Localisation::getLanguageCount() const noexcept
{
    return static_cast<int> (resources.getCount());
}

std::int32_t Localisation::getLanguageAt (int position) const
{
    if (position < 0)
        return noLanguage;

    const auto resource = resources.getAt (static_cast<std::size_t> (position));
    return resource != nullptr ? resource->getLanguage() : noLanguage;
}

void Localisation::setLanguage (std::int32_t language)
{
    if (language == current)
        return;

    juce::LocalisedStrings* table = nullptr;

    if (const auto resource = resources.getById (language))
    {
        const auto text = resource->getText() != nullptr
                              ? juce::String::fromUTF8 (resource->getText(), static_cast<int> (resource->getSize()))
                              : juce::String();
        table = new juce::LocalisedStrings (text, false);
    }

    current = language;

    // JUCE takes ownership and frees the previous table.
    juce::LocalisedStrings::setCurrentMappings (table);

    notify (this, LanguageChanged());
}

std::unique_ptr<LanguageSelector> Localisation::createLanguageSelector()
{
    return std::make_unique<LanguageSelector> (*this);
}

} // namespace babylon
