#pragma once

#include "widgets/DMBackground.h"
#include "widgets/DMBackgroundLayer.h"
#include "widgets/DMPlateView.h"

/** A panel that opens over another component: it sits above a dimming plate that closes it when
    clicked, and draws a frame picture cut into nine pieces (corners unscaled, edges and middle
    stretched) through its cached background. */
class DMPopupView : public juce::Component,
                    public DMBackgroundLayer,
                    public DMPlateView::Delegate,
                    public DMBackground::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void popupClosed (DMPopupView* popup) = 0;
    };

    enum FramePiece { topLeft, topRight, bottomLeft, bottomRight, topEdge, bottomEdge, leftEdge, rightEdge, numFramePieces };

    DMPopupView();
    ~DMPopupView() override;

    void setup (juce::Component* parent, const juce::Image& frame, Delegate* delegate, juce::Colour plateColour,
                juce::Colour fillColour);

    virtual void show();
    virtual void close();

    /** True while the pop-up is a child of some component, whatever was stored by setup. */
    bool isShown() const noexcept { return getParentComponent() != nullptr; }

    void setPlateEnabled (bool enabled) noexcept { plateEnabled = enabled; }
    void setPopupDelegate (Delegate* d) noexcept { delegate = d; }
    void setCornerSize (float x, float y) noexcept { cornerSizeX = x; cornerSizeY = y; }
    juce::Point<float> getCornerSize() const noexcept { return { cornerSizeX, cornerSizeY }; }
    juce::Colour getFillColour() const noexcept { return fillColour; }
    bool hasFramePicture() const noexcept { return hasFrame; }
    const juce::Image& getFramePiece (FramePiece piece) const noexcept { return frame[piece]; }
    juce::Component* getPopupParent() const noexcept { return parent; }
    DMPlateView& getPlate() noexcept { return plate; }

    void paintBackground (juce::Graphics&, float width, float height) override;
    void plateClicked (DMPlateView*) override;
    void resized() override;
    void paint (juce::Graphics&) override;

protected:
    juce::Component* parent = nullptr;
    DMPlateView plate;
    bool plateEnabled = false;
    DMBackground background;
    Delegate* delegate = nullptr;
    juce::Colour fillColour;

private:
    void cutFrame (const juce::Image& picture);

    juce::Image frame[numFramePieces];
    bool hasFrame = false;
    float cornerSizeX = 5.0f, cornerSizeY = 5.0f;
};
