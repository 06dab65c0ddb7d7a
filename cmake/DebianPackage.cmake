# The Debian package, made by CPack from the install rules:
#     cd BUILD && cpack -G DEB
# scripts/build-deb builds with Debian's compiler and linker flags first.
# Its dependencies on libraries are computed by dpkg-shlibdeps from the
# installed program; the rest are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brackwell Software")
set(CPACK_PACKAGE_CONTACT "The Glyphor developers <glyphor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description under the synopsis, one paragraph.
set(CPACK_PACKAGE_DESCRIPTION
    "Glyphor lists the installed typefaces and the TrueType and OpenType font files\n"
    "of any folder, each with a check box, over a preview pane that shows a sample\n"
    "text at 1 to 99 points. It shows what a font is, installs font files for the\n"
    "user, prints character-set and point-size sheets, finds font files by name,\n"
    "copies the files of checked typefaces and moves the user's fonts to the trash.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# glyphor_<version>_<architecture>.deb: a native package, no Debian revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The forms' captions are laid out for Liberation Sans; without it a wider
# font takes its place and crowds them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# lp and lpstat print; xdg-open opens the web sites.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, xdg-utils")
# The Character Map command starts one of these.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gucharmap | gnome-characters | kcharselect")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
