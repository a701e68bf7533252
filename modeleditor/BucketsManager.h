#pragma once

#include "editor/SimpleXYPad.h"
#include "modeleditor/SelectionDropTarget.h"
#include "widgets/DMBackground.h"
#include "widgets/DMList.h"
#include "widgets/DMOverlay.h"
#include "widgets/FrequencyGainAxis.h"

class AudioModel;
class DMAssetArchive;
class DMUndoManager;
class EditorModes;
class MarluneAudioProcessor;

/** The strip across the model page that shows the whole sound model on a logarithmic pitch axis: a
    row of the 63 semitone cells between the 64 bucket pitches, with a mark on every bucket that
    holds waves, and below it the picture of every zone's waves. The user picks a zone with a click,
    auditions the model by pitch while the preview is on, empties a zone from its context menu, and
    drops wave selections onto a zone or onto an empty bucket.

    The cells are drawn between bucket pitches, so the top bucket (MIDI note 101) has no cell of its
    own: the right half of the last cell stands for it, both as a drop target and for its mark.

    Selection is kept by frequency, captured when it is made, so it survives a rebuild of the zones
    (the zone records then hold other zones). */
class BucketsManager : public DMOverlay,
                       public SelectionDropTarget,
                       public DMList::Delegate,
                       public DMBackground::Delegate
{
public:
    static constexpr int rowHeight = 62;
    static constexpr int numCells = 63;

    /** One zone of the row; not painted by itself. */
    struct BucketView
    {
        Marlune::Bucket* zone = nullptr;
        /** The zone's frequency when the view was given it. */
        float frequency = 0.0f;
        bool selected = false;
    };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void selectionChanged (BucketsManager*) = 0;
        virtual void bucketClicked (Marlune::Bucket* zone) = 0;
        /** y: 0 at the top of the pad area, 1 at its bottom. */
        virtual void previewStarted (float frequency, float y) = 0;
        virtual void previewMoved (float frequency, float y) = 0;
        virtual void previewStopped() = 0;
        /** An edit of a zone could not be made; the owner tells the user why. */
        virtual void editRefused() {}
    };

    BucketsManager();
    ~BucketsManager() override;

    void setup (DMAssetArchive* assets, AudioModel* model, MarluneAudioProcessor* processor, juce::Component* owner,
                Delegate* delegate, EditorModes* modes, DMUndoManager* undoManager);

    /** Takes the zones again, keeps the selection by frequency and renders the pad anew. */
    void rebuild();
    /** While an import worker rewrites the zones, the row paints the picture taken when it froze
        (the activity dialog keeps the mouse out, not repaints). */
    void setFrozen (bool frozen);
    bool isFrozen() const noexcept { return frozenPicture.isValid(); }
    void deselectAll();
    void selectByFrequency (float frequency);

    int getNumViews() const noexcept { return numViews; }
    const BucketView& getView (int index) const noexcept { return views[juce::jlimit (0, 63, index)]; }
    /** The zone of the first selected view, none without a selection. */
    Marlune::Bucket* getFirstSelectedZone() const noexcept;
    /** The frequency of the first selected view, -1 without a selection. */
    float getFirstSelectedFrequency() const noexcept;

    /** The bucket a point of the cell row stands for (0..63). */
    int bucketAtRowX (float x) const noexcept;
    /** Where a bucket's mark and drop line stand in the row. */
    float rowXOfBucket (int bucket) const noexcept;
    /** The axis frequency at a fraction of the width. */
    float frequencyAt (float fraction) const noexcept;

    SimpleXYPad& getPad() noexcept { return pad; }
    DMList& getContextMenu() noexcept { return contextMenu; }
    bool isDropAllowed() const noexcept { return dropAllowed; }
    bool isHoverOverZone() const noexcept { return hoverOverZone; }
    int getHoverKey() const noexcept { return hoverKey; }

    /** Empties the zone under the last right-click, as its menu's "Delete" does. */
    void removeMenuZone();

    bool selectionDragMoved (Marlune::Bucket* list, int first, int last, BucketListEditor* source,
                             juce::Point<float> position, bool fromModel) override;
    bool selectionDropped (Marlune::Bucket* list, int first, int last, BucketListEditor* source,
                           juce::Point<float> position, bool fromModel) override;

    void itemSelected (DMList*, DMListItem*) override;
    void paintBackground (juce::Graphics&, float width, float height) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool hasZones() const noexcept;
    Marlune::Bucket* zoneAtX (float x) const noexcept;
    bool isLinkedZone (const Marlune::Bucket* zone) const noexcept;
    void openContextMenu (juce::Point<float> press);
    /** The commands' refresh: rebuild and tell the owner, keeping the selection on `frequency`. */
    std::function<void()> rowChangedCallback (float keepFrequency);
    void refuse();

    void paintZones (juce::Graphics&, float w, float h);
    juce::Image frozenPicture;
    void paintDropHints (juce::Graphics&, float w, float h);
    void paintOccupiedMarks (juce::Graphics&, float w);

    bool dropAllowed = false;
    bool dropRefusedAsLinked = false;
    float hoverFrequency = 0.0f;
    int hoverKey = 0;
    bool hoverOverZone = false;
    DMUndoManager* undoManager = nullptr;
    MarluneAudioProcessor* processor = nullptr;
    juce::Component* owner = nullptr;
    DMList contextMenu;
    Marlune::Bucket* menuZone = nullptr;
    juce::Font labelFont;
    FrequencyGainAxis axis;
    BucketView views[64];
    int numViews = 0;
    SimpleXYPad pad;
    DMBackground background;
    AudioModel* model = nullptr;
    Delegate* delegate = nullptr;
    EditorModes* modes = nullptr;
    bool previewing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BucketsManager)
};
