# Install rules and the Debian package. The installed binary finds its assets at
# ../share/babyhouse/assets from its own folder (see src/app/asset_locator.h).
include(GNUInstallDirs)

set(BH_APP_ID org.babyhouse.BabyHouse)
set(BH_HOMEPAGE "https://babyhouse.org" CACHE STRING "The game's home page, named in its metadata")
set(BH_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(BH_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(BH_ICON_SIZES 16 22 24 32 48 64 128 256 512)

configure_file(${BH_PACKAGING}/${BH_APP_ID}.metainfo.xml.in
  ${BH_PACKAGING_OUT}/${BH_APP_ID}.metainfo.xml @ONLY)
configure_file(${BH_PACKAGING}/babyhouse.6.in ${BH_PACKAGING_OUT}/babyhouse.6 @ONLY)
configure_file(${BH_PACKAGING}/changelog.in ${BH_PACKAGING_OUT}/changelog @ONLY)

# The icon is drawn once, as SVG; every hicolor size is rendered from it in the build.
find_program(BH_RSVG_CONVERT rsvg-convert)
find_program(BH_GZIP gzip REQUIRED)
if(NOT BH_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the game's icons: install librsvg2-bin (scripts/setup)")
endif()
set(BH_ICON_PNGS)
foreach(size ${BH_ICON_SIZES})
  set(png ${BH_PACKAGING_OUT}/icons/${size}x${size}/${BH_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BH_PACKAGING_OUT}/icons/${size}x${size}
    COMMAND ${BH_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${BH_PACKAGING}/babyhouse.svg
    DEPENDS ${BH_PACKAGING}/babyhouse.svg VERBATIM)
  list(APPEND BH_ICON_PNGS ${png})
endforeach()
# Debian keeps manual pages and changelogs compressed, without a time stamp in the header.
add_custom_command(OUTPUT ${BH_PACKAGING_OUT}/babyhouse.6.gz
  COMMAND ${BH_GZIP} -9nkf ${BH_PACKAGING_OUT}/babyhouse.6
  DEPENDS ${BH_PACKAGING_OUT}/babyhouse.6 VERBATIM)
add_custom_command(OUTPUT ${BH_PACKAGING_OUT}/changelog.gz
  COMMAND ${BH_GZIP} -9nkf ${BH_PACKAGING_OUT}/changelog
  DEPENDS ${BH_PACKAGING_OUT}/changelog VERBATIM)
add_custom_target(bh_desktop_files ALL DEPENDS ${BH_ICON_PNGS}
  ${BH_PACKAGING_OUT}/babyhouse.6.gz ${BH_PACKAGING_OUT}/changelog.gz)

install(TARGETS babyhouse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/babyhouse/assets)
install(FILES ${BH_PACKAGING}/${BH_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BH_PACKAGING_OUT}/${BH_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${BH_ICON_SIZES})
  install(FILES ${BH_PACKAGING_OUT}/icons/${size}x${size}/${BH_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${BH_PACKAGING}/babyhouse.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${BH_APP_ID}.svg)
install(FILES ${BH_PACKAGING_OUT}/babyhouse.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${BH_PACKAGING}/copyright ${BH_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (scripts/package): dependencies from the linked libraries (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME babyhouse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Baby House developers <games@babyhouse.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D baby-care game for children and their carers")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick one of ten babies and guide them through ten short
household levels against the clock: the toilet and hand washing, a lost toy
car, a hungry baby's feeder, the laundry, changing clothes, collecting coins,
toys and candies, and a bath. Finishing a level in time earns cash and
unlocks the next one; cash buys more babies.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's games section holds games whose binaries live in /usr/games; this one installs to bin/
# like any other application (the application menu lists it among the games all the same).
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BH_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text needs a font and window mode needs an OpenGL driver; neither is a linked library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri | libgl1")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
