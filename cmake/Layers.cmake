# ombrel_layer(<target> FOLDERS <folder under src/>... [EXCEPT <subfolder>])
#
# Gives a target the sources in its folders, and an include directory that holds links to those folders
# and nothing else. A target thus sees its own headers and those of the targets that it links: an include
# that points up the stack does not compile.
#
# In a unity build the sources of one folder are compiled together, so their private names must differ.
function(ombrel_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCEPT" "FOLDERS")
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    if(arg_EXCEPT)
      list(FILTER sources EXCLUDE REGEX "/src/${arg_EXCEPT}/")
    endif()
    target_sources(${target} PRIVATE ${sources})
    foreach(source IN LISTS sources)
      cmake_path(GET source PARENT_PATH directory)
      cmake_path(GET directory FILENAME topic)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${topic})
    endforeach()
  endforeach()
  ombrel_headers(${target} PUBLIC FOLDERS ${arg_FOLDERS})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# ombrel_headers(<target> PUBLIC|INTERFACE FOLDERS <folder under src/>...)
#
# Gives a target an include directory that holds links to those folders and nothing else.
function(ombrel_headers target scope)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FOLDERS")
  set(view ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS arg_FOLDERS)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${view}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${view}>)
endfunction()
