# The packages of make dist (KZ_DIST_DIR): their files and names, lintian,
# and the Debian package's programs run from an unpacked root. Each test is
# skipped when make dist has not built the packages. The sanitizers'
# variant has nothing to add.
set(KZ_DIST_DIR "${CMAKE_SOURCE_DIR}/build/dist" CACHE PATH "Where make dist puts kz.zip, kz.img and the Debian package")
set(KZ_DOS_DIR "${CMAKE_SOURCE_DIR}/build/dos" CACHE PATH "Where make dos puts KZ.EXE, QUILLIX.COM and the DOS tools")

file(STRINGS ${CMAKE_SOURCE_DIR}/runtime/version.h KZ_VERSION_LINE REGEX "^constexpr char VERSION")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" KZ_VERSION "${KZ_VERSION_LINE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/version.h)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE KZ_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KZ_DEB "${KZ_DIST_DIR}/kz_${KZ_VERSION}_${KZ_DEB_ARCH}.deb")

add_test(NAME dist.packages
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/dist/packages_test.py ${KZ_DIST_DIR} ${KZ_DOS_DIR} ${CMAKE_SOURCE_DIR})
add_test(NAME dist.lintian COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dist/lintian_test.sh ${KZ_DEB})
add_test(NAME dist.deb_session
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dist/deb_session_test.sh ${KZ_DEB} ${CMAKE_SOURCE_DIR})
set_tests_properties(dist.packages dist.lintian dist.deb_session PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
                     COST ${KZ_SLOW_TEST_COST})
