# Packages made with CPack from what cmake --install lays down:
#   Linux:   cd build && cpack -G DEB       korvendale_VERSION_ARCH.deb
#   Windows: cd build-win && cpack -G ZIP   korvendale-VERSION-win64.zip
set(CPACK_PACKAGE_NAME korvendale)
set(CPACK_PACKAGE_VENDOR "Korvendale")
set(CPACK_PACKAGE_CONTACT "Korvendale developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Korvendale - AI Gateway, control panel for a local AI model server")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop control panel for a local AI model server: it shows the machine's\n\
GPU, video memory and RAM, searches the Hugging Face Hub for models and\n\
datasets, asks the server to download models, starts LoRA fine-tuning runs\n\
and loads or unloads adapters.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # One folder, korvendale-VERSION-win64, holding the program and licences/.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends: the shared libraries the program links, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Chinese, Japanese and Korean text in model and dataset names needs a font
  # that covers it; the built-in fonts do not. The labels' pictographs are in
  # colour with a colour emoji face (monochrome from the built-in face without).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji")
endif()

include(CPack)
