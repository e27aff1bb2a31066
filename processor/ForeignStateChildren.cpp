/*
 * Splits a restored state into parameter elements, which stay, and the rest, held here until the
 * next save.
 */
#include "processor/ForeignStateChildren.h"
#include "processor/TorvoParameters.h"

void ForeignStateChildren::takeFrom (juce::ValueTree& restored)
{
    kept.clear();

    for (int index = 0, original = 0; index < restored.getNumChildren(); ++original)
    {
        auto child = restored.getChild (index);

        if (child.hasType (TorvoParameters::valueType))
        {
            ++index;
            continue;
        }

        // The next child moves into this index, so only original advances: of PARAM, A, B, the
        // kept places are 1 and 2.
        restored.removeChild (index, nullptr);
        kept.push_back ({ original, child });
    }
}

void ForeignStateChildren::putBackInto (juce::ValueTree& saved) const
{
    // In rising order of place, each insertion restores the place it had.
    for (const auto& k : kept)
        saved.addChild (k.child.createCopy(), k.index, nullptr);
}
