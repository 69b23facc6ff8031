#pragma once

#include "core/Ref.h"
#include "stuff/Uri.h"
#include "tracks/Track.h"

namespace lube { class Command; }

namespace velqa
{

class Player;

/** What the views that take drops for a deck share: the open collection, the track a drop's
    command leaves behind, and whether the automatic playback owns the deck. Message thread. */
namespace deckdrops
{
/** The open collection's root address; empty without one. */
stuff::Uri openCollectionUri();

/** Runs the command (a drop or an import into the node) and answers the track of its first
    target row in the node's rows; none when the command failed or left no row. */
core::Ref<tracks::Track> firstTargetTrack (lube::Command& command, const stuff::Uri& node);

/** What a load's drop onto the open collection gave: the collection track of the first row it
    placed there (none when it placed none), or why there was no drop. */
struct CollectionDrop
{
    enum Failure
    {
        none,
        noCollection,
        noProvider,
        noCommand
    };

    core::Ref<tracks::Track> track;
    Failure failure = none;
};

/** Drops the value the drag key names (a key of the drag-and-drop pool) onto the open
    collection's root as a load does (drop mode 128): rows of the collection's own lists stay
    where they are and name their tracks, rows and nodes from elsewhere are put into the
    collection first. Runs the drop with the background jobs suspended and answers the first
    track it placed. */
CollectionDrop dropForLoad (const juce::String& dragKey);

/** The same for an address, which is first stored in the pool under a new key. */
CollectionDrop dropForLoad (const stuff::Uri& uri);

/** The drop mode of a load. */
constexpr int loadDropMode = 128;

/** The deck is one of the two the automatic playback drives while it is active. */
bool isUnderAutoPlay (Player& deck);

/** The dropped paths that a deck or a pad can load: existing files of a kind the collection
    imports, each once, as full paths. */
juce::StringArray loadableFiles (const juce::StringArray& dropped);

/** Why a deck or a pad takes none of the dropped paths, as the window tells the user; empty
    when one of them loads. */
juce::String whyNothingLoads (const juce::StringArray& dropped);
} // namespace deckdrops

} // namespace velqa
