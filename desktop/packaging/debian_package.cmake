# The Debian package: `cpack -G DEB` in the build folder after a build. Build
# it with -DBUILD_TESTING=OFF so that no test tool is needed to make it.
#
# The name is the product's name in pinyin (青禾 qinghe, 记事 notes): Debian
# names are lower-case ASCII, and the executable's generic name would read as
# any notepad in the archive.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qinghe-notes)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${NP_COMPANY_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${NP_PRODUCT_NAME} - rich-text notes with categories, search and a backup")
set(CPACK_PACKAGE_DESCRIPTION "A desktop notes application. Each note has a title and a rich-text body
(formatting, pictures, pasted tables); notes are listed and searched in a
sidebar, filed under categories, pinned and reordered by dragging. Everything
saves itself, and a backup of all notes is kept in the Downloads folder.")
set(NP_PACKAGE_MAINTAINER "${NP_COMPANY_NAME} <maintainers@users.noreply.c-seed-2425c434.example>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Depends: the libraries the executable links, with the versions this
# system's packages declare (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What run.sh installs beside them: CJK and emoji fonts for the page, and the
# web process sandbox (without it the app runs unsandboxed, saying so).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji, bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
