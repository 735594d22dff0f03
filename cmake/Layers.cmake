# ombrel_layer(<target> FOLDERS <folder under src/>... [EXCEPT <subfolder>])
#
# Gives a target the sources in its folders, and an include directory that holds links to those folders
# and nothing else. A target thus sees its own headers and those of the targets that it links: an include
# that points up the stack does not compile.
function(ombrel_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCEPT" "FOLDERS")
  set(view ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    if(arg_EXCEPT)
      list(FILTER sources EXCLUDE REGEX "/src/${arg_EXCEPT}/")
    endif()
    target_sources(${target} PRIVATE ${sources})

    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${view}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${view}>)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
endfunction()
