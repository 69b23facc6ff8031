#include "lube/Types.h"

#include "lube/ProgramWideInstance.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/FileTypes.h"
#include "lube/types/IdentifierTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "lube/types/UndefinedType.h"

namespace lube
{

struct Types::Record
{
    std::vector<const Type*> types;
    std::map<const Type*, juce::String> namesByType;
    std::map<juce::String, const Type*> typesByName;
    std::map<const Type*, Id> idsByType;
    std::map<Id, const Type*> typesById;
};

namespace
{
ProgramWideInstance<Types, false>& programWideTypes()
{
    static ProgramWideInstance<Types, false> holder;
    return holder;
}
} // namespace

Types::Types() : record (std::make_unique<Record>())
{
    registerType (UndefinedType::getInstance(), "void", 0);
    registerType (BoolType::getInstance(), "bool", 1);
    registerType (Uint8Type::getInstance(), "uint8", 2);
    registerType (Uint16Type::getInstance(), "uint16", 3);
    registerType (Uint32Type::getInstance(), "uint32", 4);
    registerType (Uint64Type::getInstance(), "uint64", 5);
    registerType (Int8Type::getInstance(), "int8", 6);
    registerType (Int16Type::getInstance(), "int16", 7);
    registerType (Int32Type::getInstance(), "int32", 8);
    registerType (Int64Type::getInstance(), "int64", 9);
    registerType (FloatType::getInstance(), "float", 10);
    registerType (DoubleType::getInstance(), "double", 11);
    registerType (IndexType::getInstance(), "Index", 12);
    registerType (IdType::getInstance(), "Id", 13);
    registerType (StringType::getInstance(), "String", 14);
    registerType (FileType::getInstance(), "File", 15);
    registerType (InputStreamType::getInstance(), "InputStream", 16);
    registerType (RelativeTimeType::getInstance(), "RelativeTime", 17);
    registerType (RelativeTimeMsecType::getInstance(), "RelativeTimeMsec", 18);
    registerType (DateType::getInstance(), "Date", 19);
    registerType (TimeType::getInstance(), "Time", 20);
    registerType (TimeSecsType::getInstance(), "TimeSecs", 21);
    registerType (SampleRateType::getInstance(), "SampleRate", 22);
    registerType (BytesType::getInstance(), "Bytes", 23);
    registerType (PrettyBoolType::getInstance(), "PrettyBool", 24);
    registerType (CaseInsensitiveStringType::getInstance(), "CaseInsensitiveString", 25);
    registerType (LimitedInsensitiveStringType::getInstance(), "LimitedInsensitiveString", 26);
    registerType (WhitespaceInsensitiveStringType::getInstance(), "WhiteSpaceInsensitiveString", 27);
    registerType (AtomicStringType::getInstance(), "AtomicString", 28);
    registerType (TextType::getInstance(), "Text", 29);
    registerType (LimitedTextType::getInstance(), "LimitedText", 30);
}

Types::~Types() = default;

Types* Types::getInstance()
{
    return programWideTypes().get();
}

void Types::deleteInstance()
{
    programWideTypes().destroy();
}

void Types::registerType (const Type& type, const juce::String& name, Id id)
{
    record->types.push_back (&type);
    record->namesByType.insert_or_assign (&type, name);
    record->typesByName.insert_or_assign (name, &type);
    record->idsByType.insert_or_assign (&type, id);
    record->typesById.insert_or_assign (id, &type);
}

const Type* Types::getType (Id id) const
{
    const auto it = record->typesById.find (id);
    return it != record->typesById.end() ? it->second : nullptr;
}

const Type* Types::getType (const juce::String& name) const
{
    const auto it = record->typesByName.find (name);
    return it != record->typesByName.end() ? it->second : nullptr;
}

juce::String Types::getName (const Type& type) const
{
    const auto it = record->namesByType.find (&type);
    return it != record->namesByType.end() ? it->second : juce::String();
}

Id Types::getId (const Type& type) const
{
    const auto it = record->idsByType.find (&type);
    return it != record->idsByType.end() ? it->second : Id();
}

const std::vector<const Type*>& Types::getTypes() const noexcept
{
    return record->types;
}

} // namespace lube
