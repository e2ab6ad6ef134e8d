/*
 * Defines the two name strings that the folder paths contain.
 */
#include "platform/ProductNames.h"

namespace ProductStrings
{
    const juce::String productName { "K36 Orlecant" };
    const juce::String vendorName  { "Tervoss" };
}
