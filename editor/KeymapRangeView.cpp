/*
 * Shows the synthesiser's key range as two handles on a horizontal track and sends a new range
 * when a drag ends. low and high are fractional key values from 0 to maxKey. mouseDown picks a
 * handle, mouseDrag moves it, and mouseUp rounds both ends, adds 12 and calls setKeyRange.
 * updateFromSynth does the reverse, and paint draws track, labels and handles from the same two
 * values.
 */
#include "editor/KeymapRangeView.h"

#include "editor/PopupControls.h"
#include "engine/synth/MarluneSynth.h"
#include "widgets/DMAssetArchive.h"

#include <cmath>

void KeymapRangeView::setup (DMAssetArchive* assets, MarluneSynth* synthesiser)
{
    font = PopupControls::font (assets, 10.0f);
    synth = synthesiser;
    leftHandleImage = DMAssetArchive::loadImage (assets, "fader_handle_range_left.png");
    rightHandleImage = DMAssetArchive::loadImage (assets, "fader_handle_range_right.png");
}

void KeymapRangeView::updateFromSynth()
{
    if (synth == nullptr)
        return;
    // a state may hold notes below the track's first key: show them at its end
    low = juce::jlimit (0.0f, maxKey - 1.0f, (float) (synth->getKeyRangeLow() - 12));
    // high is limited after low, so the pair stays at least one key apart: a synthesiser range of
    // 10..140 gives low 0 (-2 clamped) and high 115 (128 clamped).
    high = juce::jlimit (low + 1.0f, maxKey, (float) (synth->getKeyRangeHigh() - 12));
    repaint();
}

juce::String KeymapRangeView::getNoteName (int k)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The double modulo keeps note in 0..11 even for negative k, and octave counts from -1: k 60
    // gives note 0, octave 4 and "C 4", the space following a name of one character.
    const int note = ((k % 12) + 12) % 12;
    const int octave = (k - note) / 12 - 1;
    const bool natural = names[note][1] == 0;
    return juce::String (names[note]) + (natural ? " " : "") + juce::String (octave);
}

float KeymapRangeView::getLowX() const noexcept
{
    // Maps a key value onto the track between the margins: at width 300 the track is 228 wide, and
    // low 60 lies at 60 / 115 * 228 + 36, about 155.
    return low / maxKey * trackWidth() + margin;
}

float KeymapRangeView::getHighX() const noexcept
{
    return high / maxKey * trackWidth() + margin;
}

void KeymapRangeView::mouseDown (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    lastMouseX = x;
    // A press more than 14 pixels beyond either end of the track starts no drag. Inside, the
    // handle on the press's side of the midpoint between the handles is taken, and the midpoint
    // itself goes to the low handle.
    if (x < margin - 14.0f || x > margin + trackWidth() + 14.0f)
        dragMode = 0;
    else
        dragMode = x <= getLowX() + (getHighX() - getLowX()) * 0.5f ? 1 : 2;
    repaint();
}

void KeymapRangeView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 0)
        return;
    const float x = e.position.x;
    // The motion since the last event is scaled to key units, and lastMouseX follows every event.
    // Motion spent against a limit is therefore dropped, and the handle turns back as soon as the
    // mouse does.
    const float d = (x - lastMouseX) / trackWidth() * maxKey;
    if (dragMode == 1)
        low = juce::jmin (juce::jmax (low + d, 0.0f), high - 1.0f);
    else
        high = juce::jmax (juce::jmin (high + d, maxKey), low + 1.0f);
    lastMouseX = x;
    repaint();
}

void KeymapRangeView::mouseUp (const juce::MouseEvent&)
{
    if (dragMode == 0)
        return;
    dragMode = 0;
    // Both ends are rounded to whole keys and raised by 12 to MIDI note numbers: low 59.6 becomes
    // 72.
    const int lo = (int) std::round (low) + 12;
    const int hi = (int) std::round (high) + 12;
    if (synth != nullptr)
    {
        // Ends that round to, say, 72 and 73 differ by 1 and are not sent.
        if (hi - lo > 1)
            synth->setKeyRange (lo, hi);
        else
            updateFromSynth(); // a range too narrow to use is not taken: show the one in use
    }
    repaint();
}

void KeymapRangeView::paint (juce::Graphics& g)
{
    const float h = (float) getHeight(), w = (float) getWidth();
    const float lowX = getLowX(), highX = getHighX();
    const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto line = [&] (float x1, float x2, juce::Colour colour)
    {
        juce::Path p;
        p.startNewSubPath (x1, h - 3.0f);
        p.lineTo (x2, h - 3.0f);
        g.setColour (colour);
        g.strokePath (p, stroke);
    };
    line (margin + 0.5f, w - margin - 1.0f, juce::Colour (0xff636774));
    line (lowX + 0.5f, highX - 1.0f, juce::Colour (PopupControls::textColour));

    g.setFont (font);
    g.drawText (getNoteName ((int) std::round (low)), juce::Rectangle<float> (0.0f, 0.0f, lowX - 17.0f, 24.0f),
                juce::Justification::centredRight, false);
    g.drawText (getNoteName ((int) std::round (high)), juce::Rectangle<float> (highX + 17.0f, 0.0f, margin, 24.0f),
                juce::Justification::centredLeft, false);

    // the handle being dragged lies on top
    const auto drawLeft = [&] { g.drawImage (leftHandleImage, { lowX - 12.0f, 0.0f, 12.0f, 24.0f }, juce::RectanglePlacement::stretchToFit); };
    const auto drawRight = [&] { g.drawImage (rightHandleImage, { highX, 0.0f, 12.0f, 24.0f }, juce::RectanglePlacement::stretchToFit); };
    // What is drawn second lies on top: the left handle while it is dragged, the right one in
    // every other case.
    if (dragMode == 1)
    {
        drawRight();
        drawLeft();
    }
    else
    {
        drawLeft();
        drawRight();
    }
}
