# The float variant of the FANN library (Debian's libfann-dev), which the
# glyphron benchmark measures itself against. Defines FANN::floatfann.
find_path(FANN_INCLUDE_DIR floatfann.h)
find_library(FANN_FLOAT_LIBRARY floatfann)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FANN REQUIRED_VARS FANN_FLOAT_LIBRARY FANN_INCLUDE_DIR)
if(FANN_FOUND AND NOT TARGET FANN::floatfann)
  add_library(FANN::floatfann UNKNOWN IMPORTED)
  set_target_properties(FANN::floatfann PROPERTIES
    IMPORTED_LOCATION ${FANN_FLOAT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FANN_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES m)
endif()
