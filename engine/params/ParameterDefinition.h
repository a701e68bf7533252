#pragma once

namespace veltora
{

enum class ParameterKind : int
{
    floatValue = 0,
    boolValue = 2,
    choice = 4
};

/** One row of the instrument's parameter table. Values are in the parameter's own unit. */
struct ParameterDefinition
{
    int index;
    ParameterKind kind;
    float minimum;
    float maximum; // for a choice row also the number of choices
    float defaultValue;
    int reserved;
    const char* name;
    const char* unitCode;
    const char* secondName;
    const char* const* choices; // only for choice rows; the first `maximum` entries are used
};

} // namespace veltora
