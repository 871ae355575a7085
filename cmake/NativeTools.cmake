# The build tools run on the build machine: a cross build makes them with the build machine's own
# compiler, as a project of their own in native-tools/, and uses them under their usual names.
include(ExternalProject)

set(LETTERBOARD_NATIVE_TOOLS_DIR ${CMAKE_BINARY_DIR}/native-tools)
set(letterboard_native_tools dfm2bin embedres)
set(letterboard_native_tool_files)
foreach(tool ${letterboard_native_tools})
  list(APPEND letterboard_native_tool_files ${LETTERBOARD_NATIVE_TOOLS_DIR}/${tool})
endforeach()

# No toolchain file and no cross compiler handed down: CMake finds the build machine's c++.
ExternalProject_Add(native_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${LETTERBOARD_NATIVE_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DLETTERBOARD_WERROR=${LETTERBOARD_WERROR}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${letterboard_native_tool_files}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

foreach(tool ${letterboard_native_tools})
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${LETTERBOARD_NATIVE_TOOLS_DIR}/${tool})
  add_dependencies(${tool} native_tools)
endforeach()
