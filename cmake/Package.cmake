# The Debian package: cpack -G DEB in the build folder packs what `cmake --install` installs,
# under /usr. Its dependencies are the libraries dpkg-shlibdeps finds in the programs and the web
# view module, plus what the programs need at run time without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(CPACK_PACKAGE_CONTACT "Quorvel maintainers <maintainers@users.noreply.c-seed-054a5fd2.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PeerCast channel lister and recorder, player and board browser")
# Lines of at most 72 characters, as Debian's tools want the description.
set(CPACK_PACKAGE_DESCRIPTION "Three desktop programs for PeerCast channels and their board
threads, in Japanese: Quorvel lists the channels of PeerCast yellow
pages, filters and records them; QVLPlayer plays channels and recorded
FLV and Windows Media files with the channel's board thread; QVLBrowser
reads and writes 2ch-style and Shitaraba boards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The web engine starts its helper process and reads its resources; neither is linked. Qt's
# Japanese translation gives Qt's own texts (edit menus, standard buttons) in Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, libqt6webengine6-data, qt6-translations-l10n")
# A sound server for the player's PulseAudio output, xdg-open for web links, a Japanese font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, xdg-utils, fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic")
# cpack counts the commands' links as copies of the programs: the size is counted again after it.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/InstalledSize.cmake)
include(CPack)
