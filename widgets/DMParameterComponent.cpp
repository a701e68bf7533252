/*
 * Pulls values from a parameter delegate into widgets, either one at a time or through a whole
 * component tree, with no notification during the tree walk.
 */
#include "widgets/DMParameterComponent.h"

bool DMParameterComponent::updateFromDelegate (bool notify)
{
    if (delegate == nullptr)
        return false;

    const float v = delegate->getParameterValue (parameterIndex);
    // The comparison is exact: an equal value returns false without calling setValue, so no
    // repaint happens.
    if (v == getValue())
        return false;

    setValue (v);
    if (notify)
        delegate->parameterChanged (this, parameterIndex, getValue());
    return true;
}

void DMParameterComponent::updateTree (juce::Component& root)
{
    // a copy, so that a refresh that adds or removes children cannot upset the walk
    const auto children = root.getChildren();
    for (auto* child : children)
    {
        if (auto* parameter = dynamic_cast<DMParameterComponent*> (child))
        {
            // A widget with index -1 is bound to nothing, so it is skipped and its children are
            // not visited either.
            if (parameter->getParameterIndex() != -1)
                parameter->updateFromDelegate (false);
        }
        else
        {
            updateTree (*child);
        }
    }
}
