# korvendale.exe's resources: the icon (made from assets/korvendale.svg at build
# time, 16 to 256 pixels), the version information and the application
# manifest, compiled by the toolchain's windres.
#   kv_add_windows_resources(TARGET)
enable_language(RC)

find_program(KV_RSVG_CONVERT rsvg-convert REQUIRED)  # Debian: librsvg2-bin
find_program(KV_ICOTOOL icotool REQUIRED)            # Debian: icoutils

function(kv_add_windows_resources target)
  set(out ${PROJECT_BINARY_DIR}/windows-resources)
  set(svg ${PROJECT_SOURCE_DIR}/assets/korvendale.svg)
  set(KV_ICON_FILE ${out}/korvendale.ico)
  set(KV_MANIFEST_FILE ${out}/korvendale.manifest)
  set(KV_GENERATED_NOTE "Generated from assets/windows/korvendale.rc.in.")

  # Explorer and the taskbar pick the size they draw at; the 256 pixel image
  # is kept as PNG, as Windows expects it.
  set(sizes 16 20 24 32 40 48 64 128)
  set(render_commands)
  set(small_images)
  foreach(size IN LISTS sizes ITEMS 256)
    list(APPEND render_commands
         COMMAND ${KV_RSVG_CONVERT} -w ${size} -h ${size} -o ${out}/icon-${size}.png ${svg})
  endforeach()
  foreach(size IN LISTS sizes)
    list(APPEND small_images ${out}/icon-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${KV_ICON_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    ${render_commands}
    COMMAND ${KV_ICOTOOL} -c -o ${KV_ICON_FILE} ${small_images} -r ${out}/icon-256.png
    DEPENDS ${svg}
    COMMENT "Making korvendale.ico from korvendale.svg"
    VERBATIM)

  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/korvendale.manifest.in
                 ${KV_MANIFEST_FILE} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/korvendale.rc.in
                 ${out}/korvendale.rc @ONLY)
  set_source_files_properties(${out}/korvendale.rc PROPERTIES
                              OBJECT_DEPENDS "${KV_ICON_FILE};${KV_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${out}/korvendale.rc ${KV_ICON_FILE})
endfunction()
