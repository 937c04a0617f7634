#!/usr/bin/env bash
# Installs what is missing, builds the plug-ins and the renderer, installs the plug-ins, the desktop
# entry and its icon for this user and renders the demo phrase through every factory preset.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --target Orvane_VST3 Orvane_LV2 Orvane_Standalone orvane_render \
    orvane_install_files

artefacts="$root/build/Orvane_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orvane.vst3" "$HOME/.lv2/Orvane.lv2"
cp -R "$artefacts/VST3/Orvane.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Orvane.lv2" "$HOME/.lv2/"

# The desktop's menu starts the Standalone from this build.
share="${XDG_DATA_HOME:-$HOME/.local/share}"
desktop-file-install --dir="$share/applications" --set-key=Exec \
    --set-value="\"$artefacts/Standalone/Orvane\"" "$root/resources/Orvane.desktop"
install -D -m 644 "$root/resources/orvane.svg" "$share/icons/hicolor/scalable/apps/orvane.svg"
install -D -m 644 "$root/build/packaging/icons/hicolor/256x256/apps/orvane.png" \
    "$share/icons/hicolor/256x256/apps/orvane.png"

echo "VST3:       $HOME/.vst3/Orvane.vst3"
echo "LV2:        $HOME/.lv2/Orvane.lv2"
echo "Standalone: $artefacts/Standalone/Orvane (in the desktop's menu as Orvane)"
echo "Renderer:   $root/build/tools/orvane-render"
echo
echo "Demo renders:"
"$root/build/tools/orvane-render" --demo-dir "$root/build/demo"
