#pragma once

#include <juce_graphics/juce_graphics.h>

#include <taglib/tstring.h>

namespace TagLib
{
class File;
class Tag;
}

#include <cstddef>
#include <functional>

namespace tracks
{

/** Helpers that every tagger shares: the checked way from the texts and pictures of a media
    file's tags into the program, and the safe way of saving a tag edit. Any thread (the
    taggers run on worker threads); no state. */
namespace TagFiles
{

/** Largest embedded picture that is decoded; larger ones count as none. */
constexpr std::size_t maximumPictureBytes = 16 * 1024 * 1024;

/** A TagLib text as checked text: cut at its first NUL (a program cannot show what follows),
    then strict UTF-8; a text that is not valid Unicode gives the empty text. */
juce::String fromTag (const TagLib::String& text);

/** The program's text for TagLib, as UTF-8. */
TagLib::String toTag (const juce::String& text);

/** The path as TagLib opens it (its UTF-8 bytes). */
const char* tagPath (const juce::File& file);

/** An embedded picture (PNG or JPEG by its content) through the program's checked image
    decoder; a null image when it does not decode or is larger than maximumPictureBytes. */
juce::Image decodePicture (const void* data, std::size_t size);

/** The nearest whole number, a half going to the even neighbour (127.5 gives 128, 126.5 126). */
int roundHalfEven (double value) noexcept;

/** The number with exactly `decimals` digits after the point: the magnitude times 10 to the
    decimals, plus a half, cut to a whole number, so halves go away from zero (-3.25 with one
    decimal gives "-3.3", -0.04 gives "-0.0"). Not-a-number counts as 0. */
juce::String fixedDecimalText (double value, int decimals);

/** A number from a file as a whole number, cut toward zero and held within the int range
    (not-a-number gives 0): a cast alone is undefined for values beyond the range. */
int toInt (double value) noexcept;

/** A number from a file as a float, held within the float range (infinities and not-a-number
    stay as they are). */
float toFloat (double value) noexcept;

/** The leading whole number of a text ("3/12" gives 3, "2012-05-01" 2012), 0 without one. */
int leadingWholeNumber (const juce::String& text) noexcept;

/** Saves an edit of the tags of a file without ever leaving it damaged: the file is copied to
    a hidden temporary file beside it, `edit` opens and saves that copy, and only when it
    answers true is the copy renamed over the file (keeping the file's permissions). A file
    that is not a regular file or is not writable is refused (false) and left as it was, as is
    the file whenever the edit or the rename fails. Symbolic links are followed, so the link
    stays a link. */
bool rewrite (const juce::File& file, const std::function<bool (const juce::File& copy)>& edit);

/** Changes the basic tag (title, artist, ...) of the file through TagLib's FileRef and saves
    it through rewrite. False when TagLib cannot open the file, when what it opened is not of
    the expected format (FileRef also goes by content, and would tag an MP3 named ".wma" as an
    MP3), or when the save fails. */
bool writeBasicTag (const juce::File& file, const std::function<bool (TagLib::File& opened)>& isExpectedFormat,
                    const std::function<void (TagLib::Tag& tag)>& change);

template <class FileClass>
bool writeBasicTagOf (const juce::File& file, const std::function<void (TagLib::Tag& tag)>& change)
{
    return writeBasicTag (file, [] (TagLib::File& opened) { return dynamic_cast<FileClass*> (&opened) != nullptr; }, change);
}

/** Whether the bytes start like a PNG, JPEG or GIF image. */
bool isPictureData (const void* data, std::size_t size) noexcept;

} // namespace TagFiles

} // namespace tracks
