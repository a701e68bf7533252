#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DMAssetArchive;
class MarluneSynth;

/** The key range that the key-position source spans, as two handles on a track. Key value k is
    MIDI note k + 12 (0..115). The range goes to the synthesiser on release. */
class KeymapRangeView : public juce::Component
{
public:
    static constexpr float maxKey = 115.0f;

    void setup (DMAssetArchive* assets, MarluneSynth* synth);
    /** Shows the synthesiser's range, limited to what the track can show. */
    void updateFromSynth();

    static juce::String getNoteName (int keyValue);

    float getLow() const noexcept { return low; }
    float getHigh() const noexcept { return high; }
    int getDragMode() const noexcept { return dragMode; }
    float getLowX() const noexcept;
    float getHighX() const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float trackWidth() const noexcept { return (float) getWidth() - 2.0f * margin; }

    float lastMouseX = 0.0f;
    int dragMode = 0; // 0 none, 1 low handle, 2 high handle
    float margin = 36.0f;
    juce::Font font;
    float low = 60.0f, high = 68.0f;
    MarluneSynth* synth = nullptr;
    juce::Image leftHandleImage, rightHandleImage;
};
