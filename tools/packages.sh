# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# The Debian packages the project needs, for building and running, and for the tests.
build_packages=(cmake make g++ qt6-base-dev libfontconfig-dev qt6-qpa-plugins fonts-liberation2 fonts-dejavu-core qt6-translations-l10n)
test_packages=(xvfb xauth xdotool locales libxcb1-dev libxcb-damage0-dev desktop-file-utils weston qt6-wayland qt6-gtk-platformtheme dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca openbox)
# For making the Debian package (./package), and for checking it and its files in the tests.
package_build_packages=(build-essential debhelper)
package_check_packages=(dpkg-dev file lintian devscripts appstream man-db reuse)
