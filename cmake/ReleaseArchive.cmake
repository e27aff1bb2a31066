# Makes the release archive torvo-one-<version>-linux-x86_64.tar.gz from a build tree: both
# bundles and torvo-render, stripped of their symbol tables, the VST3 presets, the install
# script, a README and the licence, in one top folder of the archive's name.
#
#   cmake -DCONFIG=<build>/ReleaseArchiveConfig.cmake -DOUTPUT_DIR=<dir> -P ReleaseArchive.cmake
#
# CONFIG, written by the build, sets VERSION, SOURCE_DIR, VST3_BUNDLE, LV2_BUNDLE,
# VST3_PRESETS, RENDERER and STRIP.

foreach(var CONFIG OUTPUT_DIR)
    if(NOT ${var})
        message(FATAL_ERROR "ReleaseArchive.cmake needs -D${var}=...")
    endif()
endforeach()
include("${CONFIG}")
foreach(path VST3_BUNDLE LV2_BUNDLE VST3_PRESETS RENDERER)
    get_filename_component(${path} "${${path}}" ABSOLUTE)
endforeach()

set(name "torvo-one-${VERSION}-linux-x86_64")
set(stage "${OUTPUT_DIR}/${name}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")

file(COPY "${VST3_BUNDLE}" "${LV2_BUNDLE}" "${VST3_PRESETS}" "${RENDERER}" "${SOURCE_DIR}/LICENSE"
     "${SOURCE_DIR}/scripts/archive/install.sh" DESTINATION "${stage}" USE_SOURCE_PERMISSIONS)
configure_file("${SOURCE_DIR}/scripts/archive/README.txt" "${stage}/README.txt" @ONLY)

file(GLOB_RECURSE binaries "${stage}/*.so")
list(APPEND binaries "${stage}/torvo-render")
foreach(binary ${binaries})
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(archive "${OUTPUT_DIR}/${name}.tar.gz")
file(REMOVE "${archive}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${archive}" "${name}"
                WORKING_DIRECTORY "${OUTPUT_DIR}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")
message(STATUS "Release archive: ${archive}")
