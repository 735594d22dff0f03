# What find_package(Ombrel) reads. It defines the target Ombrel::OmbrelMediaBrowser.
include(CMakeFindDependencyMacro)
find_dependency(fmt)
find_dependency(Threads)
include(${CMAKE_CURRENT_LIST_DIR}/OmbrelTargets.cmake)
