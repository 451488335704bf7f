# The Debian package, built with "cpack -G DEB" from the release build. Its Depends line comes from
# the shared libraries the installed programs and module actually link (dpkg-shlibdeps), plus the
# font the report is drawn with and Qt's translations, which put Qt's own dialogs and key names in
# the module's language.
set(R207_PACKAGE_MAINTAINER "R207 maintainers <r207@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r207)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "R207 - Rastreabilidade Saldo Estoque: traceability stock-balance report")
set(CPACK_PACKAGE_DESCRIPTION
    "The traceability stock-balance report module of a meat-packing ERP, with its host program r207host \
(menu, preview, printer, PDF and a run without a window), the orvexdb database console and the \
soapcontracts listing of the service contracts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${R207_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The project's own libraries are private: dpkg-shlibdeps finds them in the package, not in a
# package of the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${R207_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
include(CPack)
