#!/usr/bin/env bash
# The packages cpack makes from this build, and what they hold.
#
#   check-package.sh build BUILD_FOLDER OUT   make the .deb and the .tar.gz into OUT and unpack
#                                             the .deb into OUT/root
#   check-package.sh contents OUT             both list every installed file; Depends is computed
#   check-package.sh lintian OUT              lintian finds no error or warning in the .deb
set -euo pipefail

step="$1"
shift

# Every file the installation holds, as dpkg-deb lists it.
expected_files() {
    cat << 'EOF'
./usr/bin/Orvane
./usr/bin/orvane-render
./usr/lib/lv2/Orvane.lv2/dsp.ttl
./usr/lib/lv2/Orvane.lv2/libOrvane.so
./usr/lib/lv2/Orvane.lv2/manifest.ttl
./usr/lib/lv2/Orvane.lv2/ui.ttl
./usr/lib/vst3/Orvane.vst3/Contents/x86_64-linux/Orvane.so
./usr/share/applications/Orvane.desktop
./usr/share/doc/orvane/changelog.gz
./usr/share/doc/orvane/copyright
./usr/share/icons/hicolor/256x256/apps/orvane.png
./usr/share/icons/hicolor/scalable/apps/orvane.svg
./usr/share/man/man1/Orvane.1.gz
./usr/share/man/man1/orvane-render.1.gz
EOF
}

the_deb() {
    local debs=("$1"/orvane_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single .deb in $1" >&2; exit 1; }
    echo "${debs[0]}"
}

case "$step" in
    build)
        build="$1"
        out="$2"
        rm -rf "$out"
        cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out.log" 2>&1 || { cat "$out.log"; exit 1; }
        deb="$(the_deb "$out")"
        dpkg -x "$deb" "$out/root"
        ls -l "$deb" "$out"/orvane-*.tar.gz
        ;;
    contents)
        out="$1"
        deb="$(the_deb "$out")"
        # Files only (directories end in a slash); dpkg-deb -c puts the path in the sixth column.
        listed="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)"
        diff <(expected_files) <(echo "$listed") || { echo "dpkg-deb -c differs from the list above"; exit 1; }

        tarball=("$out"/orvane-*.tar.gz)
        in_tarball="$(tar -tzf "${tarball[0]}" | grep -v '/$' | sed 's|^[^/]*/|./|' | sort)"
        diff <(expected_files) <(echo "$in_tarball") || { echo "the tarball differs from the list above"; exit 1; }

        depends="$(dpkg-deb -f "$deb" Depends)"
        echo "Depends: $depends"
        for library in libc6 libstdc++6 libasound2 libfreetype6; do
            grep -q "\b$library (>=" <<< "$depends" || { echo "Depends lacks $library"; exit 1; }
        done
        file "$out/root/usr/share/icons/hicolor/256x256/apps/orvane.png" | grep -q 'PNG image data, 256 x 256' \
            || { echo "the icon is not a 256-pixel PNG"; exit 1; }
        ;;
    lintian)
        out="$1"
        # Prints the informational tags too; fails on errors and warnings.
        lintian --fail-on error,warning --display-info --tag-display-limit 0 "$(the_deb "$out")"
        ;;
    *)
        echo "unknown step $step" >&2
        exit 2
        ;;
esac
