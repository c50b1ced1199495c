# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS): each package is rebuilt
# with dpkg-deb from its own contents, so that it is the same under any umask (folders 0755,
# programs 0755, every other file 0644, the archive's members as dpkg-deb writes them) and every
# time in it is SOURCE_DATE_EPOCH's when that is set. CPack also names the files in the -dbgsym
# package's md5sums by the build folder's absolute path and gives that package no documentation
# folder: it gets the paths dpkg expects and, as Debian's own -dbgsym packages have,
# /usr/share/doc/<package>-dbgsym linking to the package's folder.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.d?deb$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/package-tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  if(package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    file(READ ${tree}/DEBIAN/md5sums sums)
    string(REGEX REPLACE "  /[^\n]*-dbgsym/usr/" "  usr/" sums "${sums}")
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${CPACK_PACKAGE_NAME} ${tree}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym SYMBOLIC)
  endif()
  execute_process(COMMAND find ${tree} -type d -exec chmod 0755 {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${tree} -type f -path "${tree}/usr/bin/*" -exec chmod 0755 {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${tree} -type f -not -path "${tree}/usr/bin/*" -exec chmod 0644 {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND find ${tree} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${tree} ${package} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
