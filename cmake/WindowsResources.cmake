# korvendale.exe's resources: the icon (made from the pictures in assets/ at
# build time, 16 to 256 pixels), the version information and the application
# manifest, compiled by the toolchain's windres.
#   kv_add_windows_resources(TARGET)
enable_language(RC)

include(${PROJECT_SOURCE_DIR}/cmake/IconImages.cmake)
find_program(KV_ICOTOOL icotool REQUIRED)  # Debian: icoutils

function(kv_add_windows_resources target)
  set(out ${PROJECT_BINARY_DIR}/windows-resources)
  set(KV_ICON_FILE ${out}/korvendale.ico)
  set(KV_MANIFEST_FILE ${out}/korvendale.manifest)
  set(KV_GENERATED_NOTE "Generated from assets/windows/korvendale.rc.in.")

  # Explorer and the taskbar pick the size they draw at; the 256 pixel image
  # is kept as PNG, as Windows expects it.
  set(small_images)
  foreach(size IN ITEMS 16 20 24 32 40 48 64 128)
    kv_icon_png(${size} ${out} png)
    list(APPEND small_images ${png})
  endforeach()
  kv_icon_png(256 ${out} large_image)
  add_custom_command(
    OUTPUT ${KV_ICON_FILE}
    COMMAND ${KV_ICOTOOL} -c -o ${KV_ICON_FILE} ${small_images} -r ${large_image}
    DEPENDS ${small_images} ${large_image}
    COMMENT "Making korvendale.ico"
    VERBATIM)

  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/korvendale.manifest.in
                 ${KV_MANIFEST_FILE} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/korvendale.rc.in
                 ${out}/korvendale.rc @ONLY)
  set_source_files_properties(${out}/korvendale.rc PROPERTIES
                              OBJECT_DEPENDS "${KV_ICON_FILE};${KV_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${out}/korvendale.rc ${KV_ICON_FILE})
endfunction()
