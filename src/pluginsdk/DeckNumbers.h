#pragma once

/** How the program and its video plug-in number decks, sampler pads, mixer channels, video
    channels and effect units across the boundary. Both sides and their tests take the numbers
    from here, so that a deck one side calls A is A on the other side too. Header only, no state:
    each deliverable compiles its own copy of these constants. */
namespace pluginsdk
{

//==============================================================================
/** A deck index, as the host counts its decks (0-based). */
namespace deckindex
{
constexpr int deckA = 0;
constexpr int deckB = 1;
/** Decks whose video the plug-in shows (A and B). */
constexpr int videoDeckCount = 2;
} // namespace deckindex

/** A deck number, as track lookups and deck track information name decks: 1 deck A, 2 deck B. */
constexpr int deckNumberOfIndex (int deckIndex) noexcept { return deckIndex + 1; }
/** The deck index of a deck number; negative or past the video decks for other numbers. */
constexpr int deckIndexOfNumber (int deckNumber) noexcept { return deckNumber - 1; }

//==============================================================================
/** A deck or sampler named as one bit (deck events, media queries, beat clocks). */
namespace deckbit
{
constexpr int deckA = 1;
constexpr int deckB = 2;
constexpr int deckC = 4;
constexpr int deckD = 8;
constexpr int firstSampler = 16;
constexpr int secondSampler = 32;
} // namespace deckbit

/** The bit of a deck index 0 to 3. */
constexpr int deckBitOfIndex (int deckIndex) noexcept { return 1 << deckIndex; }

//==============================================================================
/** Samplers as sampler events name them, and their pads (slots, 1-based). */
namespace sampler
{
constexpr int first = 0;
constexpr int second = 1;
/** Pads of a sampler that carry video: slots 1 to 4. */
constexpr int firstVideoSlot = 1;
constexpr int videoSlotCount = 4;
} // namespace sampler

//==============================================================================
/** The plug-in's video channels: 0 deck A, 1 deck B, 2 to 5 the first sampler's pads, 6 to 9
    the second's, 10 the titler layer. */
namespace videochannel
{
constexpr int deckA = 0;
constexpr int deckB = 1;
constexpr int firstSamplerPads = 2;
constexpr int secondSamplerPads = 6;
constexpr int titler = 10;
/** Source channels (decks and pads). */
constexpr int sourceCount = 10;
} // namespace videochannel

/** The video channel of a deck bit (decks A and B, the first pad of each sampler); -1 for the
    rest. */
constexpr int videoChannelOfDeckBit (int bit) noexcept
{
    switch (bit)
    {
        case deckbit::deckA: return videochannel::deckA;
        case deckbit::deckB: return videochannel::deckB;
        case deckbit::firstSampler: return videochannel::firstSamplerPads;
        case deckbit::secondSampler: return videochannel::secondSamplerPads;
        default: return -1;
    }
}

/** The video channel of a sampler's pad (slot 1 to 4); -1 for other slots or samplers. */
constexpr int videoChannelOfPad (int samplerIndex, int slot) noexcept
{
    if (slot < sampler::firstVideoSlot || slot >= sampler::firstVideoSlot + sampler::videoSlotCount)
        return -1;
    if (samplerIndex == sampler::first)
        return videochannel::firstSamplerPads + slot - sampler::firstVideoSlot;
    if (samplerIndex == sampler::second)
        return videochannel::secondSamplerPads + slot - sampler::firstVideoSlot;
    return -1;
}

//==============================================================================
/** The mixer's channels, as an effect unit's input names them: 0 to 3, or the master. */
namespace mixerchannel
{
constexpr int master = -1;
constexpr int first = 0;
constexpr int count = 4;
} // namespace mixerchannel

/** Effect units as their input changes name them: 1 and 2. */
namespace fxunit
{
constexpr int first = 1;
constexpr int count = 2;
} // namespace fxunit

/** The 0-based index of an effect unit number. */
constexpr int fxUnitIndexOf (int unitNumber) noexcept { return unitNumber - fxunit::first; }

} // namespace pluginsdk
