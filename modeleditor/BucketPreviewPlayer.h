#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BreakpointEnvelope;
namespace Marlune { struct Bucket; }

/** The audition strip under a bucket curve: pressing and dragging along it auditions the zone at
    the wave position the curve gives for that point of the strip. */
class BucketPreviewPlayer : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void previewStarted (float position) = 0;
        virtual void previewStopped() = 0;
        virtual void previewMoved (float position) = 0;
    };

    void setup (Delegate* d, Marlune::Bucket* zone, BreakpointEnvelope* zoneCurve);

    /** The strip position under the mouse, 0..0.999, -1 while nothing plays. */
    float getPosition() const noexcept { return position; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float stripPosition (const juce::MouseEvent&) const noexcept;
    float curveValue (float p) const noexcept;

    float position = -1.0f;
    Delegate* delegate = nullptr;
    Marlune::Bucket* active = nullptr;
    BreakpointEnvelope* curve = nullptr;
};
