#include "tracks/TagFiles.h"

#include "core/OutsideImage.h"
#include "core/OutsideText.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tracks::TagFiles
{

juce::String fromTag (const TagLib::String& text)
{
    if (text.isEmpty())
        return {};

    const auto utf8 = text.to8Bit (true);
    const auto length = std::strlen (utf8.c_str());
    return core::strictUtf8Text (utf8.data(), length).value_or (juce::String());
}

TagLib::String toTag (const juce::String& text)
{
    return TagLib::String (text.toRawUTF8(), TagLib::String::UTF8);
}

const char* tagPath (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

juce::Image decodePicture (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > maximumPictureBytes)
        return {};

    core::ImageLimits limits;
    limits.maximumBytes = maximumPictureBytes;
    return core::decodeOutsideImage (data, size, limits);
}

int roundHalfEven (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    const auto limited = juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), value);
    const auto lower = std::floor (limited);
    const auto fraction = limited - lower;
    auto result = lower;

    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (lower, 2.0) != 0.0))
        result = lower + 1.0;

    return (int) juce::jmin (result, (double) std::numeric_limits<int>::max());
}

juce::String fixedDecimalText (double value, int decimals)
{
    if (! std::isfinite (value))
        value = 0.0;

    const auto scale = std::pow (10.0, decimals);
    const auto scaled = (std::int64_t) std::floor (juce::jmin (std::abs (value) * scale + 0.5, 9.0e15));
    auto digits = juce::String (scaled).paddedLeft ('0', decimals + 1);
    auto text = digits.dropLastCharacters (decimals);

    if (decimals > 0)
        text << "." << digits.getLastCharacters (decimals);

    return value < 0.0 ? "-" + text : text;
}

int toInt (double value) noexcept
{
    if (std::isnan (value))
        return 0;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), std::trunc (value));
}

float toFloat (double value) noexcept
{
    if (! std::isfinite (value))
        return (float) value;

    return (float) juce::jlimit ((double) -std::numeric_limits<float>::max(), (double) std::numeric_limits<float>::max(), value);
}

int leadingWholeNumber (const juce::String& text) noexcept
{
    return core::intFromText (text);
}

bool rewrite (const juce::File& file, const std::function<bool (const juce::File& copy)>& edit)
{
    const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;

    struct stat original {};

    if (! target.existsAsFile() || ! target.hasWriteAccess() || ! target.getParentDirectory().hasWriteAccess()
        || ::stat (target.getFullPathName().toRawUTF8(), &original) != 0 || ! S_ISREG (original.st_mode))
        return false;

    // A file the user marked read-only stays as it is, also for a user (root) whom the system
    // would let write it, since the copy is renamed over it.
    if ((original.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;

    // The copy keeps the extension: TagLib picks the format by it.
    juce::TemporaryFile copy (target, juce::TemporaryFile::useHiddenFile);

    if (! target.copyFileTo (copy.getFile()) || copy.getFile().getSize() != target.getSize())
        return false;

    if (! edit (copy.getFile()))
        return false;

    const auto copyPath = copy.getFile().getFullPathName();

    // The copy takes the file's owner (where the system allows it) and permissions, reaches the
    // disk, and then replaces the file in one rename: at every moment the file is either the
    // old one or the new one, whole. (JUCE's own replacement falls back to copying over the
    // file when the rename fails, which a failure midway would leave damaged.)
    [[maybe_unused]] const auto owned = ::chown (copyPath.toRawUTF8(), original.st_uid, original.st_gid);
    ::chmod (copyPath.toRawUTF8(), original.st_mode & 07777);

    const auto descriptor = ::open (copyPath.toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    const auto synced = ::fsync (descriptor) == 0;
    ::close (descriptor);

    return synced && ::rename (copyPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool writeBasicTag (const juce::File& file, const std::function<bool (TagLib::File& opened)>& isExpectedFormat,
                    const std::function<void (TagLib::Tag& tag)>& change)
{
    return rewrite (file, [&] (const juce::File& copy)
    {
        TagLib::FileRef reference (tagPath (copy), false, TagLib::AudioProperties::Average);

        if (reference.isNull() || reference.tag() == nullptr || ! isExpectedFormat (*reference.file()))
            return false;

        change (*reference.tag());
        return reference.save();
    });
}

bool isPictureData (const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (bytes == nullptr)
        return false;

    const auto startsWith = [&] (std::initializer_list<unsigned char> signature)
    {
        if (size < signature.size())
            return false;

        std::size_t i = 0;

        for (auto b : signature)
            if (bytes[i++] != b)
                return false;

        return true;
    };

    return startsWith ({ 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a }) || startsWith ({ 0xff, 0xd8, 0xff })
           || startsWith ({ 'G', 'I', 'F', '8' });
}

} // namespace tracks::TagFiles
