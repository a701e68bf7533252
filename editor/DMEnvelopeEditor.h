#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BreakpointEnvelope;
class ChangeDelegate;
class DMAssetArchive;
class EditModeProvider;
struct EnvelopePoint;

/** Draws a BreakpointEnvelope and lets the user edit it: drag points, bend segments, add and remove
    points and move a whole stage up or down, as the edit-mode provider says at each press.

    Five anchors mark the stage borders (the start, the points nearest to x = 1, 2 and 3, the end):
    they never move sideways and cannot be removed, and the two ends of the loop stage keep one level.
    Every change of the points happens under the envelope's lock and leaves them sorted, so the audio
    thread, which publishes the curve at each block, never copies a half-edited list. A curve replaced
    from outside (a state load) during a drag ends the drag: the pool slot of the dragged point may
    then hold another point. */
class DMEnvelopeEditor : public juce::Component
{
public:
    /** Hears about a dragged point, to audition the curve's value while it moves. */
    class UIDelegate
    {
    public:
        virtual ~UIDelegate() = default;
        virtual void previewStarted (float value, bool play) = 0;
        virtual void previewMoved (float value, bool play) = 0;
        virtual void previewEnded() = 0;
    };

    enum EnvelopeType { gainEnvelope = 0, depthEnvelope, pitchEnvelope, filterEnvelope, bucketCurve };
    enum Action { noAction = -1, bendAction = 0, pointAction = 1, stageAction = 2 };

    DMEnvelopeEditor();
    ~DMEnvelopeEditor() override;

    void setup (DMAssetArchive* archive, int envelopeType, BreakpointEnvelope* envelope, bool bipolar,
                bool showStageGrid, bool fixedEnds, EditModeProvider* provider);
    /** Takes the anchors again; call it after the envelope was replaced or changed from outside. */
    void refresh();

    void setChangeDelegate (ChangeDelegate* d) noexcept { changeDelegate = d; }
    void setUIDelegate (UIDelegate* d) noexcept { uiDelegate = d; }

    /** The colour of the curve (and of the page) of an envelope type. */
    static juce::Colour curveColour (int envelopeType) noexcept;

    int getAction() const noexcept { return action; }
    EnvelopePoint* getDraggedPoint() const noexcept { return dragged; }
    BreakpointEnvelope* getEnvelope() const noexcept { return envelope; }
    juce::Rectangle<float> getPlotArea() const noexcept { return { left, top, width, height }; }
    /** Where a breakpoint is drawn, in the component's coordinates. */
    juce::Point<float> pointToScreen (float x, float y) const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    enum Anchor { startAnchor = 0, nearOne, nearTwo, nearThree, endAnchor, numAnchors };

    int stageCount() const noexcept;
    float toStagePosition (float mouseX) const noexcept;
    float toValue (float mouseY) const noexcept;
    float screenY (float value) const noexcept;
    float lowestValue() const noexcept { return bipolar ? -1.0f : 0.0f; }
    float lowestStageValue() const noexcept;
    bool isAnchor (const EnvelopePoint*) const noexcept;
    bool canEdit() const noexcept;
    int modeFor (const juce::MouseEvent&) const;
    /** False, with the drag ended, when the curve was replaced since the press. */
    bool dragStillValid();

    void removeNearestPoint (float xs);
    void addPointAt (float xs, float v, bool shift);
    void grabPointOrSegment (float xs, float v, bool shift);
    void moveStage (float dy);
    void movePoint (EnvelopePoint*, float targetX, float targetY);
    juce::Array<EnvelopePoint*> stageGroup (int stage) const;
    /** Straightens the segment that starts at `p` (curveX 0.5, curveY the midpoint). */
    void straightenSegment (EnvelopePoint* p);
    float previewPosition() const;

    void paintStageGrid (juce::Graphics&);
    void paintZeroLine (juce::Graphics&);
    void paintCurve (juce::Graphics&);
    void paintHandles (juce::Graphics&);
    void paintHandle (juce::Graphics&, const EnvelopePoint&, const juce::Image&);

    int envelopeType = gainEnvelope;
    bool bipolar = false, showStageGrid = false, fixedEnds = false;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    float lastX = 0.0f, lastY = 0.0f;
    EnvelopePoint* dragged = nullptr;
    bool freeX = false;
    EnvelopePoint* anchors[numAnchors] {};
    EditModeProvider* editModeProvider = nullptr;
    int action = noAction;
    int scaleStage = 0;
    BreakpointEnvelope* envelope = nullptr;
    uint32_t anchorsTakenAt = 0, pressTakenAt = 0; // the envelope's replacement count then

    juce::Image handlePrimary, handleSecondary;
    juce::Image stageLabels[4];

    ChangeDelegate* changeDelegate = nullptr;
    UIDelegate* uiDelegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DMEnvelopeEditor)
};
