#include "stuff/Path.h"

#include "stuff/PercentEncoding.h"

namespace stuff
{

namespace
{
const juce::String dot ("."), dotDot ("..");

bool holdsForbiddenCharacter (const juce::String& segment)
{
    return segment.containsAnyOf ("#\\/*?\"<>|");
}
} // namespace

Path::Path (int newAnchor) : anchor (newAnchor)
{
}

Path::Path (const juce::String& text)
{
    parse (text);
}

Path::Path (const Path& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::Serializable(),
      lube::ClonableObject(), anchor (other.anchor), segments (other.segments)
{
}

Path& Path::operator= (const Path& other)
{
    anchor = other.anchor;
    segments = other.segments;
    return *this;
}

Path::~Path() = default;

const juce::String& Path::getClassName() const
{
    static const juce::String name ("Path");
    return name;
}

bool Path::parse (const juce::String& text)
{
    segments.clear();
    anchor = invalid;

    if (text.isEmpty())
    {
        anchor = home;
        return true;
    }

    int start = 0;

    if (text.startsWithChar ('/'))
    {
        anchor = absolute;
        start = 1;
    }
    else if (text.startsWith (dotDot))
    {
        anchor = relative;
    }
    else if (text.startsWithChar ('.'))
    {
        anchor = relative;
        start = 1;
    }
    else if (text.startsWithChar ('~'))
    {
        anchor = home;
        start = 1;
    }
    else
    {
        anchor = relative;
    }

    juce::StringArray read;
    read.addTokens (text.substring (start), "/", {});
    read.removeEmptyStrings (false);

    for (const auto& raw : read)
    {
        juce::String name;

        // A name that decodes to nothing ("%", "%00") could never be written back.
        if (holdsForbiddenCharacter (raw) || ! decodeStrictly (raw, name) || name.isEmpty())
        {
            anchor = invalid;
            return false;
        }

        segments.add (name);
    }

    return isValid();
}

juce::String Path::toString() const
{
    juce::String text;

    if (anchor == absolute)
        text << "/";
    else if (anchor == home)
        text << (segments.isEmpty() ? "~" : "~/");

    for (int i = 0; i < segments.size(); ++i)
    {
        if (i > 0)
            text << "/";

        text << encode (segments[i]);
    }

    return text;
}

Path Path::tail (const juce::String* from) const
{
    Path rest (relative);

    for (auto* s = from; s != nullptr && s >= begin() && s < end(); ++s)
        rest.segments.add (*s);

    return rest;
}

void Path::prependSegment (const juce::String& name) { segments.insert (0, name); }

void Path::appendSegment (const juce::String& name) { segments.add (name); }

void Path::resetToHome()
{
    anchor = home;
    segments.clear();
}

void Path::prepend (const Path& other)
{
    auto joined = other.segments;
    joined.addArray (segments);
    segments = std::move (joined);
    anchor = other.anchor;
}

int Path::getDepth() const
{
    int depth = 0;

    for (const auto& s : segments)
    {
        if (s == dotDot)
            --depth;
        else if (s != dot)
            ++depth;
    }

    return depth;
}

bool Path::isValid() const
{
    return anchor != invalid && (anchor == relative || getDepth() >= 0);
}

bool Path::hasDotSegments() const
{
    return segments.contains (dot) || segments.contains (dotDot);
}

bool Path::isCanonical() const { return anchor == absolute && ! hasDotSegments(); }

bool Path::isEmptyRelative() const { return isValid() && anchor == relative && segments.isEmpty(); }

bool Path::startsWith (const Path& other) const
{
    if (other.size() > size())
        return false;

    for (int i = 0; i < other.size(); ++i)
        if (segments[i] != other.segments[i])
            return false;

    return true;
}

void Path::normalise()
{
    for (int i = segments.size() - 1; i >= 0; --i)
    {
        if (i >= segments.size() || segments[i] != dotDot)
            continue;

        // The ".." and whatever stands before it, another ".." included.
        segments.remove (i);

        if (i > 0)
            segments.remove (i - 1);
    }
}

void Path::makeAbsolute (const Path& homePath, const Path& basePath)
{
    if (anchor == absolute)
        return;

    if (anchor == home)
        prepend (homePath);
    else if (anchor == relative)
        prepend (basePath);

    normalise();
    anchor = absolute;
}

bool Path::operator== (const Path& other) const
{
    return anchor == other.anchor && segments == other.segments;
}

} // namespace stuff
