# The program's icon as images of given sizes, made at build time from
# assets/: a size with a picture drawn for it (assets/icons/korvendale-SIZE.svg,
# on that size's pixel grid, so that small icons stay sharp) is rendered from
# that picture, every other size from assets/korvendale.svg.
#   kv_icon_png(SIZE DIR VAR): the rule for DIR/icon-SIZE.png; VAR = its path
#   kv_icon_rgba(SIZE DIR VAR): the rule for DIR/icon-SIZE.rgba, the same
#     image as 8-bit RGBA rows, top row first, alpha not premultiplied
find_program(KV_RSVG_CONVERT rsvg-convert REQUIRED)  # Debian: librsvg2-bin

function(kv_icon_png size dir var)
  set(svg ${PROJECT_SOURCE_DIR}/assets/icons/korvendale-${size}.svg)
  if(NOT EXISTS ${svg})
    set(svg ${PROJECT_SOURCE_DIR}/assets/korvendale.svg)
  endif()
  set(png ${dir}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${KV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
    DEPENDS ${svg}
    VERBATIM)
  set(${var} ${png} PARENT_SCOPE)
endfunction()

function(kv_icon_rgba size dir var)
  find_program(KV_IMAGEMAGICK_CONVERT convert REQUIRED)  # Debian: imagemagick
  kv_icon_png(${size} ${dir} png)
  set(rgba ${dir}/icon-${size}.rgba)
  add_custom_command(
    OUTPUT ${rgba}
    COMMAND ${KV_IMAGEMAGICK_CONVERT} ${png} -depth 8 rgba:${rgba}
    DEPENDS ${png}
    VERBATIM)
  set(${var} ${rgba} PARENT_SCOPE)
endfunction()
