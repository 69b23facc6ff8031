#pragma once

#include "core/Notifier.h"
#include "core/RefCounted.h"
#include "core/Registry.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace babylon
{

class Localisation;
class LanguageSelector;

/** Something whose texts depend on the interface language: a label, a menu, a settings page.
    Constructing one registers it with the process-wide localisation (creating it if needed);
    destroying it unregisters it. Message thread only. */
class LocalisationListener
{
public:
    LocalisationListener();
    virtual ~LocalisationListener();

    /** The current language has changed and the program-wide translation has been replaced:
        rebuild every visible text. */
    virtual void languageChanged (Localisation* localisation) = 0;

    LocalisationListener (const LocalisationListener&) = delete;
    LocalisationListener& operator= (const LocalisationListener&) = delete;
};

/** The languages of the user interface and the switch between them.

    The program's texts are English in the code; every other language is an embedded
    translation table that the program registers at start. Setting a language makes its table
    the program-wide translation (what juce::translate answers) and tells every listener.

    Language numbers are program-wide constants (see getLanguageName); -1 means none. English,
    language 0, is built in and translates nothing.

    One per process: getInstance creates it, deleteInstance (or JUCE's shutdown) deletes it.
    Everything but those two runs on the message thread. Not copyable. */
class Localisation : public juce::DeletedAtShutdown,
                     public core::Notifier<Localisation, LocalisationListener>
{
public:
    /** A registered language: its translation table, static data that is not owned. English
        has no text and size 0. */
    class LanguageResource : public core::RefCounted
    {
    public:
        LanguageResource (std::int32_t languageNumber, const char* tableText, std::size_t tableSize) noexcept
            : language (languageNumber), text (tableText), size (tableSize)
        {
        }

        std::int32_t getLanguage() const noexcept { return language; }
        const char* getText() const noexcept { return text; }
        std::size_t getSize() const noexcept { return size; }

    private:
        std::int32_t language;
        const char* text;
        std::size_t size;
    };

    /** The process-wide instance, created on first use; safe from any thread. Null only while
        the instance is being constructed (a re-entrant call). After deleteInstance a later call
        creates a new one. */
    static Localisation* getInstance();

    /** The instance if it exists; never creates one. */
    static Localisation* getInstanceWithoutCreating() noexcept;

    /** Deletes the instance, if any. The program's teardown calls it; without that, JUCE's
        shutdown deletes it with the other DeletedAtShutdown objects. */
    static void deleteInstance();

    ~Localisation() override;

    /** Registers a language with its embedded table (UTF-8 text in JUCE's localised-strings
        format, exactly size bytes, kept by pointer). Registration order is selector order. */
    void addLanguage (std::int32_t language, const char* text, std::size_t size);

    int getLanguageCount() const noexcept;

    /** The language at a selector position, -1 when the position holds none. */
    std::int32_t getLanguageAt (int position) const;

    std::int32_t getCurrentLanguage() const noexcept { return current; }

    /** True when the language is registered (English always is). */
    bool hasLanguage (std::int32_t language) const;

    /** Makes the language current. Nothing happens when it already is. A registered language
        gets its table as the program-wide translation; an unregistered one switches translation
        off (texts appear in English) but still becomes current. Listeners are told either way. */
    void setLanguage (std::int32_t language);

    /** A new selector listing the registered languages; the caller owns it. */
    std::unique_ptr<LanguageSelector> createLanguageSelector();

private:
    Localisation();

    using Resources = core::Registry<LanguageResource, std::int32_t, std::int32_t>;

    Resources resources;
    std::int32_t current = -1;

    JUCE_DECLARE_NON_COPYABLE (Localisation)
};

} // namespace babylon
