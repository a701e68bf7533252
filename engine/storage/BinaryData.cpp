/*
 * Finds a compiled-in resource by name: each table entry whose name hashes like the request is
 * also checked by full text, and the first match yields its bytes and size.
 */
#include "engine/storage/BinaryData.h"
#include "engine/storage/CompiledResource.h"

#include <cstdint>
#include <cstring>

namespace BinaryData
{

int hashName (const char* name) noexcept
{
    uint32_t h = 0;
    for (const char* c = name; *c != 0; ++c)
        h = h * 31u + (uint32_t) (int32_t) (signed char) *c;
    return (int) h;
}

const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes) noexcept
{
    dataSizeInBytes = 0;
    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0)
        return nullptr;

    const int hash = hashName (resourceNameUTF8);
    int count = 0;
    const auto* table = veltora::getCompiledResources (count);

    for (int i = 0; i < count; ++i)
    {
        // the hash picks the entry; the name must match too, so a colliding name finds nothing
        if (hashName (table[i].name) == hash && std::strcmp (table[i].name, resourceNameUTF8) == 0)
        {
            dataSizeInBytes = table[i].size;
            return reinterpret_cast<const char*> (table[i].data);
        }
    }
    return nullptr;
}

} // namespace BinaryData
