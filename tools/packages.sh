# The Debian packages the project needs, for building and running, and for the tests.
build_packages=(cmake make g++ qt6-base-dev qt6-qpa-plugins libgl-dev fonts-liberation2 fonts-dejavu-core)
test_packages=(xvfb xauth xdotool locales libxcb1-dev desktop-file-utils weston qt6-wayland qt6-gtk-platformtheme)
