# The Debian package: `cmake --build BUILD --target package` (or cpack in the
# build directory) makes synaptrix-ai_VERSION-RELEASE_ARCH.deb of the tree
# that `cmake --install` makes under /usr: the programs in games/, the title
# viewer in libexec/glyphron/, the manuals gzipped in share/man/man6/, the
# examples in share/synaptrix/examples/, and the copyright and changelog
# that a Debian package carries in share/doc/synaptrix-ai/. tools/install_e2e.sh
# checks it with lintian.
set(package synaptrix-ai)
set(package_contact "SYNAPTRIX developers <synaptrix@example.org>")
set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})

# The copyright file in Debian's machine-readable format, with the licence
# text taken from LICENSE (everything below its copyright line).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence_text}")
set(copyright_holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text "${licence_text}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${package}
Upstream-Contact: ${package_contact}

Files: *
Copyright: ${copyright_holder}
License: Expat
 ${licence_text}
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${package_doc_dir})
install_gzipped(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${package_doc_dir} RENAME changelog.Debian)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${package})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "SYNAPTRIX developers")
set(CPACK_PACKAGE_CONTACT ${package_contact})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three classic AI demonstrations for the text terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Three small programs, each showing one technique of artificial
intelligence on an 80x25 text screen:
 - factwell stores English sentences and answers questions with them,
 - glyphron trains a back-propagation network on the letters and digits,
   live on the screen,
 - expert finds an object by asking yes/no questions about its
   attributes, and explains its reasoning.
Example fact files and an example knowledge base come with them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_PACKAGE_NAME ${package})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${package_contact})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
