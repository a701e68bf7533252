#pragma once

/** The resources compiled into the module, found by name ("normal_drp", "Init_vemodel", ...). */
namespace BinaryData
{
    /** The resource's bytes and size, or nullptr and size 0 for an unknown, empty or absent name. */
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes) noexcept;

    /** The 32-bit text hash of a name (h := h·31 + c over signed bytes). */
    int hashName (const char* name) noexcept;
}
