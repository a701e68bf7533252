/*
 * Maps a BreakpointEnvelope's stage-based x (0 to stageCount) and its value range (0 to 1, or −1
 * to 1 when bipolar) onto the plot rectangle that resized computes. Each mouse press becomes one
 * action chosen by the edit-mode provider. mouseDown records the envelope's replacement count and
 * sets action and dragged; mouseDrag and mouseUp act only while that count is unchanged, so a
 * curve swapped in between ends the gesture. Point edits run under the envelope's lock. mouseUp
 * publishes a snapshot and tells the change delegate, and the UI delegate hears preview values
 * during point and bend drags. refresh must follow any outside change so that the anchor pointers
 * are taken again.
 */
#include "editor/DMEnvelopeEditor.h"

#include "editor/ChangeDelegate.h"
#include "editor/EditModeProvider.h"
#include "engine/envelope/BreakpointEnvelope.h"
#include "widgets/DMAssetArchive.h"

#include <cmath>

namespace
{
// The upper limit for every dragged point and stage move, keeping values strictly below 1.
constexpr float highestValue = 0.99999f;
constexpr float valueReach = 0.2f;   // a press further than this in value from the nearest point bends instead
constexpr float stageReach = 0.1f;   // the same sideways, in stage units
constexpr float sameSpot = 0.0001f;  // an added point needs this much room from its nearest point
constexpr float stageMargin = 0.001f; // how close a dragged point may come to its stage's borders

const juce::Colour gridColour (0xff28323c);
const juce::Colour noGridFill (0xff555555);

/** Stage labels: picture and box (left edge from the column's centre, width); 10 high, 14 above the
    plot's bottom. The boxes are as wide as their words. */
struct StageLabel
{
    const char* picture;
    float fromCentre, width;
};
// Indexed by stage 0 to 3 in paintStageGrid. Each fromCentre is minus half the width (for example
// −23.5 for 47), so every label is centred on its column.
constexpr StageLabel stageLabelTable[4] = {
    { "lbl_env_adlr_attack.png", -23.5f, 47.0f },
    { "lbl_env_adlr_decay.png", -20.0f, 40.0f },
    { "lbl_env_adlr_loop.png", -16.5f, 33.0f },
    { "lbl_env_adlr_release.png", -25.5f, 51.0f },
};
// A label's bottom sits 4 above the plot's bottom: it rises 14 and is 10 high.
constexpr float labelHeight = 10.0f, labelRise = 14.0f;
constexpr float handleSize = 8.0f;
constexpr float curveThickness = 2.5f;

/** The value the segment would have at its middle if it were straight. */
float midway (float from, float to) noexcept { return from + 0.5f * (to - from); }
} // namespace

DMEnvelopeEditor::DMEnvelopeEditor() = default;
DMEnvelopeEditor::~DMEnvelopeEditor() = default;

juce::Colour DMEnvelopeEditor::curveColour (int type) noexcept
{
    // Types 0 to 4 index the table directly; other values are clamped to an end, so −1 gives the
    // first colour and 9 the last.
    static constexpr juce::uint32 colours[] = { 0xff5b8e9e, 0xffb16b32, 0xff5269a6, 0xff994a89, 0xff3171b3 };
    return juce::Colour (colours[juce::jlimit (0, 4, type)]);
}

void DMEnvelopeEditor::setup (DMAssetArchive* archive, int type, BreakpointEnvelope* e, bool isBipolar,
                              bool withStageGrid, bool withFixedEnds, EditModeProvider* provider)
{
    handlePrimary = DMAssetArchive::loadImage (archive, "handle_primary.png");
    handleSecondary = DMAssetArchive::loadImage (archive, "handle_secondary.png");
    for (int i = 0; i < 4; ++i)
        stageLabels[i] = DMAssetArchive::loadImage (archive, stageLabelTable[i].picture);

    envelopeType = type;
    envelope = e;
    bipolar = isBipolar;
    showStageGrid = withStageGrid;
    fixedEnds = withFixedEnds;
    editModeProvider = provider;
    // Clearing the gesture state means a drag begun on a previous envelope cannot continue on this
    // one.
    action = noAction;
    dragged = nullptr;
    refresh();
}

