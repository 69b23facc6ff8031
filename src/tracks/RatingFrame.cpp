#include "tracks/RatingFrame.h"

namespace tracks
{

RatingFrame::RatingFrame() : TagLib::ID3v2::Frame ("POPM") {}

RatingFrame::RatingFrame (const TagLib::ByteVector& frame, unsigned int version)
    : TagLib::ID3v2::Frame (new Header (frame, version))
{
    parseFields (fieldData (frame));
    header()->setTagAlterPreservation (false);
}

bool RatingFrame::parseBody (const TagLib::ByteVector& body)
{
    if (body.size() < 6)
        return false;

    const auto end = body.find ('\0');

    if (end < 0)
        return false;

    const auto terminator = (unsigned int) end;
    email = TagLib::String (body.mid (0, terminator), TagLib::String::Latin1);
    rating = terminator + 1 < body.size() ? (unsigned char) body[(int) terminator + 1] : 0;

    std::uint32_t number = 0;

    for (auto i = terminator + 2; i < body.size() && i < terminator + 6; ++i)
        number = (number << 8) | (unsigned char) body[(int) i];

    counter = number;
    return true;
}

void RatingFrame::parseFields (const TagLib::ByteVector& body)
{
    parseBody (body);
}

TagLib::String RatingFrame::toString() const
{
    return {};
}

TagLib::ByteVector RatingFrame::renderFields() const
{
    TagLib::ByteVector body;
    body.append (email.data (TagLib::String::Latin1));
    body.append ('\0');
    body.append ((char) rating);
    body.append (TagLib::ByteVector::fromUInt (counter, true));
    return body;
}

} // namespace tracks
