// Bytes as a JSON text from outside (an online service's answer). Either the reader refuses them,
// or they are strict UTF-8 and the tree it gives holds together: every string strict UTF-8 with
// no NUL, every container as many children as it counts, no deeper than the bound, and its
// JUCE form (the values listings keep) of the same shape.
#include "FuzzTarget.h"

#include "core/OutsideJson.h"
#include "core/OutsideText.h"

#include <cstdlib>

namespace
{
void check (bool holds)
{
    if (! holds)
        std::abort();
}

std::size_t walk (const core::JsonValue& value, int depth)
{
    check (depth <= 256);
    std::size_t values = 1;

    if (value.isString())
    {
        const auto bytes = value.getStringBytes();
        check (bytes.empty() || core::isStrictUtf8 (bytes.data(), bytes.size()));
        zindo::fuzz::keep (value.toString().length());
    }

    std::size_t children = 0;

    for (const auto child : value)
    {
        ++children;
        values += walk (child, depth + 1);
    }

    check (children == value.size());

    value.forEachMember ([&values] (std::string_view name, const core::JsonValue&)
    {
        check (name.empty() || core::isStrictUtf8 (name.data(), name.size()));
        ++values;   // the name's node
        return true;
    });

    return values;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    const auto document = core::JsonDocument::parse (data, size);

    if (! document.isValid())
    {
        check (document.getRoot().isMissing() && document.getError().isNotEmpty());
        return 0;
    }

    const bool bom = size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf;
    check (core::isStrictUtf8 (data + (bom ? 3 : 0), size - (bom ? 3 : 0)));
    check (walk (document.getRoot(), 0) <= (std::size_t) core::JsonLimits().maximumValues);

    // The JUCE form has the same shape: an array as many elements, an object at most as many
    // members (a repeated name is kept once, an empty one left out).
    const auto root = document.getRoot();
    const auto asVar = root.toVar();

    if (root.isArray())
        check (asVar.isArray() && (std::size_t) asVar.size() == root.size());

    if (root.isObject())
        check (asVar.getDynamicObject() != nullptr && (std::size_t) asVar.getDynamicObject()->getProperties().size() <= root.size());

    return 0;
}
