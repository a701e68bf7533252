#pragma once

#include "engine/model/AudioModel.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <ostream>

/** Reads what a host state or patch block names, the way a reader of the stored format sees it,
    so that tests can check a written block without the processor's own reader. */
namespace stateblock
{
    struct ModelReference
    {
        int type = 0;
        juce::String path;
        bool operator== (const ModelReference& other) const { return type == other.type && path == other.path; }
    };

    inline std::ostream& operator<< (std::ostream& os, const ModelReference& r)
    {
        return os << "{" << r.type << ", \"" << r.path << "\"}";
    }

    /** The model reference after the 560 fixed bytes and the four envelope blobs; none when the
        block ends before it or an envelope size does not fit the block. */
    inline std::optional<ModelReference> modelReference (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const char*> (data);
        size_t pos = 560;
        for (int e = 0; e < 4; ++e)
        {
            if (pos + 4 > size)
                return std::nullopt;
            const auto blob = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + pos);
            if (blob < 0 || (size_t) blob > size - pos - 4)
                return std::nullopt;
            pos += 4 + (size_t) blob;
        }
        if (pos + 4 > size)
            return std::nullopt;
        ModelReference reference;
        reference.type = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + pos);
        pos += 4;
        const auto* text = bytes + pos;
        const auto* end = static_cast<const char*> (std::memchr (text, 0, size - pos));
        if (end == nullptr)
            return std::nullopt;
        reference.path = juce::String::fromUTF8 (text, (int) (end - text));
        return reference;
    }

    inline std::optional<ModelReference> modelReference (const juce::MemoryBlock& block)
    {
        return modelReference (block.getData(), block.getSize());
    }

    /** The model's file bytes: two models sound alike exactly when these are equal. */
    inline juce::MemoryBlock modelBytes (AudioModel& model)
    {
        juce::MemoryOutputStream out;
        model.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** Compares model bytes (a failure prints the expression, not the bytes). */
    inline bool sameSound (const juce::MemoryBlock& a, const juce::MemoryBlock& b) { return a == b; }

    inline juce::MemoryBlock modelBytes (const juce::File& file)
    {
        AudioModel model;
        juce::FileInputStream in (file);
        if (! in.openedOk() || ! model.readFromStream (in))
            return {};
        return modelBytes (model);
    }
}
