#pragma once

#include "product/ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// Where one product version keeps its per-user files: the company, product and "version_" folders
// below the user's application-data folder. Preset files and the settings file both live there.
namespace UserDataFolder
{
// The user's application-data folder (~/.config on Linux).
juce::File applicationDataFolder();

// An empty file when applicationData is empty: child paths of an empty base would point into the
// file system's root folder.
juce::File forProduct (const ProductInfo& info, const juce::File& applicationData);

// The file name, without extension, that a preset is stored under: the name trimmed and reduced to
// letters, digits, space, underscore and hyphen, or "Preset" if nothing is left. Two names that map
// to the same stem are the same preset on disk.
juce::String presetFileStem (const juce::String& presetName);

// Storage options of the per-user settings file, "<productName>.settings" in the product's folder.
juce::PropertiesFile::Options settingsFileOptions (const ProductInfo& info,
                                                   const juce::File& applicationData);
} // namespace UserDataFolder
