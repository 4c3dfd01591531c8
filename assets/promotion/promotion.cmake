# The sample promotion folder: the two documents (committed under files/) and
# their pictures (generated from manifest/), laid out in
# ${VC_PROMOTION_SAMPLE_DIR} for any static HTTP server to serve
# (README, docs/promotion.md). Built like the asset pack.
set(VC_PROMOTION_SAMPLE_DIR ${PROJECT_BINARY_DIR}/promotion-sample CACHE INTERNAL "the sample promotion folder")
set(vc_promotion_files ${CMAKE_CURRENT_LIST_DIR}/files)
set(vc_promotion_manifest ${CMAKE_CURRENT_LIST_DIR}/manifest)
file(GLOB vc_promotion_manifests CONFIGURE_DEPENDS ${vc_promotion_manifest}/*.json)
file(GLOB_RECURSE vc_promotion_inputs CONFIGURE_DEPENDS ${vc_promotion_files}/*)
string(MD5 vc_promotion_hash "${vc_promotion_manifests};${vc_promotion_inputs}")
set(vc_promotion_stamp ${CMAKE_CURRENT_BINARY_DIR}/velvetcrest_promotion_sample.stamp)
add_custom_command(OUTPUT ${vc_promotion_stamp}
  COMMAND ${CMAKE_COMMAND}
    -DFILES_DIR=${vc_promotion_files} -DMANIFEST_DIR=${vc_promotion_manifest} -DPACK_DIR=${VC_PROMOTION_SAMPLE_DIR}
    -DGENERATOR=$<TARGET_FILE:velvetcrest-assetgen> -DSTAMP=${vc_promotion_stamp}
    -DINPUTS=${vc_promotion_hash} -P ${VC_BUILD_PACK_SCRIPT}
  DEPENDS velvetcrest-assetgen ${VC_BUILD_PACK_SCRIPT} ${vc_promotion_manifests} ${vc_promotion_inputs}
  COMMENT "Laying out the sample promotion folder in ${VC_PROMOTION_SAMPLE_DIR}"
  VERBATIM)
add_custom_target(velvetcrest_promotion_sample ALL DEPENDS ${vc_promotion_stamp})
