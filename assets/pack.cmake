# The asset pack build step: target velvetcrest_pack lays out ${VC_PACK_DIR}
# with every committed file of files/ (same relative paths) and the pictures
# and sounds that velvetcrest-assetgen generates from manifest/*.json.
# docs/asset-pack.md describes the layout and the manifest format.
set(VC_MANIFEST_DIR ${CMAKE_CURRENT_LIST_DIR}/manifest)
set(VC_PACK_FILES_DIR ${CMAKE_CURRENT_LIST_DIR}/files)
set(VC_BUILD_PACK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/assetgen/build_pack.cmake)
file(GLOB VC_MANIFEST_FILES CONFIGURE_DEPENDS ${VC_MANIFEST_DIR}/*.json)
file(GLOB_RECURSE VC_PACK_FILES CONFIGURE_DEPENDS ${VC_PACK_FILES_DIR}/*)

# Adding or removing a file changes this hash and so the command line, which
# makes the step run again even though no remaining input is newer.
string(MD5 vc_pack_inputs "${VC_MANIFEST_FILES};${VC_PACK_FILES}")
set(vc_pack_stamp ${CMAKE_CURRENT_BINARY_DIR}/velvetcrest_pack.stamp)
add_custom_command(OUTPUT ${vc_pack_stamp}
  COMMAND ${CMAKE_COMMAND}
    -DFILES_DIR=${VC_PACK_FILES_DIR} -DMANIFEST_DIR=${VC_MANIFEST_DIR} -DPACK_DIR=${VC_PACK_DIR}
    -DGENERATOR=$<TARGET_FILE:velvetcrest-assetgen> -DSTAMP=${vc_pack_stamp}
    -DINPUTS=${vc_pack_inputs} -P ${VC_BUILD_PACK_SCRIPT}
  DEPENDS velvetcrest-assetgen ${VC_BUILD_PACK_SCRIPT} ${VC_MANIFEST_FILES} ${VC_PACK_FILES}
  COMMENT "Laying out the asset pack in ${VC_PACK_DIR}"
  VERBATIM)
add_custom_target(velvetcrest_pack ALL DEPENDS ${vc_pack_stamp})
