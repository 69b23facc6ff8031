#pragma once

#include "lube/Value.h"

#include <juce_core/juce_core.h>

namespace tracks
{
class Track;
}

namespace tracks_db
{

/** The name of one of the eight colour labels ("Red" for "ffd04f4f"), letter case ignored;
    empty for any other colour text. */
juce::String getColourLabelName (const juce::String& colourText);
/** The rekordbox colour code of one of the eight labels ("FF0000" for "ffd04f4f"); empty for
    any other colour text. */
juce::String getRekordboxColourCode (const juce::String& colourText);

/** The ARGB text (eight lower-case hexadecimal digits) of a track's colour label value; the
    value's plain text when it holds no colour label. */
juce::String getColourText (const lube::Value& colour);

/** A date-and-time value (milliseconds since 1970 UTC) as the local date "%Y-%m-%d"; empty for
    an unset value. */
juce::String formatExportDate (const lube::Value& dateAndTime);

/** Registers with the program's rekordbox property exporter the colour name (attribute 10),
    the date added (20), the date last played (25) and the colour code (32), and gives the
    export the collection's beat grids: a loaded analysis result's, or the one its analysis
    file holds. */
void registerRekordboxExports();

/** The value readers of the Music records: a date-and-time value as a time, a sample rate as a
    double, a bit rate as an integer (0 for values that hold no number). */
juce::Time readDateAndTime (const lube::Value& value);
double readSampleRate (const lube::Value& value);
int readBitRate (const lube::Value& value);

} // namespace tracks_db
