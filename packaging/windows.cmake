# The Windows build's share of the release zip, in <build>/release:
#
#   Tharlen.ini      the installed settings file, made for Windows
#   README.txt       how to load the engine in WinBoard and in UCI GUIs
#   copyright.txt    the notices of what the programs contain
#   tharlen.html     the manual, from the man page
#   tharlen.png      the logo, drawn by the Windows logo generator
#
# tools/windows.sh packs these with both engines and the book files. The text
# files get Windows line ends (CR LF) for Notepad. Included by
# packaging/CMakeLists.txt in place of the Debian package.
set(RELEASE_FILES ${CMAKE_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${RELEASE_FILES})

# The version is the Debian package's.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt _version_line
     REGEX "^set\\(CPACK_PACKAGE_VERSION [0-9.]+\\)")
string(REGEX REPLACE ".* ([0-9.]+)\\)" "\\1" THARLEN_VERSION "${_version_line}")
if(NOT THARLEN_VERSION)
  message(FATAL_ERROR "No CPACK_PACKAGE_VERSION in packaging/CMakeLists.txt")
endif()

# _tharlen_write_crlf(FILE TEXT): TEXT with CR LF line ends.
function(_tharlen_write_crlf file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

# _tharlen_replace(VARIABLE OLD NEW): OLD must be there, so that a reworded
# settings file is noticed here rather than shipped with Linux advice.
function(_tharlen_replace variable old new)
  string(FIND "${${variable}}" "${old}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "packaging/Tharlen.ini no longer says \"${old}\": "
                        "update its Windows form in packaging/windows.cmake")
  endif()
  string(REPLACE "${old}" "${new}" _text "${${variable}}")
  set(${variable} "${_text}" PARENT_SCOPE)
endfunction()

# ---- Text files, made when configuring ------------------------------------------------
set(_sources ${CMAKE_CURRENT_SOURCE_DIR}/Tharlen.ini ${CMAKE_CURRENT_SOURCE_DIR}/README-windows.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/copyright-windows.head)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sources})

# The settings file: the installed one, with Windows folders and the HTML
# manual in place of the Linux ones.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/Tharlen.ini _ini)
_tharlen_replace(_ini "Tharlen's settings, as installed." "Tharlen's settings, as shipped for Windows.")
_tharlen_replace(_ini
  "Tharlen reads Tharlen.ini from the folder it is started in and, when there is\nnone there, this one. To change a setting for yourself, copy this file into\nthe engine's working folder (the folder your GUI starts it in) and edit the\ncopy."
  "Tharlen reads Tharlen.ini from the folder it is started in: this file, when\nthe GUI starts the engine in its own folder as README.txt says. Edit it\nthere, or give a copy to another working folder for other settings.")
_tharlen_replace(_ini "See tharlen(6) for the details." "See tharlen.html for the details.")
_tharlen_replace(_ini "(1..4, Debian's\ngaviotatb ships .gtb.cp1 to .gtb.cp4)"
                 "(1..4: the files\nend in .gtb.cp1 to .gtb.cp4)")
_tharlen_replace(_ini
  "Without an egtbfolder line the engine uses /usr/share/gaviotatb/gtbN for\nscheme N when the gaviotatb package is installed."
  "Name the folder of your tables below and remove the \"#\"; a GUI's own\ntablebase setting wins over this one.")
# The examples name Windows folders; the one with blanks in its name stays.
_tharlen_replace(_ini "#egtbfolder=/usr/share/gaviotatb/gtb4" "#egtbfolder=C:\\Chess\\Gaviota")
_tharlen_replace(_ini "#bookfile=/usr/share/games/gnuchess/book.bin" "#bookfile=C:\\Chess\\Books\\book.bin")
string(FIND "${_ini}" "/usr/" _linux_path)
if(NOT _linux_path EQUAL -1)
  message(FATAL_ERROR "packaging/Tharlen.ini names a Linux folder that its Windows form in "
                      "packaging/windows.cmake does not replace")
endif()
_tharlen_write_crlf(${RELEASE_FILES}/Tharlen.ini "${_ini}")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/README-windows.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/README.txt _readme)
_tharlen_write_crlf(${RELEASE_FILES}/README.txt "${_readme}")

# The notices: ours, then each library's own as its source states it, and
# the MinGW-w64 runtime's as Debian's package states it.
include(${CMAKE_CURRENT_SOURCE_DIR}/notices.cmake)
set(_licenses ${THARLEN_WINDOWS_DEPS}/share/licenses)
ReleaseNotices(_copyright ${CMAKE_CURRENT_SOURCE_DIR}/copyright-windows.head "bash tools/setup.sh --windows"
  "Gaviota tablebase probing library" ${_licenses}/gaviotatb.txt
  "liblzf (in the probing library)" ${_licenses}/liblzf.txt
  "zlib" ${_licenses}/zlib.txt
  "MinGW-w64 runtime and winpthread" /usr/share/doc/mingw-w64-common/copyright)
_tharlen_write_crlf(${RELEASE_FILES}/copyright.txt "${_copyright}")

# ---- Files made when building ---------------------------------------------------------
add_custom_command(
  OUTPUT ${RELEASE_FILES}/tharlen.png
  COMMAND ${THARLEN_TOOL_RUNNER} $<TARGET_FILE:tharlen-logo> ${RELEASE_FILES}/tharlen.png
  DEPENDS tharlen-logo
  COMMENT "Drawing the logo"
  VERBATIM)

# The manual as one HTML page. groff's warnings about lines it cannot
# justify are left out: a browser sets the text anew. So is the comment with
# the time the page was written, so that the same sources write the same
# page.
find_program(GROFF groff REQUIRED)
add_custom_command(
  OUTPUT ${RELEASE_FILES}/tharlen.html
  COMMAND sh -c "\"$1\" -man -Thtml -Wbreak \"$2\" > \"$3.tmp\" && sed '/^<!-- CreationDate: .* -->$/d' \"$3.tmp\" > \"$3\" && rm \"$3.tmp\"" sh ${GROFF}
          ${CMAKE_CURRENT_SOURCE_DIR}/tharlen.6 ${RELEASE_FILES}/tharlen.html
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tharlen.6
  COMMENT "Writing the manual as HTML"
  VERBATIM)

add_custom_target(tharlen-release-files ALL DEPENDS
  ${RELEASE_FILES}/tharlen.png ${RELEASE_FILES}/tharlen.html)