void DMEnvelopeEditor::refresh()
{
    if (envelope != nullptr)
    {
        // The anchors are pointers into the envelope, and isAnchor compares them by address. The
        // points nearest x = 1, 2 and 3 act as the stage borders.
        anchors[startAnchor] = &envelope->startPoint;
        anchors[nearOne] = envelope->findNearestPoint (1.0f);
        anchors[nearTwo] = envelope->findNearestPoint (2.0f);
        anchors[nearThree] = envelope->findNearestPoint (3.0f);
        anchors[endAnchor] = &envelope->endPoint;
        // The count is recorded so that mouseDown can tell the envelope was replaced and take the
        // anchors again.
        anchorsTakenAt = envelope->getReplacementCount();
    }
    repaint();
}

//==================================================================================================
int DMEnvelopeEditor::stageCount() const noexcept
{
    // Clamped to at least 1, so dividing by the stage count never divides by zero.
    return juce::jlimit (1, BreakpointEnvelope::maxStages, envelope->stageCount);
}

float DMEnvelopeEditor::toStagePosition (float mouseX) const noexcept
{
    const float stages = (float) stageCount();
    // Kept just below the stage count so that (int) xs is a valid stage. With 4 stages, a press
    // past the right edge gives 3.99999, which is stage 3.
    return juce::jlimit (0.0f, stages - 0.00001f, (mouseX - left) / width * stages);
}

float DMEnvelopeEditor::toValue (float mouseY) const noexcept
{
    // Screen y grows downward, so the top of the plot is value 1. When bipolar, 0 to 1 spreads to
    // −1 to 1, so mid-height reads 0.
    const float v = 1.0f - juce::jlimit (0.0f, 1.0f, (mouseY - top) / height);
    return bipolar ? 2.0f * v - 1.0f : v;
}

float DMEnvelopeEditor::screenY (float value) const noexcept
{
    // The inverse of toValue: in bipolar mode, −1 lands at the plot's bottom and 1 at its top.
    return top + height * (1.0f - (bipolar ? 0.5f * value + 0.5f : value));
}

juce::Point<float> DMEnvelopeEditor::pointToScreen (float x, float y) const noexcept
{
    const float stages = envelope != nullptr ? (float) stageCount() : 1.0f;
    return { left + width * x / stages, screenY (y) };
}

float DMEnvelopeEditor::lowestStageValue() const noexcept
{
    // Only the pitch envelope can move a stage below zero.
    return envelopeType == pitchEnvelope ? -highestValue : 0.0f;
}

bool DMEnvelopeEditor::isAnchor (const EnvelopePoint* p) const noexcept
{
    for (auto* a : anchors)
        if (a == p)
            return true;
    return false;
}

int DMEnvelopeEditor::modeFor (const juce::MouseEvent& e) const
{
    // The right button is passed on so the provider can pick a different mode for it. Without a
    // provider, every press drags.
    return editModeProvider != nullptr ? editModeProvider->getEditMode (e.mods.isRightButtonDown())
                                       : (int) EditModeProvider::dragMode;
}

bool DMEnvelopeEditor::canEdit() const noexcept
{
    // Before resized gives the plot a size, or without an envelope, presses do nothing.
    return envelope != nullptr && width > 0.0f && height > 0.0f;
}

bool DMEnvelopeEditor::dragStillValid()
{
    // A drag survives only if the curve was not replaced and the dragged point, if any, is still
    // in the envelope. Otherwise the cleared state makes later drag events return at once.
    const bool replaced = envelope->getReplacementCount() != pressTakenAt;
    if (! replaced && (dragged == nullptr || envelope->holdsPoint (dragged)))
        return true;

    action = noAction;
    dragged = nullptr;
    return false;
}

