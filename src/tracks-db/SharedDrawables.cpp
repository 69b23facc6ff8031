#include "tracks-db/SharedDrawables.h"

#include <memory>
#include <mutex>

namespace tracks_db
{

namespace
{
// Our own pictograms, 16 x 16 unless said: a path in a light grey with, for some, an accent.
struct IconShape
{
    const char* path;
    const char* colour;
    int size = 16;
};

constexpr IconShape shapes[] = {
    { "M2 3h12v10H2z M4 5h8v2H4z M4 9h8v2H4z", "#c8c8c8" },                     // collection
    { "M6 2v8.5A2.5 2.5 0 1 0 8 13V5h5V2z", "#c8c8c8" },                          // music
    { "M1 4h5l1 1.5h8V13H1z", "#d8b25a" },                                      // folder
    { "M2 3h9v2H2z M2 7h9v2H2z M2 11h6v2H2z M12 9v4l3-2z", "#c8c8c8" },          // playlists
    { "M3 3h10v2H3z M3 7h10v2H3z M3 11h10v2H3z", "#c8c8c8" },                   // list
    { "M8 1l2 4.5 5 .5-3.8 3.3 1.1 4.9L8 11.7 3.7 14.2l1.1-4.9L1 6l5-.5z", "#7fb3e6" }, // smartlists
    { "M8 3l1.5 3 3.5.4-2.6 2.3.8 3.5L8 10.5l-3.2 1.7.8-3.5L3 6.4l3.5-.4z", "#7fb3e6" }, // smart list
    { "M1 2h6v6H1z M9 2h6v6H9z M1 9h6v6H1z M9 9h6v6H9z", "#e09050" },           // sample banks
    { "M2 2h12v12H2z M5 5h6v6H5z", "#e09050" },                                 // sample bank
    { "M8 1a7 7 0 1 0 .01 0z M7.2 4h1.6v4.2l3 1.8-.8 1.3-3.8-2.3z", "#c8c8c8" }, // history
    { "M5 2v8.5A2.5 2.5 0 1 0 7 13V6l6-1.5V9.5A2.5 2.5 0 1 0 15 12V1z", "#c8c8c8" }, // all music
    { "M1 8h2l2-5 2 10 2-8 2 6 1-3h3v1.5h-2l-2 5-2-6-2 8-2-10-1 2.5H1z", "#e09050" }, // all samples
    { "M1 4h10v8H1z M11 7l4-3v8l-4-3z", "#c8c8c8" },                             // all videos
    { "M8 2a6 6 0 1 0 .01 0z M8 5a3 3 0 1 0 .01 0z", "#e05050" },                // all recordings
    { "M2 3h8v2H2z M2 7h8v2H2z M2 11h5v2H2z M10 8l5 3-5 3z", "#7fd07f" },         // auto play
    { "M3 2h10v12H3z M5 5h6v1.5H5z M5 8h6v1.5H5z M5 11h4v1.5H5z", "#7fd07f" },   // prepare
    { "M8 2a6 6 0 1 0 .01 0z M8 4a4 4 0 1 1-.01 0z", "#909090" },              // analysis missing
    { "M2 7h3v2H2z M6.5 7h3v2h-3z M11 7h3v2h-3z", "#d8b25a" },                  // analysis queued
    { "M4 2l10 6-10 6z", "#7fb3e6" },                                           // analysis started
    { "M7 1h2l6 13H1z M7.2 5h1.6v5H7.2z M7.2 11h1.6v1.6H7.2z", "#e05050" },      // analysis crashing
    { "M2 8.5l1.5-1.5 3 3 6-6L14 5.5l-7.5 7.5z", "#7fd07f" },                   // analysis existing
    { "M3 1h7l3 3v11H3z M5.5 6.5l1-1L8 7l1.5-1.5 1 1L9 8l1.5 1.5-1 1L8 9l-1.5 1.5-1-1L7 8z", "#e05050" }, // missing track
    { "M8 1l6 2.5v4C14 11 11.5 14 8 15 4.5 14 2 11 2 7.5v-4z M7.2 4h1.6v5H7.2z M7.2 10.5h1.6v1.6H7.2z", "#e09050" }, // sandbox failure
    { "M16 2a14 14 0 1 0 .01 0z M16 4.5a11.5 11.5 0 1 1-.01 0z M14.3 8h3.4v3.4h-3.4z M14.3 13.5h3.4V24h-3.4z", "#c8c8c8", 32 }, // info
};

std::unique_ptr<juce::Drawable> makeIcon (const IconShape& shape)
{
    const juce::String size (shape.size);
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size
                             + "\" viewBox=\"0 0 " + size + " " + size + "\"><path fill=\"" + shape.colour + "\" fill-rule=\"evenodd\" d=\"" + shape.path + "\"/></svg>";
    // Our own text, parsed by JUCE's XML reader.
    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

std::mutex creationLock;
SharedDrawables* instance = nullptr;
thread_local bool creatingHere = false;
} // namespace

pipes::RefCountedDrawable* SharedDrawables::getIcon (int slot)
{
    if (slot < 0 || slot >= numSlots)
        return nullptr;

    if (! made[(size_t) slot])
    {
        made[(size_t) slot] = true;
        if (slot < (int) std::size (shapes))
            if (auto drawable = makeIcon (shapes[slot]))
                icons[(size_t) slot] = new pipes::RefCountedDrawable (std::move (drawable));
    }

    return icons[(size_t) slot].get();
}

SharedDrawables& getSharedDrawables()
{
    // A recursive call from inside the creation would find no object: a programming error.
    jassert (! creatingHere);

    const std::lock_guard<std::mutex> guard (creationLock);
    if (instance == nullptr)
    {
        creatingHere = true;
        instance = new SharedDrawables();
        creatingHere = false;
    }
    return *instance;
}

void SharedDrawables::deleteInstance()
{
    const std::lock_guard<std::mutex> guard (creationLock);
    delete std::exchange (instance, nullptr);
}

} // namespace tracks_db
