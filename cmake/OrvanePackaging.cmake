# What a system installation holds, and the Debian package and tarball cpack makes of it from a
# release build. An ordinary build only adds the icon's PNG and the manual pages; the install rules
# run under `cmake --install` and cpack alone.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

set(ORVANE_PACKAGING_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(ORVANE_RESOURCES_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources")
set(ORVANE_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/packaging")
set(ORVANE_ICON_PNG "${ORVANE_GENERATED_DIR}/icons/hicolor/256x256/apps/orvane.png")
set(ORVANE_RENDER_MANUAL "${ORVANE_GENERATED_DIR}/orvane-render.1")

add_custom_command(OUTPUT "${ORVANE_ICON_PNG}"
    COMMAND "${RSVG_CONVERT}" --width 256 --height 256 --output "${ORVANE_ICON_PNG}"
            "${ORVANE_RESOURCES_DIR}/orvane.svg"
    DEPENDS "${ORVANE_RESOURCES_DIR}/orvane.svg"
    COMMENT "Drawing the 256-pixel icon"
    VERBATIM)

# help2man reads the renderer's --help, so the manual page and the program never disagree.
add_custom_command(OUTPUT "${ORVANE_RENDER_MANUAL}"
    COMMAND "${HELP2MAN}" --no-info --version-string=${PROJECT_VERSION}
            "--name=render audio files through the Orvane granular effect"
            "--include=${ORVANE_PACKAGING_DIR}/orvane-render.h2m"
            "--output=${ORVANE_RENDER_MANUAL}" $<TARGET_FILE:orvane_render>
    DEPENDS orvane_render "${ORVANE_PACKAGING_DIR}/orvane-render.h2m"
    COMMENT "Writing the manual page of orvane-render"
    VERBATIM)

# Debian ships manual pages and the changelog compressed to the maximum, without time stamps.
set(ORVANE_COMPRESSED "")
foreach(source IN ITEMS "${ORVANE_RENDER_MANUAL}" "${ORVANE_PACKAGING_DIR}/Orvane.1"
                        "${ORVANE_PACKAGING_DIR}/changelog")
    get_filename_component(name "${source}" NAME)
    set(compressed "${ORVANE_GENERATED_DIR}/${name}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${GZIP}" -9 --no-name --stdout "${source}" > "${compressed}"
        DEPENDS "${source}")
    list(APPEND ORVANE_COMPRESSED "${compressed}")
endforeach()
list(GET ORVANE_COMPRESSED 0 ORVANE_RENDER_MANUAL_GZ)
list(GET ORVANE_COMPRESSED 1 ORVANE_STANDALONE_MANUAL_GZ)
list(GET ORVANE_COMPRESSED 2 ORVANE_CHANGELOG_GZ)

# The generated files the installation holds.
add_custom_target(orvane_install_files ALL DEPENDS "${ORVANE_ICON_PNG}" ${ORVANE_COMPRESSED})

# A system installation, the layout Linux hosts scan (prefix /usr in the package).
install(TARGETS Orvane_Standalone orvane_render RUNTIME DESTINATION bin)
# The plug-ins' binaries through install(TARGETS), so that cpack strips them; the rest of each
# bundle as it is.
set(ORVANE_VST3_DESTINATION lib/vst3/Orvane.vst3/Contents/${JUCE_TARGET_ARCHITECTURE}-linux)
set(ORVANE_LV2_DESTINATION lib/lv2/Orvane.lv2)
foreach(format IN ITEMS VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Orvane_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/${folder} PATTERN "*.so" EXCLUDE)
    install(TARGETS Orvane_${format} LIBRARY DESTINATION ${ORVANE_${format}_DESTINATION}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
install(FILES "${ORVANE_RESOURCES_DIR}/Orvane.desktop" DESTINATION share/applications)
install(FILES "${ORVANE_RESOURCES_DIR}/orvane.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${ORVANE_ICON_PNG}" DESTINATION share/icons/hicolor/256x256/apps)
install(FILES "${ORVANE_RENDER_MANUAL_GZ}" "${ORVANE_STANDALONE_MANUAL_GZ}" DESTINATION share/man/man1)
install(FILES "${ORVANE_PACKAGING_DIR}/copyright" "${ORVANE_CHANGELOG_GZ}" DESTINATION share/doc/orvane)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Halvek Audio")
set(CPACK_PACKAGE_CONTACT "Halvek Audio <support@halvek.audio>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://halvek.audio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo granular effect plug-in (VST3, LV2, Standalone)")
# Debian wants the lines of the long description under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Orvane records its input into an eight-second ring and plays clouds of
short, enveloped, panned grains from it, free-running or locked to the host
tempo, with freeze and grain feedback. One Transform control moves the effect
from the plain input to the full cloud, followed by tone filters, motion,
diffusion, saturation, reverb, width and mix.

This package holds the VST3 and LV2 plug-ins, the Standalone application
(ALSA or JACK) and orvane-render, which runs the effect over audio files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Standalone opens libjack only when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
include(CPack)
