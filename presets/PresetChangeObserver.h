#pragma once

/** Something that watches the preset folders could report changes through this delegate: "r" to
    relist the user presets, or the path of a patch file to apply. Nothing in the plug-in watches
    the folders; the controller answers it for hosts of the browser that do. */
class PresetChangeObserver
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void presetFileChanged (const char* pathOrCommand) = 0;
    };
};
