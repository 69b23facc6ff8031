#pragma once

#include <cstdint>
#include <vector>

namespace brelvox
{

/** One embedded controller mapping document: UTF-8 XML text with the root "main", a
    "version" element and one "controller" element of kind "midi" (its "id" and "properties":
    "Model", "Manufacturer", "Version", "Publisher", "PCDevice", "MacDevice").

    The text is static data: it lives until the process ends. */
struct ControllerMappingDocument
{
    const char* data = nullptr;
    std::int32_t size = 0;      // bytes, without a terminating zero
    bool flag = false;          // set only for the tablet remote's document, the first one
};

using ControllerMappingDocuments = std::vector<ControllerMappingDocument>;

/** Appends the DJ program's 91 built-in documents: the tablet remote's ("Brelvox Y-TRAK
    REMOTE", device "KRELIX") first, then the maker's controllers, then the supported
    controllers of other makers. Any thread; the texts are built on the first call. */
void addBrelvoxControllerMappings (ControllerMappingDocuments& documents);

/** The product's documents: the 91 above and "Denon DN-S3700 Hybrid" last. */
void addZindoControllerMappings (ControllerMappingDocuments& documents);

} // namespace brelvox
