# An ARM Linux build's share of its release archive (tools/arm.sh), in
# <build>/release:
#
#   Tharlen.ini      the installed settings file
#   README.txt       which archive for which board, and how to add the engine
#                    to a Raspberry Pi chess computer, a GUI on the Pi or an
#                    Android app
#   copyright        the notices of what the static engine contains
#
# tools/arm.sh packs these with the engine, the book files, the man page and
# the logo. Included by packaging/CMakeLists.txt after the Debian package's
# files, whose logo it ships.
set(RELEASE_FILES ${CMAKE_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${RELEASE_FILES})
set(THARLEN_VERSION ${CPACK_PACKAGE_VERSION})
set(THARLEN_RELEASE ${ARM_RELEASE})

set(_sources ${CMAKE_CURRENT_SOURCE_DIR}/Tharlen.ini ${CMAKE_CURRENT_SOURCE_DIR}/README-arm.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/copyright-arm.head)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sources})

# The settings file as installed: unpacked, the engine takes it from its own
# folder as an installed one from its data folder.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/Tharlen.ini _ini)
string(REPLACE "Tharlen's settings, as installed." "Tharlen's settings, as shipped for ARM Linux."
       _shipped "${_ini}")
if(_shipped STREQUAL _ini)
  message(FATAL_ERROR "packaging/Tharlen.ini no longer begins with \"Tharlen's settings, as installed.\": "
                      "update its ARM form in packaging/arm.cmake")
endif()
file(WRITE ${RELEASE_FILES}/Tharlen.ini "${_shipped}")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/README-arm.txt ${RELEASE_FILES}/README.txt @ONLY)

# The notices: ours, then each library's own as Debian's package states it.
include(${CMAKE_CURRENT_SOURCE_DIR}/notices.cmake)
ReleaseNotices(_copyright ${CMAKE_CURRENT_SOURCE_DIR}/copyright-arm.head "bash tools/setup.sh --arm"
  "Gaviota tablebase probing library" ${GAVIOTA_COPYRIGHT}
  "zlib" ${THARLEN_CROSS_LIBRARIES}/share/doc/zlib1g-dev/copyright
  "GNU C Library" /usr/share/doc/libc6-${ARM_DEBIAN_ARCH}-cross/copyright)
file(WRITE ${RELEASE_FILES}/copyright "${_copyright}")
