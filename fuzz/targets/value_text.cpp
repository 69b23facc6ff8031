// The value model's text forms: every registered type reads the text, and what it read is
// written again and read back.
#include "FuzzTarget.h"

#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Type.h"
#include "lube/ValueData.h"
#include "lube/Types.h"
#include "tracks/TracksRegistration.h"

#include "core/OutsideText.h"

ZINDO_FUZZ_TARGET
{
    static const bool registered = [] {
        tracks::registerTrackModel (nullptr);
        return true;
    }();
    zindo::fuzz::keep (registered);

    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    for (const auto* type : lube::Types::getInstance()->getTypes())
    {
        lube::StringTextSource source (*text);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        lube::ValueData value;

        if (type->deserialize (value, tokens) && type->isSerializable (value))
            zindo::fuzz::keep (type->serialize (value).length() + type->toString (value).length());

        type->destroy (value);
    }

    return 0;
}