//==================================================================================================
void DMEnvelopeEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! canEdit())
        return;

    const int mode = modeFor (e);

    // a curve loaded since the anchors were taken has other points at the stage borders
    if (envelope->getReplacementCount() != anchorsTakenAt)
        refresh();
    pressTakenAt = envelope->getReplacementCount();

    lastX = e.position.x;
    lastY = e.position.y;
    const float xs = toStagePosition (lastX);
    const float v = toValue (lastY);

    // only a press that takes a point or a segment leaves one to drag
    dragged = nullptr;
    action = noAction;

    switch (mode)
    {
        case EditModeProvider::scaleMode:
            action = stageAction;
            // The integer part picks the stage, so a press at 2.7 moves stage 2.
            scaleStage = (int) xs;
            break;
        case EditModeProvider::removeMode:
            removeNearestPoint (xs);
            break;
        case EditModeProvider::addMode:
            // Shift is passed on to the preview as its play flag.
            addPointAt (xs, v, e.mods.isShiftDown());
            break;
        default:
            grabPointOrSegment (xs, v, e.mods.isShiftDown());
            break;
    }
}

void DMEnvelopeEditor::removeNearestPoint (float xs)
{
    auto* p = envelope->findNearestPoint (xs);
    // Anchors are never removed.
    if (isAnchor (p))
        return;

    {
        const juce::ScopedLock sl (envelope->getLock());
        auto* previous = envelope->getPreviousPoint (p);
        auto* next = envelope->getNextPoint (p);
        // The previous point's segment now runs to the next point, so it is made straight. If p
        // has no previous or no next point, it is only removed.
        if (previous != nullptr && next != nullptr)
        {
            previous->curveX = 0.5f;
            previous->curveY = midway (previous->y, next->y);
        }
        envelope->removePoint (p);
    }
    repaint();
}

void DMEnvelopeEditor::addPointAt (float xs, float v, bool shift)
{
    // Refuses a point within sameSpot of an existing point, for example at 1.00005 next to the
    // anchor at 1.0.
    if (std::abs (envelope->findNearestPoint (xs)->x - xs) <= sameSpot)
        return;

    EnvelopePoint* q = nullptr;
    {
        const juce::ScopedLock sl (envelope->getLock());
        q = envelope->addPoint (xs, v, 0.5f, v);
        // When addPoint fails, the press leaves nothing to drag.
        if (q == nullptr)
            return;

        // both segments that meet at the new point start straight
        if (auto* next = envelope->getNextPoint (q))
            q->curveY = midway (q->y, next->y);
        if (auto* previous = envelope->getPreviousPoint (q))
        {
            previous->curveX = 0.5f;
            previous->curveY = midway (previous->y, q->y);
        }
    }

    // The new point becomes the dragged point, free to move sideways, so the same press goes on to
    // place it.
    dragged = q;
    freeX = true;
    action = pointAction;
    if (uiDelegate != nullptr)
        uiDelegate->previewStarted (envelope->evaluateEditable (q->x), shift);
    repaint();
}

void DMEnvelopeEditor::grabPointOrSegment (float xs, float v, bool shift)
{
    action = pointAction;
    // The nearest point by x is taken only if it lies within 0.2 in value and 0.1 stages sideways,
    // and is not a fixed end. For example, a press at x 1.5 near a point at x 1.0 is 0.5 stages
    // away, so it bends the segment under the press instead.
    auto* p = envelope->findNearestPoint (xs);
    if (std::abs (p->y - v) > valueReach)
        p = nullptr;
    if (p != nullptr && fixedEnds && (p == &envelope->startPoint || p == &envelope->endPoint))
        p = nullptr;

    if (p == nullptr || std::abs (p->x - xs) > stageReach)
    {
        action = bendAction;
        p = envelope->findSegmentStart (xs);
    }

    dragged = p;
    if (uiDelegate != nullptr)
        uiDelegate->previewStarted (envelope->evaluateEditable (dragged->x), shift);
    // Anchors keep their x; every other point can move sideways.
    freeX = ! isAnchor (dragged);
}

