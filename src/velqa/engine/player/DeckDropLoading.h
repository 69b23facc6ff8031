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

/** The deck is one of the two the automatic playback drives while it is active. */
bool isUnderAutoPlay (Player& deck);
} // namespace deckdrops

} // namespace velqa
