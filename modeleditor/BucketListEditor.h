#pragma once

#include "modeleditor/SelectionDropComponent.h"
#include "widgets/DMList.h"

class DMAssetArchive;
class EditorModes;
class MarluneUIPlayDelegate;
class SelectionDropTarget;
namespace Marlune { struct Bucket; }

/** A strip of bars, one per wave of a bucket or zone. The user selects a range of waves (both ends
    included), auditions it, drags it to a new place in the list or out onto a drop target, and
    opens a context menu on it; the edits themselves are the delegate's.

    Selections are kept as fractions of the strip's width, so the same selection covers the same
    part of the list at any size; with n waves it covers the waves from int (n * start) to
    min (int (n * end), n - 1). */
class BucketListEditor : public juce::Component,
                         public DMList::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** Moves waves first..last before the wave at destination; true when they moved (the
            selection then follows them). */
        virtual bool moveWaves (BucketListEditor*, Marlune::Bucket*, int /*first*/, int /*last*/, int /*destination*/)
        {
            return false;
        }
        virtual void copyWaves (BucketListEditor*, Marlune::Bucket*, int, int) {}
        virtual void smoothWaves (BucketListEditor*, Marlune::Bucket*, int, int) {}
        virtual void removeWaves (BucketListEditor*, Marlune::Bucket*, int, int) {}
        virtual void pasteWaves (BucketListEditor*, Marlune::Bucket*, int /*position*/) {}
        virtual void sendToPitchZone (BucketListEditor*, Marlune::Bucket*, int, int) {}
        virtual void reverseWaves (BucketListEditor*, Marlune::Bucket*, int, int) {}
        virtual bool usesPlainBars (BucketListEditor*) { return false; }
        virtual bool canMoveWaves (BucketListEditor*) { return true; }
        virtual bool canSmooth (BucketListEditor*) { return true; }
        virtual bool canDelete (BucketListEditor*) { return true; }
        virtual bool canSendToPitchZone (BucketListEditor*) { return false; }
        virtual bool canReverse (BucketListEditor*) { return false; }
    };

    /** Context menu item values. */
    enum MenuItem { smoothItem = 0, deleteItem = 1, sendToZoneItem = 2, reverseItem = 3, selectAllItem = 4 };
    enum DragMode { selecting = 0, draggingSelection = 1, idle = 2 };

    BucketListEditor();
    ~BucketListEditor() override;

    /** owner: where the context menu opens; sourceStyle: the manual import's source strip. */
    void setup (juce::Component* owner, DMAssetArchive* assets, EditorModes* modes, bool sourceStyle);
    /** Shows a list (none for nothing) and clears the selection. */
    void setBucket (Marlune::Bucket* list, MarluneUIPlayDelegate* playDelegate, Delegate* delegate, bool fromModel);
    void setDropTarget (SelectionDropTarget* target) noexcept { dropTarget = target; }
    void setDragLayer (juce::Component* layer) noexcept { dragLayer = layer; }

    void clearSelection();
    /** Selects a part of the list (fractions 0..1 of its width) and finds its dominant pitch. */
    void selectRange (float start, float end);
    bool hasSelection() const noexcept { return selectionStart >= 0.0f && selectionEnd >= 0.0f; }
    /** The selected waves; negative without a selection. */
    int getFirstSelected() const noexcept;
    int getLastSelected() const noexcept;
    float getSelectionStart() const noexcept { return selectionStart; }
    float getSelectionEnd() const noexcept { return selectionEnd; }
    int getDominantKey() const noexcept { return dominantKey; }
    int getDragMode() const noexcept { return dragMode; }
    Marlune::Bucket* getList() const noexcept { return list; }
    DMList& getContextMenu() noexcept { return contextMenu; }
    SelectionDropComponent& getDragImage() noexcept { return dragImage; }

    /** "C", "C#", ... with the octave (MIDI note / 12 - 2): key 0 (MIDI 38) reads "D1". */
    static juce::String noteName (int midiNote);

    void itemSelected (DMList*, DMListItem*) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int numWaves() const noexcept;
    float fractionAt (juce::Point<float> p) const noexcept;
    bool isInside (juce::Point<float> p) const noexcept;
    bool dropWouldMove() const noexcept;
    void buildContextMenu();
    void openContextMenu (float x, juce::Point<float> press);
    void startDraggingSelection (juce::Point<float> mouse);
    void stopDraggingSelection();

    void paintBars (juce::Graphics&, float w, float h);
    void paintDominantKey (juce::Graphics&);

    juce::Colour background { 0xff0f1825 };
    juce::Image cornerImage;
    juce::Font labelFont;
    bool fromModel = true;
    int dominantKey = -1;
    DMList contextMenu;
    bool menuBuilt = false;
    bool previewActive = false;
    Delegate* delegate = nullptr;
    int dragMode = selecting;
    float dropPosition = 0.0f;
    juce::Point<float> pressPosition, mousePosition;
    float maxPressDistance = 0.0f;
    float selectionStart = -1.0f, selectionEnd = -1.0f;
    Marlune::Bucket* list = nullptr;
    MarluneUIPlayDelegate* playDelegate = nullptr;
    SelectionDropTarget* dropTarget = nullptr;
    juce::Component* dragLayer = nullptr;
    juce::Component* owner = nullptr;
    DMAssetArchive* assets = nullptr;
    EditorModes* modes = nullptr;
    SelectionDropComponent dragImage;
    juce::Point<int> dragImageOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BucketListEditor)
};