//==================================================================================================
void DMEnvelopeEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (action == noAction || ! canEdit() || ! dragStillValid())
        return;

    // dy is a fraction of the plot's height, doubled when bipolar because the value span is 2. dx
    // is in stages. For example, a 20 px move on a 200 px unipolar plot changes the value by 0.1,
    // or by 0.01 in fine-tune.
    float dy = (e.position.y - lastY) / height;
    if (bipolar)
        dy *= 2.0f;
    float dx = (e.position.x - lastX) / (width / (float) stageCount());
    if (editModeProvider != nullptr && editModeProvider->isFineTune())
    {
        dx *= 0.1f;
        dy *= 0.1f;
    }

    {
        const juce::ScopedLock sl (envelope->getLock());
        if (action == stageAction)
        {
            moveStage (dy);
        }
        else if (action == pointAction)
        {
            // lastX and lastY are updated after each event, so the deltas are incremental. Moving
            // the mouse down lowers the value.
            movePoint (dragged, dragged->x + dx, dragged->y - dy);
            // the loop starts and ends on one level
            if (dragged == anchors[nearTwo] && anchors[nearThree] != dragged)
                movePoint (anchors[nearThree], anchors[nearThree]->x, dragged->y);
            else if (dragged == anchors[nearThree] && anchors[nearTwo] != dragged)
                movePoint (anchors[nearTwo], anchors[nearTwo]->x, dragged->y);
            // A point can pass a neighbour inside its stage, so re-sorting under the lock keeps
            // the list ordered for the audio thread.
            envelope->sortPoints();
        }
        else
        {
            // Moving right lowers curveX and moving down lowers curveY. Both are clamped: curveX
            // to 0–1, and curveY to the plot's value range.
            dragged->curveX = juce::jlimit (0.0f, 1.0f, dragged->curveX - dx);
            dragged->curveY = juce::jlimit (lowestValue(), 1.0f, dragged->curveY - dy);
        }
    }

    lastX = e.position.x;
    lastY = e.position.y;

    if (uiDelegate != nullptr && (action == bendAction || action == pointAction))
        uiDelegate->previewMoved (envelope->evaluateEditable (previewPosition()), e.mods.isShiftDown());
    repaint();
}

void DMEnvelopeEditor::movePoint (EnvelopePoint* p, float targetX, float targetY)
{
    // y is always clamped. x moves only when freeX is set; for example, a point at 1.3 dragged
    // toward 2.05 stops at 1.999.
    p->y = juce::jlimit (lowestValue(), highestValue, targetY);
    if (freeX)
    {
        // a point stays inside its stage; one sitting exactly on a border belongs to the stage it opens
        const float stage = std::floor (p->x);
        p->x = juce::jlimit (stage + stageMargin, stage + 1.0f - stageMargin, targetX);
    }
}

// A point exactly on a border belongs to the stage it opens. So stage 2 already holds the anchor
// near 2 and gets the one near 3 added, and stage 3 holds the anchor near 3 and gets the one near
// 2. This keeps both ends of the loop level.
juce::Array<EnvelopePoint*> DMEnvelopeEditor::stageGroup (int stage) const
{
    auto group = envelope->getPointsInStage (stage);
    // one point can be a stage's member and an anchor at once: it moves once
    if (stage == 2)
        group.addIfNotAlreadyThere (anchors[nearThree]);
    if (stage == 3)
    {
        if (! fixedEnds)
            group.addIfNotAlreadyThere (&envelope->endPoint);
        group.addIfNotAlreadyThere (anchors[nearTwo]);
    }
    if (stage == 0 && ! fixedEnds && ! group.contains (&envelope->startPoint))
        group.insert (0, &envelope->startPoint);
    // Anchors that findNearestPoint did not find are dropped here.
    group.removeAllInstancesOf (nullptr);
    return group;
}

