// The cloud-properties document of a remote track is written directly, without an element tree:
// it must stay the very text juce::PropertySet's XML gives, whatever the entry's texts hold, and
// read back whole through the one reader.

#include "tracks/remote/CloudProperties.h"

#include <gtest/gtest.h>

namespace
{

juce::String throughPropertySet (const remote_media::RemoteEntry& entry)
{
    juce::PropertySet properties (false);
    properties.setValue ("downloadID", entry.downloadId);
    properties.setValue ("serviceID", juce::String());
    properties.setValue ("fullpath", entry.fullpath);
    properties.setValue ("internalID", entry.internalId);
    properties.setValue ("permalink", entry.properties["permalink"].toString());
    return properties.createXml ("cloudproperties")->toString();
}

} // namespace

TEST (CloudPropertiesDocument, IsTheTextOfThePropertySetsXmlForAnyEntryText)
{
    const juce::String texts[] = {
        "",
        "remote-track://private:7@SoundCloud/https://api.soundcloud.com/tracks/1/stream",
        "a \"quoted\" <tag> & 'apostrophe' \\ back",
        "line\nbreak\rreturn\ttab",
        juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5 \xe4\xb8\xad"),
        "every kept one: .,;:-()_+=?!$#@[]/|*%~{}",
        "and not: `^",
        juce::String::repeatedString ("long ", 40),
    };

    for (const auto& text : texts)
    {
        remote_media::RemoteEntry entry;
        entry.downloadId = text;
        entry.fullpath = "remote-track://SoundCloud/search/" + text;
        entry.internalId = "remote-track://SoundCloud/id/" + text.substring (0, 5);
        auto* properties = new juce::DynamicObject();
        properties->setProperty ("permalink", text);
        entry.properties = juce::var (properties);

        const auto document = tracks::writeCloudProperties (entry);
        EXPECT_EQ (document, throughPropertySet (entry)) << text;
        EXPECT_EQ (tracks::writeCloudPropertiesValueText (entry), document.replaceCharacters ("\r\n", "  ")) << text;

        for (const auto& written : { document, tracks::writeCloudPropertiesValueText (entry) })
        {
            const auto read = tracks::readCloudProperties (written);
            EXPECT_TRUE (read.isDocument);
            EXPECT_EQ (read.downloadId, text);
            EXPECT_EQ (read.fullpath, entry.fullpath);
            EXPECT_EQ (read.internalId, entry.internalId);
            EXPECT_EQ (read.permalink, text);
        }
    }

    // A permalink that is a number, as a service's JSON may hold one, is written as its text.
    remote_media::RemoteEntry entry;
    auto* properties = new juce::DynamicObject();
    properties->setProperty ("permalink", 42);
    entry.properties = juce::var (properties);
    EXPECT_EQ (tracks::writeCloudProperties (entry), throughPropertySet (entry));
}
