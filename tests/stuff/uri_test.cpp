#include "lube/Value.h"
#include "lube/types/ObjectType.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/Uri.h"
#include "stuff/UriPort.h"

#include <gtest/gtest.h>

namespace
{

using stuff::Uri;
using UriValue = lube::ObjectValType<Uri>;

TEST (Uri, IsAClonableSerialisableObjectKeepingItsText)
{
    const Uri uri ("database-tracks:///Playlists/");
    EXPECT_EQ (uri.getClassName(), "Uri");
    EXPECT_TRUE (uri.isSerializable());
    EXPECT_TRUE (uri.isClonableObject());
    EXPECT_FALSE (uri.isComparable());
    EXPECT_EQ (uri.serialize(), "database-tracks:///Playlists/");

    core::Ref<Uri> copy (uri.clone());
    EXPECT_EQ (*copy, uri);
    EXPECT_NE (copy.get(), &uri);

    Uri assigned;
    EXPECT_TRUE (assigned.isEmpty());
    assigned = uri;
    EXPECT_EQ (assigned.toString(), uri.toString());
}

TEST (Uri, EveryValueOwnsItsOwnAddress)
{
    const Uri uri ("file:///music/a.mp3");
    lube::Value value (std::in_place_type<UriValue>, uri);
    EXPECT_TRUE (value.isType<UriValue>());
    EXPECT_EQ (value.toDisplayString(), "file:///music/a.mp3");

    lube::Value copy (value);
    const auto held = value.getObjectRef<Uri>();
    const auto copied = copy.getObjectRef<Uri>();
    EXPECT_NE (held, copied);
    EXPECT_NE (held.get(), &uri);
    EXPECT_EQ (*held, *copied);

    auto read = value.getObject<Uri>();
    ASSERT_NE (read, nullptr);
    EXPECT_NE (read, held);
    EXPECT_EQ (read->toString(), "file:///music/a.mp3");
}

TEST (UriPort, CarriesAnAddressAndItsText)
{
    stuff::UriPort source;
    pipes::Input<stuff::UriPort> input;
    ASSERT_TRUE (input.connectTo (source, true));

    source.setValue (Uri ("remote-track://service/id/7"));
    EXPECT_EQ (input.getValue().toString(), "remote-track://service/id/7");

    juce::String text;
    EXPECT_TRUE (input.getValueAsString (text));
    EXPECT_EQ (text, "remote-track://service/id/7");

    EXPECT_TRUE (source.setValueAsString ("database-tracks:///History/", true));
    EXPECT_EQ (input.getValue().toString(), "database-tracks:///History/");

    pipes::Input<pipes::StringPort> other;
    EXPECT_FALSE (other.connectTo (source, true)) << "an address port is not a text port";
}

} // namespace