void DMEnvelopeEditor::moveStage (float dy)
{
    const auto group = stageGroup (scaleStage);
    const float lower = lowestStageValue();
    if (group.isEmpty())
        return;
    // The move is all or nothing, so the stage keeps its shape. For example, with values 0.3 and
    // 0.9, a dy of −0.2 would take 0.9 to 1.1, so nothing moves.
    for (auto* p : group)
        if (! (lower <= p->y - dy && p->y - dy <= highestValue))
            return; // the whole stage stops at the first point to reach its limit

    for (int i = 0; i < group.size(); ++i)
    {
        auto* p = group.getUnchecked (i);
        p->y = juce::jlimit (lower, highestValue, p->y - dy);
        // Every member but the last also shifts its curveY, so those bends ride along. That curveY
        // is not clamped here; mouseUp clamps it.
        if (i < group.size() - 1)
            p->curveY -= dy;
    }
}

float DMEnvelopeEditor::previewPosition() const
{
    if (action == pointAction)
        return dragged->x;

    // the bend's control point, projected onto the segment
    const auto* next = envelope->getSegmentEnd (dragged);
    const float nextX = next != nullptr ? next->x : dragged->x;
    // For a bend, the preview point lies along the segment at fraction 0.999 − curveX. With curveX
    // 0.5 on a segment from 1 to 2, it is 1.499.
    return dragged->x + (0.999f - dragged->curveX) * (nextX - dragged->x);
}

void DMEnvelopeEditor::mouseUp (const juce::MouseEvent&)
{
    if (envelope == nullptr)
        return;

    // The snapshot is published and the delegate told whenever the curve was not replaced since
    // the press, even if the press changed nothing.
    if (envelope->getReplacementCount() == pressTakenAt)
    {
        if (action == stageAction)
        {
            const juce::ScopedLock sl (envelope->getLock());
            const float lower = lowestStageValue();
            for (auto* p : stageGroup (scaleStage))
                p->curveY = juce::jlimit (lower, highestValue, p->curveY);
        }
        envelope->publishSnapshot();
        if (changeDelegate != nullptr)
            changeDelegate->bucketChanged();
    }
    else
    {
        // the curve was replaced under the mouse: nothing of this press is left to finish
        action = noAction;
        dragged = nullptr;
    }

    // Sent on every release, including ones that started no preview.
    if (uiDelegate != nullptr)
        uiDelegate->previewEnded();
    repaint();
}

void DMEnvelopeEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! canEdit())
        return;
    const int mode = modeFor (e);
    if (mode != EditModeProvider::dragMode)
        return;

    lastX = e.position.x;
    lastY = e.position.y;
    const float x = toStagePosition (lastX);

    // on a point the double-click does nothing; a press that took no point was not on one
    if (dragged != nullptr && envelope->holdsPoint (dragged) && envelope->getReplacementCount() == pressTakenAt
        && std::abs (dragged->x - x) <= stageReach)
        return;

    action = bendAction;
    {
        const juce::ScopedLock sl (envelope->getLock());
        dragged = envelope->findSegmentStart (x);
        straightenSegment (dragged);
    }
    // Taken again after the edit, so the release that follows sees an unreplaced curve.
    pressTakenAt = envelope->getReplacementCount();
    envelope->publishSnapshot();
    repaint();
}

void DMEnvelopeEditor::straightenSegment (EnvelopePoint* p)
{
    if (auto* next = envelope->getSegmentEnd (p))
    {
        p->curveX = 0.5f;
        p->curveY = midway (p->y, next->y);
    }
}

//==================================================================================================
void DMEnvelopeEditor::resized()
{
    // The fixed-ends layout has smaller margins. For example, 200×100 with fixed ends gives a plot
    // at (3, 9) of size 194×88; otherwise it is at (4, 9) of size 192×86.
    top = 9.0f;
    const float w = (float) getWidth(), h = (float) getHeight();
    if (fixedEnds)
    {
        left = 3.0f;
        width = w - 6.0f;
        height = h - 12.0f;
    }
    else
    {
        left = 4.0f;
        width = w - 8.0f;
        height = h - 14.0f;
    }
}

