#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** The settings that media reading and analysis follow, read by key from the settings store
    (the program's settings table declares them). */
struct MediaSettings
{
    enum Key
    {
        /** Integer 0 to 60: 0 streams local files, above 0 lets them load into memory. */
        audioCacheLimit = static_cast<int> (0xff02001a),
        /** Folder of saved hot samples. */
        userSamplesDirectory = static_cast<int> (0xff02001b),
        /** Integer pair: the lowest and highest tempo the tempo detection reports. */
        bpmDetectionRange = static_cast<int> (0xff020011),
        /** Integer: the analyses to run when the user's choice is asked for. */
        userAnalysisFlags = static_cast<int> (0xff020090)
    };

    /** The samples folder used where no store declares "User Samples Directory". */
    static juce::File getDefaultSamplesDirectory();
};

} // namespace velqa
