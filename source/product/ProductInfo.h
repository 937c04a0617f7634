#pragma once

#include <juce_core/juce_core.h>

// Product identity and editor geometry. The user-data store, the editor shell and the menu bar are
// shared by the whole product family and learn the product only from this record.
struct ProductInfo
{
    juce::String productName;
    juce::String version;
    juce::String companyFolder;
    float defaultHeightFraction = 0.75f;
    float aspectRatio = 1.61f;
    float menuBarHeightFraction = 0.09f;
    float minimumWidth = 500.0f;
    float maximumWidth = 1700.0f;
    // Who maintains the product, as plug-in descriptions name them.
    juce::String maintainerName;
    juce::String homepage;
    juce::String email;
};

inline ProductInfo orvaneProductInfo()
{
    ProductInfo info;
    info.productName = "Orvane";
    info.version = "1.0.1";
    info.companyFolder = "HalvekAudio";
    info.defaultHeightFraction = 0.72f;
    info.aspectRatio = 1.68f;
    info.menuBarHeightFraction = 0.09f;
    info.minimumWidth = 560.0f;
    info.maximumWidth = 1840.0f;
    info.maintainerName = "Halvek Audio";
    info.homepage = "https://halvek.audio";
    info.email = "support@halvek.audio";
    return info;
}
