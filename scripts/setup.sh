#!/usr/bin/env bash
# Installs what is missing, builds the plug-ins and the renderer, installs the plug-ins for this user
# and renders the demo phrase through every factory preset.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --target Orvane_VST3 Orvane_LV2 Orvane_Standalone orvane_render

artefacts="$root/build/Orvane_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orvane.vst3" "$HOME/.lv2/Orvane.lv2"
cp -R "$artefacts/VST3/Orvane.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Orvane.lv2" "$HOME/.lv2/"

echo "VST3:       $HOME/.vst3/Orvane.vst3"
echo "LV2:        $HOME/.lv2/Orvane.lv2"
echo "Standalone: $artefacts/Standalone/Orvane"
echo "Renderer:   $root/build/tools/orvane-render"
echo
echo "Demo renders:"
"$root/build/tools/orvane-render" --demo-dir "$root/build/demo"
