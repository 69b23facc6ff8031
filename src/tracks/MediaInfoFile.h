#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace tracks
{

/** One file opened with MediaInfoLib for reading its values, closed with the object. Every
    value comes back as checked text: strict Unicode, at most a bounded length (longer values
    read as empty). Any thread; one object per thread. */
class MediaInfoFile
{
public:
    enum class Stream { general, audio, video };

    /** Opens and parses the file; withCover asks MediaInfoLib to hand out embedded covers (as
        Base64). A parse that goes on past the time limit (or seeks without end) stops there, and
        the values read so far are kept. */
    explicit MediaInfoFile (const juce::File& file, bool withCover = false, double timeLimitMs = defaultTimeLimitMs);
    ~MediaInfoFile();

    /** What one file may cost a reader that lists many: a browser showing a folder. */
    static constexpr double defaultTimeLimitMs = 2000.0;

    bool isOpen() const noexcept { return opened; }

    /** True when the parse was cut short by the time or seek limit. */
    bool wasCutShort() const noexcept { return timedOut; }

    /** The value of the parameter in the first stream of the kind; empty when absent. */
    juce::String get (Stream stream, const char* parameter, std::size_t maximumLength = 4096) const;

    /** The first of the spellings that has a value (MediaInfoLib renamed some parameters
        between versions). */
    juce::String getAny (Stream stream, std::initializer_list<const char*> spellings) const;

    /** A text of MediaInfoLib (UTF-32 on Linux) as checked text; empty when any character is
        not a Unicode scalar value or the text is longer than the bound. */
    static juce::String checkedText (const std::wstring& text, std::size_t maximumLength);

private:
    struct Library;
    std::unique_ptr<Library> library;
    bool opened = false;
    bool timedOut = false;

    bool parse (const juce::File& file, double timeLimitMs);

    JUCE_DECLARE_NON_COPYABLE (MediaInfoFile)
};

/** Whether an MPEG-4 or QuickTime file has a sample table (time-to-sample, chunk offsets, sample
    sizes, sync samples, edit list, descriptions, ...) that claims more entries than its box
    holds, or boxes beyond the walk's bounds. Such a file is not given to MediaInfoLib, which
    reads every claimed entry. Any file is walked as boxes; one of another kind has none of
    these tables. */
bool hasMpeg4TablesPastTheirBoxes (juce::InputStream& in);

/** The display aspect ratio of a width and height in lowest terms, the closest fraction whose
    terms are both at most 21 when they are larger ("16:9", "20:11", "19:8"); empty for a zero
    side. */
juce::String reducedAspectRatio (int width, int height);

} // namespace tracks
