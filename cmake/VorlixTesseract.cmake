# vorlix_tesseract: Tesseract and Leptonica for the engine. Natively Debian's
# libtesseract-dev (pkg-config); for Windows the static libraries that
# scripts/build-ocr-libs.sh builds from Debian's source packages of the same version, in
# VORLIX_OCRLIBS_PREFIX (default build/ocrlibs-win).
add_library(vorlix_tesseract INTERFACE)
if(WIN32)
  set(VORLIX_OCRLIBS_PREFIX "${CMAKE_SOURCE_DIR}/build/ocrlibs-win" CACHE PATH
      "Static Tesseract and Leptonica for Windows (scripts/build-ocr-libs.sh)")
  find_library(VORLIX_TESSERACT_LIB NAMES tesseract53 tesseract PATHS ${VORLIX_OCRLIBS_PREFIX}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(VORLIX_LEPTONICA_LIB NAMES leptonica-1.82.0 leptonica PATHS ${VORLIX_OCRLIBS_PREFIX}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VORLIX_TESSERACT_LIB OR NOT VORLIX_LEPTONICA_LIB)
    message(FATAL_ERROR "No Tesseract/Leptonica for Windows in ${VORLIX_OCRLIBS_PREFIX}: run scripts/build-ocr-libs.sh")
  endif()
  target_include_directories(vorlix_tesseract SYSTEM INTERFACE ${VORLIX_OCRLIBS_PREFIX}/include
                             ${VORLIX_OCRLIBS_PREFIX}/include/leptonica)
  # Tesseract's own link interface names Ws2_32; mingw's file is libws2_32.a.
  target_link_libraries(vorlix_tesseract INTERFACE ${VORLIX_TESSERACT_LIB} ${VORLIX_LEPTONICA_LIB} ws2_32)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VORLIX_TESS REQUIRED IMPORTED_TARGET tesseract lept)
  target_link_libraries(vorlix_tesseract INTERFACE PkgConfig::VORLIX_TESS)
endif()
