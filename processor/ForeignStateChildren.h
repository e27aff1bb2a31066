#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// The children of a restored state that are not "PARAM" elements. A later version or a
// tool may add elements of its own, with an "id" of their own; JUCE 7's tree connects a
// parameter to any child whose "id" names it, whatever the child's type. So these
// children are taken out before the tree is handed over, and put back in their places
// when the state is saved.
class ForeignStateChildren final
{
public:
    // Removes every child of `restored` that is not a "PARAM" element and remembers it.
    void takeFrom (juce::ValueTree& restored);

    // Inserts copies of the remembered children into `saved` where they were.
    void putBackInto (juce::ValueTree& saved) const;

private:
    struct Kept
    {
        int index;
        juce::ValueTree child;
    };

    std::vector<Kept> kept;
};
