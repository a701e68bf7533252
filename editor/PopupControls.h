#pragma once

#include "widgets/DMTextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DMList.h"

class DMAssetArchive;
class DMParameterDelegate;
class MarluneKnob;

/** The look the settings pop-ups and their panels share: one light text colour, the archive's
    regular face for labels and read-outs. */
namespace PopupControls
{
inline constexpr juce::uint32 textColour = 0xffcce2f4;

/** The archive's regular face at `height` with `kerning`. */
juce::Font font (DMAssetArchive* assets, float height, float kerning = 0.06f);

/** A control label: the regular face at 23 background units (drawn at half size). */
DMTextStyle labelStyle (DMAssetArchive* assets, int positionCode, float offsetX, float offsetY);

struct KnobOptions
{
    juce::String label;
    bool bipolar = false;
    bool showValueText = false;
    float labelOffsetY = 0.0f;
    int steps = 0;
    float valueKerning = 0.02f;
};

/** A plain dial in the light colour with its label underneath, reporting to `delegate` under `index`. */
void setupKnob (MarluneKnob& knob, int index, DMParameterDelegate* delegate, DMAssetArchive* assets,
                const KnobOptions& options);
/** One row of a layout table: a child and its bounds in its parent. */
struct Placement
{
    juce::Component* child;
    int x, y, width, height;
};

void place (std::initializer_list<Placement> layout);

/** A drop-down: `button` shows the chosen name with the arrow icon, and opens `list` (rows 24 high,
    one per name, indexed from 0) over `listParent`. */
void setupDropdown (DMListButton& button, DMList& list, juce::Component* listParent, DMList::Delegate* listDelegate,
                    DMAssetArchive* assets, const juce::Image& arrow, const juce::StringArray& names,
                    juce::Colour pressedRowColour);
} // namespace PopupControls
