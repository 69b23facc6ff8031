#pragma once

#include "lube/Interfaces.h"

#include <juce_core/juce_core.h>

namespace stuff
{

/** The path of a node inside one repository: an anchor (the root, the repository's home node,
    or some current node) and the node names from there downwards, percent-decoded. "." and ".."
    are ordinary segments until normalise or a node walk gives them their meaning.

    Text form: "/" then the segments for an absolute path, "~" or "~/" then the segments for a
    home path, the bare segments for a relative one; each segment percent-encoded, joined by
    "/". Paths are read with the text constructor or parse; reading one back through the
    serialisable interface is refused.

    A value: copied whole. One thread at a time. */
class Path : public lube::Serializable, public lube::ClonableObject
{
public:
    enum Anchor
    {
        invalid = -1,
        absolute = 0,
        home = 1,
        relative = 2
    };

    /** The empty relative path. */
    Path() = default;
    /** The anchor without segments: Path (absolute) is the root "/". */
    explicit Path (int anchor);
    explicit Path (const juce::String& text);
    Path (const Path& other);
    Path& operator= (const Path& other);
    ~Path() override;

    /** Replaces anchor and segments with the text's; true when the result is valid. A raw
        segment holding one of # \ / * ? " < > |, escapes that are not UTF-8, or escapes that
        decode to nothing make the whole path invalid, without segments. The empty text is the
        home path. */
    bool parse (const juce::String& text);

    juce::String toString() const;

    int getAnchor() const noexcept { return anchor; }
    /** Where a node walk stops, a node sets the anchor of the path it built. */
    void setAnchor (int newAnchor) noexcept { anchor = newAnchor; }
    int size() const noexcept { return segments.size(); }
    /** The segment at the index; the empty text outside. */
    juce::String getSegment (int index) const { return segments[index]; }
    const juce::StringArray& getSegments() const noexcept { return segments; }

    /** A cursor over the segments, first to last. */
    const juce::String* begin() const noexcept { return segments.begin(); }
    const juce::String* end() const noexcept { return segments.end(); }

    /** A relative path of the segments from the cursor to the end. */
    Path tail (const juce::String* from) const;

    void prependSegment (const juce::String& name);
    void appendSegment (const juce::String& name);

    /** The home path "~". */
    void resetToHome();

    /** Takes the other's anchor and puts its segments in front of these. */
    void prepend (const Path& other);

    /** +1 per name, -1 per "..", 0 per ".". */
    int getDepth() const;

    /** A known anchor, and for an absolute or home path a depth of at least 0. */
    bool isValid() const;
    bool hasDotSegments() const;
    /** Absolute, with no "." or ".." segment. */
    bool isCanonical() const;
    /** Valid, relative, without segments. */
    bool isEmptyRelative() const;
    /** The other's segments begin this path (case-sensitive; anchors are not compared). */
    bool startsWith (const Path& other) const;

    /** Removes each ".." together with the segment before it (another ".." included), walking
        from the last segment to the first, so a, b, "..", ".." stays a, b. "." stays. */
    void normalise();

    /** An absolute path stays. A home path gets the home path put in front of it, a relative
        one the base path; every path that was not absolute is then normalised and anchored at
        the root. */
    void makeAbsolute (const Path& homePath, const Path& basePath);

    /** Same anchor and segments (case-sensitive). */
    bool operator== (const Path& other) const;
    bool operator!= (const Path& other) const { return ! operator== (other); }

    Path* clone() const override { return new Path (*this); }

    /** Writes the text form. */
    juce::String serialize() const override { return toString(); }
    /** Refused: paths are read with parse. */
    bool deserialize (lube::TokenStream&) override { return false; }

    /** "Path". */
    const juce::String& getClassName() const override;

private:
    int anchor = relative;
    juce::StringArray segments;
};

} // namespace stuff
