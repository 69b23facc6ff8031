#include "tracks/CueLoop.h"

#include "core/OutsideText.h"
#include "lube/types/BuiltinType.h"

#include "lube/Scanner.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "vice/TextFormatting.h"

#include <cmath>

namespace tracks
{

namespace
{
const juce::String inName ("inMs");
const juce::String outName ("outMs");

bool isNumberToken (std::int32_t kind) noexcept
{
    return kind == lube::ValueScanner::integer || kind == lube::ValueScanner::real;
}
} // namespace

CueLoop::CueLoop (double in, double out) : inMs (in), outMs (out)
{
}

CueLoop::CueLoop (const CueLoop& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::ClonableObject(), lube::Comparable(),
      lube::Configurable (other), lube::Serializable(), inMs (other.inMs), outMs (other.outMs)
{
}

CueLoop& CueLoop::operator= (const CueLoop& other)
{
    inMs = other.inMs;
    outMs = other.outMs;
    return *this;
}

CueLoop::~CueLoop() = default;

bool CueLoop::isLoop() const noexcept
{
    return outMs != -1.0 && outMs != inMs;
}

void CueLoop::getPropertyNames (juce::StringArray& names) const
{
    names.add (inName);
    names.add (outName);
}

bool CueLoop::getProperty (const juce::String& name, lube::Value& value) const
{
    if (name == inName)
        value.setDouble (inMs);
    else if (name == outName)
        value.setDouble (outMs);
    else
        return false;

    return true;
}

bool CueLoop::setProperty (const juce::String& name, const lube::Value& value)
{
    if (! value.getType().isNumeric (value.getData()))
        return false;

    const auto number = value.toDouble();

    if (std::isnan (number))
        return false;

    if (name == inName)
        inMs = number;
    else if (name == outName)
        outMs = number;
    else
        return false;

    return true;
}

bool CueLoop::canCompareWith (const lube::Comparable& other) const
{
    return dynamic_cast<const CueLoop*> (&other) != nullptr;
}

int CueLoop::compareTo (const lube::Comparable& other) const
{
    const auto& point = dynamic_cast<const CueLoop&> (other);
    return std::abs (inMs - point.inMs) > 0.1 || std::abs (outMs - point.outMs) > 0.1 ? 1 : 0;
}

juce::String CueLoop::serialize() const
{
    // The shortest texts that read back exactly: JUCE's own text of a time past 16:40 has an
    // exponent ("1e+06") that the value scanner cannot read.
    return "[" + lube::floatingValueText (inMs) + "," + lube::floatingValueText (outMs) + "]";
}

bool CueLoop::deserialize (lube::TokenStream& tokens)
{
    if (tokens.peek (1) != lube::ValueScanner::openBracket || ! isNumberToken (tokens.peek (2))
        || tokens.peek (3) != lube::ValueScanner::comma || ! isNumberToken (tokens.peek (4))
        || tokens.peek (5) != lube::ValueScanner::closeBracket)
        return false;

    juce::String in, out;
    tokens.skip();
    tokens.next (in);
    tokens.skip();
    tokens.next (out);
    tokens.skip();

    inMs = core::doubleFromText (in);
    outMs = core::doubleFromText (out);
    return true;
}

juce::String CueLoop::getText() const
{
    if (inMs == -1.0)
        return "--:--:---";

    // Halves of a millisecond go to the even one.
    const auto wholeMs = std::nearbyint (inMs);
    return (isLoop() ? "L " : "") + vice::formatDurationText (wholeMs / 1000.0);
}

const juce::String& CueLoop::getClassName() const
{
    static const juce::String name ("CueLoop");
    return name;
}

} // namespace tracks
