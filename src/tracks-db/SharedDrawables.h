#pragma once

#include "core/Ref.h"
#include "pipes/RefCountedDrawable.h"

#include <array>

namespace tracks_db
{

/** The catalogue of icons that the collection's nodes, list models and several status items
    and buttons share: each icon is drawn from our own small vector image the first time it is
    asked for and then kept for the program's life.

    One program-wide object, created on first use under a lock of its own: concurrent first
    callers wait for the creation. Icons are made and handed out on the message thread. Not
    copyable. */
class SharedDrawables
{
public:
    enum Icon
    {
        collectionIcon,
        musicIcon,
        folderIcon,
        playlistsIcon,
        listIcon,
        smartlistsIcon,
        smartListIcon,
        sampleBanksIcon,
        sampleBankIcon,
        historyIcon,
        allMusicIcon,
        allSamplesIcon,
        allVideosIcon,
        allRecordingsIcon,
        autoPlayIcon,
        prepareIcon,
        analysisMissingIcon,
        analysisQueuedIcon,
        analysisStartedIcon,
        analysisCrashingIcon,
        analysisExistingIcon,
        missingTrackIcon,
        sandboxFailureIcon,
        infoIcon, ///< 32 x 32, the Info buttons' picture
        numSlots = 25
    };

    /** The icon of the slot, made on the first request; null for a slot without an image. */
    pipes::RefCountedDrawable* getIcon (int slot);

    pipes::RefCountedDrawable* getCollectionIcon() { return getIcon (collectionIcon); }
    pipes::RefCountedDrawable* getMusicIcon() { return getIcon (musicIcon); }
    pipes::RefCountedDrawable* getFolderIcon() { return getIcon (folderIcon); }
    pipes::RefCountedDrawable* getPlaylistsIcon() { return getIcon (playlistsIcon); }
    pipes::RefCountedDrawable* getListIcon() { return getIcon (listIcon); }
    pipes::RefCountedDrawable* getSmartlistsIcon() { return getIcon (smartlistsIcon); }
    pipes::RefCountedDrawable* getSmartListIcon() { return getIcon (smartListIcon); }
    pipes::RefCountedDrawable* getSampleBanksIcon() { return getIcon (sampleBanksIcon); }
    pipes::RefCountedDrawable* getSampleBankIcon() { return getIcon (sampleBankIcon); }
    pipes::RefCountedDrawable* getHistoryIcon() { return getIcon (historyIcon); }
    pipes::RefCountedDrawable* getAllMusicIcon() { return getIcon (allMusicIcon); }
    pipes::RefCountedDrawable* getAllSamplesIcon() { return getIcon (allSamplesIcon); }
    pipes::RefCountedDrawable* getAllVideosIcon() { return getIcon (allVideosIcon); }
    pipes::RefCountedDrawable* getAllRecordingsIcon() { return getIcon (allRecordingsIcon); }
    pipes::RefCountedDrawable* getAutoPlayIcon() { return getIcon (autoPlayIcon); }
    pipes::RefCountedDrawable* getPrepareIcon() { return getIcon (prepareIcon); }
    pipes::RefCountedDrawable* getInfoIcon() { return getIcon (infoIcon); }

    /** Releases the program's object (teardown); the next call of getSharedDrawables makes a
        new one. */
    static void deleteInstance();

private:
    friend SharedDrawables& getSharedDrawables();
    SharedDrawables() = default;

    std::array<core::Ref<pipes::RefCountedDrawable>, numSlots> icons;
    std::array<bool, numSlots> made {};

    JUCE_DECLARE_NON_COPYABLE (SharedDrawables)
};

/** The program's catalogue, made on first use. Never null: a caller that comes while another
    thread creates it waits; a call from inside the creation is a programming error. */
SharedDrawables& getSharedDrawables();

} // namespace tracks_db