void DMEnvelopeEditor::paint (juce::Graphics& g)
{
    if (envelope == nullptr)
        return;

    // Without a grid, an envelope of more than one stage gets a grey fill; a single-stage curve is
    // drawn on the bare background.
    if (showStageGrid)
        paintStageGrid (g);
    else if (stageCount() > 1)
        g.fillAll (noGridFill);

    if (bipolar)
        paintZeroLine (g);
    paintCurve (g);
    paintHandles (g);
}

void DMEnvelopeEditor::paintStageGrid (juce::Graphics& g)
{
    // The grid always has four columns, whatever the stage count. Lines are drawn at the three
    // inner borders and on the plot's last pixel column.
    const float column = width / 4.0f;
    g.setColour (gridColour);
    for (const float x : { left + column, left + 2.0f * column, left + 3.0f * column, left + width - 1.0f })
        g.fillRect (juce::Rectangle<float> (x, top, 1.0f, height));

    const float labelTop = top + height - labelRise;
    for (int i = 0; i < 4; ++i)
    {
        if (! stageLabels[i].isValid())
            continue;
        const float centre = left + ((float) i + 0.5f) * column;
        const juce::Rectangle<float> box (centre + stageLabelTable[i].fromCentre, labelTop, stageLabelTable[i].width,
                                          labelHeight);
        g.drawImage (stageLabels[i], box, juce::RectanglePlacement::stretchToFit);
    }
}

void DMEnvelopeEditor::paintZeroLine (juce::Graphics& g)
{
    g.setColour (gridColour);
    // Floored, so the line covers one whole pixel row.
    g.fillRect (juce::Rectangle<float> (left, std::floor (top + height * 0.5f), width, 1.0f));
}

void DMEnvelopeEditor::paintCurve (juce::Graphics& g)
{
    // one step per pixel column through the envelope's own formula, so bends show as the voices play them
    const float stages = (float) stageCount();
    juce::Path curve;
    curve.startNewSubPath (left, screenY (envelope->evaluateEditable (0.0f)));
    for (int d = 1; (float) d < width; ++d)
    {
        // Columns are spread over width − 1, so the last one reaches the stage count. For example,
        // with width 200 and 4 stages, d = 100 gives 2.01, and d = 199 gives 4, which is pulled to
        // 3.99999.
        float x = (float) d / (width - 1.0f) * stages;
        if (x >= 4.0f)
            x = 3.99999f;
        curve.lineTo (left + (float) d, screenY (envelope->evaluateEditable (x)));
    }
    g.setColour (curveColour (envelopeType));
    g.strokePath (curve, juce::PathStrokeType (curveThickness));
}

void DMEnvelopeEditor::paintHandles (juce::Graphics& g)
{
    for (auto* p : envelope->points)
        paintHandle (g, *p, isAnchor (p) ? handlePrimary : handleSecondary);

    if (! fixedEnds)
    {
        paintHandle (g, envelope->startPoint, handlePrimary);
        paintHandle (g, envelope->endPoint, handlePrimary);
    }
}

void DMEnvelopeEditor::paintHandle (juce::Graphics& g, const EnvelopePoint& p, const juce::Image& picture)
{
    const auto centre = pointToScreen (p.x, p.y);
    const juce::Rectangle<float> box (centre.x - handleSize * 0.5f, centre.y - handleSize * 0.5f, handleSize, handleSize);
    if (picture.isValid())
    {
        g.drawImage (picture, box, juce::RectanglePlacement::stretchToFit);
        return;
    }
    // without the artwork: a plain dot, brighter for the anchors
    g.setColour (&picture == &handlePrimary ? juce::Colours::white : juce::Colours::lightgrey);
    g.fillEllipse (box.reduced (1.0f));
}
