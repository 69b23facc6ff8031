// The program's JSON reader against JUCE's parser (behind the nesting and number check that
// guarded it) on every JSON text of the fuzz corpora: where both read a text they give the same
// values (but for the surrogate pairs JUCE's parser splits); where only ours reads one, JUCE's
// grammar or its guard cannot take it; and the texts JUCE's parser takes that are not JSON are
// refused by ours.

#include "core/OutsideJson.h"
#include "core/OutsideText.h"
#include "remote_media/WebRequests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// JUCE's parser writes each half of a \u surrogate pair as a character of its own; the
// halves joined, as the reader joins them.
juce::String withSurrogatesJoined (const juce::String& text)
{
    juce::Array<juce::juce_wchar> characters;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (c >= 0xd800 && c <= 0xdbff && *p >= 0xdc00 && *p <= 0xdfff)
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);

        characters.add (c);
    }

    characters.add (0);
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (characters.getRawDataPointer())));
}

/** Whether the reader's value a is JUCE's value b. */
bool sameValue (const juce::var& a, const juce::var& b)
{
    if (a.isDouble() || b.isDouble())
    {
        // JUCE reads at most 18 significant digits; the reader rounds the whole literal.
        const double x = a, y = b;
        return a.isDouble() && b.isDouble() && (x == y || std::abs (x - y) <= 1e-15 * std::max (std::abs (x), std::abs (y)));
    }

    if (a.isArray() || b.isArray())
    {
        if (! a.isArray() || ! b.isArray() || a.size() != b.size())
            return false;

        for (int i = 0; i < a.size(); ++i)
            if (! sameValue (a[i], b[i]))
                return false;

        return true;
    }

    if (a.isObject() || b.isObject())
    {
        if (a.getDynamicObject() == nullptr || b.getDynamicObject() == nullptr)
            return false;

        const auto& x = a.getDynamicObject()->getProperties();
        const auto& y = b.getDynamicObject()->getProperties();

        if (x.size() != y.size())
            return false;

        for (int i = 0; i < x.size(); ++i)
            if (x.getName (i) != y.getName (i) || ! sameValue (x.getValueAt (i), y.getValueAt (i)))
                return false;

        return true;
    }

    if (a.isString() || b.isString())
        return a.isString() && b.isString() && a.toString() == withSurrogatesJoined (b.toString());

    return a.isVoid() == b.isVoid() && a.isBool() == b.isBool() && (a.isInt() || a.isInt64()) == (b.isInt() || b.isInt64())
           && a.toString() == b.toString();
}

bool hasEmptyName (const core::JsonValue& value)
{
    bool found = false;

    value.forEachMember ([&found] (std::string_view name, const core::JsonValue&) { return ! (found = name.empty()); });

    for (const auto child : value)
        found = found || hasEmptyName (child);

    return found;
}

bool hasLongDigitRun (const juce::String& text)
{
    int run = 0;

    for (auto c : text)
        if ((run = juce::CharacterFunctions::isDigit (c) ? run + 1 : 0) > 9)
            return true;

    return false;
}

} // namespace

TEST (JsonReaderDifferential, ReadsTheCorporaAsJucesParserDoesWhereBothReadThem)
{
    int compared = 0, onlyOurs = 0, onlyJuces = 0;
    juce::StringArray refusedByUs;

    for (const auto& file : juce::File (ZINDO_FUZZ_CORPUS).findChildFiles (juce::File::findFiles, true))
    {
        juce::MemoryBlock bytes;

        if (file.getSize() > (1 << 20) || ! file.loadFileAsData (bytes))
            continue;

        const auto text = core::strictUtf8Text (bytes.getData(), bytes.getSize());

        if (! text || ! (text->trimStart().startsWithChar ('{') || text->trimStart().startsWithChar ('[')))
            continue;

        const auto document = core::JsonDocument::parse (*text);
        const auto ours = document.getRoot().toVar();
        const auto juces = remote_media::parseJsonAnswer (*text);
        const auto name = file.getParentDirectory().getFileName() + "/" + file.getFileName();

        if (document.isValid() && ! juces.isVoid())
        {
            ++compared;
            EXPECT_TRUE (sameValue (ours, juces)) << name;
        }
        else if (document.isValid())
        {
            ++onlyOurs;
            EXPECT_TRUE (hasEmptyName (document.getRoot()) || hasLongDigitRun (*text)) << name << ": JUCE's parser refused a strict text";
        }
        else if (! juces.isVoid())
        {
            ++onlyJuces;
            refusedByUs.add (name + " (" + document.getError() + ")");
        }
    }

    EXPECT_GT (compared, 20) << "the corpora hold too few JSON texts to compare";
    std::cout << compared << " texts read alike; " << onlyOurs << " read by the reader only; " << onlyJuces
              << " read by JUCE's parser only:\n  " << refusedByUs.joinIntoString ("\n  ") << std::endl;
}

TEST (JsonReaderDifferential, WhatJucesParserTakesBeyondJsonTheReaderRefuses)
{
    // Each of these JUCE's parser reads (most into a value nobody meant).
    const char* lenient[] = { "[1,]", "{\"a\": 1,}", "['single']", "[1] trailing", "[\"\\x\"]", "[- 1]", "[007]",
                              "[\"tab\there\"]", "[\"\\ud800\"]", "{\"a\": [1 ,]}" };

    for (const auto* text : lenient)
    {
        juce::var juces;
        ASSERT_TRUE (juce::JSON::parse (juce::String (text), juces).wasOk()) << text;
        EXPECT_FALSE (core::JsonDocument::parse (juce::String (text)).isValid()) << text;
    }
}

// JUCE's parser takes whatever follows a minus sign for a number's first digit: after "-." it
// gathered every digit of the fraction in a 64-bit integer, past its end. Such a text is no
// JSON and is refused before the parser sees it.
TEST (JsonReaderDifferential, AMinusSignBeforeAnythingButADigitIsRefused)
{
    for (const auto* text : { "[-.5]", "[-.566666666666666666666666]", "{\"a\": -x}", "[1, -]" })
        EXPECT_TRUE (remote_media::parseJsonAnswer (text).isVoid()) << text;

    for (const auto* text : { "[-5]", "[1e-5, -0.25]", "{\"a-b\": \"-.\"}" })
        EXPECT_FALSE (remote_media::parseJsonAnswer (text).isVoid()) << text;
}
