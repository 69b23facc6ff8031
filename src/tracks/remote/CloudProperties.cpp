#include "tracks/remote/CloudProperties.h"

#include "core/OutsideXml.h"

namespace tracks
{

juce::String writeCloudProperties (const remote_media::RemoteEntry& entry)
{
    juce::PropertySet properties (false);
    properties.setValue ("downloadID", entry.downloadId);
    properties.setValue ("serviceID", entry.service != nullptr ? entry.service->getName() : juce::String());
    properties.setValue ("fullpath", entry.fullpath);
    properties.setValue ("internalID", entry.internalId);
    properties.setValue ("permalink", entry.properties["permalink"].toString());

    const auto xml = properties.createXml ("cloudproperties");
    return xml->toString();
}

CloudProperties readCloudProperties (const juce::String& document)
{
    CloudProperties read;

    core::XmlLimits limits;
    limits.maximumBytes = 256 * 1024;
    limits.maximumDepth = 8;
    const auto reading = core::readXml (document, limits);

    if (! reading)
        return read;

    read.isDocument = true;
    const std::pair<const char*, juce::String*> keys[] = { { "downloadID", &read.downloadId },
                                                           { "serviceID", &read.serviceId },
                                                           { "fullpath", &read.fullpath },
                                                           { "internalID", &read.internalId },
                                                           { "permalink", &read.permalink } };

    // The first VALUE of a key holds; later ones are ignored.
    juce::StringArray seen;

    for (auto* value : reading.root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");

        if (seen.contains (name))
            continue;

        for (const auto& [key, field] : keys)
            if (name == key)
            {
                *field = value->getStringAttribute ("val");
                seen.add (name);
            }
    }

    return read;
}

} // namespace tracks
