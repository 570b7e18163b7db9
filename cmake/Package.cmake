# Packages made with CPack from what cmake --install lays down:
#   Linux:   cd build && cpack -G DEB       korvendale_VERSION_ARCH.deb
#   Windows: cd build-win && cpack -G ZIP   korvendale-VERSION-win64.zip
#            cd build-win && cpack -G NSIS  korvendale-VERSION-win64.exe, the installer
set(CPACK_PACKAGE_NAME korvendale)
set(CPACK_PACKAGE_VENDOR "${KV_VENDOR}")
set(CPACK_PACKAGE_CONTACT "Korvendale developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop control panel for a local AI model server")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop control panel for a local AI model server: it shows the machine's\n\
GPU, video memory and RAM, searches the Hugging Face Hub for models and\n\
datasets, asks the server to download models, starts LoRA fine-tuning runs\n\
and loads or unloads adapters.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_SYSTEM_NAME win64)
  # The zip: one folder, korvendale-VERSION-win64, holding the program, the
  # FriBidi DLL and licences/ (the installer puts the same into its install
  # folder).
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The installer (makensis, Debian's nsis package): per user, into
  # %LOCALAPPDATA%\Programs\Korvendale, from the template in cmake/packaging.
  set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/packaging)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Korvendale")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Korvendale")
  set(CPACK_NSIS_PACKAGE_NAME "Korvendale")
  set(CPACK_NSIS_DISPLAY_NAME "Korvendale - AI Gateway")
  set(CPACK_NSIS_INSTALLED_ICON_NAME korvendale.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/windows-resources/korvendale.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  set(CPACK_KV_COPYRIGHT "${KV_COPYRIGHT}")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends: the shared libraries the program links, as dpkg-shlibdeps finds
  # them, and those it loads when first needed, which dpkg-shlibdeps cannot
  # see (src/platform/curl_library.h and gio_library.h), at the versions that
  # have every function called (libcurl 7.85: CURLOPT_PROTOCOLS_STR).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libcurl4 (>= 7.85.0), libsecret-1-0 (>= 0.18), libglib2.0-0 (>= 2.26.0)")
  # Chinese, Japanese and Korean text in model and dataset names needs a font
  # that covers it; the built-in fonts do not. Thai and Devanagari too: one
  # small face each (Loma, TLWG's sans-serif, 0.4 MB; Lohit Devanagari, 0.2 MB).
  # The labels' pictographs are in colour with a colour emoji face (monochrome
  # from the built-in face without). A Secret Service keeps the hub token.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji, fonts-tlwg-loma, fonts-lohit-deva, gnome-keyring | keepassxc")
endif()

include(CPack)
