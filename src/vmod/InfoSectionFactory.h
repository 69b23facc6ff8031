#pragma once

#include "pipes/Input.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/Uri.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vmod
{

class InfoSection;

/** The program-wide maker of the information pane's sections. It owns one of every section and,
    per kind of section, a table for one selected track and one for several, which map the
    tracks' sources (the schemes of their addresses) to a section. The pane asks it for the
    sections of an address and its rows, in display order. Made on first request under a lock of
    its own; null after deleteInstance. Message thread. */
class InfoSectionFactory
{
public:
    /** The section numbers. */
    enum Section
    {
        summary = 0,
        extSummary = 1,
        batchSummary = 2,
        batchExtSummary = 3,
        details = 4,
        batchDetails = 5,
        album = 6,
        batchAlbum = 7,
        audio = 8,
        video = 10,
        file = 12,
        stats = 14,
        batchStats = 15,
        relatedVideo = 16
    };

    /** An ordered list of (address prefix, section number). */
    class UriTable
    {
    public:
        void add (const juce::String& prefix, int section);
        /** The section of the first prefix that contains the address, or -1. */
        int lookUp (const stuff::Uri& uri) const;

    private:
        std::vector<std::pair<stuff::Uri, int>> entries;
    };

    InfoSectionFactory();
    ~InfoSectionFactory();

    static InfoSectionFactory* getInstance();
    static void deleteInstance();
    /** Tests only: deletes the instance if any and lets getInstance make a fresh one. */
    static void resetInstanceForTesting();

    /** The sections for the address and its rows, in display order: none without a scheme or
        without rows. */
    std::vector<InfoSection*> createSections (const stuff::Uri& uri, const core::Ref<stuff::Rows>& rows) const;
    /** The section numbers createSections would answer. */
    std::vector<int> findSectionNumbers (const stuff::Uri& uri, const core::Ref<stuff::Rows>& rows) const;
    /** Gives every section no rows. */
    void detachSections();
    /** The ids whose open state the pane saves, in order. */
    const juce::StringArray& getSectionIds() const noexcept { return sectionIds; }
    /** The section of the number, or null. */
    InfoSection* getSection (int number) const;

    /** The open collection's "Albums" rows; null when no collection is open. The album sections
        follow it. */
    pipes::Input<stuff::RowsPort> albumRows;

private:
    void addSection (int number, InfoSection* section);

    std::vector<std::unique_ptr<UriTable>> singleTables;
    std::vector<std::unique_ptr<UriTable>> severalTables;
    std::map<int, std::unique_ptr<InfoSection>> sections;
    juce::StringArray sectionIds;

    JUCE_DECLARE_NON_COPYABLE (InfoSectionFactory)
};

} // namespace vmod
