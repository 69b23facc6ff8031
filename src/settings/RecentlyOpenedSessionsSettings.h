#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace settings
{

class SettingsManager;

/** The collections opened lately, newest first, at most 8, stored as the entry
    "recentCollections" (full paths joined by line feeds). Message thread only. */
class RecentlyOpenedSessionsSettings
{
public:
    static constexpr int maximumFiles = 8;

    explicit RecentlyOpenedSessionsSettings (SettingsManager& owner);
    virtual ~RecentlyOpenedSessionsSettings() = default;

    /** Moves or inserts the file at the front, dropping the oldest beyond the maximum, and
        tells the manager that settings changed. */
    void addFile (const juce::File& file);

    /** Drops the file, keeping the order of the others. The change is written with the next
        write-back; the manager is not told. */
    void removeFile (const juce::File& file);

    juce::File getFile (int index) const;
    int getNumFiles() const;

    void storeTo (juce::PropertySet& set) const;
    void loadFrom (const juce::PropertySet& set);

private:
    juce::RecentlyOpenedFilesList files;
    SettingsManager& owner;
};

} // namespace settings
