// The small readers of tag contents that the program does itself: the popularimeter body, the
// first MPEG frame's VBR header, the MPEG-4 "BX_META" text, ASF rating and disc texts, date
// texts, MediaInfoLib's wide texts, Base64 covers, and the repair of 8-bit tag texts. The first
// byte chooses the reader; the rest is its input.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "tracks/DateText.h"
#include "tracks/M4aTagger.h"
#include "tracks/MediaInfoFile.h"
#include "tracks/MediaInfoTagger.h"
#include "tracks/Mp3Tagger.h"
#include "tracks/RatingFrame.h"
#include "tracks/WindowsMediaTagger.h"
#include "vice/TagText.h"

#include <cstdlib>
#include <string>

namespace
{
juce::String textOf (const std::uint8_t* data, std::size_t size)
{
    return core::utf8OrLatin1Text (data, size);
}
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    const auto choice = data[0] % 8;
    ++data;
    --size;

    switch (choice)
    {
        case 0:
        {
            tracks::RatingFrame frame;
            const auto parsed = frame.parseBody (TagLib::ByteVector (reinterpret_cast<const char*> (data), (unsigned int) size));

            if (! parsed && (frame.getRating() != 0 || frame.getCounter() != 0))
                std::abort();

            if (frame.getRating() < 0 || frame.getRating() > 255)
                std::abort();

            zindo::fuzz::keep (frame.getEmail().size());
            break;
        }

        case 1:
            zindo::fuzz::keep (tracks::Mp3Tagger::vbrHeaderOfFrame (data, size));
            break;

        case 2:
        {
            const auto meta = tracks::M4aTagger::parseMetaText (textOf (data, size));
            zindo::fuzz::keep (meta.playCount);
            zindo::fuzz::keep (meta.rating);
            break;
        }

        case 3:
        {
            const auto text = textOf (data, size);
            const auto rating = tracks::WindowsMediaTagger::ratingOfText (text);

            if (rating > 255 || rating < -1)
                std::abort();

            zindo::fuzz::keep (tracks::WindowsMediaTagger::discText (7, text).length());
            zindo::fuzz::keep (tracks::WindowsMediaTagger::ratingText (rating < 0 ? 0 : rating, text).length());
            break;
        }

        case 4:
            zindo::fuzz::keep (tracks::parseDateText (textOf (data, size)).toMilliseconds());
            break;

        case 5:
        {
            std::wstring wide;

            for (std::size_t i = 0; i + 4 <= size; i += 4)
                wide.push_back ((wchar_t) ((std::uint32_t) data[i] | (std::uint32_t) data[i + 1] << 8
                                           | (std::uint32_t) data[i + 2] << 16 | (std::uint32_t) data[i + 3] << 24));

            zindo::fuzz::keep (tracks::MediaInfoFile::checkedText (wide, 1 << 16).length());
            break;
        }

        case 6:
            zindo::fuzz::keep (tracks::MediaInfoTagger::decodeCover ("Yes", textOf (data, size)).getWidth());
            break;

        default:
        {
            const auto text = textOf (data, size);
            zindo::fuzz::keep (vice::fixEightBitText (vice::composeText (text)).length());
            break;
        }
    }

    return 0;
}
