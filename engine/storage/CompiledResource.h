#pragma once

namespace veltora
{

/** One file compiled into the module. The tables are generated at build time. */
struct CompiledResource
{
    const char* name;
    const unsigned char* data;
    int size;
};

/** The engine's resources (reverb characters, curve presets, default model and state). */
const CompiledResource* getCompiledResources (int& count) noexcept;

} // namespace veltora
