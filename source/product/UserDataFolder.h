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

// The longest file name stem a preset gets, in UTF-8 bytes: with ".xml" and the save's temporary
// name it stays below the 255 bytes that common file systems allow.
inline constexpr int kMaximumPresetStemBytes = 200;

// The file name, without extension, that a preset is stored under. The name keeps every letter and
// digit of every script; only what file systems refuse or treat specially goes: path separators,
// : * ? " < > |, control characters, leading and trailing dots and spaces. A reserved device name
// (CON, NUL, COM1 …) gets an underscore after it, the stem is cut to kMaximumPresetStemBytes at a
// character boundary, and "Preset" stands for a name with nothing left. The older, stricter rule kept
// only letters a-z, digits, space, underscore and hyphen: what it wrote this rule writes alike, but
// for spaces at either end.
juce::String presetFileStem (const juce::String& presetName);

// Storage options of the per-user settings file, "<productName>.settings" in the product's folder.
juce::PropertiesFile::Options settingsFileOptions (const ProductInfo& info,
                                                   const juce::File& applicationData);

// The first start of a new version finds its folder missing: the user presets and the settings file
// of the newest older version folder that has any are copied into a new folder for this version.
// Copies only, never moves or deletes, so the older version keeps working with its own files. The
// copy is assembled beside the target and moved into place, so an interrupted copy is redone at the
// next start. Does nothing when the folder exists or no older version has files.
void copyFromOlderVersion (const ProductInfo& info, const juce::File& applicationData);
} // namespace UserDataFolder
