# The Debian package of both programs (scripts/package): cpack -G DEB in a configured build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME title-sticker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "澜亭 Lanting")
set(CPACK_PACKAGE_CONTACT "${LT_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transparent PNG title overlays for short videos (澜亭字幕坊)")
set(CPACK_PACKAGE_DESCRIPTION "澜亭字幕坊 turns short text files into transparent PNG title overlays for
the opening second of vertical short videos: a large main title with an
outline and a soft shadow, an optional subtitle and a bottom bar of two tags
around a red seal, in a Chinese traditional style.
.
The package holds the desktop program title-sticker and the command line
program title-sticker-cli, which renders the same overlays in batches.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lanting.studio)
# Libraries by dpkg-shlibdeps; beside them what the programs load without linking it: the fonts
# every title falls back to, Qt's Chinese texts, the X11/Wayland platform plugins and the image
# plugins that read WebP backgrounds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-arphic-ukai, fonts-wqy-zenhei, fonts-noto-color-emoji, qt6-translations-l10n, qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
