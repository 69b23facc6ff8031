#pragma once

#include <taglib/id3v2frame.h>

#include <cstdint>

namespace tracks
{

/** The popularimeter ("POPM") frame of an ID3v2 tag, as this program reads and writes it: an
    owner e-mail (Latin-1), a rating byte and a play counter. Its body is the e-mail, a 0x00,
    the rating and the counter as four bytes big-endian. One thread at a time. */
class RatingFrame : public TagLib::ID3v2::Frame
{
public:
    /** Empty e-mail, rating 0, counter 0. */
    RatingFrame();

    /** A whole frame (header and body) as bytes, its header in the given ID3v2 version; the
        tag-alter-preservation flag is cleared. A body shorter than 6 bytes or without a 0x00
        leaves the fields at their defaults. */
    explicit RatingFrame (const TagLib::ByteVector& frame, unsigned int version = 4);

    /** Reads a body into the fields (the rule above): false, fields unchanged, when it is too
        short or has no end to the e-mail. */
    bool parseBody (const TagLib::ByteVector& body);

    /** Empty: this frame has no text form. */
    TagLib::String toString() const override;

    const TagLib::String& getEmail() const noexcept { return email; }
    void setEmail (const TagLib::String& newEmail) { email = newEmail; }
    int getRating() const noexcept { return rating; }
    void setRating (int newRating) noexcept { rating = newRating & 0xff; }
    std::uint32_t getCounter() const noexcept { return counter; }
    void setCounter (std::uint32_t newCounter) noexcept { counter = newCounter; }

protected:
    void parseFields (const TagLib::ByteVector& body) override;
    TagLib::ByteVector renderFields() const override;

private:
    TagLib::String email;
    int rating = 0;
    std::uint32_t counter = 0;
};

} // namespace tracks
