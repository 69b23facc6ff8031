#pragma once

#include "lube/types/StringTypes.h"

namespace tracks
{

/** The recording path of a history list: a browser path under the open collection's root.
    Values are plain texts; editing one opens the list's recording in the collection's node dock
    (RecordSessionPathEditor). The one shared instance identifies these values. */
class RecordSessionPathType : public lube::StringType
{
public:
    static const RecordSessionPathType& getInstance();

    /** A new RecordSessionPathEditor. */
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

protected:
    RecordSessionPathType() = default;
};

} // namespace tracks
