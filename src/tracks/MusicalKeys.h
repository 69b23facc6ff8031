#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tracks
{

class Track;

/** Natural order of texts: digit runs compare as numbers (a longer run is greater), everything
    else character by character, case mattering; so "2A" comes before "10A". Negative, zero or
    positive. Any thread. */
int naturalCompare (const juce::String& a, const juce::String& b);

struct NaturalLess
{
    bool operator() (const juce::String& a, const juce::String& b) const { return naturalCompare (a, b) < 0; }
};

/** A key table: text to text, in natural order. Look-ups are exact and case-sensitive. */
using KeyMap = std::map<juce::String, juce::String, NaturalLess>;

// The key tables, made on first use and kept to the end. A key is stored as its musical name
// with flats ("Am", "Ebm", "Gb"); its code is the number 1 to 12 and A for minor or B for major
// keys ("8A" is A minor). Alternative codes ("1m", "1d") and sharp names ("G#m") are read too.

/** Each musical name to itself, and "None" to the empty text (25 entries). */
const KeyMap& getMusicalNamesMap();
/** Each code to itself, and "None" to the empty text (25 entries). */
const KeyMap& getCodesMap();
/** Each musical name, alternative code and sharp name to its code (58 entries). */
const KeyMap& getToCodeMap();
/** Each code, alternative code and sharp name to its musical name (58 entries). */
const KeyMap& getToMusicalMap();

/** The position that transposeKey moves the key to in its table of musical names (0 to 11
    major, 12 to 23 minor), or -1 for a text that is no key (a code or other name is first
    turned into its musical name). */
int keyIndexAfterTranspose (const juce::String& name, int semitones);

/** The key a number of semitones up (or down), keeping the mode: ("Am", 3) gives "Cm". A code or
    other name of a key gives the musical name; a text that is no key, the empty one included,
    comes back unchanged. */
juce::String transposeKey (const juce::String& name, int semitones);

/** Fills an empty key (property 15) from comments (property 6) that begin with a key code, as
    some tagging programs write them ("8A - Energy 6"): the first three characters, trailing
    blanks removed, looked up as a code. True when it set the key. */
bool fillKeyFromComments (Track& track);

} // namespace tracks
