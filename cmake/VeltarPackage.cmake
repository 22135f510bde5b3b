# The Debian package `veltar` (scripts/package): every program, libwsp32 with
# its header and pkg-config file, the manual pages, the desktop data and
# Debian's documentation files, made by CPack's DEB generator from the
# install rules. Configure with -DCMAKE_INSTALL_PREFIX=/usr.

# Raised by one for each new package of the same upstream version.
set(VELTAR_PACKAGE_RELEASE 1)
set(VELTAR_MAINTAINER "VELTAR-2T front end developers <veltar@example.org>")

add_subdirectory(packaging)

# A package installs to /usr; a tree configured for another prefix (such as
# the default /usr/local) is refused rather than packaged wrongly.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/VeltarRefusePackage.cmake)
    file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
        "message(FATAL_ERROR \"This build installs to ${CMAKE_INSTALL_PREFIX}: "
        "the Debian package is made from one configured with "
        "-DCMAKE_INSTALL_PREFIX=/usr (scripts/package)\")\n")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltar)
set(CPACK_PACKAGE_VENDOR "VELTAR-2T front end developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELTAR_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELTAR_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # veltar_<version>-<release>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELTAR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELTAR_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "front end of the VELTAR-2T 24-bit ADC and thermometer unit")
# The extended description; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"The VELTAR-2T is an external measuring unit with a 24-bit two-channel
analog-to-digital converter and a digital thermometer, attached to a serial
port. The program veltar sets the converter up (output rate, gain and test
mode of each channel, input buffer, polarity, modulator clock) and shows
both channels in volts and as raw codes, and the temperature, twice a
second.

The package also holds veltar-sim, a simulator of the unit on a
pseudo-terminal for trying the programs without the hardware, the headless
recorder veltar-log where it is built, and the serial frame library
libwsp32 with its C header and pkg-config file.")
# Library dependencies as dpkg-shlibdeps finds them; the translations of
# Qt's own dialogs and the font the window is laid out for are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2")
# A shlibs file, so that programs built against libwsp32 depend on this
# package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# libwsp32 lives in the loader's own folder: libc's ldconfig trigger updates
# the loader cache when the package comes and goes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
