// The name of a new recording file, made from the user's pattern and the track's metadata (both
// from outside: a settings file, a track's tags): whatever they hold, the file lies directly in
// the recording folder, under a name of at most 128 characters before its free-sibling number
// and without a separator. Input: prefix, pattern, suffix, extension, then metadata keys and
// values, separated by NUL bytes.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "rec/RecordingFileNaming.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    juce::StringArray parts;
    std::size_t start = 0;

    for (std::size_t i = 0; i <= size && parts.size() < 64; ++i)
        if (i == size || data[i] == 0)
        {
            parts.add (core::utf8OrLatin1Text (data + start, i - start));
            start = i + 1;
        }

    while (parts.size() < 4)
        parts.add ({});

    juce::StringPairArray metadata;

    for (int i = 4; i + 1 < parts.size(); i += 2)
        metadata.set (parts[i], parts[i + 1]);

    const juce::File folder ("/recordings/zindo");
    const auto file = rec::makeRecordingFile (folder, parts[0], parts[1], juce::Time (1700000000000), metadata, parts[2],
                                              parts[3]);
    const auto name = file.getFileName();

    if (file.getParentDirectory() != folder || name.isEmpty() || name == "." || name == ".." || name.containsChar ('/')
        || name.length() > 140)
        std::abort();

    return 0;
}
