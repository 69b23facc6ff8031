#include "rec/RecordingFileNaming.h"

namespace rec
{
namespace
{

juce::String twoDigits (int value)
{
    auto text = juce::String (value);
    return text.length() == 1 ? "0" + text : text;
}

struct Placeholder
{
    const char* shortForm;
    const char* longForm;
    juce::String (*format) (const juce::Time&);
};

// Short forms are replaced before their long forms, and case matters ("%M" month number,
// "%m" month name).
const Placeholder placeholders[] = {
    { "%Y", "%{year}", [] (const juce::Time& t) { return juce::String (t.getYear()); } },
    { "%y", "%{shortyear}", [] (const juce::Time& t) { return juce::String (t.getYear()).substring (2, 4); } },
    { "%M", "%{monthnum}", [] (const juce::Time& t) { return twoDigits (t.getMonth() + 1); } },
    { "%m", "%{month}", [] (const juce::Time& t) { return juce::Time::getMonthName (t.getMonth(), false); } },
    { "%D", "%{daynum}", [] (const juce::Time& t) { return twoDigits (t.getDayOfMonth()); } },
    { "%d", "%{day}", [] (const juce::Time& t) { return juce::Time::getWeekdayName (t.getDayOfWeek(), false); } },
    { "%H", "%{hour24}", [] (const juce::Time& t) { return twoDigits (t.getHours()); } },
    { "%h", "%{hour}", [] (const juce::Time& t) { return twoDigits (t.getHoursInAmPmFormat()); } },
    { "%i", "%{minute}", [] (const juce::Time& t) { return twoDigits (t.getMinutes()); } },
    { "%s", "%{second}", [] (const juce::Time& t) { return twoDigits (t.getSeconds()); } },
};

constexpr int maxNameLength = 128;

juce::String legalName (const juce::String& name)
{
    auto legal = name.removeCharacters ("\"#@,;:<>*^|?\\/");

    if (legal.length() <= maxNameLength)
        return legal;

    const int dot = legal.lastIndexOfChar ('.');

    if (dot >= 0 && legal.length() - dot <= 12)
    {
        const auto tail = legal.substring (dot);
        return legal.substring (0, maxNameLength - tail.length()) + tail;
    }

    return legal.substring (0, maxNameLength);
}

// The file of that name in the folder: JUCE takes a child name that begins with "~" for a path
// of its own (a home folder, or a path relative to the working folder).
juce::File inFolder (const juce::File& folder, const juce::String& name)
{
    return folder.getChildFile ("./" + name);
}

} // namespace

juce::File makeRecordingFile (const juce::File& folder, const juce::String& prefix, const juce::String& pattern,
                              const juce::Time& time, const juce::StringPairArray& metadata,
                              const juce::String& suffix, const juce::String& extension)
{
    auto work = pattern;

    for (const auto& placeholder : placeholders)
    {
        if (work.contains (placeholder.shortForm))
            work = work.replace (placeholder.shortForm, placeholder.format (time));

        if (work.contains (placeholder.longForm))
            work = work.replace (placeholder.longForm, placeholder.format (time));
    }

    for (const auto& key : metadata.getAllKeys())
    {
        const auto token = "%{" + key + "}";
        auto value = metadata[key];

        if (value.isEmpty())
            value = "Unknown " + key;

        work = work.replace (token, value).replace (token.toUpperCase(), value.toUpperCase());
    }

    work = work.replace ("%%", "%");

    // A pattern that ends in a space ("%Y %m %D - ") meets a suffix that begins with one
    // (" Master Mix"): one space between them, not two.
    if (work.endsWithChar (' ') && suffix.startsWithChar (' '))
        work = work.dropLastCharacters (1);

    auto name = prefix + work + suffix;
    name << (extension.startsWithChar ('.') ? extension : "." + extension);
    name = legalName (name);

    // A name of dots alone would be the folder itself or the one above it.
    if (name.removeCharacters (".").isEmpty())
        name = "Recording" + name;

    const auto file = inFolder (folder, name);

    if (! file.exists())
        return file;

    const auto stem = file.getFileNameWithoutExtension();
    const auto dotted = file.getFileExtension();

    for (int n = 2;; ++n)
    {
        const auto sibling = inFolder (folder, stem + " (" + juce::String (n) + ")" + dotted);

        if (! sibling.exists())
            return sibling;
    }
}

juce::File makeRecordingFileFromDescriptor (const NamingDescriptor& descriptor, const juce::Time& time,
                                            const juce::StringPairArray& metadata)
{
    return makeRecordingFile (descriptor.folder, descriptor.prefix, descriptor.pattern, time, metadata,
                              descriptor.suffix, descriptor.extension);
}

} // namespace rec
