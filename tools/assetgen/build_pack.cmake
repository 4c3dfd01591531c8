# Lays out the asset pack; run at build time by the velvetcrest_pack target
# (assets/pack.cmake):
#   cmake -DFILES_DIR=... -DMANIFEST_DIR=... -DPACK_DIR=... -DGENERATOR=...
#         -DSTAMP=... [-DINPUTS=<hash of the input list>] -P build_pack.cmake
# 1. Copies every committed file under FILES_DIR to the same relative path in
#    PACK_DIR where its content differs, and removes copies whose source is
#    gone (the list of copies is kept in PACK_DIR/.pack-files).
# 2. Runs the generator for the manifest's pictures and sounds; it skips what
#    is up to date and refuses a manifest entry that shadows a committed file.
# INPUTS only makes the command line change when files are added or removed.
cmake_minimum_required(VERSION 3.25)
foreach(var FILES_DIR MANIFEST_DIR PACK_DIR GENERATOR STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_pack.cmake: ${var} is not set")
  endif()
endforeach()

set(copies_list ${PACK_DIR}/.pack-files)
set(copied "")
if(IS_DIRECTORY ${FILES_DIR})
  file(GLOB_RECURSE copied LIST_DIRECTORIES false RELATIVE ${FILES_DIR} ${FILES_DIR}/*)
  list(SORT copied)
endif()
if(EXISTS ${copies_list})
  file(STRINGS ${copies_list} previous)
  foreach(rel IN LISTS previous)
    if(NOT rel IN_LIST copied)
      file(REMOVE ${PACK_DIR}/${rel})
    endif()
  endforeach()
endif()
foreach(rel IN LISTS copied)
  get_filename_component(folder ${PACK_DIR}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${FILES_DIR}/${rel} ${PACK_DIR}/${rel} ONLY_IF_DIFFERENT)
endforeach()
list(JOIN copied "\n" copied_text)
file(WRITE ${copies_list} "${copied_text}\n")

execute_process(
  COMMAND ${GENERATOR} --manifest-dir ${MANIFEST_DIR} --out ${PACK_DIR} --committed ${FILES_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "asset pack: velvetcrest-assetgen failed (see the errors above)")
endif()
file(TOUCH ${STAMP})
