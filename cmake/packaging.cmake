# A Debian package of the installed tree: `cpack --config CPackConfig.cmake`
# in the build directory (or `cmake --build BUILD --target package`).
# The layout is the one `cmake --install` makes: the programs in bin/, the
# title viewer in libexec/glyphron/, the manuals in share/man/man6/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME synaptrix-ai)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "SYNAPTRIX developers")
set(CPACK_PACKAGE_CONTACT "SYNAPTRIX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three classic AI demonstrations for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "factwell answers English questions from the sentences it was told,\nglyphron shows a back-propagation network learning the letters and\ndigits, and expert finds an object by asking about its attributes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_PACKAGE_NAME synaptrix-ai)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "SYNAPTRIX developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
